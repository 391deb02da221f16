/*
 * Gives the report and PostScript tests their fonts, file access, PDF conversion and small edits
 * to finished PostScript, with ToPdf building on WriteFile.
 */
#include "platform/report/ReportFixture.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include "platform/FontMap.h"
#include "platform/Ghostscript.h"

namespace reportfixture {

void UseProgramFonts() {
    kvx::FontMap::Instance().AddFontFolder(QStringLiteral(KORVANEX_PROGRAM_DIR "/fonts"));
}

QString PictogramFontFile() {
    return QStringLiteral(KORVANEX_PROGRAM_DIR "/REVIVoraza.pfa");
}

QByteArray ReadFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void WriteFile(const QString& path, const QByteArray& data) {
    QFile f(path);
    // ASSERT_TRUE needs a void function and leaves only this one, so ToPdf still goes on to the
    // conversion.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
    // The file is closed when f goes out of scope, so ToPdf can convert it straight away.
    f.write(data);
}

QString ToPdf(const QTemporaryDir& dir, const QString& name, const QByteArray& postScript) {
    const QString ps = dir.filePath(name + QStringLiteral(".ps"));
    const QString pdf = dir.filePath(name + QStringLiteral(".pdf"));
    WriteFile(ps, postScript);
    const kvx::GhostscriptResult r = kvx::Ghostscript::ConvertToPdf(ps, pdf);
    EXPECT_TRUE(r.ok) << r.message.toStdString() << "\n" << r.log.toStdString();
    return r.ok ? pdf : QString();
}

QByteArray InsertBeforePageEnd(const QByteArray& ps, int page, const QByteArray& fragment) {
    // The bracket after the number keeps page 1 from matching page 10. Without a match the text
    // comes back unchanged.
    const QByteArray marker = "LH\r\n(%%[Page: " + QByteArray::number(page) + "]%%)";
    QByteArray out = ps;
    out.replace(marker, fragment + marker);
    return out;
}

QByteArray InsertAfterPageSetup(const QByteArray& ps, const QByteArray& fragment) {
    QByteArray out = ps;
    out.replace("%%EndPageSetup", "%%EndPageSetup" + fragment);
    return out;
}

} // namespace reportfixture
