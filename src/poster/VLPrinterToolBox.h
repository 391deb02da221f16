#pragma once

#include <QString>

#include <cstdint>
#include <map>
#include <set>

namespace kvx {
struct DisplayDocument;
struct PrintSetup;
} // namespace kvx

// The printer service of the poster road, one for the program's run: the
// main window owns it, with the post-processor that converts through it
// (TVLEPS::Printers), and hands it on with that. There is no print spooler here:
// the program's PostScript printer is our PsWriter, and its "local port" is
// the file it writes (the setting PostScriptPath). The service keeps the
// ports and printers set up in this run, prints a report's pages into a
// printer's port file and converts PostScript into PDF with the Ghostscript
// library. It shows no message itself: failures are results (Windows error
// codes where the callers expect them) or error-log entries.
class VLPrinterToolBox {
public:
    // Error codes of the port and printer set-up, as the callers show them.
    static constexpr std::int32_t kPathNotFound = 3;          // the port's folder cannot be made
    static constexpr std::int32_t kInvalidName = 123;         // empty or relative port name
    static constexpr std::int32_t kUnknownPort = 1796;        // printer on a port never added
    static constexpr std::int32_t kInvalidPrinterName = 1801; // empty printer name

    VLPrinterToolBox();
    ~VLPrinterToolBox();

    VLPrinterToolBox(const VLPrinterToolBox&) = delete;
    VLPrinterToolBox& operator=(const VLPrinterToolBox&) = delete;

    // Whether the port was added, names compared without regard to case.
    bool IsLocalPort(const QString& portName) const;
    // Adds a port: the full path of the file that printing on it writes.
    // 0 on success or when it exists; kInvalidName for an empty or relative
    // path; kPathNotFound when its folder neither exists nor can be made.
    std::int32_t AddLocalPort(const QString& portName);
    // Whether a printer of exactly this name was added.
    bool IsPrinterInstalled(const QString& printerName) const;
    // Adds the program's PostScript printer on a port. 0 on success or when
    // it exists; kInvalidPrinterName for an empty name; kUnknownPort when
    // the port was not added.
    std::int32_t AddPrinter(const QString& printerName, const QString& portName);
    // The port of an added printer; empty when there is none.
    QString PortOf(const QString& printerName) const;

    // Prints the pages into the printer's port file. The file is replaced
    // whole or not at all. False with a German message when the printer is
    // not installed or the file cannot be written.
    bool PrintDocument(const QString& printerName, const kvx::DisplayDocument& document,
                       const kvx::PrintSetup& setup, QString* error = nullptr) const;

    // Converts a PostScript file into a PDF. Ghostscript writes into the
    // temporary folder (TMP + the PDF's file name); only a PDF read back
    // whole there (Ghostscript::ConvertToPdf) is then copied over the PDF
    // file, which it replaces whole. True only when the PDF file holds the
    // new PDF: when the copy fails the result is false and the complete PDF
    // stays in the temporary folder. The library is the one the program is built with;
    // the setting that names another is accepted and not needed. On failure
    // *error says why (German, naming the file or folder).
    bool PS2Pdf(const QString& psFile, const QString& pdfFile, const QString& library,
                QString* error = nullptr);
    // The file of the Ghostscript library in use; empty when unknown.
    QString getGhostScriptPathFromReg() const;

private:
    std::set<QString> ports_;             // lower-case port names
    std::map<QString, QString> printers_; // printer name -> port
};
