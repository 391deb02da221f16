/*
 * Unpacks the graphic library and turns a printed PostScript poster into the finished one. For a
 * job, SetJobFiles stores the paths, the driver fills the job fields, and RunJob merges, converts
 * to PDF if wanted and then deletes the print. MergeEPS holds the whole poster as one string
 * joined by CR LF and edits it by searching for page markers, so the steps depend on that line
 * ending and on their order. Failures in the merge end in an error box, failures in unpacking in
 * the log. The number helpers at the start of the second half write values in a form PostScript
 * can read.
 */
#include "poster/VLEPS.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cmath>
#include <memory>
#include <utility>

#include "document/VLWaggon.h"
#include "platform/DiskCalls.h"
#include "platform/Environment.h"
#include "platform/Exception.h"
#include "platform/IniFile.h"
#include "platform/OwnFolder.h"
#include "platform/Paths.h"
#include "platform/TextCodec.h"
#include "platform/TextFile.h"
#include "platform/Ui.h"
#include "platform/ZipArchive.h"
#include "platform/report/PsWriter.h"
#include "poster/VLCertificateData.h"
#include "poster/VLPrinterToolBox.h"
#include "settings/LibraryFolders.h"
#include "settings/VLConfigurationData.h"
#include "settings/VLErrorManagement.h"

TVLEPS::TVLEPS(VLPrinterToolBox& printers) : printers_(printers) {}

TVLEPS::~TVLEPS() {
    // The main window may have released the library already; a second call finds nothing more to
    // do.
    ReleaseLibrary();
}

void TVLEPS::ReleaseLibrary() {
    removeTempPath();
    // The version goes with the library.
    LibraryVersion.clear();
}

// ---------------------------------------------------------------------------
// Graphic library: folders, pictures, unpacking

QString TVLEPS::getTempPath() {
    return LibraryFolders::getTempPath();
}

QString TVLEPS::getUnzipPath() {
    return kvx::Environment::PrivateFolder() + QStringLiteral("VOD_UNZIP/");
}

QString TVLEPS::getWaggonImagePath() {
    return LibraryFolders::getWaggonImagePath();
}

QString TVLEPS::getTractionUnitImagePath() {
    return LibraryFolders::getTractionUnitImagePath();
}

QString TVLEPS::getAdvertisingGraphicPath() {
    return getTempPath() + QStringLiteral("AdvertisingGraphic/");
}

QString TVLEPS::findCellImage(bool isWaggon, const QString& imageFile, const QString& name) {
    return LibraryFolders::findCellImage(isWaggon, imageFile, name);
}

QString TVLEPS::findCellImage(const TVLWaggon* item, const QString& name) {
    // Without an item the search runs as for a locomotive with no picture of its own, so only the
    // given name can lead to a file.
    if (!item)
        return findCellImage(false, QString(), name);
    return findCellImage(item->IsWaggon, item->ImageFile(), name);
}

void TVLEPS::removeTempPath() {
    const QString folder = getTempPath();
    if (QFileInfo(folder).isDir())
        kvx::disk::RemoveFolder(folder); // only an empty folder goes
}

