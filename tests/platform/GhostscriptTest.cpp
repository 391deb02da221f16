#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>

#include <atomic>
#include <thread>

#include "common/PdfProbe.h"
#include "platform/Ghostscript.h"

namespace {

void WriteText(const QString& path, const QByteArray& text) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text);
}

const QByteArray kTwoPages = "%!PS-Adobe-3.0\r\n"
                             "%%Pages: 2\r\n"
                             "%%EndComments\r\n"
                             "%%Page: 1 1\r\n"
                             "newpath 100 100 moveto 200 0 rlineto 0 200 rlineto closepath fill showpage\r\n"
                             "%%Page: 2 2\r\n"
                             "newpath 300 300 50 0 360 arc fill showpage\r\n"
                             "%%EOF\r\n";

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
    const Case cases[] = {
        {"undefined operator",
         "%!PS\n/Helvetica findfont 12 scalefont setfont 72 72 moveto nosuchop showpage\n"},
        {"stack underflow", "%!PS\nnewpath 10 moveto showpage\n"},
        {"unterminated string", "%!PS\n72 72 moveto (never closed showpage\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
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
        EXPECT_EQ(PdfsIn(dir), QStringList{QStringLiteral("kaputt.ps")});
    }
}

TEST(Ghostscript, FailedConversionKeepsAnOlderPdf) {
    QTemporaryDir dir;
    const QString ps = dir.filePath(QStringLiteral("kaputt.ps"));
    const QString pdf = dir.filePath(QStringLiteral("plakat.pdf"));
    WriteText(ps, "%!PS\nnosuchop\n");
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
    EXPECT_EQ(pdfprobe::PageCount(pdf), 2);
}

TEST(Ghostscript, MissingInputOrFolderIsReportedInGerman) {
    QTemporaryDir dir;
    const QString ps = dir.filePath(QStringLiteral("fehlt.ps"));
    kvx::GhostscriptResult r = kvx::Ghostscript::ConvertToPdf(ps, dir.filePath(QStringLiteral("x.pdf")));
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.message.contains(QStringLiteral("wurde nicht gefunden"))) << r.message.toStdString();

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
    const QString pdf = dir.filePath(QStringLiteral("Gleis 5 %d Süd.pdf"));

    const kvx::GhostscriptResult r = kvx::Ghostscript::ConvertToPdf(ps, pdf);

    ASSERT_TRUE(r.ok) << r.message.toStdString() << r.log.toStdString();
    EXPECT_TRUE(QFileInfo::exists(pdf));
    EXPECT_EQ(pdfprobe::PageCount(pdf), 2);
}

TEST(Ghostscript, SecondRunWhileOneIsGoingOnIsRefused) {
    QTemporaryDir dir;
    const QString flag = dir.filePath(QStringLiteral("weiter"));
    const QString ps = dir.filePath(QStringLiteral("warten.ps"));
    // Waits until the test creates the flag file, so the first run is
    // certainly going on while the second one is asked for.
    WriteText(ps, QByteArray("%!PS\n{ (") + flag.toUtf8() + ") status { pop pop pop pop exit } if } loop\n");

    kvx::GhostscriptResult first;
    std::thread runner([&] {
        first = kvx::Ghostscript::Run({QStringLiteral("gs"), QStringLiteral("-dNOPAUSE"),
                                       QStringLiteral("-dBATCH"), QStringLiteral("-sDEVICE=nullpage"), ps});
    });
    for (int i = 0; i < 1000 && !kvx::Ghostscript::IsBusy(); ++i)
        QThread::msleep(10);
    ASSERT_TRUE(kvx::Ghostscript::IsBusy());

    const kvx::GhostscriptResult second =
        kvx::Ghostscript::ConvertToPdf(ps, dir.filePath(QStringLiteral("x.pdf")));

    WriteText(flag, "");
    runner.join();
    EXPECT_FALSE(second.ok);
    EXPECT_TRUE(second.message.contains(QStringLiteral("bereits ausgeführt")))
        << second.message.toStdString();
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("x.pdf"))));
    EXPECT_TRUE(first.ok) << first.log.toStdString();
    EXPECT_FALSE(kvx::Ghostscript::IsBusy());
}
