/*
 * Keeps a register of printers whose ports are files, prints documents to those files as
 * PostScript and has Ghostscript turn PostScript into PDF. AddLocalPort has to come before
 * AddPrinter, which accepts registered ports alone, and PrintDocument then finds the output file
 * through the printer's name. PS2Pdf uses neither ports nor printers and works on the file names
 * it is given. Failures come back as codes when registering, and as false with an optional German
 * message when printing or converting.
 */
#include "poster/VLPrinterToolBox.h"

#include <QDir>
#include <QFileInfo>

#include <dlfcn.h>
#include <ghostscript/iapi.h>

#include <memory>

#include "platform/DiskCalls.h"
#include "platform/Environment.h"
#include "platform/Exception.h"
#include "platform/Ghostscript.h"
#include "platform/TextFile.h"
#include "platform/report/PsWriter.h"
#include "settings/VLErrorManagement.h"

VLPrinterToolBox::VLPrinterToolBox() = default;
VLPrinterToolBox::~VLPrinterToolBox() = default;

// Ports are compared in lower case, so "/tmp/A.ps" and "/tmp/a.ps" count as the same port.
bool VLPrinterToolBox::IsLocalPort(const QString& portName) const {
    return ports_.count(portName.toLower()) > 0;
}

std::int32_t VLPrinterToolBox::AddLocalPort(const QString& portName) {
    if (IsLocalPort(portName))
        return 0;
    if (portName.trimmed().isEmpty() || !QFileInfo(portName).isAbsolute())
        return kInvalidName;
    const QString folder = QFileInfo(portName).absolutePath();
    // Creates the folder but not the file, and registers the port only if that worked.
    if (!kvx::disk::MakePath(folder))
        return kPathNotFound;
    ports_.insert(portName.toLower());
    return 0;
}

bool VLPrinterToolBox::IsPrinterInstalled(const QString& printerName) const {
    return printers_.count(printerName) > 0;
}

std::int32_t VLPrinterToolBox::AddPrinter(const QString& printerName, const QString& portName) {
    // A known name returns 0 and keeps its old port, even when portName differs.
    if (IsPrinterInstalled(printerName))
        return 0;
    if (printerName.isEmpty())
        return kInvalidPrinterName;
    if (!IsLocalPort(portName))
        return kUnknownPort;
    // Stores the port as spelled by the caller, not in lower case, because PrintDocument uses it
    // as the file path.
    printers_[printerName] = portName;
    return 0;
}

// An empty result means the printer is unknown: AddLocalPort refuses blank names, so AddPrinter
// finds no such port.
QString VLPrinterToolBox::PortOf(const QString& printerName) const {
    const auto found = printers_.find(printerName);
    return found == printers_.end() ? QString() : found->second;
}

bool VLPrinterToolBox::PrintDocument(const QString& printerName, const kvx::DisplayDocument& document,
                                     const kvx::PrintSetup& setup, QString* error) const {
    const QString port = PortOf(printerName);
    if (port.isEmpty()) {
        if (error)
            *error = QStringLiteral("Der Drucker \"%1\" ist nicht eingerichtet.").arg(printerName);
        return false;
    }
    return kvx::PsWriter(setup).WriteFile(document, port, error);
}

bool VLPrinterToolBox::PS2Pdf(const QString& psFile, const QString& pdfFile, const QString& library,
                              QString* error) {
    Q_UNUSED(library);
    const auto fail = [error](const QString& reason) {
        if (error)
            *error = reason;
        return false;
    };
    try {
        // Folder and name are joined without a separator, so TempFolder has to end with one.
        const QString temporary = kvx::Environment::TempFolder() + QFileInfo(pdfFile).fileName();
        // A path ending in a slash, such as "/out/", has no file name and stops here before
        // Ghostscript runs.
        if (QFileInfo(pdfFile).fileName().isEmpty())
            return fail(
                QStringLiteral("Für die PDF-Datei ist kein Dateiname angegeben (\"%1\").").arg(pdfFile));

        // Ghostscript writes into a file of its own, which is read back
        // whole before it becomes the PDF: a failed run, or one whose writes
        // failed unnoticed, leaves neither half a PDF nor a damaged older
        // file behind.
        const kvx::GhostscriptResult result =
            kvx::Ghostscript::ConvertToPdf(psFile, temporary, {QStringLiteral("-c .setpdfwrite")});
        if (!result.ok) {
            // What Ghostscript printed is for the error log, not for the box.
            const kvx::Exception printed(result.log.isEmpty() ? result.message
                                                              : result.message + u'\n' + result.log);
            VL_LOG_EXCEPTION(this, "Code\\PrinterToolbox\\PrinterToolBox", "VLPrinterToolBox::PS2Pdf",
                             &printed);
            // Both values go into one arg call, so a "%2" within the file name is not replaced;
            // trimmed drops the blank left by an empty message.
            return fail(
                QStringLiteral("Ghostscript konnte die PostScript-Datei \"%1\" nicht in eine PDF-Datei "
                               "umwandeln. %2")
                    .arg(psFile, result.message)
                    .trimmed());
        }

        const QString target = QFileInfo(pdfFile).absoluteFilePath();
        // If the target lies in the temporary folder, the PDF is already in place; going on would
        // copy it onto itself and then delete it.
        if (QDir::cleanPath(QFileInfo(temporary).absoluteFilePath()) == QDir::cleanPath(target))
            return true;
        // The copy replaces the target whole; when it fails (the PDF is open
        // elsewhere, the folder is missing, the disk is full) the new PDF
        // stays in the temporary folder and the caller hears of the failure.
        QString copyError;
        if (!kvx::TextFile::CopyFile(temporary, target, &copyError))
            return fail(copyError + QStringLiteral(" Die fertige PDF-Datei liegt unter \"%1\".")
                                        .arg(QDir::toNativeSeparators(temporary)));
        kvx::disk::RemoveFile(temporary);
        return true;
    } catch (const std::exception& e) {
        VL_LOG_EXCEPTION(this, "Code\\PrinterToolbox\\PrinterToolBox", "VLPrinterToolBox::PS2Pdf", &e);
        return fail(kvx::UserMessage(e));
    }
}

// Asks the dynamic loader which loaded module contains gsapi_revision and returns that module's
// absolute path, or an empty text when the lookup fails.
QString VLPrinterToolBox::getGhostScriptPathFromReg() const {
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&gsapi_revision), &info) == 0 || !info.dli_fname)
        return {};
    return QFileInfo(QString::fromLocal8Bit(info.dli_fname)).absoluteFilePath();
}