bool TVLEPS::ExtractImageZIP(const QString& publishedFolder, const QString& targetFolder, QString* failure,
                             const std::function<void(int percent)>& progress) {
    // The same certificate object finds the archive and checks the result; its Version also
    // decides the failure text below.
    VLCertificateData certificate;
    kvx::ZipArchive archive;
    QString archivePath;
    try {
        if (publishedFolder.isEmpty())
            throw kvx::FileError(QStringLiteral("Der Pfad ist leer [") + publishedFolder +
                                 QStringLiteral("]"));
        archivePath = certificate.GetCurrentLibraryInPath(publishedFolder);
        if (archivePath.isEmpty())
            throw kvx::FileError(QStringLiteral("Der Pfad enthällt kein Bibliotheken [") + publishedFolder +
                                 QStringLiteral("]"));
        QString error;
        if (!archive.Open(archivePath, QString::fromLatin1(kvx::kLibraryPassPhrase), &error))
            throw kvx::FileError(error);

        // The target is removed only when it is the user's own folder; in any other state it is
        // left for Make to deal with.
        if (kvx::OwnFolder::Examine(targetFolder) == kvx::OwnFolder::State::Own)
            kvx::disk::RemoveFolder(targetFolder); // only an empty folder goes
        // A link or another user's folder in its place is never unpacked into.
        kvx::OwnFolder::Make(targetFolder);
        // All or nothing: a wrong pass phrase or a damaged entry leaves the
        // target as it was.
        if (!archive.ExtractAll(targetFolder, &error, progress))
            throw kvx::FileError(error);

        // The archive path goes along because the unpacked version file must carry the number in
        // the archive's name.
        const bool valid = certificate.CheckLibrary(targetFolder, archivePath);
        LibraryVersion = valid ? certificate.Version : QStringLiteral("-1");
        // A Version of "-1" means that the version file could not be used or did not match the
        // archive. Any other value means that the version was right and the state was not 1.
        if (!valid && failure) {
            *failure =
                certificate.Version == QStringLiteral("-1")
                    ? QStringLiteral("Die Grafikbibliothek im Archiv \"%1\" hat keine gültige "
                                     "Versionsdatei \"Certificate.INI\" für die Version ihres Namens.")
                          .arg(QDir::toNativeSeparators(archivePath))
                    : QStringLiteral("Die Grafikbibliothek im Archiv \"%1\" ist laut ihrer Versionsdatei "
                                     "\"Certificate.INI\" nicht vollständig.")
                          .arg(QDir::toNativeSeparators(archivePath));
        }
        return valid;
    } catch (const std::exception& e) {
        VLErrorManagement::Log(this, VLErrorManagement::UnitLine(QStringLiteral("Code\\ClassEPS"), 225),
                               QStringLiteral("TVLEPS::ExtractImageZIP"), &e);
        // While archivePath is empty no archive was found, and *failure stays untouched; the
        // caller can tell the two cases apart by that.
        if (failure && !archivePath.isEmpty())
            *failure = kvx::UserMessage(e);
        return false;
    }
}

// ---------------------------------------------------------------------------
// PostScript post-processing

namespace {

// Leading and trailing blanks and control characters go: a file name typed
// or stored with them names no file. QString::trimmed would keep control
// characters such as NUL or ESC.
QString TrimControls(const QString& text) {
    // Both loops stop where they meet, so a text of nothing but blanks gives an empty string. Code
    // 32 is the blank, and the control characters below it go with it.
    qsizetype begin = 0, end = text.size();
    while (begin < end && text.at(begin).unicode() <= 32)
        ++begin;
    while (end > begin && text.at(end - 1).unicode() <= 32)
        --end;
    return text.mid(begin, end - begin);
}

// How much of the PostScript text an error box shows.
constexpr qsizetype kShownTextLength = 400;

// A text file as one text: its lines joined by CR LF, one after the last.
QString ReadJoined(const QString& path, kvx::TextEncoding* encoding = nullptr) {
    return kvx::TextCodec::JoinLines(kvx::TextFile::ReadLines(path, encoding));
}

} // namespace

QString TVLEPS::FormatNumber(double value) {
    // Zero has no logarithm and NaN has no PostScript form, so both leave here. The comparison
    // also catches negative zero.
    if (value == 0 || std::isnan(value))
        return QStringLiteral("0");
    // PostScript has no token for infinity; a huge number of the same sign takes its place.
    if (std::isinf(value))
        return value > 0 ? QStringLiteral("1E308") : QStringLiteral("-1E308");
    const double magnitude = std::fabs(value);
    if (magnitude < 0.00001 || magnitude >= 1e15) {
        // Exponent form: "1E-6", "-2.5E-10".
        const QString e = QString::number(value, 'e', 14); // d.ddddddddddddddde-NN
        // 0.0000025 arrives as "2.50000000000000e-06": the mantissa is cut to "2.5", the exponent
        // text "-06" is read as -6, and the result is "2.5E-6".
        const qsizetype at = e.indexOf(QLatin1Char('e'));
        QString mantissa = e.left(at);
        while (mantissa.endsWith(QLatin1Char('0')))
            mantissa.chop(1);
        if (mantissa.endsWith(QLatin1Char('.')))
            mantissa.chop(1);
        const int exponent = e.mid(at + 1).toInt();
        return mantissa + QStringLiteral("E") + QString::number(exponent);
    }
    // Fifteen significant digits, written without exponent.
    const int leading = static_cast<int>(std::floor(std::log10(magnitude)));
    // 123.456 has leading 2, so it gets 12 decimals and is cut back to "123.456"; 0.05 has leading
    // -2 and gets 16. The lower bound of 0 is needed just below 1e15, where log10 can round up to
    // 15.
    const int decimals = std::max(0, 14 - leading);
    QString text = QString::number(value, 'f', decimals);
    // Only zeros after a decimal point may go. 1e14 is written without a point, and its zeros are
    // part of the number.
    if (text.contains(QLatin1Char('.'))) {
        while (text.endsWith(QLatin1Char('0')))
            text.chop(1);
        if (text.endsWith(QLatin1Char('.')))
            text.chop(1);
    }
    if (text == QLatin1String("-0"))
        return QStringLiteral("0");
    return text;
}

