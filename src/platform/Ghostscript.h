#pragma once

#include <QString>
#include <QStringList>

#include <functional>

namespace kvx {

// Outcome of one Ghostscript run: whether it succeeded, the interpreter's
// return code, a German message for the user and everything Ghostscript
// printed (stdout and stderr, in order) for the error log.
struct GhostscriptResult {
    bool ok = false;
    int code = 0;
    QString message;
    QString log;
};

// Thin wrapper around the Ghostscript library (libgs). The library allows one
// interpreter per process, so a second run while one is going on - from
// another thread or re-entered from a callback - is refused, not queued.
class Ghostscript {
public:
    // Runs the interpreter once with this argument list. The first entry is
    // the program name, as in a C main ("ps2pdf" for the poster road).
    static GhostscriptResult Run(const QStringList& arguments);

    // The argument list of a PostScript to PDF conversion:
    // ps2pdf -dNOPAUSE -dBATCH -dSAFER -sDEVICE=pdfwrite -sOutputFile=<out>
    // <options> -f <ps>. A "%" in the output path is doubled, because
    // Ghostscript would read it as a page-number template.
    static QStringList PdfArguments(const QString& psFile, const QString& outputFile,
                                    const QStringList& options = {});

    // Converts a PostScript file into a PDF. Ghostscript writes into a
    // file of its own beside the target, which is then read back whole
    // (PdfCheck: Ghostscript may end without an error after a write of its
    // output failed), flushed to the disk and only then renamed over the
    // target. On failure no partial PDF is left and an older target file is
    // left as it was; the message says why, naming the target.
    static GhostscriptResult ConvertToPdf(const QString& psFile, const QString& pdfFile,
                                          const QStringList& options = {});

    // For tests: every run of ConvertToPdf goes through this, which calls
    // `run` (under a file-size limit, say, as on a full disk) and may damage
    // the output file afterwards. Empty (the default): the run as it is.
    using RunAround = std::function<void(const std::function<void()>& run, const QString& output)>;
    static void SetRunAround(RunAround around);

    // True while a run is going on.
    static bool IsBusy();

    // Version of the loaded library, such as "10.00.0".
    static QString Version();
};

} // namespace kvx
