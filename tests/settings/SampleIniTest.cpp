/*
 * The tests check the staged settings file against the code that reads it. The fixture copies it
 * into the sandbox, where the settings singleton loads it on demand, while other tests read the
 * copy directly as an ini file or the staged file as raw bytes. The list of layout keys is
 * expanded by macros into checks, so a key added to only one of the two places makes a test fail.
 * The last test converts values between units to see that related settings agree.
 */
#include <gtest/gtest.h>

#include <QFileInfo>

#include "SettingsTestSupport.h"
#include "platform/IniFile.h"
#include "platform/Paths.h"
#include "platform/report/ReportUnits.h"

namespace {

// The settings file of the staged sample program folder, loaded from a copy.
class SampleIniTest : public kvxtest::SettingsTest {
protected:
    // The macro has to be a string literal, because it is joined with the file name at compile
    // time.
    static QString StagedPath() { return QStringLiteral(KORVANEX_PROGRAM_DIR "/Lumetra.ini"); }
    static QString ProgramDir() { return QStringLiteral(KORVANEX_PROGRAM_DIR "/"); }
    void SetUp() override {
        SettingsTest::SetUp();
        ASSERT_TRUE(QFileInfo::exists(StagedPath()));
        // The bytes are copied unchanged, which keeps the encoding and the line ends. The folders
        // named in the copy still point to the staged program folder, not to the sandbox.
        kvx::TextFile::WriteBytes(IniPath(), kvx::TextFile::ReadBytes(StagedPath()));
    }
};

} // namespace

TEST_F(SampleIniTest, LoadsWithoutErrorAndPassesThePathCheck) {
    // Nothing is loaded in SetUp(), so this call reads the copy, which must be in place by then.
    VLConfigurationData* s = VLConfigurationData::Instance();
    ASSERT_NE(s, nullptr) << VLConfigurationData::LastError().toStdString();
    EXPECT_TRUE(VLConfigurationData::PathsValid);
    EXPECT_TRUE(Ui().Boxes().empty()) << Ui().BoxLog().join("\n").toStdString();
    // The folders are those of the staged program folder, and they exist.
    for (const QString& folder : {s->Importpath, s->Exportpath, s->Rawdatapath, s->Picturepath, s->PDFOutPath,
                                  s->DSpath, s->RodedorIzavOutputPath, s->LibraryPath}) {
        EXPECT_TRUE(folder.startsWith(ProgramDir())) << folder.toStdString();
        EXPECT_TRUE(folder.endsWith(u'/'));
        EXPECT_TRUE(QFileInfo(folder).isDir()) << folder.toStdString();
    }
    // These settings name files, so only the folder around each has to exist, not the file itself.
    for (const QString& file : {s->PostScriptPath, s->OutputPath, s->PDFPath})
        EXPECT_TRUE(QFileInfo(kvx::Paths::ExtractFilePath(file)).isDir()) << file.toStdString();
    EXPECT_EQ(kvx::Paths::ExtractFileName(s->OutputPath), QStringLiteral("final.ps"));
    EXPECT_GE(s->DYN_LABEL_COUNT, 20);
    EXPECT_DOUBLE_EQ(s->SIZE_Wagon_Long_WIDTH, 26.4);
    EXPECT_DOUBLE_EQ(s->SIZE_Wagon_Short_WIDTH, 13.2);
    EXPECT_EQ(s->SIZE_Wagon_Long_WIDTH_1_XML, 1);
    EXPECT_EQ(s->CMYK_BLACK, 0u);
}