double TVLEPS::RoundHalfEven(double value, int decimals) {
    const double factor = std::pow(10.0, decimals);
    const double scaled = value * factor;
    // floor goes downward for negative values too, so rest lies between 0 and 1 for either sign.
    double whole = std::floor(scaled);
    const double rest = scaled - whole;
    // Treat values within rounding noise of a half as the half.
    constexpr double kEpsilon = 1e-9;
    if (std::fabs(rest - 0.5) < kEpsilon) {
        // An odd whole moves up to the even neighbour: with 2 decimals 0.125 gives 12.5 and stays
        // at 0.12, while 0.375 gives 37.5 and becomes 0.38. For -0.125, whole is -13 and fmod
        // returns -1, hence the test against 0 and not against 1.
        if (std::fmod(whole, 2.0) != 0)
            whole += 1;
    } else if (rest > 0.5) {
        whole += 1;
    }
    return whole / factor;
}

QString TVLEPS::PageMarker(int page) {
    // The CR LF must match the line ending ReadJoined puts into the text; with another one no
    // marker would be found.
    return QStringLiteral("LH\r\n(%%[Page: ") + QString::number(page) + QStringLiteral("]%%)");
}

void TVLEPS::InsertBeforePageMarker(QString& ps, int page, const QString& fragment) {
    const QString marker = PageMarker(page);
    // The marker is put back behind the fragment, so the next call for the page finds it again and
    // its fragment lands after this one and paints over it. A page without a marker is left
    // unchanged, without any error.
    ps.replace(marker, fragment + marker, Qt::CaseInsensitive);
}

QString TVLEPS::TextLiteral(const QString& text) {
    return QString::fromLatin1(kvx::PsWriter::StringLiteral(text));
}

void TVLEPS::SetJobFiles(const QString& epsFile, const QString& psFile, const QString& mergedFile,
                         const QString& pdfFile, const QString& ghostscriptFolder) {
    EpsFile = TrimControls(epsFile);
    PsFile = TrimControls(psFile);
    MergedFile = TrimControls(mergedFile);
    PdfFile = TrimControls(pdfFile);
    GhostscriptFolder = TrimControls(ghostscriptFolder);
}

bool TVLEPS::RunJob(bool skipPdf, QString* failure) {
    if (failure)
        failure->clear();
    // MergeEPS also returns false for a missing print but gives no reason, so the message is made
    // here.
    if (!QFileInfo(PsFile).isFile()) {
        if (failure)
            *failure = QStringLiteral("Die gedruckte PostScript-Datei \"%1\" fehlt.").arg(PsFile);
        return false;
    }
    // *failure stays empty here, which tells the caller that no further message is needed.
    if (!MergeEPS(EpsFile, PsFile, MergedFile))
        return false;
    if (!skipPdf) {
        const VLConfigurationData* settings = VLConfigurationData::Instance();
        const QString library = settings ? settings->GhostScriptPath : QString();
        if (!printers_.PS2Pdf(MergedFile, PdfFile, library, failure))
            return false;
    }
    // The print is deleted only after every wanted step has succeeded; a failed job leaves it in
    // place.
    kvx::disk::RemoveFile(PsFile);
    return true;
}

int TVLEPS::countPSPages(const QString& ps) {
    int pages = 0;
    // Counting stops at the first gap: markers for pages 1, 2 and 4 give 2.
    while (ps.contains(QStringLiteral("(%%[Page: ") + QString::number(pages + 1) + QStringLiteral("]%%)")))
        ++pages;
    return pages;
}

