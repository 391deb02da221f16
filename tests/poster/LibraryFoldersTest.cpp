/*
 * Follows the picture library through its life on disk: the folders derived from the temporary
 * folder, the lookup of a grid picture by name, the reading and checking of the version file, the
 * choice of the newest archive and its unpacking. Tests lay out small files in sandbox folders,
 * call TVLEPS, VLCertificateData or VLUpdater, and compare the result and often the text of the
 * error log as well. The last test takes the whole path at once with the packed sample library.
 * The temporary folder and the TMP variable belong to the whole process, so a test that changes
 * them has to put them back.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QImage>

#include <vector>

#include "LibraryTestSupport.h"
#include "document/VLWaggon.h"
#include "platform/Environment.h"
#include "platform/IniFile.h"
#include "poster/VLCertificateData.h"
#include "poster/VLUpdater.h"

using kvxtest::LibraryTest;

// --- folders -------------------------------------------------------------------

TEST_F(LibraryTest, FoldersLieBelowTmpAndEndInOneDelimiter) {
    const QString tmp = sandbox.TempFolder(); // ends in "/"
    const QString bare = tmp.chopped(1);
    const QByteArray savedTmp = qgetenv("TMP");
    for (const QString& value : {bare, tmp}) {
        SCOPED_TRACE(value.toStdString());
        // From the variable itself, with and without the closing delimiter.
        kvx::Environment::SetTempFolder(QString());
        qputenv("TMP", QFile::encodeName(value));
        EXPECT_EQ(TVLEPS::getTempPath(), bare + "/VOD_TMP/");
        // The unpacking folder lies beside VOD_TMP, not below it, whereas the three picture
        // folders that follow are part of VOD_TMP.
        EXPECT_EQ(TVLEPS::getUnzipPath(), bare + "/VOD_UNZIP/");
        EXPECT_EQ(TVLEPS::getWaggonImagePath(), bare + "/VOD_TMP/Waggons/");
        EXPECT_EQ(TVLEPS::getTractionUnitImagePath(), bare + "/VOD_TMP/TractionUnits/");
        EXPECT_EQ(TVLEPS::getAdvertisingGraphicPath(), bare + "/VOD_TMP/AdvertisingGraphic/");
    }
    // Both settings are restored, because later tests in the same process take their sandbox paths
    // from them.
    qputenv("TMP", savedTmp);
    kvx::Environment::SetTempFolder(tmp);
}

TEST_F(LibraryTest, ReleaseRemovesOnlyAnEmptyLibraryFolder) {
    for (bool withLibrary : {false, true}) {
        SCOPED_TRACE(withLibrary ? "library" : "empty");
        // Made anew in each round, since the first round ends with the folder removed. In the
        // second round the certificate is checked too, which shows that the content stays and not
        // just the folder.
        QDir().mkpath(Installed());
        if (withLibrary)
            Install(kvxtest::Library("100"));
        PostProcessor().ReleaseLibrary();
        EXPECT_EQ(QFileInfo::exists(Installed()), withLibrary);
        EXPECT_EQ(QFileInfo::exists(Installed() + "Certificate.INI"), withLibrary);
    }
}

// --- pictures of the grid cells --------------------------------------------------

namespace {

// One library layout and one lookup in it. `name` is the picture asked for, and `imageFile` is the
// picture the item itself carries, which counts only when `name` is empty. Both are names without
// an extension, relative to the folder for cars or for locomotives.
struct PictureCase {
    const char* title;
    std::vector<const char*> files; // below VOD_TMP
    bool isWaggon;
    QString name;
    QString imageFile;
    QString expected; // below VOD_TMP, or the bare placeholder name
};

// GoogleTest finds this function through the type's namespace, so it has to stay beside the
// struct. Without it a failing case would be printed as raw bytes and not by its title.
void PrintTo(const PictureCase& c, std::ostream* os) {
    *os << c.title;
}

class CellImage : public LibraryTest, public ::testing::WithParamInterface<PictureCase> {};

} // namespace

TEST_P(CellImage, FindsTheGridPicture) {
    const PictureCase& c = GetParam();
    // Two bytes are enough as content, because the lookup goes by file name and does not need a
    // picture that loads.
    for (const char* file : c.files)
        kvxtest::WriteBytes(Installed() + file, "BM");
    // The placeholder comes back as a bare name without a folder, so it is resolved against the
    // current folder when it is loaded. Found pictures come back with their full path.
    const QString expected = c.expected == "notfound.bmp" ? c.expected : Installed() + c.expected;
    TVLWaggon item;
    item.IsWaggon = c.isWaggon;
    item.SetImageFile(c.imageFile);
    // The member function takes the picture name from the item, the static one gets it as an
    // argument. Both must give the same answer for the same values.
    EXPECT_EQ(PostProcessor().findCellImage(&item, c.name), expected);
    EXPECT_EQ(TVLEPS::findCellImage(c.isWaggon, c.imageFile, c.name), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CellImage,
    ::testing::Values(
        PictureCase{"CarBmp", {"Waggons/IC/IC_2Kl.bmp"}, true, "IC\\IC_2Kl", "", "Waggons/IC/IC_2Kl.bmp"},
        PictureCase{"CarOnlyJpg", {"Waggons/IC/IC_2Kl.jpg"}, true, "IC\\IC_2Kl", "", "Waggons/IC/IC_2Kl.jpg"},
        PictureCase{"BmpBeforeJpg",
                    {"Waggons/IC/IC_2Kl.jpg", "Waggons/IC/IC_2Kl.bmp"},
                    true,
                    "IC\\IC_2Kl",
                    "",
                    "Waggons/IC/IC_2Kl.bmp"},
        PictureCase{"OnlyEpsIsNotFound", {"Waggons/IC/IC_2Kl.eps"}, true, "IC\\IC_2Kl", "", "notfound.bmp"},
        PictureCase{"NothingIsNotFound", {}, true, "IC\\IC_2Kl", "", "notfound.bmp"},
        PictureCase{"LocomotiveFolder",
                    {"Waggons/Lok/E.bmp", "TractionUnits/Lok/E.jpg"},
                    false,
                    "Lok\\E",
                    "",
                    "TractionUnits/Lok/E.jpg"},
        PictureCase{
            "CarDoesNotLookAtLocomotives", {"TractionUnits/Lok/E.bmp"}, true, "Lok\\E", "", "notfound.bmp"},
        PictureCase{"EmptyNameTakesTheItemsPicture",
                    {"Waggons/IC/Bistro.bmp"},
                    true,
                    "",
                    "IC\\Bistro",
                    "Waggons/IC/Bistro.bmp"},
        PictureCase{"GivenNameWinsOverTheItemsPicture",
                    {"Waggons/IC/Bistro.bmp", "Waggons/IC/Abteil.jpg"},
                    true,
                    "IC\\Abteil",
                    "IC\\Bistro",
                    "Waggons/IC/Abteil.jpg"},
        PictureCase{"NoNameAtAll", {"Waggons/.bmp"}, true, "", "", "notfound.bmp"},
        PictureCase{
            "SlashAsDelimiterToo", {"Waggons/IC/IC_2Kl.bmp"}, true, "IC/IC_2Kl", "", "Waggons/IC/IC_2Kl.bmp"},
        // The library is looked up without regard to letter case; the result
        // names the files as they are on disk.
        PictureCase{"OtherCaseInNameAndExtension",
                    {"Waggons/Fernverkehr/IC_2Kl.BMP"},
                    true,
                    "fernverkehr\\ic_2kl",
                    "",
                    "Waggons/Fernverkehr/IC_2Kl.BMP"},
        PictureCase{
            "OtherCaseOfTheLibraryFolder", {"waggons/IC/A.JPG"}, true, "ic\\a", "", "waggons/IC/A.JPG"},
        PictureCase{"FolderNamedLikeAPictureIsNoPicture",
                    {"Waggons/IC/A.bmp/x.txt"},
                    true,
                    "IC\\A",
                    "",
                    "notfound.bmp"},
        PictureCase{"NameLeavingTheLibraryIsNotFound",
                    {"Waggons/A.bmp", "Geheim.bmp"},
                    true,
                    "..\\Geheim",
                    "",
                    "notfound.bmp"}),
    [](const ::testing::TestParamInfo<PictureCase>& info) { return std::string(info.param.title); });

// --- version file --------------------------------------------------------------

TEST(CertificateText, VersionHasTwentyDigits) {
    // The number is filled up with zeros on the left: 1234 has four digits and gets sixteen zeros.
    // The largest signed 32-bit value has ten digits and gets ten. The same padded form appears in
    // the log message about an unexpected version.
    EXPECT_EQ(VLCertificateData::buildLibraryVersionNumber(1234), "00000000000000001234");
    EXPECT_EQ(VLCertificateData::buildLibraryVersionNumber(130), "00000000000000000130");
    EXPECT_EQ(VLCertificateData::buildLibraryVersionNumber(2147483647), "00000000002147483647");
}

TEST_F(LibraryTest, OpenCertificateReadsTheVersionFile) {
    const QString folder = sandbox.ProgramFolder() + "lib";
    kvxtest::WriteBytes(folder + "/Certificate.INI", kvxtest::CertificateText("130"));
    VLCertificateData certificate;
    // An expected version of -1 accepts whatever version the file names. The second call passes
    // 130 and so also demands that the file agrees.
    EXPECT_EQ(certificate.OpenCertificate(folder, -1), 130); // without the closing "/"
    EXPECT_EQ(certificate.Version, "130");
    EXPECT_EQ(certificate.State, 1);
    EXPECT_EQ(certificate.Created, "01.03.2024");
    EXPECT_EQ(certificate.Modified, "02.03.2024");
    // The folder is kept as it was passed, without a delimiter being added to the field.
    EXPECT_EQ(certificate.LibraryFolder, folder);
    EXPECT_EQ(certificate.OpenCertificate(folder + "/", 130), 130);
    EXPECT_TRUE(kvxtest::ErrorLogText().isEmpty());
}

namespace {

// One version file and what OpenCertificate has to make of it. `expected` is the version the
// caller demands, with -1 for no demand. `state` defaults to the reset value -1, so only a row in
// which the state survives has to name it.
struct CertificateCase {
    const char* title;
    QByteArray file; // empty: no "Certificate.INI"
    int expected;
    QString logged; // part of the error log; empty: no entry
    int state = -1; // State afterwards
};

void PrintTo(const CertificateCase& c, std::ostream* os) {
    *os << c.title;
}

class CertificateFailure : public LibraryTest, public ::testing::WithParamInterface<CertificateCase> {};

} // namespace

TEST_P(CertificateFailure, GivesMinusOneAndResetsTheFields) {
    const CertificateCase& c = GetParam();
    const QString folder = sandbox.ProgramFolder() + "lib/";
    // The folder is made even when the row has no file, so that row tests a missing file and not a
    // missing folder, which has a test of its own.
    QDir().mkpath(folder);
    if (!c.file.isEmpty())
        kvxtest::WriteBytes(folder + "Certificate.INI", c.file);
    VLCertificateData certificate;
    // The result -1 stands for a missing version as well as for a failure. Only the log and State
    // tell the two apart, so they are checked as well.
    EXPECT_EQ(certificate.OpenCertificate(folder, c.expected), -1);
    EXPECT_EQ(certificate.Version, "-1");
    EXPECT_EQ(certificate.State, c.state);
    const QString log = kvxtest::ErrorLogText();
    if (c.logged.isEmpty()) {
        EXPECT_TRUE(log.isEmpty()) << log.toStdString();
    } else {
        EXPECT_TRUE(log.contains(c.logged)) << log.toStdString();
    }
}

// The number is checked before it is compared: "x1" with 130 expected logs the message about an
// invalid number, not the one about another version. In the last row the message shows the
// demanded version padded to twenty digits and the opened one as it stands in the file.
INSTANTIATE_TEST_SUITE_P(
    Cases, CertificateFailure,
    ::testing::Values(
        CertificateCase{"MissingFileIsNoFailure", {}, -1, {}},
        // No version is no failure: the default "-1" is the result, the
        // state stays as read (and the updater still refuses the library).
        CertificateCase{"NoVersionKey", "[IDENT]\r\nstate=1\r\n", -1, {}, 1},
        CertificateCase{"VersionNoNumber", "[IDENT]\r\nversion=neu\r\nstate=1\r\n", -1,
                        "_Message:@Keine gültige Versionsnummer [neu]"},
        CertificateCase{"VersionNoNumberWhileOneIsExpected", "[IDENT]\r\nversion=x1\r\nstate=1\r\n", 130,
                        "Keine gültige Versionsnummer [x1]"},
        CertificateCase{
            "OtherVersionThanExpected", "[IDENT]\r\nversion=125\r\nstate=1\r\n", 130,
            "_Message:@Die Grafikbibliothek [00000000000000000130] wurde erwartet, geöffnet wurde die "
            "Version [125]"}),
    [](const ::testing::TestParamInfo<CertificateCase>& info) { return std::string(info.param.title); });

TEST_F(LibraryTest, MissingFolderGivesMinusOneWithoutLog) {
    VLCertificateData certificate;
    // Neither a folder that does not exist nor an empty path counts as an error worth logging;
    // both are treated like a missing version file.
    EXPECT_EQ(certificate.OpenCertificate(sandbox.ProgramFolder() + "fehlt/", -1), -1);
    EXPECT_EQ(certificate.OpenCertificate(QString(), -1), -1);
    EXPECT_TRUE(kvxtest::ErrorLogText().isEmpty());
}

TEST_F(LibraryTest, CheckLibraryWantsTheArchivesVersionAndStateOne) {
    const QString folder = sandbox.ProgramFolder() + "lib/";
    struct Row {
        QByteArray certificate;
        QString archive;
        bool expected;
    };
    // The demanded version is the part of the archive's file name before its first dot, so
    // "130.Bibliothek.ZIP" still means 130, while "neu" gives no number that could match. A right
    // version is not enough: states 0 and 2 are refused with it.
    const std::vector<Row> rows = {
        {kvxtest::CertificateText("130"), "/x/130.ZIP", true},
        {kvxtest::CertificateText("130"), "/x/130.Bibliothek.ZIP", true}, // cut before the first "."
        {kvxtest::CertificateText("130", 0), "/x/130.ZIP", false},
        {kvxtest::CertificateText("130", 2), "/x/130.ZIP", false},
        {kvxtest::CertificateText("125"), "/x/130.ZIP", false},
        {kvxtest::CertificateText("130"), "/x/neu.ZIP", false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.archive.toStdString() + " " + row.certificate.toStdString());
        kvxtest::WriteBytes(folder + "Certificate.INI", row.certificate);
        // A new object per row keeps fields read for one row out of the next; the version file
        // itself is overwritten in the same folder.
        VLCertificateData certificate;
        EXPECT_EQ(certificate.CheckLibrary(folder, row.archive), row.expected);
    }
    // The log gathers entries over all rows, so this is checked once after the loop. It shows that
    // a refusal was logged under this method's name.
    EXPECT_TRUE(kvxtest::ErrorLogText().contains("VLCertificateData::CheckLibrary"));
}

// --- the newest archive -----------------------------------------------------------

TEST_F(LibraryTest, NewestArchiveIsChosenByTheNumberInItsName) {
    struct Row {
        QStringList files;
        QString expected; // empty: none
    };
    // Compared as text, "99.ZIP" would come after "100.ZIP"; as numbers, 100 wins. A name without
    // a number loses against one with a number, but is still chosen if there is nothing better.
    // The extension may be in either case but has to come last, so "300.ZIP.bak" does not count.
    const std::vector<Row> rows = {
        {{"99.ZIP", "100.ZIP"}, "100.ZIP"},
        {{"100.ZIP", "99.ZIP", "1000.ZIP", "998.ZIP"}, "1000.ZIP"},
        {{"120.zip", "110.ZIP"}, "120.zip"},
        {{"neu.ZIP", "5.ZIP"}, "5.ZIP"},
        {{"neu.ZIP", "alt.ZIP"}, "neu.ZIP"},
        {{"130.ZIP", "200.txt", "300.ZIP.bak"}, "130.ZIP"},
        {{"README.txt"}, ""},
        {{}, ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.files.join(" ").toStdString());
        // The address difference is the index of the row and gives each row a folder of its own,
        // so no archive is left over from the row before. It works only because the loop variable
        // is a reference into the vector.
        const QString folder = sandbox.ProgramFolder() + "pub-" + QString::number(&row - rows.data()) + "/";
        // Its number is higher than most in the table, so it would win in a row such as "130.ZIP"
        // if folders were counted.
        QDir().mkpath(folder + "500.ZIP"); // a folder, not searched and not an archive
        kvxtest::WriteBytes(folder + "500.ZIP/600.ZIP", "PK");
        for (const QString& file : row.files)
            kvxtest::WriteBytes(folder + file, "PK");
        VLCertificateData certificate;
        // The result is a full path, but when nothing is found it is an empty string and not the
        // bare folder.
        EXPECT_EQ(certificate.GetCurrentLibraryInPath(folder),
                  row.expected.isEmpty() ? "" : folder + row.expected);
    }
    EXPECT_TRUE(Ui().Boxes().empty());
}

// --- unpacking -----------------------------------------------------------------

TEST_F(LibraryTest, ExtractImageZipLogsAnEmptyOrBarePublishedFolder) {
    const QString target = TVLEPS::getUnzipPath() + "ziel";
    TVLEPS* eps = &PostProcessor();
    EXPECT_FALSE(eps->ExtractImageZIP(QString(), target));
    // The folder exists from here on but holds no archive. The second call therefore fails for
    // another reason than the first, and the log must show a message for each.
    QDir().mkpath(Published());
    EXPECT_FALSE(eps->ExtractImageZIP(Published(), target));
    const QString log = kvxtest::ErrorLogText();
    EXPECT_TRUE(log.contains("_Message:@Der Pfad ist leer []")) << log.toStdString();
    EXPECT_TRUE(log.contains("_Message:@Der Pfad enthällt kein Bibliotheken [" + Published() + "]"))
        << log.toStdString();
    EXPECT_TRUE(log.contains("Method:@TVLEPS::ExtractImageZIP"));
    // Neither failed call may leave a version behind.
    EXPECT_EQ(eps->LibraryVersion, "");
}

TEST_F(LibraryTest, ExtractImageZipUnpacksWithThePassPhraseAndChecks) {
    // The file name and the version inside the library both say 130, as CheckLibrary demands of an
    // archive and its content.
    kvxtest::ZipLibrary(Published() + "130.ZIP", kvxtest::Library("130"));
    const QString target = sandbox.ProgramFolder() + "ziel";
    TVLEPS* eps = &PostProcessor();
    ASSERT_TRUE(eps->ExtractImageZIP(Published(), target));
    EXPECT_EQ(eps->LibraryVersion, "130");
    // Compares each file byte by byte with what was packed, below the target folder that was
    // passed without a closing delimiter.
    for (const auto& [name, content] : kvxtest::Library("130"))
        EXPECT_EQ(kvxtest::ReadBytes(target + "/" + name), content) << name.toStdString();
}

// --- the sample library that the build packs ----------------------------------------

// The staged program folder holds the packed sample library under the name
// of its version; a first start unpacks it with the program's pass phrase,
// and every picture of the picture tree has a grid picture that loads.
TEST_F(LibraryTest, PackedSampleLibraryInstallsOnAFirstStart) {
    const QString published = QStringLiteral(KORVANEX_PROGRAM_DIR) + "/Library/";
    const QString source = QStringLiteral(KORVANEX_SOURCE_DIR) + "/resources/library/";
    const kvx::IniFile sourceCertificate(source + "Certificate.INI");
    // Read from the source certificate, so a new version of the sample library needs no change in
    // this test.
    const QString version = sourceCertificate.ReadString("IDENT", "version");
    ASSERT_TRUE(QFileInfo::exists(published + version + ".ZIP")) << published.toStdString();

    // Constructing the updater does the whole installation; no further call follows, and the
    // checks below read the result.
    VLUpdater updater(PostProcessor(), nullptr, published);

    EXPECT_EQ(PostProcessor().LibraryVersion, version);
    // Keeps what was found before the update: -1 means that no library was installed, which makes
    // this a first start.
    EXPECT_EQ(updater.InstalledVersion, -1);
    EXPECT_EQ(updater.OfferedVersion, version.toInt());
    EXPECT_TRUE(kvxtest::ErrorLogText().isEmpty()) << kvxtest::ErrorLogText().toStdString();
    EXPECT_TRUE(Ui().Boxes().empty());
    EXPECT_FALSE(QFileInfo::exists(Installed() + "make_pictures.py"));

    const kvx::IniFile global(Installed() + "Global/VODGlobal.ini");
    EXPECT_FALSE(global.ReadString("SUPPORT", "mail").isEmpty());
    EXPECT_FALSE(QImage("notfound.bmp").isNull()); // the library is the current folder now

    int pictures = 0;
    for (bool isWaggon : {true, false}) {
        const QString base = isWaggon ? TVLEPS::getWaggonImagePath() : TVLEPS::getTractionUnitImagePath();
        QDirIterator it(base, {"*.eps"}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString eps = it.next();
            // Turns a file path back into a stored picture name: "IC/A.eps" below the base loses
            // its four last characters and becomes "IC\A", the form that findCellImage takes.
            const QString stored = QDir(base).relativeFilePath(eps).chopped(4).replace('/', '\\');
            const QString grid = TVLEPS::findCellImage(isWaggon, QString(), stored);
            SCOPED_TRACE(stored.toStdString());
            EXPECT_NE(grid, "notfound.bmp");
            const QImage image(grid);
            EXPECT_FALSE(image.isNull());
            EXPECT_GT(image.width(), image.height()); // drawn along the platform
            EXPECT_TRUE(kvxtest::ReadBytes(eps).contains("%%BoundingBox: 0 0 "));
            ++pictures;
        }
    }
    // Without a lower limit the test would also pass if no .eps file were found, because the
    // checks inside the loop would then never run.
    EXPECT_GE(pictures, 8);
}
