/*
 * Runs the Ghostscript library inside this process and turns a PostScript file into a PDF. A
 * conversion checks the source and the target folder, reserves a new file beside the target, lets
 * Ghostscript write into it, inspects the result, and then syncs it and renames it onto the
 * target. Until the rename the file already at the target is left alone. One flag for the whole
 * process admits a single run at a time; a second call is refused at once and does not wait.
 */
#include "platform/Ghostscript.h"

#include <QByteArray>
#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>

#include <atomic>
#include <cerrno>
#include <vector>

#include <fcntl.h>

#include <ghostscript/gserrors.h>
#include <ghostscript/iapi.h>

#include "platform/DiskCalls.h"
#include "platform/PdfCheck.h"
#include "platform/TextFile.h"

namespace kvx {

namespace {

std::atomic<bool> g_running{false};

// A static inside the function exists from its first use, whatever the order in which other static
// objects are set up. It is read without a lock, so SetRunAround belongs before the conversions.
Ghostscript::RunAround& TheRunAround() {
    static Ghostscript::RunAround around;
    return around;
}

// Holds the run flag for the lifetime of one run.
class RunGuard {
public:
    RunGuard() {
        bool expected = false;
        // Tests and sets the flag in one step, so of two threads arriving together only one gets
        // it.
        acquired_ = g_running.compare_exchange_strong(expected, true);
    }
    ~RunGuard() {
        // A refused guard must not clear the flag, or it would release the run that is still going
        // on.
        if (acquired_)
            g_running.store(false);
    }
    bool Acquired() const { return acquired_; }

private:
    bool acquired_ = false;
};

int GSDLLCALL ReadNothing(void*, char*, int) {
    // Zero means end of input, so a program that reads standard input does not wait for a user.
    return 0;
}

int GSDLLCALL WriteLog(void* handle, const char* text, int length) {
    static_cast<QByteArray*>(handle)->append(text, length);
    // Returning the full length tells Ghostscript that everything was taken. Output and errors
    // share this function and the buffer, so the log keeps their order.
    return length;
}

QString LogText(const QByteArray& bytes) {
    // Ghostscript prints ASCII except for file names, which we pass as UTF-8.
    return QString::fromUtf8(bytes);
}

} // namespace

void Ghostscript::SetRunAround(RunAround around) {
    TheRunAround() = std::move(around);
}

bool Ghostscript::IsBusy() {
    return g_running.load();
}

QString Ghostscript::Version() {
    gsapi_revision_t revision{};
    if (gsapi_revision(&revision, sizeof revision) != 0)
        return {};
    // The number holds major, minor and patch in one: 10021 gives 10, 02 and 1, shown as
    // "10.02.1".
    const long r = revision.revision;
    return QStringLiteral("%1.%2.%3").arg(r / 1000).arg((r / 10) % 100, 2, 10, QLatin1Char('0')).arg(r % 10);
}

GhostscriptResult Ghostscript::Run(const QStringList& arguments) {
    GhostscriptResult result;
    RunGuard guard;
    if (!guard.Acquired()) {
        // ConvertToPdf lets a message with code -1 through unchanged, so the user learns that
        // another run is busy.
        result.code = -1;
        result.message =
            QStringLiteral("Ghostscript wird bereits ausgeführt. Bitte warten Sie, bis die laufende "
                           "Umwandlung beendet ist.");
        return result;
    }

    // Owns the bytes that argv points into. It is filled completely before the first pointer is
    // taken and has to live until the run is over.
    std::vector<QByteArray> storage;
    storage.reserve(arguments.size());
    for (const QString& a : arguments)
        storage.push_back(a.toUtf8());
    std::vector<char*> argv;
    for (QByteArray& a : storage)
        argv.push_back(a.data());

    // Ghostscript writes into this buffer through a pointer, so it must outlive the instance.
    QByteArray log;
    void* instance = nullptr;
    int code = gsapi_new_instance(&instance, nullptr);
    if (code < 0) {
        result.code = code;
        result.message =
            QStringLiteral("Ghostscript konnte nicht gestartet werden (Fehlercode %1).").arg(code);
        return result;
    }
    gsapi_set_stdio_with_handle(instance, ReadNothing, WriteLog, WriteLog, &log);
    // The encoding has to be set before the arguments are handed over, since file names with
    // umlauts arrive as UTF-8.
    code = gsapi_set_arg_encoding(instance, GS_ARG_ENCODING_UTF8);
    if (code == 0)
        code = gsapi_init_with_args(instance, static_cast<int>(argv.size()), argv.data());
    // A quit (the end of a -dBATCH run) is no error.
    const int exitCode = gsapi_exit(instance);
    // The code of gsapi_exit counts only when the run itself went well; otherwise the earlier
    // error is kept, as it tells more.
    if (code == 0 || code == gs_error_Quit)
        code = exitCode;
    gsapi_delete_instance(instance);

    result.code = code;
    result.ok = code == 0;
    result.log = LogText(log);
    if (!result.ok)
        result.message = QStringLiteral("Ghostscript hat die Verarbeitung mit einem Fehler abgebrochen "
                                        "(Fehlercode %1).")
                             .arg(code);
    return result;
}

QStringList Ghostscript::PdfArguments(const QString& psFile, const QString& outputFile,
                                      const QStringList& options) {
    QString output = outputFile;
    // Ghostscript reads a percent sign in the output name as the start of a page number format.
    // Doubled, it stands for itself: "50%.pdf" is passed as "50%%.pdf".
    output.replace(QLatin1Char('%'), QStringLiteral("%%"));
    // The first argument takes the place of the program name and is not read as an option. The
    // caller's options come after the fixed ones and before the input file.
    return QStringList{QStringLiteral("ps2pdf"),
                       QStringLiteral("-dNOPAUSE"),
                       QStringLiteral("-dBATCH"),
                       QStringLiteral("-dSAFER"),
                       QStringLiteral("-sDEVICE=pdfwrite"),
                       QStringLiteral("-sOutputFile=") + output} +
           options + QStringList{QStringLiteral("-f"), psFile};
}

GhostscriptResult Ghostscript::ConvertToPdf(const QString& psFile, const QString& pdfFile,
                                            const QStringList& options) {
    GhostscriptResult result;
    const QString shownPdf = QDir::toNativeSeparators(pdfFile);
    if (!QFileInfo(psFile).isFile()) {
        result.code = -1;
        result.message = QStringLiteral("Die PostScript-Datei \"%1\" wurde nicht gefunden.")
                             .arg(QDir::toNativeSeparators(psFile));
        return result;
    }
    const QFileInfo target(pdfFile);
    if (!target.absoluteDir().exists()) {
        result.code = -1;
        result.message = QStringLiteral("Der Ordner \"%1\" für die PDF-Datei existiert nicht.")
                             .arg(QDir::toNativeSeparators(target.absolutePath()));
        return result;
    }
    const auto cannotWrite = [&](int systemError) {
        const QString reason = TextFile::WriteFailureReason(pdfFile, systemError);
        const QString message =
            QStringLiteral("Die PDF-Datei \"%1\" kann nicht geschrieben werden.").arg(shownPdf);
        return reason.isEmpty() ? message : message + u' ' + reason;
    };

    // Reserve a unique name beside the target; Ghostscript writes into it.
    QString partial;
    // For "poster.pdf" a name looks like "poster.0a1b2c3d.part". O_EXCL makes the open fail if the
    // name is taken, and only then is another one tried; a different error, such as a folder
    // without write permission, would come back each time and ends the loop.
    for (int attempt = 0; partial.isEmpty() && attempt < 100; ++attempt) {
        const QString candidate = target.absoluteDir().filePath(
            target.completeBaseName() +
            QStringLiteral(".%1.part").arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0')));
        const int fd = disk::Open(candidate, O_WRONLY | O_CREAT | O_EXCL, 0666);
        if (fd >= 0) {
            // Only the name is needed, so the empty file is closed and Ghostscript opens it again
            // by its path.
            disk::Close(fd);
            partial = candidate;
        } else if (errno != EEXIST) {
            break;
        }
    }
    if (partial.isEmpty()) {
        result.code = -1;
        // errno still comes from the last open, so no call that could change it may be put in
        // between.
        result.message = cannotWrite(errno);
        return result;
    }
    // The way out for each failure between reserving the file and renaming it; code and log stay
    // in the result. Callers build the message first, so errno is read before the unlink can
    // change it.
    const auto failed = [&](const QString& message) {
        disk::Unlink(partial);
        result.ok = false;
        result.message = message;
        return result;
    };

    const auto run = [&] { result = Run(PdfArguments(psFile, partial, options)); };
    // The hook gets the run as a function to call, together with the path of the partial file,
    // which is the one that grows during the run.
    if (TheRunAround())
        TheRunAround()(run, partial);
    else
        run();
    if (!result.ok) {
        // Replaces the general message of Run by one that names the file, except for code -1 with
        // a text of its own.
        if (result.message.isEmpty() || result.code != -1)
            result.message = QStringLiteral("Die PostScript-Datei \"%1\" konnte nicht in eine PDF-Datei "
                                            "umgewandelt werden (Ghostscript-Fehlercode %2).")
                                 .arg(QDir::toNativeSeparators(psFile))
                                 .arg(result.code);
        return failed(result.message);
    }
    // The reserved file is still empty when the PostScript produced no page.
    if (QFileInfo(partial).size() == 0)
        return failed(QStringLiteral("Ghostscript hat aus \"%1\" keine Seite erzeugt.")
                          .arg(QDir::toNativeSeparators(psFile)));
    // Ghostscript ends without an error code when a write of its output or
    // of a scratch file failed; it says so only in its output, and the file
    // it leaves is short or damaged. Only a PDF read back whole goes on.
    QString detail;
    const bool ioError = result.log.contains(QStringLiteral("ioerror"), Qt::CaseInsensitive);
    // When the log already shows an I/O error the PDF is not read at all, and detail stays empty.
    // Otherwise a page count of 0 marks the file as unusable.
    if (ioError || PdfCheck::Pages(partial, nullptr, &detail) == 0) {
        if (!detail.isEmpty())
            result.log += QStringLiteral("\nPDF-Prüfung: ") + detail;
        return failed(QStringLiteral("Ghostscript hat die PDF-Datei \"%1\" nicht vollständig geschrieben: "
                                     "Beim Schreiben ist ein Fehler aufgetreten, möglicherweise ist der "
                                     "Datenträger voll.")
                          .arg(shownPdf));
    }
    // One rename replaces an older file, so the target is never half
    // written; the bytes are on the disk before that.
    if (!disk::SyncFile(partial) || !disk::Rename(partial, pdfFile))
        return failed(cannotWrite(errno));
    // The rename is done and no partial file is left, so this does not go through failed: the new
    // PDF stays in place although the result is not ok.
    if (!disk::SyncFolder(target.absolutePath())) {
        // The reason may be empty; trimmed then removes the blank left at the end of the message.
        const QString reason = TextFile::WriteErrorReason(errno);
        result.ok = false;
        result.message = QStringLiteral("Die PDF-Datei \"%1\" wurde geschrieben, doch der Datenträger hat "
                                        "nicht bestätigt, dass sie gespeichert ist. %2")
                             .arg(shownPdf, reason)
                             .trimmed();
    }
    return result;
}

} // namespace kvx