TEST_F(SampleIniTest, HoldsEveryLayoutKeyAndEveryColour) {
    kvx::IniFile ini(IniPath());
    QStringList missing;
// The key list calls one macro per kind of value, and all four must be defined before it is
// included. Only the name matters here, so they all lead to this check, which turns the name into
// the key text. The definitions are removed afterwards because the next test gives the same macros
// another body.
#define KVX_LAYOUT_ANY(name)                                                                                 \
    if (!ini.ValueExists("REPORTSETTINGS", #name))                                                           \
        missing.append(#name);
#define KVX_LAYOUT_REAL(name, def) KVX_LAYOUT_ANY(name)
#define KVX_LAYOUT_SCALED(name, def) KVX_LAYOUT_ANY(name)
#define KVX_LAYOUT_TEXT(name, def) KVX_LAYOUT_ANY(name)
#define KVX_LAYOUT_INT(name, def) KVX_LAYOUT_ANY(name)
#include "settings/LayoutKeys.def"
#undef KVX_LAYOUT_REAL
#undef KVX_LAYOUT_SCALED
#undef KVX_LAYOUT_TEXT
#undef KVX_LAYOUT_INT
#undef KVX_LAYOUT_ANY
    // Missing keys are collected and compared once, so a single failure covers them all.
    EXPECT_EQ(missing, QStringList());
    // DYN_LABEL_COUNT and the 292 layout keys, nothing else.
    EXPECT_EQ(ini.ReadSection("REPORTSETTINGS").size(), 293);
    // Keys outside the layout section are not in the key list and have to be named by hand here
    // and below.
    for (const char* key :
         {"PostScriptPrinterName", "PostScriptPath", "GhostScriptPath", "OutputPath", "PDFPath",
          "LibraryPath", "EPS_TOP", "EPS_LEFT", "EPS_SCALE1", "EPS_SCALE2", "PDFOUT"})
        EXPECT_TRUE(ini.ValueExists("EPS", key)) << key;
    for (const char* key : {"Updatepath", "Importpath", "Exportpath", "PDFOutPath", "Rawdatapath", "DSpath",
                            "RodedorIzavOutputPath", "Picturepath"})
        EXPECT_TRUE(ini.ValueExists("PREFERENCE", key)) << key;
    EXPECT_TRUE(ini.ValueExists("MAXTRAINS", "MaxTrainsPerPrint"));
    EXPECT_TRUE(ini.ValueExists("DEROREVA", "no_message"));
    for (const char* key :
         {"CMYK_WAGGONCLASS_1", "CMYK_WAGGONCLASS_2", "CMYK_WAGGONCLASS_3", "CMYK_WAGGONCLASS_4",
          "CMYK_WAGGONCLASS_5", "CMYK_WAGGONCLASS_6", "CMYK_WAGGONCLASS_7", "CMYK_WAGGONCLASS_8",
          "CMYK_WAGGONCLASS_9", "CMYK_WAGGONCLASS_a", "CMYK_WAGGONCLASS_b", "CMYK_WAGGONCLASS_c",
          "CMYK_WAGGONCLASS_e", "CMYK_WAGGONCLASS_g", "CMYK_WAGGONCLASS_k", "CMYK_WAGGONCLASS_h",
          "CMYK_WAGGONCLASS_i", "CMYK_NIGHTBLUE",     "CMYK_SIGNALBLUE",    "CMYK_BLACK",
          "CMYK_TRAFFICRED",    "CMYK_GREY",          "CMYK_LIGHTGREY",     "CMYK_ORANGE"})
        EXPECT_TRUE(ini.ValueExists("CMYK_RGB_COLORS", key)) << key;
}

// The members are read in the order of the key list; the sample file was
// written from the same list by the script, so both must agree key by key.
TEST_F(SampleIniTest, TheKeyListFollowsTheRuleOfTheLayoutGroups) {
    // The same list now yields the names themselves, in the order in which they stand in it.
    QStringList keys;
#define KVX_LAYOUT_REAL(name, def) keys.append(QStringLiteral(#name));
#define KVX_LAYOUT_SCALED(name, def) keys.append(QStringLiteral(#name));
#define KVX_LAYOUT_TEXT(name, def) keys.append(QStringLiteral(#name));
#define KVX_LAYOUT_INT(name, def) keys.append(QStringLiteral(#name));
#include "settings/LayoutKeys.def"
#undef KVX_LAYOUT_REAL
#undef KVX_LAYOUT_SCALED
#undef KVX_LAYOUT_TEXT
#undef KVX_LAYOUT_INT
    // This must be an ASSERT, since the anchors below index up to 291.
    ASSERT_EQ(keys.size(), 292);
    // The order counts as well as the content. DYN_LABEL_COUNT comes first in the file, so each
    // layout key stands one place later there than in the list.
    EXPECT_EQ(kvx::IniFile(IniPath()).ReadSection("REPORTSETTINGS"), QStringList({"DYN_LABEL_COUNT"}) + keys);
    // Where the groups built by the rule start and end.
    const struct {
        // A position takes four keys, top and left for the shape and then for the label. Six
        // positions from index 41 end at 41 + 6 * 4 - 1 = 64. The two Regio groups have four
        // positions, thus 16 keys each: 65 to 80 and 81 to 96. An inserted or dropped key shifts
        // all later anchors.
        int index;
        const char* key;
    } anchors[] = {
        {0, "SIZE_Wagon_Long_HEIGHT"},
        {41, "ICON_TOP_POS1_SHORT_SHAPE"},
        {42, "ICON_LEFT_POS1_SHORT_SHAPE"},
        {43, "ICON_TOP_POS1_SHORT_LABEL"},
        {64, "ICON_LEFT_POS6_SHORT_LABEL"},
        {65, "ICON_REGIO_BOTTOM_TOP_POS1_SHORT_SHAPE"},
        {81, "ICON_REGIO_TOP_TOP_POS1_SHORT_SHAPE"},
        {96, "ICON_REGIO_TOP_LEFT_POS4_SHORT_LABEL"},
        {97, "ICON_TOP_POS1_SHORT18_SHAPE"},
        {113, "ICON_REGIO_BOTTOM_TOP_POS1_SHORT18_SHAPE"},
        {145, "ICON_TOP_POS1_LONG_SHAPE"},
        {161, "ICON_REGIO_BOTTOM_TOP_POS1_LONG_SHAPE"},
        {192, "ICON_REGIO_TOP_LEFT_POS4_LONG_LABEL"},
        {193, "ICON_TOP_POS16_LONG_LABEL"},
        {291, "LABEL_Logo_Bahn_Width"},
    };
    for (const auto& a : anchors)
        EXPECT_EQ(keys[a.index], QString::fromLatin1(a.key)) << a.index;
}

TEST_F(SampleIniTest, CategoriesPictogramsLanguagesAndSorting) {
    VLConfigurationData* s = VLConfigurationData::Instance();
    ASSERT_NE(s, nullptr);
    kvx::IniFile ini(IniPath());
    for (const char* category : {"ICE", "IC", "EC", "RE", "RB", "S", "TGV"}) {
        SCOPED_TRACE(category);
        EXPECT_NE(s->findTrainType(category), nullptr);
        EXPECT_TRUE(ini.ValueExists("SYMBOLS_TRAINTYPES", category));
        EXPECT_TRUE(ini.ValueExists("CMYK_RGB_COLORS", QStringLiteral("CMYK_TRAINTYPE_") + category));
    }
    // Categories with cars of their own length.
    EXPECT_DOUBLE_EQ(s->findTrainType("TGV")->SizeWagonLongWidth, 18.7);
    EXPECT_DOUBLE_EQ(s->findTrainType("ICE")->SizeWagonLongWidth, s->SIZE_Wagon_Long_WIDTH);
    // The colour is asked for with a train number behind the category, so "TGV 9580" has to be
    // resolved to TGV.
    EXPECT_EQ(s->getTrainTypeColor("TGV 9580"), Colours::FromRgb(0, 0, 153));
    // Every pictogram letter has a sort value, and the legend finds its texts.
    for (QChar letter : VLConfigurationData::DefaultSortingLetters()) {
        // Small letters and capitals have separate sections and key endings: e leads to "e_klein",
        // A to "A_gross". The braces count as small but are not lower-case letters, so they are
        // named explicitly.
        const bool small = letter.isLower() || letter == u'{' || letter == u'}';
        // The default of 0 makes a missing key fail the comparison.
        EXPECT_GT(s->getSectionValueInt(
                      small ? VLConfigurationData::skSYMBOLS : VLConfigurationData::skSYMBOLS_G, letter, 0),
                  0)
            << QString(letter).toStdString();
        // Z needs a sort value, which is checked above, but no text for the legend.
        if (letter == u'Z')
            continue;
        const QString key = QString(letter) + (small ? QStringLiteral("_klein") : QStringLiteral("_gross"));
        EXPECT_FALSE(s->getSectionValue(VLConfigurationData::skLANGUAGE_DE, key, QString()).isEmpty())
            << key.toStdString();
    }
    EXPECT_EQ(s->getSectionValue(VLConfigurationData::skLANGUAGE_DE, "6.Kl", QString()),
              QStringLiteral("2. Klasse / Gepäckabteil"));
    EXPECT_EQ(s->getSectionValue(VLConfigurationData::skLANGUAGE_EN, "U_gross", QString()),
              QStringLiteral("Coach does not run daily"));
    EXPECT_EQ(s->getSectionValue(VLConfigurationData::skLANGUAGE_FR, "So", QString()),
              QStringLiteral("Dimanche"));
    EXPECT_EQ(s->getSectionValueInt(VLConfigurationData::skSYMBOLS_WAGGONTYPES, "2.Kl", 0), 30);
    TextObjectList sortings;
    ASSERT_TRUE(s->GetUserSorting(sortings));
    // The size is asserted before the first element is read.
    ASSERT_EQ(sortings.size(), 1u);
    EXPECT_EQ(sortings[0].Text, QStringLiteral("Vorgabe KVX"));
    EXPECT_TRUE(Ui().Boxes().empty());
}

TEST_F(SampleIniTest, TheStagedFileIsWindows1252WithCrLf) {
    // The staged file itself is read here, not the sandbox copy.
    const QByteArray bytes = kvx::TextFile::ReadBytes(StagedPath());
    // The placeholder for the program folder must have been replaced when the file was staged; the
    // path expected further below is the other half of this check.
    EXPECT_FALSE(bytes.contains("@PROGRAM_DIR@"));
    EXPECT_FALSE(bytes.startsWith("\xEF\xBB\xBF"));
    EXPECT_EQ(bytes.count('\n'), bytes.count("\r\n"));
    // Umlauts are single bytes of the code page.
    EXPECT_TRUE(bytes.contains("Gep\xE4"
                               "ckwagen"));
    EXPECT_TRUE(bytes.contains("Fahrradbef\xF6rderung"));
    // These two bytes are the UTF-8 form of ä and would show a file saved in the wrong encoding.
    EXPECT_FALSE(bytes.contains("\xC3\xA4"));
    // The folder is encoded like the file, so that the search also works when its name holds
    // characters outside ASCII.
    EXPECT_TRUE(
        bytes.contains(kvx::TextCodec::EncodeWindows1252(QStringLiteral("Importpath=") + ProgramDir())));
}

// The start and the car widths of the train band are report pixels (9.45 per
// mm) of the millimetre layout: the formation starts 330 mm right of the
// margin and steps as the section letters do. The car pictures of the
// post-processor (1/600 inch, 72 / 2.54 per unit) are as wide as a long car.
TEST_F(SampleIniTest, TrainBandValuesAreReportPixelsAndPicturesAsWideAsTheirCars) {
    const VLConfigurationData* s = VLConfigurationData::Instance();
    ASSERT_NE(s, nullptr) << VLConfigurationData::LastError().toStdString();
    using kvx::units::ReportPixelsToMm;
    // At 9.45 pixels per mm, 330 mm are 3118.5 pixels and the 2 mm of the next check are 18.9.
    EXPECT_NEAR(ReportPixelsToMm(s->POSITION_StartTrain_LEFT), 330, 1e-9);
    EXPECT_NEAR(ReportPixelsToMm(s->POSITION_StartTrain_TOP), 2, 1e-9);
    // Each row pairs a width in report pixels with the same width in millimetres. Whoever changes
    // one of the two settings has to change the other.
    const struct {
        const char* what;
        double pixels, millimetres;
    } splitters[] = {
        {"short", s->TRAINSPLITTER_SHORT_WIN7, s->TRAINSPLITTER_SHORT},
        {"long", s->TRAINSPLITTER_LONG_WIN7, s->TRAINSPLITTER_LONG},
        {"short, second set", s->TRAINSPLITTER_SHORT_1_WIN7, s->TRAINSPLITTER_SHORT_1},
        {"long, second set", s->TRAINSPLITTER_LONG_1_WIN7, s->TRAINSPLITTER_LONG_1},
    };
    for (const auto& c : splitters)
        EXPECT_NEAR(ReportPixelsToMm(c.pixels), c.millimetres, 1e-9) << c.what;

    // A picture of the library's box 204 x 56 at the print scale 100 %.
    const double unitMm = 72 / 2.54 / kvx::units::kDeviceUnitsPerMm;
    // The last factor relates the sum of both car widths to 35.5; with 26.4 and 13.2 it is 39.6 /
    // 35.5, about 1.12. A change of either car width therefore alters the picture width too.
    const double scaleX = s->EPS_SCALE1 / 4.15 * (203.75 / 204) *
                          ((s->SIZE_Wagon_Long_WIDTH + s->SIZE_Wagon_Short_WIDTH) / 35.5);
    const double scaleY = s->EPS_SCALE2 / 3.15 * (56.25 / 56);
    // Half a millimetre of play is allowed, so a long car of 26.4 accepts pictures from 25.9 to
    // 26.9 mm.
    EXPECT_NEAR(204 * scaleX * unitMm, s->SIZE_Wagon_Long_WIDTH, 0.5);
    // The picture keeps its proportions and stays lower than the car symbol.
    EXPECT_NEAR(scaleY / scaleX, 1, 0.05);
    // At equal scales a picture 26.4 mm wide is 26.4 * 56 / 204, about 7.2 mm high, and this
    // height must stay below that of the car symbol.
    EXPECT_LT(56 * scaleY * unitMm, s->SIZE_Wagon_Long_HEIGHT);
}
