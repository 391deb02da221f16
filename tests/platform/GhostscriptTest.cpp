/*
 * Converts small PostScript programs to PDF in temporary folders and judges each run by the
 * returned result, the pages of the PDF and the files left behind. The rule behind most of the
 * checks is that the target path holds either its older content or a complete new PDF. Trouble is
 * brought in from three sides: broken PostScript, a hook placed around the Ghostscript run, and a
 * sweep that lets single file steps fail. The hook and the busy state are static, so they outlive
 * a conversion: a test that sets the hook clears it again, and one that starts a run in a thread
 * joins it.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>

#include <atomic>
#include <functional>
#include <thread>

#include "common/FaultSweep.h"
#include "common/FileSizeLimit.h"
#include "common/PdfProbe.h"
#include "platform/Ghostscript.h"
#include "platform/PdfCheck.h"

namespace {

// Opening with WriteOnly empties an existing file, so the same call also resets a target between
// cases. The file is closed when f goes out of scope, so the bytes are there before a conversion
// reads them. ASSERT_TRUE needs a void function and leaves just this helper, not the calling test.
void WriteText(const QString& path, const QByteArray& text) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text);
}

// The two showpage operators are what produce two pages; the %% lines are comments to the
// interpreter.
const QByteArray kTwoPages = "%!PS-Adobe-3.0\r\n"
                             "%%Pages: 2\r\n"
                             "%%EndComments\r\n"
                             "%%Page: 1 1\r\n"
                             "newpath 100 100 moveto 200 0 rlineto 0 200 rlineto closepath fill showpage\r\n"
                             "%%Page: 2 2\r\n"
                             "newpath 300 300 50 0 360 arc fill showpage\r\n"
                             "%%EOF\r\n";

// Takes visible files of any suffix, so a leftover under another name breaks a comparison too.
// QDir sorts by name by default, which is why the expected lists are in alphabetical order.
QStringList PdfsIn(const QTemporaryDir& dir) {
    return QDir(dir.path()).entryList(QDir::Files | QDir::NoDotAndDotDot);
}

} // namespace

TEST(Ghostscript, TwoPagePostScriptBecomesTwoPagePdf) {
    QTemporaryDir dir;
    const QString ps = dir.filePath(QStringLiteral("zwei.ps"));
    const QString pdf = dir.filePath(QStringLiteral("zwei.pdf"));
    WriteText(ps, kTwoPages);

    const kvx::GhostscriptResult r = kvx::Ghostscript::ConvertToPdf(ps, pdf);

    // ASSERT here, because counting pages means nothing without a PDF; message and log are printed
    // to show why a run failed.
    ASSERT_TRUE(r.ok) << r.message.toStdString() << "\n" << r.log.toStdString();
    EXPECT_EQ(pdfprobe::PageCount(pdf), 2);
    EXPECT_TRUE(r.log.contains(QStringLiteral("Ghostscript"))) << "the banner belongs into the log";
    // Only the PDF and the input remain: no temporary file beside them.
    EXPECT_EQ(PdfsIn(dir), (QStringList{QStringLiteral("zwei.pdf"), QStringLiteral("zwei.ps")}));
}

TEST(Ghostscript, BrokenPostScriptFailsAndLeavesNoPdf) {
    struct Case {
        const char* name;
        QByteArray text;
    };
    // Three ways to fail: an unknown operator, moveto with one operand where it takes two, and a
    // string whose missing parenthesis swallows the rest of the program up to the end of the file.
    const Case cases[] = {
        {"undefined operator",
         "%!PS\n/Helvetica findfont 12 scalefont setfont 72 72 moveto nosuchop showpage\n"},
        {"stack underflow", "%!PS\nnewpath 10 moveto showpage\n"},
        {"unterminated string", "%!PS\n72 72 moveto (never closed showpage\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A folder for each case, so that the file list at the end shows the leftovers of this
        // case alone.
        QTemporaryDir dir;
        const QString ps = dir.filePath(QStringLiteral("kaputt.ps"));
        const QString pdf = dir.filePath(QStringLiteral("kaputt.pdf"));
        WriteText(ps, c.text);

        const kvx::GhostscriptResult r = kvx::Ghostscript::ConvertToPdf(ps, pdf);

        EXPECT_FALSE(r.ok);
        EXPECT_NE(r.code, 0);
        EXPECT_TRUE(r.message.contains(QStringLiteral("konnte nicht in eine PDF-Datei umgewandelt werden")))
            << r.message.toStdString();
        EXPECT_TRUE(r.log.contains(QStringLiteral("Error"))) << r.log.toStdString();
        // Neither the target nor a temporary file may remain, even if Ghostscript had begun to
        // write before it met the error.
        EXPECT_EQ(PdfsIn(dir), QStringList{QStringLiteral("kaputt.ps")});
    }
}

TEST(Ghostscript, FailedConversionKeepsAnOlderPdf) {
    QTemporaryDir dir;
    const QString ps = dir.filePath(QStringLiteral("kaputt.ps"));
    const QString pdf = dir.filePath(QStringLiteral("plakat.pdf"));
    WriteText(ps, "%!PS\nnosuchop\n");
    // Plain text serves as the older file: compared byte for byte, it shows that the target was
    // not touched.
    WriteText(pdf, "older poster");

    EXPECT_FALSE(kvx::Ghostscript::ConvertToPdf(ps, pdf).ok);

    QFile f(pdf);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("older poster"));
}

TEST(Ghostscript, SuccessfulConversionReplacesAnOlderPdf) {
    QTemporaryDir dir;
    const QString ps = dir.filePath(QStringLiteral("zwei.ps"));
    const QString pdf = dir.filePath(QStringLiteral("plakat.pdf"));
    WriteText(ps, kTwoPages);
    WriteText(pdf, "older poster");

    ASSERT_TRUE(kvx::Ghostscript::ConvertToPdf(ps, pdf).ok);
    // The older content was no PDF, so two pages can come just from the new file.
    EXPECT_EQ(pdfprobe::PageCount(pdf), 2);
}

TEST(Ghostscript, MissingInputOrFolderIsReportedInGerman) {
    QTemporaryDir dir;
    const QString ps = dir.filePath(QStringLiteral("fehlt.ps"));
    kvx::GhostscriptResult r = kvx::Ghostscript::ConvertToPdf(ps, dir.filePath(QStringLiteral("x.pdf")));
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.message.contains(QStringLiteral("wurde nicht gefunden"))) << r.message.toStdString();

    // The input is sound this time, so the refusal can be due to the missing target folder alone.
    const QString good = dir.filePath(QStringLiteral("zwei.ps"));
    WriteText(good, kTwoPages);
    r = kvx::Ghostscript::ConvertToPdf(good, dir.filePath(QStringLiteral("nicht/da/x.pdf")));
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.message.contains(QStringLiteral("existiert nicht"))) << r.message.toStdString();
}

TEST(Ghostscript, PercentAndUmlautsInTheTargetNameAreTakenLiterally) {
    QTemporaryDir dir;
    const QString ps = dir.filePath(QStringLiteral("zwei.ps"));
    WriteText(ps, kTwoPages);
    // In an output file name Ghostscript takes %d as the page number. Passed on as it is, this
    // name would give "Gleis 5 1 Süd.pdf" and "Gleis 5 2 Süd.pdf" for the two pages, and the
    // expected file would not exist.
    const QString pdf = dir.filePath(QStringLiteral("Gleis 5 %d Süd.pdf"));

    const kvx::GhostscriptResult r = kvx::Ghostscript::ConvertToPdf(ps, pdf);

    ASSERT_TRUE(r.ok) << r.message.toStdString() << r.log.toStdString();
    EXPECT_TRUE(QFileInfo::exists(pdf));
    EXPECT_EQ(pdfprobe::PageCount(pdf), 2);
}

TEST(Ghostscript, SecondRunWhileOneIsGoingOnIsRefused) {
    QTemporaryDir dir;
    // The PostScript loop asks for this file with the status operator, which leaves false while
    // the file is absent, and four numbers and true once it exists; hence the four pops before
    // exit.
    const QString flag = dir.filePath(QStringLiteral("weiter"));
    const QString ps = dir.filePath(QStringLiteral("warten.ps"));
    // Waits until the test creates the flag file, so the first run is
    // certainly going on while the second one is asked for.
    WriteText(ps, QByteArray("%!PS\n{ (") + flag.toUtf8() + ") status { pop pop pop pop exit } if } loop\n");

    // Written by the runner thread and read after join(), which orders the two accesses without a
    // lock.
    kvx::GhostscriptResult first;
    std::thread runner([&] {
        // The nullpage device produces no output, so this run needs no target. NOPAUSE and BATCH
        // let it end by itself once the loop is left.
        first = kvx::Ghostscript::Run({QStringLiteral("gs"), QStringLiteral("-dNOPAUSE"),
                                       QStringLiteral("-dBATCH"), QStringLiteral("-sDEVICE=nullpage"), ps});
    });
    // Waits for the thread to get into its run, at most about ten seconds (1000 times 10 ms), so a
    // run that never starts fails the test instead of hanging it.
    for (int i = 0; i < 1000 && !kvx::Ghostscript::IsBusy(); ++i)
        QThread::msleep(10);
    ASSERT_TRUE(kvx::Ghostscript::IsBusy());

    // The refusal has to come at once. If this call waited for the first run, the test would hang,
    // since the flag file is created after it.
    const kvx::GhostscriptResult second =
        kvx::Ghostscript::ConvertToPdf(ps, dir.filePath(QStringLiteral("x.pdf")));

    // An empty file is enough, as the loop asks just for its existence. It must be there before
    // join(), or the runner would not end.
    WriteText(flag, "");
    runner.join();
    EXPECT_FALSE(second.ok);
    EXPECT_TRUE(second.message.contains(QStringLiteral("bereits ausgeführt")))
        << second.message.toStdString();
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("x.pdf"))));
    EXPECT_TRUE(first.ok) << first.log.toStdString();
    EXPECT_FALSE(kvx::Ghostscript::IsBusy());
}

namespace {

// Pages of text: a PDF of some size, with compressed page contents.
QByteArray TextPages(int pages) {
    QByteArray ps = "%!PS-Adobe-3.0\r\n/Times-Roman findfont 11 scalefont setfont\r\n";
    for (int page = 1; page <= pages; ++page) {
        for (int line = 0; line < 60; ++line)
            ps += "72 " + QByteArray::number(60 + line * 11) + " moveto (Seite " + QByteArray::number(page) +
                  ", Zug " + QByteArray::number(line * 97 % 1000) +
                  " nach Lumetra Hbf ueber Nordstadt) show\r\n";
        ps += "showpage\r\n";
    }
    return ps;
}

// A file that cannot be opened yields an empty array, which fails a comparison with the older
// content just as changed bytes do.
QByteArray ReadBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

// Ghostscript ends without an error when a write of its output fails (a
// full disk): the short PDF it leaves is read back and refused, and the
// older PDF stays. The same for a PDF damaged in the middle.
TEST(Ghostscript, AnIncompleteOrDamagedPdfNeverReplacesTheOlderOne) {
    QTemporaryDir dir;
    const QString ps = dir.filePath(QStringLiteral("plakat.ps"));
    const QString pdf = dir.filePath(QStringLiteral("plakat.pdf"));
    WriteText(ps, TextPages(6));
    ASSERT_TRUE(kvx::Ghostscript::ConvertToPdf(ps, pdf).ok);
    // The size of a sound PDF is the measure for the limits below, so they fit whatever size
    // Ghostscript produces.
    const qint64 size = QFileInfo(pdf).size();
    ASSERT_EQ(kvx::PdfCheck::Pages(pdf), 6);

    struct Case {
        const char* what;
        // Gets the run as a function, which it has to call itself, and the path of the file
        // Ghostscript writes.
        kvx::Ghostscript::RunAround around;
    };
    // The limit lives as long as the inner lambda's call, so it has ended before the result is
    // read back. bytes is captured by value because the outer lambda has returned by the time the
    // hook is called.
    const auto limited = [](qint64 bytes) {
        return [bytes](const std::function<void()>& run, const QString&) {
            const kvxtest::FileSizeLimit limit{rlim_t(bytes)};
            run();
        };
    };
    // Runs Ghostscript undisturbed, then overwrites 512 bytes in place; ReadWrite does not empty
    // the file. The path comes from the hook because the damage must hit the new output and not
    // the older PDF at the target.
    const auto zeroed = [](double where) {
        return [where](const std::function<void()>& run, const QString& output) {
            run();
            QFile f(output);
            ASSERT_TRUE(f.open(QIODevice::ReadWrite));
            f.seek(qint64(double(f.size()) * where));
            f.write(QByteArray(512, '\0'));
        };
    };
    // With a PDF of 10,000 bytes the limits would be 1,000, 5,000 and 9,960 bytes, and the zeros
    // would begin at 1,000, 5,000 and 9,700.
    const Case cases[] = {
        {"a tenth written", limited(size / 10)},         {"half written", limited(size / 2)},
        {"all but the end", limited(size - 40)},         {"a block of zeros in the first page", zeroed(0.1)},
        {"a block of zeros in the middle", zeroed(0.5)}, {"the table damaged", zeroed(0.97)},
    };
    // Counts the cases that the read-back alone caught. A limited write may end either way,
    // depending on when Ghostscript notices it, so the count is checked against a lower bound.
    int refusedAfterSuccess = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteText(pdf, "older poster");
        kvx::Ghostscript::SetRunAround(c.around);
        const kvx::GhostscriptResult r = kvx::Ghostscript::ConvertToPdf(ps, pdf);
        // The hook is static: left in place, it would also act on the conversions of later tests.
        kvx::Ghostscript::SetRunAround({});
        EXPECT_FALSE(r.ok);
        // Ghostscript notices a write that failed early and ends with an
        // error; one near the end, or a damaged file, it does not notice.
        const QString unnoticed = QStringLiteral("Ghostscript hat die PDF-Datei \"%1\" nicht vollständig "
                                                 "geschrieben: Beim Schreiben ist ein Fehler aufgetreten, "
                                                 "möglicherweise ist der Datenträger voll.")
                                      .arg(pdf);
        if (r.message == unnoticed) {
            ++refusedAfterSuccess;
        } else {
            EXPECT_TRUE(
                r.message.contains(QStringLiteral("konnte nicht in eine PDF-Datei umgewandelt werden")))
                << r.message.toStdString();
        }
        EXPECT_EQ(ReadBytes(pdf), QByteArray("older poster"));
        EXPECT_EQ(PdfsIn(dir), (QStringList{QStringLiteral("plakat.pdf"), QStringLiteral("plakat.ps")}));
    }
    // The damaged files at least came with Ghostscript's success.
    EXPECT_GE(refusedAfterSuccess, 3);
}

// The PDF check reads the file as a reader would: a file cut anywhere, or
// no PDF at all, is no poster.
TEST(Ghostscript, ThePdfCheckRefusesEveryCutOfAPdf) {
    QTemporaryDir dir;
    const QString ps = dir.filePath(QStringLiteral("plakat.ps"));
    const QString pdf = dir.filePath(QStringLiteral("plakat.pdf"));
    WriteText(ps, TextPages(2));
    ASSERT_TRUE(kvx::Ghostscript::ConvertToPdf(ps, pdf).ok);
    const QByteArray whole = ReadBytes(pdf);
    const QString cut = dir.filePath(QStringLiteral("cut.pdf"));
    // The step spreads the cuts over the file, 97 at most; the + 1 keeps it above zero for a short
    // file. For 9,700 bytes it is 101, giving lengths 0, 101 and so on up to 9,696. The full
    // length is left out, since that file is sound.
    for (qsizetype length = 0; length < whole.size(); length += whole.size() / 97 + 1) {
        WriteText(cut, whole.left(length));
        QString problem;
        EXPECT_EQ(kvx::PdfCheck::Pages(cut, &problem), 0) << length << " of " << whole.size();
        EXPECT_EQ(problem,
                  QStringLiteral("Die PDF-Datei \"%1\" ist unvollständig oder beschädigt.").arg(cut));
    }
    // A valid header line alone does not make the check accept a file.
    WriteText(cut, "%PDF-1.4\nkein PDF\n");
    EXPECT_EQ(kvx::PdfCheck::Pages(cut), 0);
}

// The steps of the file layer around Ghostscript's run: reserving the
// name, the flush, the rename, the flush of the folder.
TEST(Ghostscript, EveryStepAroundTheRunKeepsTheOlderPdfOrPutsTheWholeNewOne) {
    QTemporaryDir dir;
    const QString ps = dir.filePath(QStringLiteral("zwei.ps"));
    const QString pdf = dir.filePath(QStringLiteral("plakat.pdf"));
    WriteText(ps, kTwoPages);
    kvx::GhostscriptResult r;
    // Stores its result in r, because the counting and the sweep call it as a function without a
    // return value.
    const auto convert = [&] { r = kvx::Ghostscript::ConvertToPdf(ps, pdf); };
    // Puts the older content back, since a run whose fault strikes late leaves the new PDF at the
    // target.
    const auto arrange = [&](const kvxtest::Fault&) { WriteText(pdf, "older poster"); };
    arrange({});
    // A run without faults gives the number of steps the sweep has to cover. A step added to the
    // conversion changes this number and needs its own look at what the target holds when it
    // fails.
    const long steps = kvxtest::CountSteps(convert);
    ASSERT_TRUE(r.ok) << r.message.toStdString();
    EXPECT_EQ(steps, 4);
    kvxtest::Sweep(
        kvxtest::Faults(steps), arrange, convert, [&](const kvxtest::Fault& fault, const QString& struck) {
            EXPECT_FALSE(r.ok);
            EXPECT_TRUE(r.message.endsWith(fault.error.reason)) << r.message.toStdString();
            // "Sync " has five characters, so mid(5) is the path that was flushed. If that is a
            // folder, the rename has already happened: the conversion is reported as failed, yet
            // the whole new PDF is in place. A fault in an earlier step leaves the older content.
            if (struck.startsWith(QStringLiteral("Sync ")) && QFileInfo(struck.mid(5)).isDir()) {
                EXPECT_EQ(pdfprobe::PageCount(pdf), 2);
            } else {
                EXPECT_EQ(ReadBytes(pdf), QByteArray("older poster"));
            }
            EXPECT_EQ(PdfsIn(dir), (QStringList{QStringLiteral("plakat.pdf"), QStringLiteral("zwei.ps")}));
        });
}
