/*
 * Runs a write path again and again, each time with a different disk step failing. CountSteps
 * measures a faultless run, Faults turns that count into a list of steps and errors, and Sweep
 * plays the list. The run must take the same steps each time, or the step numbers no longer point
 * at the same operations.
 */
#include "common/FaultSweep.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <cerrno>

#include "platform/FileFaults.h"

namespace kvxtest {

const std::vector<DiskError>& DiskErrors() {
    static const std::vector<DiskError> errors = {
        {ENOSPC, "ENOSPC", QStringLiteral("Der Datenträger ist voll.")},
        {EIO, "EIO", QStringLiteral("Der Datenträger meldet einen Ein-/Ausgabefehler.")},
        {EACCES, "EACCES", QStringLiteral("Die Berechtigung zum Schreiben fehlt.")},
        {EDQUOT, "EDQUOT",
         QStringLiteral("Der Speicherplatz des Benutzers auf dem Datenträger ist erschöpft.")},
    };
    return errors;
}

bool Told(const QStringList& boxes, const Fault& fault, const QString& struckStep) {
    // The boxes are searched as one text, so it does not matter which of them names the reason.
    const QString all = boxes.join(u'\n');
    return all.contains(fault.error.reason) || (struckStep.startsWith(QStringLiteral("Remove ")) &&
                                                all.contains(QStringLiteral("gelöscht werden")));
}

long CountSteps(const std::function<void()>& run) {
    const kvx::FileFaultScope counting;
    run();
    return kvx::FileFaults::Steps();
}

std::vector<Fault> Faults(long count, long limit, bool persistent) {
    std::vector<Fault> faults;
    const auto& errors = DiskErrors();
    // The ends of a run are where it opens and where it puts its files in
    // place: always all of them.
    constexpr long kEnds = 8;
    // With 200 steps and a limit of 80, the stride is 184 / 64 + 1 = 3: 61 middle steps plus 16 at
    // the ends, 77 in all. A run longer than the limit needs a limit above 16, since limit - 16 is
    // the divisor.
    const long stride = count <= limit ? 1 : (count - 2 * kEnds) / (limit - 2 * kEnds) + 1;
    long n = 0;
    for (long step = 1; step <= count; ++step) {
        const bool atEnd = step <= kEnds || step > count - kEnds;
        if (!atEnd && (step - kEnds) % stride != 0)
            continue;
        // n advances only for chosen steps, so the errors rotate evenly whatever the stride.
        faults.push_back(Fault{step, errors[std::size_t(n++) % errors.size()], persistent});
    }
    return faults;
}

void Sweep(const std::vector<Fault>& faults, const std::function<void(const Fault&)>& arrange,
           const std::function<void()>& run,
           const std::function<void(const Fault&, const QString& struckStep)>& check) {
    for (const Fault& fault : faults) {
        if (arrange)
            arrange(fault);
        QString struck;
        {
            const kvx::FileFaultScope armed(fault.step, fault.error.code, fault.persistent);
            run();
            struck = kvx::FileFaults::StruckStep();
        }
        // The three texts go into one arg call, so a percent sign in the struck path is not taken
        // for a placeholder.
        SCOPED_TRACE(QStringLiteral("step %1 (%2) fails with %3%4")
                         .arg(fault.step)
                         .arg(struck, QString::fromLatin1(fault.error.name),
                              fault.persistent ? QStringLiteral(", and every step after it") : QString())
                         .toStdString());
        check(fault, struck);
        // A fatal assertion only leaves the function it stands in; without this test the sweep
        // would go on.
        if (::testing::Test::HasFatalFailure())
            return;
    }
}

} // namespace kvxtest
