#include <gtest/gtest.h>

#include <QLocale>
#include <QRegularExpression>

#include "platform/Exception.h"
#include "platform/StringGrid.h"
#include "poster/PostScriptTestSupport.h"

using namespace kvxtest;

// The post-processor's text work: number format, page counting, font and
// background insertion, the merge with its failures, and the fragments of
// car pictures, class boxes and the position marker, checked against the
// constants of the poster geometry.

namespace {

// The text of each page: from the end of the previous page marker to the
// end of this page's marker.
QStringList PageSlices(const QString& ps) {
    QStringList slices;
    qsizetype from = 0;
    for (int page = 1;; ++page) {
        const QString marker = TVLEPS::PageMarker(page);
        const qsizetype at = ps.indexOf(marker, from);
        if (at < 0)
            break;
        slices << ps.mid(from, at + marker.size() - from);
        from = at + marker.size();
    }
    return slices;
}

// The "left top" pairs of the car pictures in a text, in order.
QStringList PictureOrigins(const QString& text) {
    static const QRegularExpression re(QStringLiteral(
        "WAGENGRAFIK IMPORT START \n gsave \n 72 2.54 div dup scale \n 0 0 moveto \n (\\S+ \\S+) translate"));
    QStringList origins;
    for (auto it = re.globalMatch(text); it.hasNext();)
        origins << it.next().captured(1);
    return origins;
}

QString Normalized(QString text) {
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
    return text;
}

} // namespace

// --- Numbers ------------------------------------------------------------------