void TVLEPS::embedFonts(QString& ps) {
    const QString fontFile = kvx::Environment::ProgramFolder() + QStringLiteral("REVIVoraza.pfa");
    if (!QFileInfo(fontFile).isFile())
        throw kvx::FileError(kvx::TextFile::CannotReadMessage(fontFile));
    // Later fragments for page 1 go in behind the font because they too are placed directly before
    // the marker. The font must therefore be embedded before anything that draws with it.
    InsertBeforePageMarker(ps, 1, ReadJoined(fontFile));
}

bool TVLEPS::usesDefaultAdvertising(const QString& stationName) {
    const QString table = kvx::Environment::ProgramFolder() + QStringLiteral("AdvertisingGrafic.INI");
    // Without the table, every station gets the default background.
    if (!QFileInfo(table).isFile())
        return true;
    kvx::IniFile ini(table);
    const QStringList stations = ini.ReadSection(QStringLiteral("FRANKFURT"));
    return !stations.contains(stationName, Qt::CaseInsensitive);
}

QString TVLEPS::getAdvertisingGraphicFile(const QString& stationName) {
    const QString folder =
        usesDefaultAdvertising(stationName) ? QStringLiteral("Default") : QStringLiteral("Frankfurt");
    const QString relative = folder + QStringLiteral("/AdvertisingGraphic.EPS");
    // The library may spell its folders and files in another letter case.
    const QString found = kvx::Paths::FindCaseInsensitive(getAdvertisingGraphicPath(), relative);
    // When nothing is found, the expected path is returned all the same, so the result is never
    // empty; MergeEPS leaves out a background that is not a file.
    return found.isEmpty() ? getAdvertisingGraphicPath() + relative : found;
}

