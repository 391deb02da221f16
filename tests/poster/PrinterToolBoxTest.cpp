/*
 * Runs the printer service and the post-processor's job on real files in a sandbox folder and
 * judges them by return codes and by what is on disk afterwards. Input goes into "in/" and results
 * usually into "out/" below the temporary folder, so a file directly in the temporary folder is
 * either a leftover of the conversion or a result a test expects there. The first tests take the
 * service alone, from port to printer to printed file, then the conversion and its failures. The
 * job tests build on the same helpers and add a track and a poster layout, because there merging
 * and converting run as one call.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>

#include "common/PdfProbe.h"
#include "poster/PostScriptTestSupport.h"

using namespace kvxtest;

// The printer service: the program's PostScript printer and its port file,
// and the conversion into PDF.

namespace {

// Lists only the files directly in the folder; subfolders such as "in" and "out" do not count, so
// an empty list means no visible file was left beside them.
QStringList FilesIn(const QString& folder) {
    return QDir(folder).entryList(QDir::Files);
}

} // namespace

class PrinterToolBox : public PostScriptTest {
protected:
    VLPrinterToolBox* Service() { return &Printers(); }
    // Writes a printed file with the given number of pages and returns its path. A second call
    // with the same name in one test addresses the same file.
    QString PostScript(const QString& name = QStringLiteral("poster.ps"), int pages = 1) {
        return WriteFileBytes(sandbox.TempFolder() + QStringLiteral("in/") + name,
                              PrintedText(pages).toLatin1());
    }
    // Creates the folder on first use; later calls find it there and succeed too. The path ends in
    // a slash, so a file name can be appended directly.
    QString OutFolder() {
        QDir().mkpath(sandbox.TempFolder() + QStringLiteral("out"));
        return sandbox.TempFolder() + QStringLiteral("out/");
    }
};

// The steps build on each other: the port has to be registered before a printer can use it, and
// the printer before a document can be printed.
TEST_F(PrinterToolBox, PortIsAFileAndThePrinterWritesIntoIt) {
    const QString port = sandbox.TempFolder() + QStringLiteral("Druck/poster.ps");
    EXPECT_FALSE(Service()->IsLocalPort(port));
    EXPECT_EQ(Service()->AddLocalPort(port), 0);
    // Registering the port also creates its missing folder. The port is then found whatever the
    // case of its path, and adding it again counts as success.
    EXPECT_TRUE(QFileInfo(sandbox.TempFolder() + QStringLiteral("Druck")).isDir());
    EXPECT_TRUE(Service()->IsLocalPort(port.toUpper()));
    EXPECT_EQ(Service()->AddLocalPort(port), 0);

    // Refused are a bare file name without a folder, an empty path, and a path whose "folder" is
    // really a plain file, so no folder can be made there.
    EXPECT_EQ(Service()->AddLocalPort(QStringLiteral("poster.ps")), VLPrinterToolBox::kInvalidName);
    EXPECT_EQ(Service()->AddLocalPort(QString()), VLPrinterToolBox::kInvalidName);
    const QString file = WriteFileBytes(sandbox.TempFolder() + QStringLiteral("plain"), "x");
    EXPECT_EQ(Service()->AddLocalPort(file + QStringLiteral("/poster.ps")), VLPrinterToolBox::kPathNotFound);

    const QString printer = QStringLiteral("VODPrinterPS_tester");
    EXPECT_FALSE(Service()->IsPrinterInstalled(printer));
    // A printer needs a port that is already registered; this path never was.
    EXPECT_EQ(Service()->AddPrinter(printer, sandbox.TempFolder() + QStringLiteral("other.ps")),
              VLPrinterToolBox::kUnknownPort);
    EXPECT_EQ(Service()->AddPrinter(QString(), port), VLPrinterToolBox::kInvalidPrinterName);
    EXPECT_EQ(Service()->AddPrinter(printer, port), 0);
    EXPECT_EQ(Service()->AddPrinter(printer, port), 0);
    EXPECT_TRUE(Service()->IsPrinterInstalled(printer));
    EXPECT_FALSE(Service()->IsPrinterInstalled(printer.toUpper())); // names count case
    EXPECT_EQ(Service()->PortOf(printer), port);

    kvx::DisplayDocument doc;
    doc.pages.resize(2);
    for (int i = 0; i < 2; ++i) {
        doc.pages[i].number = i + 1;
        doc.pages[i].size = QSizeF(297, 210);
    }
    QString error;
    ASSERT_TRUE(Service()->PrintDocument(printer, doc, kvx::PrintSetup{}, &error)) << error.toStdString();
    // The pages are counted in the port's file itself, which shows that the printer wrote both of
    // them to its port.
    EXPECT_EQ(TVLEPS::countPSPages(QString::fromLatin1(sandbox.ReadFile(port))), 2);

    EXPECT_FALSE(Service()->PrintDocument(QStringLiteral("Unbekannt"), doc, kvx::PrintSetup{}, &error));
    EXPECT_EQ(error, QStringLiteral("Der Drucker \"Unbekannt\" ist nicht eingerichtet."));
}

TEST_F(PrinterToolBox, ConvertsThroughTheTemporaryFolderAndLeavesNothingThere) {
    const QString pdf = OutFolder() + QStringLiteral("Bonn_1.pdf");
    ASSERT_TRUE(Service()->PS2Pdf(PostScript(), pdf, QStringLiteral("0")));
    EXPECT_EQ(pdfprobe::PageCount(pdf), 1);
    EXPECT_EQ(FilesIn(sandbox.TempFolder()), QStringList());
}

TEST_F(PrinterToolBox, PdfInTheTemporaryFolderStaysThere) {
    const QString pdf = sandbox.TempFolder() + QStringLiteral("Bonn_1.pdf");
    // Here the target lies in the folder the conversion works in, so its clean-up must spare the
    // result. The exact list also rules out a second file.
    ASSERT_TRUE(Service()->PS2Pdf(PostScript(), pdf, QString()));
    EXPECT_EQ(pdfprobe::PageCount(pdf), 1);
    EXPECT_EQ(FilesIn(sandbox.TempFolder()), QStringList({QStringLiteral("Bonn_1.pdf")}));
}

TEST_F(PrinterToolBox, FailedConversionLeavesTheOlderPdfAndNoPartialFile) {
    const QString pdf = WriteFileBytes(OutFolder() + QStringLiteral("Bonn_1.pdf"), "older");
    const QString broken =
        WriteFileBytes(sandbox.TempFolder() + QStringLiteral("in/broken.ps"), "%!PS\r\nnosuchoperator\r\n");
    // An undefined operator makes the conversion fail midway, a missing input at the start.
    // Neither may touch the PDF that already stands at the target.
    EXPECT_FALSE(Service()->PS2Pdf(broken, pdf, QString()));
    EXPECT_FALSE(Service()->PS2Pdf(sandbox.TempFolder() + QStringLiteral("in/none.ps"), pdf, QString()));
    EXPECT_EQ(sandbox.ReadFile(pdf), QByteArray("older"));
    EXPECT_EQ(FilesIn(sandbox.TempFolder()), QStringList());
}

TEST_F(PrinterToolBox, FailedCopyIsAFailureAndTheNewPdfWaitsInTheTemporaryFolder) {
    // The target folder does not exist (or the PDF is locked by a viewer).
    const QString pdf = sandbox.TempFolder() + QStringLiteral("missing/Bonn_1.pdf");
    // Only the last step fails here: the page count below proves that the conversion itself
    // produced a complete PDF.
    EXPECT_FALSE(Service()->PS2Pdf(PostScript(), pdf, QString()));
    EXPECT_EQ(pdfprobe::PageCount(sandbox.TempFolder() + QStringLiteral("Bonn_1.pdf")), 1);
}

TEST_F(PrinterToolBox, NamesTheGhostscriptLibraryInUse) {
    const QString library = Service()->getGhostScriptPathFromReg();
    EXPECT_TRUE(QFileInfo(library).isFile()) << library.toStdString();
    EXPECT_TRUE(QFileInfo(library).fileName().contains(QStringLiteral("gs"))) << library.toStdString();
}

// --- A whole job of the post-processor ------------------------------------------------

class Job : public PrinterToolBox {
protected:
    void SetUp() override {
        PrinterToolBox::SetUp();
        track = Track(2);
        // The report gets a plain pointer; the fixture keeps ownership, so the track has to live
        // as long as jobs run.
        Eps()->PrintedReport.CurrentTrack = track.get();
        Eps()->PosterWidth = 1065;
        Eps()->PosterHeight = 300;
        Eps()->Scale = 100;
        Eps()->TrainsPerPage = 5;
    }
    std::unique_ptr<TVLTrack> track;
};

TEST_F(Job, MergesConvertsAndRemovesThePrintedFile) {
    const QString ps = PostScript(QStringLiteral("poster.ps"), 2);
    const QString merged = sandbox.TempFolder() + QStringLiteral("in/final.ps");
    const QString pdf = OutFolder() + QStringLiteral("Bonn_1.pdf");
    // The blank after the printed file's path is deliberate: the job must still find that file and
    // delete it at the end.
    Eps()->SetJobFiles(QString(), ps + QStringLiteral(" "), merged, pdf, QStringLiteral("0"));
    ASSERT_TRUE(Eps()->RunJob(false));
    EXPECT_EQ(Eps()->PageCount, 2);
    EXPECT_EQ(pdfprobe::PageCount(pdf), 2);
    EXPECT_FALSE(QFileInfo::exists(ps));
    EXPECT_TRUE(QFileInfo::exists(merged));
    EXPECT_TRUE(Ui().Boxes().empty());
}

TEST_F(Job, JoiningKeepsTheMergedFileAndMakesNoPdf) {
    const QString ps = PostScript();
    const QString merged = sandbox.TempFolder() + QStringLiteral("in/final.ps");
    const QString pdf = OutFolder() + QStringLiteral("Bonn_1.pdf");
    Eps()->SetJobFiles(QString(), ps, merged, pdf, QString());
    // With true the job ends after the merge. The printed file goes all the same, since its
    // content is now in the merged file.
    ASSERT_TRUE(Eps()->RunJob(true));
    EXPECT_TRUE(QFileInfo::exists(merged));
    EXPECT_FALSE(QFileInfo::exists(pdf));
    EXPECT_FALSE(QFileInfo::exists(ps));
}

TEST_F(Job, FailedConversionKeepsThePrintedFile) {
    const QString ps = PostScript();
    Eps()->SetJobFiles(QString(), ps, sandbox.TempFolder() + QStringLiteral("in/final.ps"),
                       sandbox.TempFolder() + QStringLiteral("missing/Bonn_1.pdf"), QString());
    // The missing target folder makes the conversion report failure. The printed file has to
    // survive this, also because the next run reads it again.
    EXPECT_FALSE(Eps()->RunJob(false));
    EXPECT_TRUE(QFileInfo::exists(ps));

    // An empty merged-file path: the merge writes nothing, the conversion fails.
    Eps()->SetJobFiles(QString(), ps, QString(), OutFolder() + QStringLiteral("Bonn_1.pdf"), QString());
    EXPECT_FALSE(Eps()->RunJob(false));
    EXPECT_TRUE(QFileInfo::exists(ps));

    // No printed file: false without a box.
    Eps()->SetJobFiles(QString(), sandbox.TempFolder() + QStringLiteral("none.ps"), QString(), QString(),
                       QString());
    EXPECT_FALSE(Eps()->RunJob(false));
    EXPECT_TRUE(Ui().Boxes().empty());
}
