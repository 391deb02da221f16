#include "settings/VLErrorManagement.h"

#include <QDir>
#include <QFileInfo>

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <utility>

#include "platform/DiskCalls.h"
#include "platform/Environment.h"
#include "platform/Exception.h"
#include "platform/Format.h"
#include "platform/TextCodec.h"
#include "platform/TextFile.h"
#include "platform/Ui.h"

namespace {

VLErrorManagement::Owner*& TheInstalledOwner() {
    static VLErrorManagement::Owner* installed = nullptr;
    return installed;
}

// "3.0.0.1" -> "3.0": the product version is major and minor.
QString ProductVersionText() {
    const QStringList parts = kvx::Environment::ProgramVersion().split(u'.');
    if (parts.size() < 2)
        return kvx::Environment::ProgramVersion();
    return parts[0] + u'.' + parts[1];
}

// Appends "prefix + text" as lines: a text with line breaks continues on
// lines of its own, so that every line of the file ends in CR LF.
void AppendLines(QStringList& lines, const QString& prefix, const QString& text) {
    const QStringList parts = kvx::TextCodec::SplitLines(text);
    lines.append(prefix + parts.value(0));
    for (qsizetype i = 1; i < parts.size(); ++i)
        lines.append(parts[i]);
}

} // namespace

VLErrorManagement::VLErrorManagement() {
    ProductVersion_ = ProductVersionText();
    StartText_ = kvx::Format::FormatDateTime(u"yyyy-mm-dd_hh-nn-ss", kvx::Environment::Now());
    LogFolder_ = kvx::Environment::ProgramFolder();
    LogFileName_ = LogFolder_ + QStringLiteral("ERROR_") + StartText_ + QStringLiteral(".log");
    if (!QFileInfo(LogFolder_).isDir() && !kvx::disk::MakePath(LogFolder_)) {
        kvx::ui().Warning(QStringLiteral("Logverzeichnis konnte nicht erstellt werden."));
        // That says it: no second box for every entry that cannot be written.
        UnwrittenTold_ = true;
    }
}

VLErrorManagement::~VLErrorManagement() = default;

VLErrorManagement::Owner::Owner() : Owner(true) {}

VLErrorManagement::Owner::Owner(bool install) : installed_(install) {
    if (install)
        previous_ = std::exchange(TheInstalledOwner(), this);
}

VLErrorManagement::Owner::~Owner() {
    if (installed_ && TheInstalledOwner() == this)
        TheInstalledOwner() = previous_;
}

VLErrorManagement::Owner& VLErrorManagement::InstalledOwner() {
    if (Owner* installed = TheInstalledOwner())
        return *installed;
    // Kept to the end of the process, as the program's log is.
    static Owner* fallback = new Owner(false);
    return *fallback;
}

VLErrorManagement* VLErrorManagement::Instance() {
    std::unique_ptr<VLErrorManagement>& log = InstalledOwner().log_;
    if (!log) {
        try {
            log.reset(new VLErrorManagement());
        } catch (...) {
            // The next call tries again.
            return nullptr;
        }
    }
    return log.get();
}

QString VLErrorManagement::UnitLine(const QString& unit, int line) {
    return QStringLiteral("unit: ") + unit + QStringLiteral(" line: ") + QString::number(line);
}

QString VLErrorManagement::ClassNameOf(const std::type_info& type) {
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> demangled(
        abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
    return QString::fromUtf8(status == 0 && demangled ? demangled.get() : type.name());
}

void VLErrorManagement::LogForClass(const QString& className, const QString& additional,
                                    const QString& method, const std::exception* exception) noexcept {
    try {
        const kvx::Exception missing(QStringLiteral("Exception nicht übergeben"));
        const std::exception& e = exception ? *exception : missing;

        QStringList lines;
        lines.append(QStringLiteral("Class:@") + (className.isEmpty() ? QStringLiteral("  -") : className));
        AppendLines(lines, QStringLiteral("Method:@"), method);
        AppendLines(lines, QStringLiteral("Exception Class:@"), kvx::ExceptionClassName(e));
        AppendLines(lines, QStringLiteral("_Message:@"), kvx::ExceptionMessage(e));
        if (!additional.isEmpty()) {
            const QStringList extra = kvx::TextCodec::SplitLines(additional);
            if (extra.size() <= 1) {
                lines.append(QStringLiteral("_Additional Message:@") + extra.value(0));
            } else {
                lines.append(QStringLiteral("_Additional Message:@"));
                lines.append(extra);
            }
        }
        WriteEntry(lines);
    } catch (...) {
        // Nothing of the log may reach the handler that was logging.
    }
}

bool VLErrorManagement::WriteEntry(const QStringList& entryLines) noexcept {
    try {
        const QDateTime now = kvx::Environment::Now();
        const bool exists = QFileInfo::exists(LogFileName_);
        // The lines in memory are the log: they hold the entries that could
        // not be written yet. Only a log of this name that another start
        // began (in the same second) is read first.
        if (Lines_.isEmpty() && exists) {
            try {
                Lines_ = kvx::TextFile::ReadLines(LogFileName_);
            } catch (const kvx::FileError&) {
                // A file we cannot read: it is replaced by what we have.
            }
        }
        // A new file starts with the header, also one that was removed
        // during the run after it had been written.
        if (Lines_.isEmpty() || (!exists && FileWritten_)) {
            Lines_.append(QStringLiteral("Start: ") +
                          kvx::Format::FormatDateTime(u"dd.mm.yyyy hh:nn:ss", now));
            if (!ProductVersion_.isEmpty())
                Lines_.append(ProductVersion_);
            Lines_.append(QString(67, u'_'));
            Lines_.append(QString());
        }
        Lines_.append(kvx::Format::FormatDateTime(u"hh:nn:ss", now) + QStringLiteral(": "));
        Lines_.append(entryLines);
        // A character that the code page lacks becomes "?": the entry must
        // reach the file whatever the exception's message holds.
        QString error;
        FileWritten_ =
            kvx::TextFile::SaveBytes(LogFileName_,
                                     kvx::TextCodec::Encode(kvx::TextCodec::JoinLines(Lines_, u"\r\n"),
                                                            kvx::TextEncoding::Windows1252),
                                     &error);
        if (!FileWritten_)
            TellUnwritten(error);
        return FileWritten_;
    } catch (...) {
        return false;
    }
}

void VLErrorManagement::TellUnwritten(const QString& reason) noexcept {
    if (UnwrittenTold_)
        return;
    UnwrittenTold_ = true;
    try {
        kvx::ui().Warning(
            kvx::WithReason(QStringLiteral("Das Fehlerprotokoll kann nicht geschrieben werden."), reason) +
            QStringLiteral("\n\nSeine Einträge bleiben erhalten: Sie werden mit dem nächsten "
                           "Eintrag geschrieben, sobald die Datei wieder geschrieben werden "
                           "kann."));
    } catch (...) {
        // Telling may fail as well; the entries stay in memory all the same.
    }
}
