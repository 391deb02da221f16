/*
 * Fills a station with a sample document, turns it into text for comparison, and saves and opens
 * it through TVLXML_Data. SetUp has to run first, because the builders take their sizes from the
 * settings. A round trip saves the built document, dumps it, clears it, opens the file and dumps
 * again; equal lists mean that no dumped field was lost. All steps share the one document behind
 * Station().
 */
#include "TransferTestSupport.h"

#include <QFileInfo>

#include "platform/Format.h"
#include "platform/IniFile.h"

namespace kvxtest {

namespace {

QString B(bool value) {
    return value ? QStringLiteral("1") : QStringLiteral("0");
}

QString D(double value) {
    return kvx::Format::FloatToStr(value);
}

// The sizes the reader gives: the category's when configured, else the
// general ones of the test settings.
void SetTrainSizes(TVLTrain::Values& v) {
    // Looked up by v.Type, so Type must be set before the call; Type2 to Type4 play no part.
    const TVLTrain::CategorySizes sizes = TVLTrain::SizesOfCategory(v.Type);
    v.SizeWagonLongWidth = sizes.SizeWagonLongWidth;
    v.SizeWagonShortWidth = sizes.SizeWagonShortWidth;
    v.TrainSplitterShort = sizes.TrainSplitterShort;
    v.TrainSplitterLong = sizes.TrainSplitterLong;
}

// Filled by position in the calls below, so a new field belongs at the end and needs a default;
// one put in between would shift the values after it.
struct ItemSpec {
    bool isWaggon;
    QString type;
    QString no;
    int length;
    int col;
    QString symbols = {};
    QString symbolsRegio = {};
    QString diffDest = {};
    // No running-day limit, as an item without one is read.
    TrainLimit limit = {};
    int align = 0;
    int widthIndex = 0;
    QString image = {};
};

// Passes the descriptive values to the constructor and sets the rest on the finished item. Needs
// loaded settings, which SetUp asserts before a test body runs.
std::unique_ptr<TVLWaggon> MakeItem(const ItemSpec& s, int row) {
    TVLWaggon::Values v;
    v.IsWaggon = s.isWaggon;
    v.Type = s.type;
    v.No = s.no;
    v.Length = s.length;
    v.GridCol = s.col;
    v.GridRow = row;
    v.Symbols = s.symbols;
    v.SymbolsRegio = s.symbolsRegio;
    v.DiffDest = s.diffDest;
    auto item = std::make_unique<TVLWaggon>(v);
    item->SetTrainLimit(s.limit);
    item->WaggonAlign = s.align;
    item->DiffWidthIndex = s.widthIndex;
    item->SetImageFile(s.image);
    // The reader sets the one width of the item's length class.
    const VLConfigurationData* settings = VLConfigurationData::Instance();
    // Length 1 is the short class; other lengths, 0 included, count as long. So length 2 with
    // width index 1 takes SIZE_Wagon_Long_WIDTH_1, and a symbol of length 0 with index 0 takes
    // SIZE_Wagon_Long_WIDTH.
    if (s.length == 1)
        item->SizeWagonShortWidth =
            s.widthIndex != 0 ? settings->SIZE_Wagon_Short_WIDTH_1 : settings->SIZE_Wagon_Short_WIDTH;
    else
        item->SizeWagonLongWidth =
            s.widthIndex != 0 ? settings->SIZE_Wagon_Long_WIDTH_1 : settings->SIZE_Wagon_Long_WIDTH;
    return item;
}

} // namespace

// The order matters: the ini is copied and its output folder redirected before the settings are
// asked for, so that the file is complete by then.
void TransferTest::SetUp() {
    kvx::Environment::SetScreenDpi(96, 96);
    // The sample settings, with the hand-over folder in the sandbox.
    const QString ini = sandbox.ProgramFolder() + QStringLiteral("Lumetra.ini");
    kvx::TextFile::WriteBytes(ini,
                              kvx::TextFile::ReadBytes(QStringLiteral(KORVANEX_PROGRAM_DIR "/Lumetra.ini")));
    kvx::IniFile(ini).WriteString(QStringLiteral("PREFERENCE"), QStringLiteral("RodedorIzavOutputPath"),
                                  sandbox.ProgramFolder() + QStringLiteral("Freigabe/"));
    QDir().mkpath(sandbox.ProgramFolder() + QStringLiteral("Freigabe"));
    // A fatal failure here makes the test framework skip the test body, so no test runs on a null
    // settings pointer.
    ASSERT_NE(VLConfigurationData::Instance(), nullptr) << VLConfigurationData::LastError().toStdString();
}

void TransferTest::TearDown() {
    // The limits are set by a static call and so belong to no test's own object; setting them
    // again here keeps one test's limits out of the next.
    TVLXML_Handle::SetLimits();
    ClearDocument();
}

// Between a save and an open this makes sure that what a test then finds came from the file and
// not from the saved document.
void TransferTest::ClearDocument() {
    Station().NewTrackList();
    Station().OrderHeader.reset();
    Station().FreeVitrineList();
}

// Header lines, order header and grid columns are matched to each other, so change them together.
// The tracks are built apart and handed to the station in one call; header and showcases go
// straight into it.
void TransferTest::BuildRichDocument() {
    auto tracks = std::make_unique<TrackList>();

    // Gleis 1: two trains with formations.
    {
        TrainList trains;
        {
            WaggonList items;
            TrainLimit weekdays{QStringLiteral("Mo"), QStringLiteral("bis"), QStringLiteral("Fr"), QString(),
                                true};
            // Both ends are "0", the text the writer also gives for an empty end, so they read
            // back unchanged.
            TrainLimit placeholder{QStringLiteral("0"), QStringLiteral("und"), QStringLiteral("0"),
                                   QStringLiteral("U"), true};
            // Columns follow from the lengths: this symbol has length 0 yet takes column 7, the
            // wagon of length 2 covers 8 and 9, and the next starts at 10. The row of the items
            // equals the train's GridRow, and its TrainBeginIndex is the first item's column.
            items.push_back(MakeItem({false, QStringLiteral("s"), QString(), 0, 7}, 2));
            items.push_back(MakeItem({true, QStringLiteral("1"), QStringLiteral("11"), 2, 8,
                                      QStringLiteral("ABC"), QStringLiteral("D"),
                                      QStringLiteral("München Hbf"), weekdays, 2, 1, QStringLiteral("ice_1")},
                                     2));
            items.push_back(
                MakeItem({true, QStringLiteral("2. Kl"), QStringLiteral("12"), 1, 10, QStringLiteral("FG U"),
                          QString(), QStringLiteral("Wrocław & <Gdańsk>"), placeholder, 1, 0},
                         2));
            // Text that already looks like an escape: it must come back as these four characters
            // and not as "<".
            items.push_back(MakeItem({false, QStringLiteral("&lt;"), QString(), 0, 11}, 2));
            items.push_back(MakeItem({false, QStringLiteral("Ü"), QString(), 0, 12}, 2));
            TVLTrain::Values v;
            v.Time = QStringLiteral("07.05");
            v.Type = QStringLiteral("ICE");
            v.No = QStringLiteral("595");
            v.Type2 = QStringLiteral("IC");
            v.No2 = QStringLiteral("2021");
            v.Type3 = QStringLiteral("EC");
            v.No3 = QStringLiteral("7");
            v.Type4 = QStringLiteral("RE");
            v.No4 = QStringLiteral("4711");
            v.Name = QStringLiteral("Wörthersee");
            v.Anno = QStringLiteral("Zeile 1\nGroße Straße\r\nZeile 3 „Ωmega“\n");
            v.AnnoRawData = QStringLiteral("raw; \"text\" & more");
            v.Dest = QStringLiteral("Wrocław Główny");
            v.DestVia = QStringLiteral("Köln Hbf\r\nDüsseldorf & Duisburg\r\n<Essen>\r\n");
            v.GridRow = 2;
            v.TrainBeginIndex = 7;
            v.LH = QStringLiteral("LH 1");
            v.TrainTypeIndex = 1;
            v.TrainAlignment = 1;
            SetTrainSizes(v);
            trains.push_back(std::make_unique<TVLTrain>(v, std::move(items)));
        }
        {
            WaggonList items;
            items.push_back(MakeItem({true, QStringLiteral("2"), QStringLiteral("1"), 2, 7}, 3));
            items.push_back(MakeItem({true, QStringLiteral("2"), QStringLiteral("2"), 2, 9}, 3));
            TVLTrain::Values v;
            // The save writes that default back into the document, so a dump taken before the
            // first save differs from a later one in this line.
            v.Time = QString(); // no time: "99.99" once saved
            v.Type = QStringLiteral("TGV");
            v.No = QStringLiteral("9577");
            v.Dest = QStringLiteral("Paris Est");
            v.DestVia =
                QStringLiteral("Gleisabschnitt A bis C\nParis Est\nGleisabschnitt D - F\nMarseille\n");
            v.SecondDestination = true;
            v.GridRow = 3;
            v.TrainBeginIndex = 7;
            v.TrainTypeIndex = 2;
            v.TrainAlignment = -1;
            SetTrainSizes(v);
            trains.push_back(std::make_unique<TVLTrain>(v, std::move(items)));
        }
        TVLTrack::Values t;
        // Counted from 0 after the leading ";", field 1 is "KVX", field 2 the station name and
        // field 11 the validity. A save rewrites these three from the order header, which gets the
        // same texts below, so the line stays as it is. The empty field 4 must keep its place.
        t.Row1 = QStringLiteral(";H;KVX;Kvxstadt Hbf;f3;;f5;f6;f7;f8;f9;f10;01.01.2026 - 31.12.2026;f12;");
        t.Row2 = QStringLiteral(";;;;;;A;;;;B;;;;C;;;;D;;;;E;;;;F;;;");
        t.No = QStringLiteral("Gleis 1");
        t.Annotation = QStringLiteral("Bahnsteig 1 – Nord");
        t.Reference = TVLTrack::DefaultReference;
        tracks->push_back(std::make_unique<TVLTrack>(t, std::move(trains)));
    }
    // Gleis 2a: no trains, own section letters.
    {
        TVLTrack::Values t;
        // Eight empty fields keep the validity at field 11. With one fewer, the line would have
        // eleven fields and a save would write no validity into it.
        t.Row1 = QStringLiteral(";H;KVX;Kvxstadt Hbf;;;;;;;;;01.01.2026 - 31.12.2026;");
        t.No = QStringLiteral("Gleis 2a");
        t.Reference = QStringLiteral("A  B  C");
        tracks->push_back(std::make_unique<TVLTrack>(t, TrainList()));
    }
    // The import track with one plain train.
    {
        TrainList trains;
        TVLTrain::Values v;
        v.Time = QStringLiteral("23.59");
        v.Type = QStringLiteral("S");
        v.No = QStringLiteral("1");
        v.Dest = QStringLiteral("Flughafen");
        v.GridRow = 2;
        v.TrainTypeIndex = -1;
        SetTrainSizes(v);
        trains.push_back(std::make_unique<TVLTrain>(v, WaggonList()));
        TVLTrack::Values t;
        t.Row1 = QStringLiteral(";H;KVX;Kvxstadt Hbf;;;;;;;;;01.01.2026 - 31.12.2026;");
        t.No = QStringLiteral("ohne Gleisnummer");
        t.Reference = TVLTrack::DefaultReference;
        tracks->push_back(std::make_unique<TVLTrack>(t, std::move(trains)));
    }

    Station().SetTrackList(std::move(tracks));

    TVLShowCase::Values h;
    h.StationName = QStringLiteral("Kvxstadt Hbf");
    h.StationShortName = QStringLiteral("KVX");
    h.OrderOccasion = QStringLiteral("Fahrplanwechsel 2026");
    h.PartNumber = QStringLiteral("A-4711");
    h.OrderKind = QStringLiteral("Nachbestellung");
    h.OrderRangeFrom = QStringLiteral("01.01.2026");
    h.OrderRangeTo = QStringLiteral("31.12.2026");
    h.Specimens = 3;
    h.ShowCaseCount = 2;
    h.PaperFormat_Height = 118.9;
    h.PaperFormat_Width = 84.1;
    h.VisiblePaperFormat_Height = 110.25;
    h.VisiblePaperFormat_Width = 80;
    h.ExtraOrder = true;
    Station().OrderHeader = std::make_unique<TVLShowCase>(h);

    // One struct serves both rows, and what is not set again carries over: the second row keeps
    // the paper sizes and the track indicator count of 3.
    TVLShowCaseRows::Values r;
    r.Gleis = QStringLiteral("1");
    r.PaperFormat_Height = 118.9;
    r.PaperFormat_Width = 84.1;
    r.ShownPaperFormat_Height = 110.5;
    r.ShownPaperFormat_Width = 80.25;
    r.ShowCaseType = 2;
    r.CountTrackIndicator = 3;
    r.Material = QStringLiteral("BLF");
    r.Order = true;
    r.CompleteTrack = true;
    r.Language = QStringLiteral("DE/EN");
    // Create puts the row into the header's list and returns it, so the header must exist by now.
    TVLShowCaseRows::Create(*Station().OrderHeader, r)->Reprint = true;
    r.Gleis = QString();
    r.ShowCaseType = 1;
    r.Material = QStringLiteral("Folie");
    r.Order = false;
    r.CompleteTrack = false;
    r.Language = QStringLiteral("DE");
    TVLShowCaseRows::Create(*Station().OrderHeader, r);

    // The station takes ownership and returns a plain pointer for filling in the fields;
    // AddToVitrineList then enters the showcase into the list that the dump walks.
    VLClassVitrineData* collective = Station().AdoptVitrine(
        std::make_unique<VLClassVitrineData>(VLClassVitrineData::CollectiveVitrineName));
    collective->setVitrineStyle(1);
    collective->AUX = QStringLiteral("1,2a,");
    collective->SetPrintHeight(1350);
    collective->SetPrintWidth(1050);
    collective->SetPaperHeight(1400);
    collective->SetPaperWidth(1065);
    collective->SetPositionLineWidth(2);
    collective->SetPositionLineColor(QStringLiteral("clRed"));
    Station().AddToVitrineList(collective);
    VLClassVitrineData* north =
        Station().AdoptVitrine(std::make_unique<VLClassVitrineData>(QStringLiteral("Vitrine Nord – Süd")));
    north->setVitrineStyle(2);
    north->SetIlluminated(true);
    north->SetPositionLineWidth(3);
    north->SetPositionLineColor(QStringLiteral("clNavy"));
    north->SectionLetter = QStringLiteral("vor A");
    north->Track = QStringLiteral("1");
    north->SectionPercentage = 40;
    north->SetPrintHeight(960);
    north->SetPrintWidth(1050);
    north->SetPaperHeight(1000);
    north->SetPaperWidth(1060);
    north->Language = QStringLiteral("DE/EN/FR");
    north->MaxTrainCountPerPage = 4;
    Station().AddToVitrineList(north);
    // Sizes, percentage and train count are left unset, so the values a new showcase starts with
    // go through the file too. The colour is a hex value where the others have names.
    VLClassVitrineData* odd =
        Station().AdoptVitrine(std::make_unique<VLClassVitrineData>(QStringLiteral("Vitrine & <Süd>")));
    odd->setVitrineStyle(4);
    odd->SetPositionLineWidth(5);
    odd->SetPositionLineColor(QStringLiteral("$00FF8040"));
    odd->SectionLetter = QStringLiteral("C");
    odd->Track = QStringLiteral("2a");
    odd->Language = QStringLiteral("DE/FR");
    Station().AddToVitrineList(odd);
}

// Walks the document in list order, so a changed order shows up like a changed value. A missing
// header gives no lines at all, which differs from a header with empty fields.
QStringList TransferTest::DumpDocument() {
    QStringList out;
    if (Station().Tracks) {
        for (const auto& track : *Station().Tracks) {
            // Passing all texts in one arg call fills the places in one pass, so a "%2" inside a
            // track's text stays text.
            out << QStringLiteral("TRACK No=%1|Row1=%2|Row2=%3|Annotation=%4|Reference=%5")
                       .arg(track->No, track->Row1, track->Row2, track->Annotation, track->Reference);
            for (const auto& t : track->Trains) {
                out << QStringLiteral(" TRAIN Time=%1|%2 %3|%4 %5|%6 %7|%8 %9")
                           .arg(t->Time, t->Type, t->No, t->Type2, t->No2, t->Type3, t->No3, t->Type4,
                                t->No4);
                out << QStringLiteral("  Name=%1|Anno=%2|AnnoRaw=%3|Dest=%4|Via=%5|LH=%6")
                           .arg(t->Name, t->Anno, t->AnnoRawData, t->Dest, t->DestVia.join(u'#'), t->LH);
                out << QStringLiteral("  GridRow=%1|Begin=%2|Align=%3|Second=%4|ThirdFourth=%5|TypeIndex=%6")
                           .arg(t->GridRow)
                           .arg(t->TrainBeginIndex)
                           .arg(t->TrainAlignment)
                           .arg(B(t->SecondDestination), B(t->ThirdFourthDestination))
                           .arg(t->TrainTypeIndex);
                out << QStringLiteral("  Sizes=%1/%2/%3/%4")
                           .arg(D(t->SizeWagonLongWidth), D(t->SizeWagonShortWidth), D(t->TrainSplitterShort),
                                D(t->TrainSplitterLong));
                for (const auto& w : t->Waggons) {
                    out << QStringLiteral(
                               "  ITEM IsWaggon=%1|Type=%2|No=%3|Length=%4|Symbols=%5|Regio=%6|Diff=%7")
                               .arg(B(w->IsWaggon), w->Type.text(), w->No.text())
                               .arg(w->Length)
                               .arg(w->Symbols.text(), w->SymbolsRegio(), w->DiffDest());
                    // Shows both widths, though the length class sets just one, so a value stored
                    // in the wrong one is noticed.
                    out << QStringLiteral("   Row=%1|Col=%2|Align=%3|WidthIndex=%4|Widths=%5/%6|Image=%7")
                               .arg(w->GridRow)
                               .arg(w->GridCol)
                               .arg(w->WaggonAlign)
                               .arg(w->DiffWidthIndex)
                               .arg(D(w->SizeWagonLongWidth), D(w->SizeWagonShortWidth), w->ImageFile());
                    out << QStringLiteral("   Limit=%1|%2|%3|%4|%5")
                               .arg(w->TrainLimit().From, w->TrainLimit().AndOr, w->TrainLimit().To,
                                    w->TrainLimit().Placeholder, B(w->TrainLimit().UseLimitation));
                }
            }
        }
    }
    if (const TVLShowCase* h = Station().OrderHeader.get()) {
        out << QStringLiteral("HEADER %1|%2|%3|%4|%5|%6|%7")
                   .arg(h->StationName, h->StationShortName, h->OrderOccasion, h->PartNumber, h->OrderKind,
                        h->OrderRangeFrom, h->OrderRangeTo);
        out << QStringLiteral(" %1|%2|%3|%4|%5|%6|%7")
                   .arg(h->Specimens)
                   .arg(h->ShowCaseCount)
                   .arg(D(h->PaperFormat_Height), D(h->PaperFormat_Width), D(h->VisiblePaperFormat_Height),
                        D(h->VisiblePaperFormat_Width), B(h->ExtraOrder));
        for (const auto& r : h->Rows) {
            out << QStringLiteral(" ROW %1|%2|%3|%4|%5|%6|%7|%8|%9")
                       .arg(r->Gleis, D(r->PaperFormat_Height), D(r->PaperFormat_Width),
                            D(r->ShownPaperFormat_Height), D(r->ShownPaperFormat_Width))
                       .arg(r->ShowCaseType)
                       .arg(r->CountTrackIndicator)
                       .arg(r->Material, B(r->Order));
            // Compares the row's back pointer with the header, since a printed address would
            // differ from read to read.
            out << QStringLiteral("  %1|%2|%3|owner=%4")
                       .arg(B(r->CompleteTrack), r->Language, B(r->Reprint), B(r->Owner == h));
        }
    }
    for (const VLClassVitrineData* v : Station().VitrineList) {
        out << QStringLiteral("VITRINE %1|style=%2|lit=%3|line=%4 %5|section=%6 %7|track=%8")
                   .arg(v->VitrineName)
                   .arg(v->VitrineStyle)
                   .arg(B(v->Illuminated))
                   .arg(v->PositionLineWidth)
                   .arg(v->PositionLineColor)
                   .arg(v->SectionLetter)
                   .arg(v->SectionPercentage)
                   .arg(v->Track);
        out << QStringLiteral(" print=%1x%2|paper=%3x%4|lang=%5|aux=%6|max=%7")
                   .arg(v->PrintHeight)
                   .arg(v->PrintWidth)
                   .arg(v->PaperHeight)
                   .arg(v->PaperWidth)
                   .arg(v->Language, v->AUX)
                   .arg(v->MaxTrainCountPerPage);
    }
    return out;
}

// The constructor reports through ok whether it could prepare the target folder. If not, Save is
// not called and *error stays as it was. Without Save, the file on disk would not change.
bool TransferTest::SaveFile(const QString& fileName, QString* error) {
    bool ok = false;
    TVLXML_Data data(ok, fileName, QFileInfo(fileName).absolutePath() + u'/', Station(), TVLXML_Data::Write);
    return ok && data.Save(error);
}

// The whole read happens in the constructor, so ok already holds the outcome when it returns.
// libraryInUse has to be set before the call and is empty otherwise.
bool TransferTest::OpenFile(const QString& fileName) {
    bool ok = false;
    TVLXML_Data data(ok, fileName, QFileInfo(fileName).absolutePath() + u'/', Station(), TVLXML_Data::Read,
                     libraryInUse);
    return ok;
}

} // namespace kvxtest