bool TVLEPS::MergeEPS(const QString& epsFile, const QString& psFile, const QString& mergedFile) {
    if (!QFileInfo(psFile).isFile())
        return false;

    // The position in the work, used by the catch block as an index into kSteps and to choose the
    // detail text. A new step needs its own value and an entry at the same place in that list.
    int counter = 0;
    QString ps;
    try {
        // ReadJoined can change this through the pointer, and the merged file is written with
        // whatever it then holds.
        kvx::TextEncoding encoding = kvx::TextEncoding::Windows1252;
        ps = ReadJoined(psFile, &encoding);
        counter = 1;
        // Pages are counted before anything is inserted, so text from the font or a picture cannot
        // add to the count.
        PageCount = countPSPages(ps);
        counter = 2;
        embedFonts(ps);
        counter = 3;

        const VLConfigurationData* settings = &VLConfigurationData::Required();
        // EPS_TOP counts thousandths of the poster height: 500 on a height of 840 gives 420, which
        // becomes 350 units after the division by 1.2 below.
        const double top = settings->EPS_TOP * PosterHeight / 1000;
        // The two settings are percentages applied on top of the job's scale, one for each
        // direction.
        const double scaleX = settings->EPS_SCALE1 / 100 * Scale;
        const double scaleY = settings->EPS_SCALE2 / 100 * Scale;
        const QString sx = FormatNumber(RoundHalfEven(scaleX, 2));
        const QString sy = FormatNumber(RoundHalfEven(scaleY, 2));

        // A missing background is no error; the poster is then made without it.
        if (!epsFile.isEmpty() && QFileInfo(epsFile).isFile()) {
            const QString eps = ReadJoined(epsFile);
            counter = 4;
            // The left edge is a length of the report, the top a length of the
            // poster; the fragment places them in its own units.
            EpsTop = top;
            EpsLeft = PrintedReport.LeftMargin + settings->EPS_LEFT;
            const QString l = FormatNumber(RoundHalfEven(ToUnits(EpsLeft), 2));
            const QString t = FormatNumber(RoundHalfEven(EpsTop / kMillimetresPerUnit, 4));
            // The move comes before the scaling, so l and t are not changed by sx and sy. The half
            // turn followed by the mirrored x axis amounts to turning the picture upside down. The
            // empty showpage keeps a showpage inside the picture from ending the poster page
            // early.
            const QString block =
                QStringLiteral("%%EndPageSetup") + QStringLiteral(" \n\n") +
                QStringLiteral("\n %% VALDERN EPS IMPORT START \n") + QStringLiteral(" gsave \n") +
                QStringLiteral(" 72 2.54 div dup scale \n") + QStringLiteral(" 0 0 moveto \n") +
                QStringLiteral(" ") + l + QStringLiteral(" ") + t + QStringLiteral(" translate \n") +
                QStringLiteral(" ") + sx + QStringLiteral(" ") + sy + QStringLiteral(" ") +
                QStringLiteral("scale \n") + QStringLiteral(" 180 rotate \n") +
                QStringLiteral(" -1 1 scale \n") + QStringLiteral(" /showpage { } def \n") +
                QStringLiteral(" %%EPS \n") + QStringLiteral(" \n") + eps + QStringLiteral("\n") +
                QStringLiteral("\n %% EPS \n") + QStringLiteral(" grestore \n") +
                QStringLiteral(" showpage \n") + QStringLiteral(" %%EOF \n") +
                QStringLiteral(" %% VALDERN EPS IMPORT ENDE \n");
            // Each page setup gets the background, ahead of the page's own content, which is
            // therefore painted over it. The block starts with the replaced comment, so that line
            // stays in the file; replace does not search the inserted text again.
            ps.replace(QStringLiteral("%%EndPageSetup"), block, Qt::CaseInsensitive);
        }

        setWaggonImagesOnPS(ps);
        counter = 5;
        if (!Collective) {
            embedPositionMarkerOnAllPages(ps, SectionLetter, SectionPercentage, true);
            counter = 6;
        }

        // With an empty path nothing is written, and the merge still counts as done.
        if (!TrimControls(mergedFile).isEmpty()) {
            if (!TrimControls(ps).isEmpty()) {
                // Every line ends in CR LF; the file is replaced whole or not
                // at all, so a failed write never leaves half a poster behind.
                kvx::TextFile::WriteLines(mergedFile, kvx::TextCodec::SplitLines(ps), encoding);
            } else {
                // Nothing to write: the file of an earlier poster must not
                // stay behind to be converted as this poster.
                QString error;
                // An old file that cannot be removed counts as a failure, because otherwise RunJob
                // would go on to convert it.
                if (!kvx::disk::RemoveFile(mergedFile, &error))
                    throw kvx::FileError(error);
            }
        }
        counter = 7;
        return true;
    } catch (const std::exception& e) {
        static const char* const kSteps[] = {
            "LoadFromFile(PS_Path)- Path:",
            "countPSPages(s_ps)",
            "embedFonts(s_ps)",
            "eps->LoadFromFile(EPS_Path) - Path:",
            "esetWaggonImagesOnPS(s_ps)",
            "embedPositionMarkerOnAllPages(s_ps, localAbschnitt, localSectionWidth, true)",
            "ps->SaveToFile(Output_Path) - Path:",
            "Local Error-Pos:",
        };
        QString detail;
        // For the steps that work on a file the box names its path; the others show the poster
        // text as far as it has got.
        switch (counter) {
        case 0:
            detail = psFile;
            break;
        case 3:
            detail = epsFile;
            break;
        case 6:
            detail = mergedFile;
            break;
        case 7:
            detail = QString::number(counter);
            break;
        default:
            // The text of a poster runs to megabytes: a box holding all of it
            // would hang the program, so it shows the beginning.
            detail = ps.size() > kShownTextLength ? ps.left(kShownTextLength) + QStringLiteral(" ...") : ps;
            break;
        }
        // The step and what it worked on, then what went wrong. A file that
        // could not be written is no path to check: the headline says what
        // failed, the last line why.
        const QStringList lines = {
            counter == 6
                ? QStringLiteral(
                      "ERROR: Die zusammengeführte PostScript-Datei konnte nicht geschrieben werden!")
                : QStringLiteral("ERROR: EPS und/oder PostScript Datei konnten nicht geöffnet werden - Bitte "
                                 "Pfadangaben prüfen!"),
            QStringLiteral("-------"),
            QString::fromUtf8(kSteps[counter]),
            detail,
            QString(),
            kvx::UserMessage(e)};
        // This box is the only report of the failure; RunJob adds no text of its own to it.
        kvx::ui().Error(lines.join(QStringLiteral("\r\n")));
        return false;
    }
}