TEST(PostScriptNumbers, GeneralFormWithPointAndExponentOnlyForTinyValues) {
    const struct {
        double value;
        const char* text;
    } cases[] = {
        {12, "12"},
        {0.98, "0.98"},
        {12.3456, "12.3456"},
        {-3.5, "-3.5"},
        {0, "0"},
        {31.9 + 66.9, "98.8"},
        {31.9 - 0.55, "31.35"},
        {31.9 - 23.28, "8.62"},
        {1.0 / 3, "0.333333333333333"},
        {0.00001, "0.00001"},
        {0.0000123, "0.0000123"},
        {0.000001, "1E-6"},
        {-0.00000015, "-1.5E-7"},
        {153.0 / 255, "0.6"},
        {123456789.125, "123456789.125"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TVLEPS::FormatNumber(c.value), QString::fromLatin1(c.text)) << c.text;
}

TEST(PostScriptNumbers, DecimalCommaOfTheSystemDoesNotReachThePostScript) {
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(TVLEPS::FormatNumber(0.98), QStringLiteral("0.98"));
    EXPECT_EQ(TVLEPS::FormatNumber(1234.5), QStringLiteral("1234.5"));
    QLocale::setDefault(before);
}

TEST(PostScriptNumbers, RoundingTakesHalvesToTheEvenNeighbour) {
    EXPECT_EQ(TVLEPS::FormatNumber(TVLEPS::RoundHalfEven(0.125, 2)), QStringLiteral("0.12"));
    EXPECT_EQ(TVLEPS::FormatNumber(TVLEPS::RoundHalfEven(0.375, 2)), QStringLiteral("0.38"));
    EXPECT_EQ(TVLEPS::FormatNumber(TVLEPS::RoundHalfEven(0.98, 2)), QStringLiteral("0.98"));
    EXPECT_EQ(TVLEPS::FormatNumber(TVLEPS::RoundHalfEven(138.00005, 4)), QStringLiteral("138"));
    EXPECT_EQ(TVLEPS::FormatNumber(TVLEPS::RoundHalfEven(2.34567, 4)), QStringLiteral("2.3457"));
}

// --- Pages and font -------------------------------------------------------------

class PostProcessor : public PostScriptTest {};

TEST_F(PostProcessor, CountsPagesUpToTheFirstMissingMarker) {
    EXPECT_EQ(TVLEPS::countPSPages(PrintedText(3)), 3);
    const QString gap = QStringLiteral("LH\r\n(%%[Page: 1]%%) pop\r\nLH\r\n(%%[Page: 2]%%) pop\r\n"
                                       "LH\r\n(%%[Page: 4]%%) pop\r\n");
    EXPECT_EQ(TVLEPS::countPSPages(gap), 2);
    EXPECT_EQ(TVLEPS::countPSPages(QStringLiteral("%!PS\r\n%%EOF\r\n")), 0);
    // The comparison counts case: "page" is no marker.
    EXPECT_EQ(TVLEPS::countPSPages(QStringLiteral("(%%[page: 1]%%)")), 0);
}

TEST_F(PostProcessor, PictogramFontGoesOnceBeforeTheEndOfPageOne) {
    QString ps = PrintedText(2);
    const QString before = ps;
    Eps()->embedFonts(ps);

    QString font = QString::fromLatin1(sandbox.ReadFile(sandbox.ProgramFolder() + "REVIVoraza.pfa"));
    font = Normalized(font);
    if (!font.endsWith(QStringLiteral("\r\n")))
        font += QStringLiteral("\r\n");
    QString expected = before;
    expected.replace(TVLEPS::PageMarker(1), font + TVLEPS::PageMarker(1));
    EXPECT_EQ(ps, expected);
    EXPECT_EQ(ps.count(QStringLiteral("/REVIVoraza")),
              before.count(QStringLiteral("/REVIVoraza")) + font.count(QStringLiteral("/REVIVoraza")));

    // A text without pages gets no font.
    QString empty = QStringLiteral("%!PS\r\n");
    Eps()->embedFonts(empty);
    EXPECT_EQ(empty, QStringLiteral("%!PS\r\n"));
}

TEST_F(PostProcessor, MissingFontFileIsAnError) {
    QFile::remove(sandbox.ProgramFolder() + "REVIVoraza.pfa");
    QString ps = PrintedText(1);
    EXPECT_THROW(Eps()->embedFonts(ps), kvx::FileError);
}

TEST_F(PostProcessor, FragmentsGoRightBeforeTheMarkerInTheOrderInserted) {
    QString ps = PrintedText(2);
    TVLEPS::InsertBeforePageMarker(ps, 2, QStringLiteral("%first\n"));
    TVLEPS::InsertBeforePageMarker(ps, 2, QStringLiteral("%second\n"));
    const QStringList pages = PageSlices(ps);
    ASSERT_EQ(pages.size(), 2);
    EXPECT_FALSE(pages[0].contains(QStringLiteral("%first")));
    EXPECT_TRUE(pages[1].endsWith(QStringLiteral("%first\n%second\n") + TVLEPS::PageMarker(2)));
}

// --- Advertising graphic ---------------------------------------------------------

TEST_F(PostProcessor, StationsOfTheFrankfurtTableGetTheFrankfurtGraphicWhateverTheCase) {
    const QString base = TVLEPS::getAdvertisingGraphicPath();
    // No table: every station gets the default graphic.
    EXPECT_TRUE(TVLEPS::usesDefaultAdvertising(QStringLiteral("Lumetra Hbf")));
    EXPECT_EQ(TVLEPS::getAdvertisingGraphicFile(QStringLiteral("Lumetra Hbf")),
              base + QStringLiteral("Default/AdvertisingGraphic.EPS"));

    sandbox.WriteFile(QStringLiteral("AdvertisingGrafic.INI"), "[FRANKFURT]\r\nLumetra Hbf=1\r\nS\xfc"
                                                               "dtor=egal\r\n[OTHER]\r\nBonn=1\r\n");
    EXPECT_FALSE(TVLEPS::usesDefaultAdvertising(QStringLiteral("LUMETRA HBF")));
    EXPECT_EQ(TVLEPS::getAdvertisingGraphicFile(QStringLiteral("lumetra hbf")),
              base + QStringLiteral("Frankfurt/AdvertisingGraphic.EPS"));
    EXPECT_FALSE(TVLEPS::usesDefaultAdvertising(QStringLiteral("Südtor")));
    EXPECT_TRUE(TVLEPS::usesDefaultAdvertising(QStringLiteral("Bonn")));

    // The library's own spelling of the file is found.
    const QString unpacked =
        WriteFileBytes(base + QStringLiteral("frankfurt/advertisinggraphic.eps"), CarEps("0 1 0"));
    EXPECT_EQ(TVLEPS::getAdvertisingGraphicFile(QStringLiteral("Lumetra Hbf")), unpacked);
}

// --- Merge -------------------------------------------------------------------------

class Merge : public PostScriptTest {
protected:
    void SetUp() override {
        PostScriptTest::SetUp();
        track = Track(0);
        Eps()->PrintedReport.CurrentTrack = track.get();
        Eps()->PosterWidth = 1065;
        Eps()->PosterHeight = 1380;
        Eps()->Scale = 98;
        Eps()->TrainsPerPage = 5;
    }
    QString Printed(int pages) const {
        const QString path = sandbox.TempFolder() + QStringLiteral("poster.ps");
        return WriteFileBytes(path, PrintedText(pages).toLatin1());
    }
    QString Merged() const { return sandbox.TempFolder() + QStringLiteral("final.ps"); }
    QString Background(const QByteArray& eps = CarEps("0 0 1")) const {
        return sandbox.WriteFile(QStringLiteral("lib/AdvertisingGraphic.EPS"), eps);
    }
    std::unique_ptr<TVLTrack> track;
};

TEST_F(Merge, BackgroundFollowsEveryPageSetupWithTheSettingsTransform) {
    Settings()->EPS_TOP = 100;  // per mille of the poster height
    Settings()->EPS_LEFT = 2.5; // added to the report's left margin
    Eps()->PrintedReport.LeftMargin = 20.004;
    const QString ps = Printed(3);
    const QString eps = Background();
    ASSERT_TRUE(Eps()->MergeEPS(eps, ps, Merged()));
    EXPECT_TRUE(Ui().Boxes().empty());
    EXPECT_EQ(Eps()->PageCount, 3);
    EXPECT_DOUBLE_EQ(Eps()->EpsTop, 138);
    EXPECT_DOUBLE_EQ(Eps()->EpsLeft, 22.504);
    // Both in units of the fragment (1.2 mm): the left edge is a length of
    // the report, printed at 98 %, the top one of the poster. (The
    // millimetres used to go into the fragment unchanged.)

    QString epsText = QString::fromLatin1(sandbox.ReadFile(eps));
    const QString block =
        QStringLiteral("%%EndPageSetup \n\n\n %% VALDERN EPS IMPORT START \n gsave \n"
                       " 72 2.54 div dup scale \n 0 0 moveto \n 18.38 115 translate \n"
                       " 0.98 0.98 scale \n 180 rotate \n -1 1 scale \n /showpage { } def \n"
                       " %%EPS \n \n") +
        epsText +
        QStringLiteral("\n\n %% EPS \n grestore \n showpage \n %%EOF \n"
                       " %% VALDERN EPS IMPORT ENDE \n");
    QString expected = QString::fromLatin1(sandbox.ReadFile(ps));
    expected.replace(QStringLiteral("%%EndPageSetup"), block);
    QString font =
        Normalized(QString::fromLatin1(sandbox.ReadFile(sandbox.ProgramFolder() + "REVIVoraza.pfa")));
    expected.replace(TVLEPS::PageMarker(1), font + TVLEPS::PageMarker(1));
    const QByteArray merged = sandbox.ReadFile(Merged());
    EXPECT_EQ(QString::fromLatin1(merged), Normalized(expected));
    EXPECT_EQ(merged.count("VALDERN EPS IMPORT START"), 3);
    // CR LF after every line, no lone LF or CR.
    EXPECT_EQ(merged.count('\n'), merged.count("\r\n"));
    EXPECT_EQ(merged.count('\r'), merged.count("\r\n"));
}

TEST_F(Merge, ScaleOfTheBackgroundIsRoundedToTwoDecimalsHalfToEven) {
    for (const auto& [scale, text] :
         {std::pair{12.5, "0.12 0.12 scale"}, std::pair{37.5, "0.38 0.38 scale"}}) {
        Eps()->Scale = scale;
        ASSERT_TRUE(Eps()->MergeEPS(Background(), Printed(1), Merged()));
        EXPECT_TRUE(sandbox.ReadFile(Merged()).contains(text)) << text;
    }
}

TEST_F(Merge, NoBackgroundWithoutPageSetupOrWithoutFile) {
    // A printed file without "%%EndPageSetup".
    QString text = PrintedText(1);
    text.replace(QStringLiteral("%%EndPageSetup"), QStringLiteral("%%EndSetupOfPage"));
    const QString ps = sandbox.WriteFile(QStringLiteral("bare.ps"), text.toLatin1());
    ASSERT_TRUE(Eps()->MergeEPS(Background(), ps, Merged()));
    EXPECT_FALSE(sandbox.ReadFile(Merged()).contains("VALDERN EPS IMPORT"));

    // A background file that does not exist, or none at all.
    for (const QString& eps : {sandbox.TempFolder() + QStringLiteral("missing.eps"), QString()}) {
        ASSERT_TRUE(Eps()->MergeEPS(eps, Printed(2), Merged()));
        EXPECT_FALSE(sandbox.ReadFile(Merged()).contains("VALDERN EPS IMPORT"));
    }
    EXPECT_TRUE(Ui().Boxes().empty());
}

TEST_F(Merge, MissingPrintedFileFailsWithoutABox) {
    EXPECT_FALSE(Eps()->MergeEPS(QString(), sandbox.TempFolder() + QStringLiteral("none.ps"), Merged()));
    EXPECT_TRUE(Ui().Boxes().empty());
    EXPECT_FALSE(QFileInfo::exists(Merged()));
}

TEST_F(Merge, FailedStepIsNamedInTheErrorBoxAndNothingIsWritten) {
    const QString head =
        QStringLiteral("ERROR: EPS und/oder PostScript Datei konnten nicht geöffnet werden - Bitte "
                       "Pfadangaben prüfen!\r\n-------\r\n");
    // The font file is missing.
    QFile::remove(sandbox.ProgramFolder() + "REVIVoraza.pfa");
    EXPECT_FALSE(Eps()->MergeEPS(QString(), Printed(1), Merged()));
    ASSERT_EQ(Ui().Boxes().size(), 1u);
    EXPECT_EQ(Ui().Boxes()[0].kind, kvx::MsgKind::Error);
    EXPECT_TRUE(Ui().Boxes()[0].text.startsWith(head + QStringLiteral("embedFonts(s_ps)\r\n%!PS")));
    EXPECT_FALSE(QFileInfo::exists(Merged()));
    EXPECT_EQ(Eps()->PageCount, 1); // kept although a later step failed
}

TEST_F(Merge, PictureErrorIsReportedUnderTheStepBeforeWhenTheBackgroundIsSkipped) {
    // A car picture whose bounding box holds no number, and no notfound.eps.
    track = Track(1, QStringLiteral("Fernverkehr/Kaputt"));
    Eps()->PrintedReport.CurrentTrack = track.get();
    Eps()->PrintedReport.Rows = PrintedRows(*track, 5);
    AddCarPicture(QStringLiteral("Fernverkehr/Kaputt"),
                  "%!PS-Adobe-3.0 EPSF-3.0\r\n%%BoundingBox: 0 0 x 56\r\n");
    const QString eps = Background();
    EXPECT_FALSE(Eps()->MergeEPS(eps, Printed(1), Merged()));
    EXPECT_FALSE(Eps()->MergeEPS(QString(), Printed(1), Merged()));
    ASSERT_EQ(Ui().Boxes().size(), 2u);
    EXPECT_TRUE(Ui().Boxes()[0].text.contains(QStringLiteral("\r\nesetWaggonImagesOnPS(s_ps)\r\n")));
    // The step, the file it worked on (none here), then the cause.
    EXPECT_TRUE(
        Ui().Boxes()[1].text.contains(QStringLiteral("\r\neps->LoadFromFile(EPS_Path) - Path:\r\n\r\n\r\n")))
        << Ui().Boxes()[1].text.toStdString();
    // The whole poster text would make a box no one can read; it shows the
    // beginning.
    EXPECT_LT(Ui().Boxes()[0].text.size(), 1000);
}

TEST_F(Merge, UnwritableMergedFileIsReported) {
    // The folder of the target is a file.
    const QString notAFolder = WriteFileBytes(sandbox.TempFolder() + QStringLiteral("file"), "x");
    const QString target = notAFolder + QStringLiteral("/final.ps");
    EXPECT_FALSE(Eps()->MergeEPS(QString(), Printed(1), target));
    ASSERT_EQ(Ui().Boxes().size(), 1u);
    // The step and the file, then why the file could not be written.
    EXPECT_TRUE(Ui().Boxes()[0].text.endsWith(
        QStringLiteral(
            "ps->SaveToFile(Output_Path) - Path:\r\n%1\r\n\r\nDie Datei \"%1\" kann nicht geschrieben "
            "werden. \"%2\" ist kein Ordner.")
            .arg(target, notAFolder)))
        << Ui().Boxes()[0].text.toStdString();
}

TEST_F(Merge, BlankTextOrEmptyTargetWritesNothingAndSucceeds) {
    // The merged file of an earlier poster goes, so that it cannot be
    // converted as this one.
    WriteFileBytes(Merged(), PrintedText(1).toLatin1());
    const QString blank = sandbox.WriteFile(QStringLiteral("blank.ps"), "   \r\n \r\n");
    EXPECT_TRUE(Eps()->MergeEPS(QString(), blank, Merged()));
    EXPECT_FALSE(QFileInfo::exists(Merged()));
    EXPECT_EQ(Eps()->PageCount, 0);

    EXPECT_TRUE(Eps()->MergeEPS(QString(), Printed(1), QStringLiteral("  ")));
    EXPECT_TRUE(Ui().Boxes().empty());
}

TEST_F(Merge, CollectivePosterAndSwitchedOffMarkerGetNoPositionLine) {
    Eps()->PositionMarker = true;
    Eps()->SectionLetter.clear();
    Eps()->SectionPercentage = 50;
    track = Track(3);
    Eps()->PrintedReport.CurrentTrack = track.get();
    Eps()->PrintedReport.Rows = PrintedRows(*track, 5);
    ASSERT_TRUE(Eps()->MergeEPS(QString(), Printed(1), Merged()));
    EXPECT_TRUE(sandbox.ReadFile(Merged()).contains("POSITIONSLINIE"));

    Eps()->Collective = true;
    ASSERT_TRUE(Eps()->MergeEPS(QString(), Printed(1), Merged()));
    EXPECT_FALSE(sandbox.ReadFile(Merged()).contains("POSITIONSLINIE"));

    Eps()->Collective = false;
    Eps()->PositionMarker = false;
    ASSERT_TRUE(Eps()->MergeEPS(QString(), Printed(1), Merged()));
    EXPECT_FALSE(sandbox.ReadFile(Merged()).contains("POSITIONSLINIE"));
}

TEST_F(Merge, SetJobFilesTrimsBlanksAndControlCharacters) {
    Eps()->SetJobFiles(QStringLiteral(" a.eps\t"), QStringLiteral("\r\nb.ps "), QStringLiteral("c.ps"),
                       QStringLiteral(" d.pdf"), QString(QChar(0)) + QStringLiteral("0 "));
    EXPECT_EQ(Eps()->EpsFile, QStringLiteral("a.eps"));
    EXPECT_EQ(Eps()->PsFile, QStringLiteral("b.ps"));
    EXPECT_EQ(Eps()->MergedFile, QStringLiteral("c.ps"));
    EXPECT_EQ(Eps()->PdfFile, QStringLiteral("d.pdf"));
    EXPECT_EQ(Eps()->GhostscriptFolder, QStringLiteral("0"));
}

// --- Geometry ------------------------------------------------------------------------

// The post-processor takes the advance of an item from the poster geometry,
// the one the report lays the car symbols out with, in units of 1.2 mm at
// the job's scale. (It used to divide the settings by a column divisor of
// its own per poster width, which put the pictures beside their cars.)
TEST_F(PostProcessor, AdvanceOfAnItemFollowsTheReportAndTheScale) {
    Eps()->PosterWidth = 1065;
    Eps()->Scale = 100;
    const struct {
        int length;
        bool isWaggon;
        int widthIndex;
        double advance;
    } cases[] = {
        {1, false, 1, 10}, {1, true, 0, 10}, {1, true, 1, 8},   {2, false, 1, 20},
        {2, true, 0, 20},  {2, true, 1, 16}, {0, false, 0, 20}, // a head of no length advances as a long one
    };
    for (const auto& c : cases) {
        auto item = Car(2, 7, QStringLiteral("2"), c.length);
        item->IsWaggon = c.isWaggon;
        item->DiffWidthIndex = c.widthIndex;
        EXPECT_DOUBLE_EQ(Eps()->getWaggonWidth(item.get()), c.advance)
            << c.length << ' ' << c.isWaggon << ' ' << c.widthIndex;
    }
    auto car = Car(2, 7, QStringLiteral("2"), 2);
    Eps()->Scale = 50;
    EXPECT_DOUBLE_EQ(Eps()->getWaggonWidth(car.get()), 10);
    EXPECT_DOUBLE_EQ(Eps()->ToUnits(60), 25);
    Eps()->Scale = 0; // a job without scale prints unscaled
    EXPECT_DOUBLE_EQ(Eps()->ToUnits(60), 50);
}

TEST(BoundingBox, FirstLineGivesWidthAndHeight) {
    const auto box = [](const QStringList& lines) {
        double w = -1, h = -1;
        TVLEPS::getBoundingBox(lines, w, h);
        return std::pair{w, h};
    };
    EXPECT_EQ(box({"%!PS", "%%BoundingBox: 0 0 595 842"}), std::pair(595.0, 842.0));
    EXPECT_EQ(box({"%%BoundingBox: 10 20 110 70", "%%BoundingBox: 0 0 1 1"}), std::pair(100.0, 50.0));
    EXPECT_EQ(box({"%%BoundingBox: 0.5 0 10.25 5 extra"}), std::pair(9.75, 5.0));
    EXPECT_EQ(box({"%!PS", "%%EOF"}), std::pair(-1.0, -1.0));
    EXPECT_EQ(box({"%%BoundingBox: (atend)"}), std::pair(-1.0, -1.0));
    double w = -1, h = -1;
    EXPECT_THROW(TVLEPS::getBoundingBox({"%%BoundingBox: 0  0 10 10"}, w, h), kvx::ConvertError);
    EXPECT_THROW(TVLEPS::getBoundingBox({"%%BoundingBox: 0 0 ten 10"}, w, h), kvx::ConvertError);
}

// --- Car pictures ---------------------------------------------------------------------

TEST_F(PostProcessor, PictureBlockIsTheEpsBetweenTheTransformAndTheShowpage) {
    Eps()->PosterWidth = 1065;
    QString ps = PrintedText(1);
    const QString before = ps;
    Eps()->insertWaggonGraphic(ps, 1, QStringLiteral("EPS\r\n"), 53.99, 26.5, 0.25, 0.5);
    const QString block = QStringLiteral(
        "\n %% VALDERN EPS WAGENGRAFIK IMPORT START \n gsave \n 72 2.54 div dup scale \n 0 0 moveto \n"
        " 26.5 53.99 translate \n 0.25 0.5 scale \n 180 rotate \n -1 1 scale \n /showpage { } def \n %%EPS \n"
        "EPS\r\n\n %% EPS \n grestore \n showpage \n %%EOF \n %% VALDERN EPS IMPORT ENDE \n");
    QString expected = before;
    expected.replace(TVLEPS::PageMarker(1), block + TVLEPS::PageMarker(1));
    EXPECT_EQ(ps, expected);

    // Widths without known geometry get no picture.
    Eps()->PosterWidth = 800;
    Eps()->insertWaggonGraphic(ps, 1, QStringLiteral("EPS\r\n"), 1, 1, 1, 1);
    EXPECT_EQ(ps, expected);
}

class CarPictures : public PostScriptTest {
protected:
    void SetUp() override {
        PostScriptTest::SetUp();
        AddCarPicture(QStringLiteral("Fernverkehr/IC_2Kl"));
        Eps()->PosterWidth = 1065;
        Eps()->Scale = 100;
        Eps()->TrainsPerPage = 5;
    }
    QString Place(const TVLTrack* track, int pages, int perPage = 5) {
        Eps()->PrintedReport.CurrentTrack = track;
        Eps()->PrintedReport.Rows = PrintedRows(*track, perPage);
        QString ps = PrintedText(pages);
        Eps()->setWaggonImagesOnPS(ps);
        return ps;
    }
    // The picture's lower edge in row k (from 0) of a page: the band's
    // bottom less the formation's top margin, (60 + 30 k + 30 - 2.4) / 1.2.
    static QString Base(int k) { return TVLEPS::FormatNumber(73 + 25 * k); }
};

TEST_F(CarPictures, PicturesStandOnTheRowsWhereTheReportPrintedTheirTrains) {
    const auto track = Track(12, QStringLiteral("Fernverkehr\\IC_2Kl")); // stored with "\"
    const QStringList pages = PageSlices(Place(track.get(), 3));
    ASSERT_EQ(pages.size(), 3);
    // Column 7: the band's 20 units and the train start's 30.
    const QString x = QStringLiteral("50 ");
    for (int p = 0; p < 2; ++p)
        EXPECT_EQ(PictureOrigins(pages[p]),
                  QStringList({x + Base(0), x + Base(1), x + Base(2), x + Base(3), x + Base(4)}));
    EXPECT_EQ(PictureOrigins(pages[2]), QStringList({x + Base(0), x + Base(1)}));
    EXPECT_EQ(pages[2].count(QStringLiteral("/REVIVoraza findfont")), 0);
    // The class boxes of the two cars: two halves each.
    EXPECT_EQ(pages[2].count(QStringLiteral("0 -5 rlineto")), 4);

    // Whatever the trains per page: the rows as printed decide.
    const QStringList three = PageSlices(Place(track.get(), 4, 4));
    EXPECT_EQ(PictureOrigins(three[3]), QStringList());
    EXPECT_EQ(PictureOrigins(three[2]).size(), 4);
}

TEST_F(CarPictures, RowsBeyondTheCountedPagesGetNoPictures) {
    const auto track = Track(12, QStringLiteral("Fernverkehr/IC_2Kl"));
    const QString ps = Place(track.get(), 2);
    EXPECT_EQ(PictureOrigins(ps).size(), 10);
}

TEST_F(CarPictures, PictureIsAsWideAsItsCarAndFollowsThePrintScale) {
    const auto track = Track(1, QStringLiteral("Fernverkehr/IC_2Kl"));
    Eps()->Scale = 50;
    const QString ps = Place(track.get(), 1);
    // The long car is 22.8 mm wide: 9.5 units at half scale, over the
    // picture's 204 points; EPS_SCALE2 1 %, picture height 56.
    const double sx = 9.5 / 204;
    const double sy = (0.01 * 50) / 3.15 * (56.25 / 56);
    EXPECT_EQ(PictureOrigins(ps),
              QStringList({QStringLiteral("25 ") + TVLEPS::FormatNumber((60 + 30 - 2.4) / 2.4)}));
    EXPECT_TRUE(ps.contains(QStringLiteral(" ") + TVLEPS::FormatNumber(sx) + QStringLiteral(" ") +
                            TVLEPS::FormatNumber(sy) + QStringLiteral(" scale \n")));
}

TEST_F(CarPictures, EachItemStandsAtItsPlaceInTheFormation) {
    AddCarPicture(QStringLiteral("Kaputt"), "%!PS-Adobe-3.0 EPSF-3.0\r\n1 0 0 setrgbcolor\r\n");
    QDir().mkpath(TVLEPS::getTractionUnitImagePath() + QStringLiteral("Elektrolok"));
    QFile::copy(TVLEPS::getWaggonImagePath() + QStringLiteral("Fernverkehr/IC_2Kl.eps"),
                TVLEPS::getTractionUnitImagePath() + QStringLiteral("Elektrolok/Lok.eps"));
    TrainList trains;
    { // a short locomotive with picture, then a long car
        WaggonList items;
        items.push_back(Head(2, 7, QStringLiteral("Elektrolok/Lok")));
        items.push_back(Car(2, 8, QStringLiteral("2"), 2, QStringLiteral("Fernverkehr/IC_2Kl")));
        trains.push_back(Train(2, std::move(items)));
    }
    { // a train that starts in column 9, its first car without picture
        WaggonList items;
        items.push_back(Car(3, 9, QStringLiteral("1"), 2));
        items.push_back(Car(3, 11, QStringLiteral("1"), 2, QStringLiteral("Fernverkehr/IC_2Kl")));
        trains.push_back(Train(3, std::move(items)));
        trains.back()->TrainBeginIndex = 9;
    }
    { // a picture without bounding box still takes its place
        WaggonList items;
        items.push_back(Car(4, 7, QStringLiteral("1"), 2, QStringLiteral("Kaputt")));
        items.push_back(Car(4, 9, QStringLiteral("1"), 1, QStringLiteral("Fernverkehr/IC_2Kl")));
        trains.push_back(Train(4, std::move(items)));
    }
    { // aligned to its right end: two narrow short cars move it 2 x 2 units right
        WaggonList items;
        for (int i = 0; i < 2; ++i) {
            items.push_back(Car(5, 7 + i, QStringLiteral("2"), 1, QStringLiteral("Fernverkehr/IC_2Kl")));
            items.back()->DiffWidthIndex = 1;
        }
        trains.push_back(Train(5, std::move(items)));
        trains.back()->TrainAlignment = 1;
    }
    TVLTrack track(TVLTrack::Values{}, std::move(trains));
    Settings()->SIZE_Wagon_Short_WIDTH = 12;
    const QString ps = Place(&track, 1);
    EXPECT_EQ(PictureOrigins(ps),
              QStringList({QStringLiteral("50 ") + Base(0), QStringLiteral("60 ") + Base(0),
                           QStringLiteral("90 ") + Base(1), QStringLiteral("70 ") + Base(2),
                           QStringLiteral("54 ") + Base(3), QStringLiteral("62 ") + Base(3)}));
    // Class boxes (two halves each) only for cars, not for the locomotive.
    EXPECT_EQ(ps.count(QStringLiteral("0 -5 rlineto")), 10);
    // The short locomotive's picture is as wide as its symbol, the short
    // width of the settings: 10 units over the picture's 204 points.
    EXPECT_TRUE(ps.contains(QStringLiteral(" ") + TVLEPS::FormatNumber(10.0 / 204) + QStringLiteral(" ")));
}

TEST_F(CarPictures, PicturesFirstThenClassBoxesThenTheMarksOverThem) {
    auto track = Track(2, QStringLiteral("Fernverkehr/IC_2Kl"));
    for (const auto& train : track->Trains)
        train->Waggons.front()->Symbols = QStringLiteral("AB");
    const QString ps = Place(track.get(), 1);
    const qsizetype lastPicture = ps.lastIndexOf(QStringLiteral("WAGENGRAFIK IMPORT START"));
    const qsizetype firstBox = ps.indexOf(QStringLiteral("setrgbcolor \nfill \ngrestore"));
    const qsizetype lastBox = ps.lastIndexOf(QStringLiteral(" 0 rlineto \n0 5 rlineto"));
    const qsizetype firstPictogram = ps.indexOf(QStringLiteral("/REVIVoraza findfont"));
    ASSERT_GT(lastPicture, 0);
    EXPECT_LT(lastPicture, firstBox);
    EXPECT_LT(lastBox, firstPictogram);
}

TEST_F(CarPictures, MissingPictureIsReplacedByNotFound) {
    WriteFileBytes(TVLEPS::getTempPath() + QStringLiteral("notfound.eps"),
                   "%!PS-Adobe-3.0 EPSF-3.0\r\n%%BoundingBox: 0 0 10 10\r\n%NOTFOUND\r\n");
    const auto track = Track(1, QStringLiteral("Fernverkehr/Gibtsnicht"));
    const QString ps = Place(track.get(), 1);
    EXPECT_TRUE(ps.contains(QStringLiteral("%NOTFOUND")));
}

TEST_F(CarPictures, OtherWidthsGetNothingAndTheControlPrintNoClassBoxes) {
    const auto track = Track(2, QStringLiteral("Fernverkehr/IC_2Kl"));
    Eps()->PosterWidth = 800;
    const QString none = Place(track.get(), 1);
    EXPECT_EQ(none, PrintedText(1));

    Eps()->PosterWidth = 297;
    const QString a4 = Place(track.get(), 1);
    EXPECT_EQ(PictureOrigins(a4).size(), 2);
    EXPECT_FALSE(a4.contains(QStringLiteral("setrgbcolor \nfill")));
    EXPECT_FALSE(a4.contains(QStringLiteral("Arial-ISOLatin1")));
}

TEST_F(CarPictures, CollectivePosterPlacesTheRowsOfEveryTrack) {
    Eps()->Collective = true;
    Eps()->LargeHeader = true;
    const auto first = Track(3, QStringLiteral("Fernverkehr/IC_2Kl"));
    const auto second = Track(3, QStringLiteral("Fernverkehr/IC_2Kl"), QStringLiteral("Gleis 7"));
    Eps()->PrintedReport.PrintTracks = {first.get(), second.get()};
    Eps()->PrintedReport.CurrentTrack = first.get();
    // The second track's block follows the first one's on page 1.
    auto rows = PrintedRows(*first, 10);
    for (auto row : PrintedRows(*second, 10)) {
        row.Top += 150;
        rows.push_back(row);
    }
    Eps()->PrintedReport.Rows = rows;
    QString ps = PrintedText(2);
    Eps()->setWaggonImagesOnPS(ps);
    const QStringList pages = PageSlices(ps);
    QStringList expected;
    for (int k : {0, 1, 2, 5, 6, 7})
        expected << QStringLiteral("50 ") + Base(k);
    EXPECT_EQ(PictureOrigins(pages[0]), expected);
    EXPECT_TRUE(PictureOrigins(pages[1]).isEmpty());
}

// --- Class boxes and pictograms ---------------------------------------------------------

class ClassBoxes : public PostScriptTest {
protected:
    void SetUp() override {
        PostScriptTest::SetUp();
        Eps()->PosterWidth = 1065;
        Eps()->Scale = 100;
    }
    // The fragment drawn for a car at x 26.5, y 50 (advance 20 for a long car).
    QString Fragment(const TVLWaggon& car) {
        QString ps = PrintedText(1);
        Eps()->drawWaggonClassOnPS(ps, 1, car.Symbols, 50, 26.5, &car);
        const QString marker = TVLEPS::PageMarker(1);
        const QString before = PrintedText(1);
        const qsizetype at = before.indexOf(marker);
        return ps.mid(at, ps.size() - before.size());
    }
    // The colours of the two halves of the class box.
    QStringList HalfColours(const QString& fragment) {
        static const QRegularExpression re(QStringLiteral("closepath \n(\\S+ \\S+ \\S+) setrgbcolor \nfill"));
        QStringList colours;
        for (auto it = re.globalMatch(fragment); it.hasNext();)
            colours << it.next().captured(1);
        return colours.mid(0, 2);
    }
    static QString ClassNumber(const QString& fragment) {
        static const QRegularExpression re(QStringLiteral(
            "2.625 scalefont \n255 255 255 setrgbcolor \nsetfont \n27.4 38.375 moveto \n 180 rotate "
            "\n -1 1 scale \n\\((.)\\) show"));
        const auto m = re.match(fragment);
        return m.hasMatch() ? m.captured(1) : QString();
    }
    // The pictograms of a car as letter@x,y/size.
    QStringList Glyphs(const TVLWaggon& car) {
        static const QRegularExpression re(QStringLiteral(
            "/REVIVoraza findfont \n(\\S+) scalefont \nsetfont \n0 0 0 setrgbcolor \n(\\S+) (\\S+) moveto \n"
            " 180 rotate \n -1 1 scale \n\\((.)\\) show"));
        QStringList found;
        for (auto it = re.globalMatch(Fragment(car)); it.hasNext();) {
            const auto m = it.next();
            found << m.captured(4) + QStringLiteral("@") + m.captured(2) + QStringLiteral(",") +
                         m.captured(3) + QStringLiteral("/") + m.captured(1);
        }
        return found;
    }
};

TEST_F(ClassBoxes, FragmentOfASecondClassCarWithNumberAndOnePictogram) {
    auto car = Car(2, 7, QStringLiteral("2. Kl"), 2, {}, QStringLiteral(" 7 "), QStringLiteral("A"));
    const QString head = QStringLiteral(" gsave \n 72 2.54 div dup scale \n");
    // The class boxes first, then the marks over them; the pictogram ends
    // where the class box ends: x + 20 - 0.9. The car number is 3.2 units
    // high, so that its digits print 2.5 mm high.
    const QString expected =
        head +
        "newpath \n26.5 39.25 moveto \n0 -5 rlineto \n10 0 rlineto \n0 5 rlineto \nclosepath \n"
        "0 0.6 0.2 setrgbcolor \nfill \ngrestore \n" +
        head +
        "newpath \n36.5 39.25 moveto \n0 -5 rlineto \n9.1 0 rlineto \n0 5 rlineto \nclosepath \n"
        "0 0.6 0.2 setrgbcolor \nfill \ngrestore \n" +
        head +
        "/Arial findfont \n2.625 scalefont \n255 255 255 setrgbcolor \nsetfont \n27.4 38.375 moveto \n"
        " 180 rotate \n -1 1 scale \n(2) show \n grestore \n" +
        head +
        "newpath \n29.25 38.5 moveto \n0 -3.5 rlineto \n6.5 0 rlineto \n0 3.5 rlineto \nclosepath \n"
        " gsave \n255 255 255 setrgbcolor \nfill \ngrestore \n0 0 0 setrgbcolor \n0.2 setlinewidth  \n"
        "stroke \ngrestore \n" +
        head +
        "/Arial findfont \n3.2 scalefont \nsetfont \n0 0 0 setrgbcolor \n31.5 37.75 moveto \n 180 rotate \n"
        " -1 1 scale \n(7) show \n grestore \n" +
        head +
        "newpath \n42.1 38.5 moveto \n0 -3.5 rlineto \n3.5 0 rlineto \n0 3.5 rlineto \nclosepath \n"
        "255 255 255 setrgbcolor \nfill \ngrestore \n" +
        head +
        "/REVIVoraza findfont \n3.5 scalefont \nsetfont \n0 0 0 setrgbcolor \n42.1 38.5 moveto \n"
        " 180 rotate \n -1 1 scale \n(A) show \n grestore \n";
    EXPECT_EQ(Fragment(*car), expected);
}

TEST_F(ClassBoxes, ClassTableGivesColoursAndNumber) {
    const struct {
        const char* type;
        const char* left;
        const char* right;
        const char* number;
    } cases[] = {
        {"2. Kl", "0 0.6 0.2", "0 0.6 0.2", "2"},
        {"h. Kl", "0 0.501960784313725 0", "0 0.501960784313725 0", "2"},
        {"3", "1 0 0", "0 0 1", ""},
        {"i. Kl", "0 0 1", "1 1 0", ""},
        {"7. Kl", "0 1 0", "1 0 0", ""},
        {"a", "0.301960784313725 0.301960784313725 0.301960784313725",
         "0.301960784313725 0.301960784313725 0.301960784313725", ""},
        {"12", "1 0.8 0", "1 0.8 0", "1"}, // class 1 wins
        {"d. Kl", "0.980392156862745 0.470588235294118 0.0313725490196078",
         "0.980392156862745 0.470588235294118 0.0313725490196078", ""}, // no row: orange
        {"2. KL", "0 0.6 0.2", "0 0.6 0.2", "2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        auto car = Car(2, 7, QString::fromUtf8(c.type), 2);
        const QString fragment = Fragment(*car);
        EXPECT_EQ(HalfColours(fragment), QStringList({c.left, c.right}));
        EXPECT_EQ(ClassNumber(fragment), QString::fromLatin1(c.number));
    }
}

TEST_F(ClassBoxes, CarNumberMovesRightPerMissingDigit) {
    const struct {
        const char* number;
        const char* x;
    } cases[] = {{"7", "31.5"}, {"123", "30"}, {"1234", "29.25"}, {"  12 ", "30.75"}};
    for (const auto& c : cases) {
        auto car = Car(2, 7, QStringLiteral("2"), 2, {}, QString::fromLatin1(c.number));
        const QString fragment = Fragment(*car);
        EXPECT_TRUE(fragment.contains(QStringLiteral("3.2 scalefont \nsetfont \n0 0 0 setrgbcolor \n") +
                                      QString::fromLatin1(c.x) + QStringLiteral(" 37.75 moveto")))
            << c.number;
    }
}

TEST_F(ClassBoxes, PictogramsAreRightAlignedInFourPlacesOnACarOfTheDesignedWidth) {
    // A long car of 29.4 units: its class box ends at x + 28.5, where the
    // row of four pictograms from x + 13 ends.
    Settings()->TRAINSPLITTER_LONG_WIN7 = 29.4 * 1.2 * 9.45;
    const auto glyphs = [&](const QString& symbols) {
        return Glyphs(*Car(2, 7, QStringLiteral("2"), 2, {}, {}, symbols));
    };
    // x = 26.5: "A B" are two letters at x + 21 and x + 25.
    EXPECT_EQ(glyphs(QStringLiteral(" A B ")), QStringList({"A@47.5,38.5/3.5", "B@51.5,38.5/3.5"}));
    // A small letter is framed, smaller and moved into its box; the
    // placeholder "U" stands in the middle of its box.
    EXPECT_EQ(glyphs(QStringLiteral("Q")), QStringList({"Q@52,38/1.25"}));
    EXPECT_EQ(glyphs(QStringLiteral("U")), QStringList({"U@51.75,38.25/3"}));
    // Five pictograms run one place further left: x + 9.
    EXPECT_EQ(glyphs(QStringLiteral("ABCDE")).first(), QStringLiteral("A@35.5,38.5/3.5"));

    auto car = Car(2, 7, QStringLiteral("2"), 2, {}, {}, QStringLiteral("QA"));
    const QString fragment = Fragment(*car);
    // The small letter's box gets a frame, the large one's none.
    EXPECT_EQ(fragment.count(QStringLiteral("0.1 setlinewidth  \nstroke")), 1);
}

TEST_F(ClassBoxes, PictogramsKeepTheirSizeAndGoOnLinesAboveAndBelow) {
    // A long car of 20 units with a number: beside the number's frame
    // (x + 9.75) up to the class box's end (x + 19.1) there is room for two
    // pictograms of the designed size; the others go on a line above, for
    // which the class box grows by a line of 4 units, and then on lines
    // below the class box, none of them smaller.
    const auto glyphs = [&](const QString& symbols) {
        return Glyphs(*Car(2, 7, QStringLiteral("2"), 2, {}, QStringLiteral("123"), symbols));
    };
    EXPECT_EQ(glyphs(QStringLiteral("AB")), QStringList({"A@38.1,38.5/3.5", "B@42.1,38.5/3.5"}));
    EXPECT_EQ(glyphs(QStringLiteral("ABCD")),
              QStringList({"A@38.1,34.5/3.5", "B@42.1,34.5/3.5", "C@38.1,38.5/3.5", "D@42.1,38.5/3.5"}));
    EXPECT_EQ(glyphs(QStringLiteral("abcdehklmno")),
              QStringList({"a@30.1,34.5/3.5", "b@34.1,34.5/3.5", "c@38.1,34.5/3.5", "d@42.1,34.5/3.5",
                           "e@38.1,38.5/3.5", "h@42.1,38.5/3.5", "k@30.1,43.25/3.5", "l@34.1,43.25/3.5",
                           "m@38.1,43.25/3.5", "n@42.1,43.25/3.5", "o@42.1,47.25/3.5"}));
    // The class box grows up by a line only when a line goes above it.
    const auto grown = QStringLiteral("newpath \n26.5 39.25 moveto \n0 -9 rlineto \n");
    EXPECT_FALSE(Fragment(*Car(2, 7, QStringLiteral("2"), 2, {}, QStringLiteral("123"), QStringLiteral("AB")))
                     .contains(grown));
    EXPECT_EQ(Fragment(*Car(2, 7, QStringLiteral("2"), 2, {}, QStringLiteral("123"), QStringLiteral("ABCD")))
                  .count(grown),
              1);
}

TEST_F(ClassBoxes, NoSmokingCarriesItsRedStrokeAndComfortItsGreyBoxAndWave) {
    const QString fragment = Fragment(*Car(2, 7, QStringLiteral("2"), 2, {}, {}, QStringLiteral("fC")));
    const QString red = QStringLiteral("0.784313725490196 0 0 setrgbcolor \n");
    // The stroke over the no-smoking letter, where the letter stands, in
    // the traffic red of the settings.
    EXPECT_TRUE(
        fragment.contains(QStringLiteral("setfont \n0 0 0 setrgbcolor \n38.1 38.5 moveto \n 180 rotate \n"
                                         " -1 1 scale \n(f) show")));
    EXPECT_TRUE(fragment.contains(QStringLiteral("setfont \n") + red +
                                  QStringLiteral("38.1 38.5 moveto \n 180 rotate \n -1 1 scale \n(_) show")));
    // "C": a grey box over its tile, the red wave over that.
    const qsizetype letter = fragment.indexOf(QStringLiteral("(C) show"));
    const qsizetype grey =
        fragment.indexOf(QStringLiteral("0.301960784313725 0.301960784313725 0.301960784313725 "
                                        "setrgbcolor \nfill"),
                         letter);
    const qsizetype wave = fragment.indexOf(QStringLiteral("(~) show"), grey);
    EXPECT_GT(letter, 0);
    EXPECT_GT(grey, letter);
    EXPECT_GT(wave, grey);
    EXPECT_TRUE(fragment.mid(grey, wave - grey).contains(red));
}

TEST_F(ClassBoxes, MarksShrinkWithThePrintScale) {
    Eps()->Scale = 50;
    auto car = Car(2, 7, QStringLiteral("2"), 2, {}, QStringLiteral("7"), QStringLiteral("A"));
    const QString fragment = Fragment(*car);
    // Advance 10 units at half scale; the box 2.5 high, 5.375 above y.
    EXPECT_TRUE(
        fragment.contains(QStringLiteral("newpath \n26.5 44.625 moveto \n0 -2.5 rlineto \n5 0 rlineto")));
    EXPECT_TRUE(fragment.contains(QStringLiteral("/Arial findfont \n1.6 scalefont \n")));
    EXPECT_TRUE(fragment.contains(QStringLiteral("/REVIVoraza findfont \n1.75 scalefont \n")));
}

// The extra destination is the report's: it prints it under every car.
TEST_F(ClassBoxes, EmptyCarGetsTheClassBoxesOnly) {
    auto car = Car(2, 7, QStringLiteral("5"), 2);
    car->SetDiffDest(QStringLiteral("Hamburg"));
    const QString fragment = Fragment(*car);
    EXPECT_EQ(fragment.count(QStringLiteral(" gsave \n 72 2.54 div dup scale \n")), 2);
    EXPECT_FALSE(fragment.contains(QStringLiteral("show")));
}

TEST_F(ClassBoxes, TextsAreEscapedSoTheyCannotBreakThePostScript) {
    auto car = Car(2, 7, QStringLiteral("2"), 2, {}, QStringLiteral("1)"), QStringLiteral("("));
    const QString fragment = Fragment(*car);
    EXPECT_TRUE(fragment.contains(QStringLiteral("(1\\051) show")));
    EXPECT_TRUE(fragment.contains(QStringLiteral("(\\050) show")));
}

TEST_F(ClassBoxes, OnlyTheShowcasePostersGetClassBoxes) {
    auto car = Car(2, 7, QStringLiteral("2"), 2);
    for (const double width : {297.0, 800.0}) {
        Eps()->PosterWidth = width;
        QString ps = PrintedText(1);
        Eps()->drawWaggonClassOnPS(ps, 1, QString(), 50, 26.5, car.get());
        EXPECT_EQ(ps, PrintedText(1));
    }
    Eps()->PosterWidth = 1050;
    EXPECT_FALSE(Fragment(*car).isEmpty());
}

// --- Position marker ----------------------------------------------------------------------

class Marker : public PostScriptTest {
protected:
    void SetUp() override {
        PostScriptTest::SetUp();
        Eps()->PosterWidth = 1065;
        Eps()->Scale = 100;
        Eps()->TrainsPerPage = 5;
        Eps()->PositionMarker = true;
        Eps()->PositionLineColor = 255;
        Eps()->PositionLineWidth = 3;
        Eps()->Language = QStringLiteral("DE");
        grid.SetColCount(60);
        grid.SetRowCount(3);
    }
    // Page p's fragment of a poster of `trains` trains on `pages` pages.
    QString Fragment(const QString& letter, int percent, int trains = 3, int pages = 1, int page = 1) {
        track = Track(trains);
        track->Grid = &grid;
        Eps()->PrintedReport.CurrentTrack = track.get();
        Eps()->PrintedReport.Rows = PrintedRows(*track, 5);
        QString ps = PrintedText(pages);
        Eps()->embedPositionMarkerOnAllPages(ps, letter, percent, true);
        static const QRegularExpression re(
            QStringLiteral("\n %% VALDERN HORIZONTALE POSITIONSLINIE SEITE (\\d+) "
                           "START \n.*? ENDE \n"),
            QRegularExpression::DotMatchesEverythingOption);
        for (auto it = re.globalMatch(ps); it.hasNext();) {
            const auto m = it.next();
            if (m.captured(1).toInt() == page)
                return m.captured(0);
        }
        return {};
    }
    // The x and the two ends of the line.
    static QStringList Line(const QString& fragment) {
        static const QRegularExpression re(
            QStringLiteral(" newpath \n (\\S+) (\\S+) moveto \n (\\S+) (\\S+) lineto"));
        const auto m = re.match(fragment);
        return m.hasMatch() ? QStringList({m.captured(1), m.captured(2), m.captured(4)}) : QStringList();
    }
    // x in units of a place of the report, mm from the band's left edge.
    static QString X(double mm) { return TVLEPS::FormatNumber((24 + mm) / 1.2); }
    kvx::StringGrid grid;
    std::unique_ptr<TVLTrack> track;
};

// The marker's place comes from the poster geometry of the section letters:
// the train area starts at the first formation column (36 mm from the
// band's edge) and is 44 letter columns of 12 mm wide; the line runs over
// the rows printed on the page. (The expectations used to follow column
// divisors and row steps of the post-processor's own, which put the marker
// beside its section.)
TEST_F(Marker, FragmentOfTheWholeTrainAreaAtFiftyPercent) {
    // X = 24 + 36 + 44 x 12 / 2 = 324 mm = 270 units; Y0 = 50 + 2.25, the
    // three rows 75 units high.
    const QString expected = QStringLiteral(
        "\n %% VALDERN HORIZONTALE POSITIONSLINIE SEITE 1 START \n gsave \n 72 2.54 div dup scale \n newpath "
        "\n"
        " 270 26.25 moveto \n 270 153.25 lineto \n 0.3 setlinewidth \n 1 0 0 setrgbcolor \n stroke \n"
        " 270 26.25 8 0 360 arc closepath \n  1 0 0 setrgbcolor fill \n  stroke \n"
        "  270 153.25 8 0 360 arc closepath \n  1 0 0 setrgbcolor fill \n  stroke \n"
        "  grestore \n %% VALDERN HORIZONTALE POSITIONSLINIE SEITE 1 ENDE \n");
    EXPECT_EQ(Fragment(QString(), 50), expected);
}

TEST_F(Marker, SectionRunsFromItsLetterToTheNextLetter) {
    grid.SetCell(7, 1, QStringLiteral("A"));
    grid.SetCell(11, 1, QStringLiteral("B"));
    grid.SetCell(15, 1, QStringLiteral("C"));
    // Section A: the columns 7 to 10, from 36 mm, 48 mm wide.
    EXPECT_EQ(Line(Fragment(QStringLiteral("A"), 0)).first(), X(36));
    EXPECT_EQ(Line(Fragment(QStringLiteral("A"), 50)).first(), X(36 + 24));
    EXPECT_EQ(Line(Fragment(QStringLiteral("B"), 25)).first(), X(84 + 12));
    // The last letter's section runs to the end of the train area.
    EXPECT_EQ(Line(Fragment(QStringLiteral("C"), 100)).first(), X(36 + 44 * 12));
    // "vor B": from the start of the train area to the first letter.
    EXPECT_EQ(Line(Fragment(QStringLiteral("vor A"), 100)).first(), X(36));
    EXPECT_EQ(Line(Fragment(QStringLiteral("vor A"), 0)).first(), X(36));
    grid.SetCell(7, 1, QString());
    EXPECT_EQ(Line(Fragment(QStringLiteral("vor B"), 50)).first(), X(36 + 24));
    // A letter the row does not hold: no marker, no message.
    EXPECT_TRUE(Fragment(QStringLiteral("X"), 50).isEmpty());
    EXPECT_TRUE(Fragment(QStringLiteral("a"), 50).isEmpty());
    EXPECT_EQ(Ui().BoxLog(), QStringList());
}

TEST_F(Marker, TheLineCoversTheRowsOfItsPage) {
    // 12 trains at 5 per page: page 3 holds 2 rows.
    const QStringList line = Line(Fragment(QString(), 50, 12, 3, 3));
    ASSERT_EQ(line.size(), 3);
    EXPECT_EQ(line[2], TVLEPS::FormatNumber(50 + 2.25 + 25 * 2 + 26));
    EXPECT_EQ(Line(Fragment(QString(), 50, 12, 3, 1))[2], TVLEPS::FormatNumber(50 + 2.25 + 25 * 5 + 26));
    // A page without train rows gets no line.
    EXPECT_TRUE(Fragment(QString(), 50, 3, 2, 2).isEmpty());
}

TEST_F(Marker, ThreeLanguagesShortenTheTopNearTheSectionEnds) {
    Eps()->Language = QStringLiteral("DE/EN/FR");
    const QString near = Fragment(QString(), 10);
    EXPECT_EQ(Line(near)[1], TVLEPS::FormatNumber(50 + 2.25));
    EXPECT_TRUE(near.contains(QStringLiteral(" 3 0 360 arc")));
    const QString middle = Fragment(QString(), 50);
    EXPECT_EQ(Line(middle)[1], TVLEPS::FormatNumber(50 + 2.25 - 9.5));
    EXPECT_EQ(middle.count(QStringLiteral(" 8 0 360 arc")), 2);
}

TEST_F(Marker, AScaledPrintTakesTheMarkerAlong) {
    // The A4 control print: the report at a quarter of its size.
    Eps()->PosterWidth = 297;
    Eps()->Scale = 25;
    const QString fragment = Fragment(QString(), 50);
    EXPECT_EQ(Line(fragment),
              QStringList({TVLEPS::FormatNumber(324 / 4.8), TVLEPS::FormatNumber(12.5 + 0.5625 - 6.5),
                           TVLEPS::FormatNumber(12.5 + 0.5625 + 18.75 + 6.5)}));
    EXPECT_TRUE(fragment.contains(QStringLiteral(" 2 0 360 arc")));
    EXPECT_TRUE(fragment.contains(QStringLiteral(" 0.075 setlinewidth")));
}

TEST_F(Marker, ColourComponentsAndSwitchedOffMarker) {
    Eps()->PositionLineColor = 0x0080FF; // red 255, green 128, blue 0
    Eps()->PositionLineWidth = 5;
    const QString fragment = Fragment(QString(), 50);
    EXPECT_TRUE(
        fragment.contains(QStringLiteral(" 0.5 setlinewidth \n 1 0.501960784313725 0 setrgbcolor \n")));
    Eps()->PositionMarker = false;
    EXPECT_TRUE(Fragment(QString(), 50).isEmpty());
}
