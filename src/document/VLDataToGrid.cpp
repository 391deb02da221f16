#include "document/VLDataToGrid.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <deque>
#include <exception>
#include <vector>

#include "document/VLMain.h"
#include "document/VLStation.h"
#include "platform/Environment.h"
#include "platform/Exception.h"
#include "platform/PageControl.h"
#include "platform/PictureCache.h"
#include "platform/ShortTextHash.h"
#include "platform/StringGrid.h"
#include "platform/StringGridView.h"
#include "platform/Ui.h"
#include "settings/FormationCodes.h"
#include "settings/LibraryFolders.h"
#include "settings/VLConfigurationData.h"
#include "settings/VLErrorManagement.h"

namespace {

const QString kCrLf = QStringLiteral("\r\n");

// The grid picture of a formation item in the unpacked graphic library.
QString CellImageOf(const TVLWaggon& item) {
    return LibraryFolders::findCellImage(item.IsWaggon, item.ImageFile(), QString());
}

// The cell texts of a station repeat from train to train (the same car
// class and number, pictograms, heads): a small table that forgets on
// collision hands out one shared copy of a text just made, so that a large
// document's grids hold a repeated text once instead of once per item. A
// text kept here is cut to its size: the appends that built it leave room
// for as much again. GUI thread only, like the grids.
QString SharedCellText(QString text) {
    struct Slot {
        size_t hash = 0;
        QString text;
    };
    static std::array<Slot, 2048> table;
    const size_t hash = kvx::ShortTextHash(text);
    Slot& slot = table[hash % table.size()];
    if (slot.hash == hash && slot.text == text)
        return slot.text;
    text.squeeze();
    slot.hash = hash;
    slot.text = text;
    return text;
}

// The text without what Trim drops, as a view of it.
QStringView TrimmedView(QStringView text) {
    qsizetype first = 0;
    qsizetype last = text.size();
    while (first < last && text.at(first).unicode() <= 0x20)
        ++first;
    while (last > first && text.at(last - 1).unicode() <= 0x20)
        --last;
    return text.sliced(first, last - first);
}

// A word of the model inside cell HTML: "<" and "&" would start mark-up;
// written straight onto the end of a cell text.
void AppendEscaped(QString& out, QStringView text) {
    qsizetype from = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c != u'&' && c != u'<')
            continue;
        out += text.sliced(from, i - from);
        out += c == u'&' ? QLatin1String("&amp;") : QLatin1String("&lt;");
        from = i + 1;
    }
    out += text.sliced(from);
}

QColor SettingsColour(WinColor VLConfigurationData::*member) {
    if (VLConfigurationData* settings = VLConfigurationData::Instance())
        return Colours::ToQColor(settings->*member);
    return {};
}

// The class of a car as the grid draws it.
const CarClassCode* GridClassOf(const QString& type) {
    return FormationCodes::CarClassOf(type, ClassReading::Grid);
}

// The class whose colour side a car has, as the side choice and the mirror
// read it ("3" or "3. Kl"); class "i" has none of them.
const CarClassCode* MixedClassOf(const QString& type) {
    return FormationCodes::CarClassOf(type, ClassReading::GridSides);
}

// Plain background of a one-coloured class; a Type of no class is grey, as
// class "a".
QColor ClassColour(const CarClassCode* cls) {
    return SettingsColour(cls && cls->GridBackground ? cls->GridBackground : &VLConfigurationData::CMYK_GREY);
}

// Whether the item code is a head of the kind, facing left or right.
bool IsHead(const HeadCode* head, HeadKind kind, bool facesLeft) {
    return head && head->Kind == kind && head->FacesLeft == facesLeft;
}

// Whether the text holds one of the characters.
bool ContainsAny(const QString& text, const QString& characters) {
    return std::any_of(characters.begin(), characters.end(), [&](QChar c) { return text.contains(c); });
}

// The six opening font tags of the cell texts.
QString MakeTag(const char* face, const char* size, bool white, bool bold, bool boldInside) {
    QString tag = bold ? QStringLiteral("<b>") : QString();
    tag += QStringLiteral("<font face=\"") + QLatin1String(face) + QStringLiteral("\" size=\"") +
           QLatin1String(size) + QStringLiteral("\" ");
    if (white)
        tag += QStringLiteral("bgcolor=\"#FFFFFF\"");
    tag += boldInside ? QStringLiteral("><b>") : QStringLiteral(">");
    return tag;
}

// The tags made once: every cell text begins with one or more of them.
const QString& Tag(const char* face, const char* size, bool white, bool bold = false,
                   bool boldInside = false) {
    struct Made {
        const char* face;
        const char* size;
        int flags;
        QString tag;
    };
    // A deque: a tag handed out stays where it is while others are added.
    static std::deque<Made> made;
    const int flags = (white ? 1 : 0) | (bold ? 2 : 0) | (boldInside ? 4 : 0);
    for (const Made& m : made) {
        if (m.flags == flags && std::strcmp(m.face, face) == 0 && std::strcmp(m.size, size) == 0)
            return m.tag;
    }
    made.push_back({face, size, flags, MakeTag(face, size, white, bold, boldInside)});
    return made.back().tag;
}

} // namespace

QString TVLDataToGrid::Trim(const QString& text) {
    const QStringView trimmed = TrimmedView(text);
    return trimmed.size() == text.size() ? text : trimmed.toString();
}

// --- renderer and track list ---------------------------------------------------

const std::array<QString, TVLDataToGrid::cbCount>& TVLDataToGrid::ClassBarNames() {
    return FormationCodes::ClassBarNames();
}

TVLDataToGrid::TVLDataToGrid(TVLMain& controller) : controller_(controller), station_(controller.Station()) {
    LoadClassBarPictures();
}

TVLDataToGrid::~TVLDataToGrid() {
    FreeClassBarPictures();
}

void TVLDataToGrid::LoadClassBarPictures() {
    const QString folder = kvx::Environment::ProgramFolder() + QStringLiteral("Graphics/");
    bool complete = true;
    for (int i = 0; i < cbCount; ++i) {
        ClassBarPictures[i] =
            kvx::PictureCache::Load(folder + ClassBarNames()[i] + QStringLiteral("_100x50px.bmp"));
        if (ClassBarPictures[i].isNull())
            complete = false;
    }
    if (!complete) {
        FreeClassBarPictures();
        kvx::ui().Error(QStringLiteral("Fehler beim Laden der Waggon-Bitmaps !"));
    }
}

void TVLDataToGrid::FreeClassBarPictures() {
    for (QImage& picture : ClassBarPictures)
        picture = QImage();
}

int TVLDataToGrid::EffectiveRowHeight() const {
    return std::max(RowHeight, kMinRowHeight);
}

// --- pages and rows -----------------------------------------------------------------

bool TVLDataToGrid::BuildPages(kvx::PageControl* pageControl, int mode) {
    if (!station_.Tracks || !pageControl)
        return false;
    try {
        kvx::StringGrid* lastGrid = nullptr;
        for (const auto& track : *station_.Tracks) {
            if (mode == 1 &&
                track->No.trimmed().compare(QStringLiteral("ohne Gleisnummer"), Qt::CaseInsensitive) == 0)
                CreateOrderHeader(track->Row1);
            kvx::StringGrid* grid = CreatePage(pageControl, track->No);
            track->Grid = grid;
            if (!grid)
                continue;
            lastGrid = grid;
            grid->BeginUpdate();
            WriteHeaderRow(0, grid, track->Row1);
            grid->AddRow();
            grid->SetColWidth(0, 30);
            WriteSectionLetters(track.get());
            WriteTrains(track.get());
            grid->EndUpdate();
        }
        CreatePage(pageControl, kOrderPage);
        if (lastGrid)
            lastGrid->SelectRange(0, 0, 0, 0);
        return true;
    } catch (const std::exception& e) {
        VL_LOG_EXCEPTION(this, "Code\\ClassDataToGrid", "TVLDataToGrid::BuildPages", &e);
        return false;
    }
}

kvx::StringGrid* TVLDataToGrid::CreatePage(kvx::PageControl* pageControl, const QString& name) {
    try {
        if (!pageControl)
            return nullptr;
        kvx::StringGridView* view = pageControl->AddPage(name);
        // New track pages stand before the order page, which stands before
        // the train store.
        for (const QString& last : {kOrderPage, kTrainStore}) {
            const int index = pageControl->IndexOfCaption(last);
            if (index >= 0)
                pageControl->MovePage(index, pageControl->PageCount() - 1);
        }
        if (name == kTrainStore) {
            const int index = pageControl->IndexOfCaption(kTrainStore);
            pageControl->SetTabColors(index, QColor(Qt::red), QColor(Qt::red));
        }
        kvx::StringGrid* grid = view->Grid();
        view->SetLargeTextHints(true);
        view->SetUserSizing(true, true);
        view->SetRowSelect(true);
        grid->SetRowCount(0);
        grid->SetColCount(100);
        grid->SetFixedCols(1);
        grid->SetFixedRows(0);
        if (controller_.MainWindow.BindGridEvents)
            controller_.MainWindow.BindGridEvents(view);
        view->raise();
        if (name == kOrderPage) {
            BuildOrderSheet(grid);
            FillOrderSheet(grid);
            view->hide();
        }
        return grid;
    } catch (const std::exception& e) {
        VL_LOG_EXCEPTION(this, "Code\\ClassDataToGrid", "TVLDataToGrid::CreatePage", &e);
        return nullptr;
    }
}

namespace {

// The cells of a header row, from column 0: a field with text takes its
// cell and an empty one behind it, an empty field one empty cell.
QStringList HeaderCells(const QString& text) {
    QStringList cells;
    QString field;
    for (QChar c : text) {
        if (c != u';') {
            field += c;
            continue;
        }
        if (!field.trimmed().isEmpty()) {
            cells << field;
            field.clear();
        }
        cells << QString();
    }
    return cells;
}

} // namespace

bool TVLDataToGrid::WriteHeaderRow(int row, kvx::StringGrid* grid, const QString& text) {
    try {
        if (!grid)
            return false;
        const QStringList cells = HeaderCells(text);
        for (int col = 0; col < cells.size(); ++col)
            grid->SetCell(col, row, cells.at(col));
        return true;
    } catch (const std::exception& e) {
        VL_LOG_EXCEPTION(this, "Code\\ClassDataToGrid", "TVLDataToGrid::WriteHeaderRow", &e);
        return false;
    }
}

bool TVLDataToGrid::ShowHeaderRow(kvx::StringGrid* grid, const QString& text) {
    if (!grid || grid->RowCount() < 1)
        return false;
    const QStringList cells = HeaderCells(text);
    bool changed = false;
    for (int col = 0; col < grid->ColCount(); ++col) {
        const QString wanted = cells.value(col);
        if (grid->Cell(col, 0) != wanted) {
            grid->SetCell(col, 0, wanted);
            changed = true;
        }
    }
    return changed;
}

bool TVLDataToGrid::WriteSectionLetters(TVLTrack* track) {
    try {
        if (!track || !track->Grid)
            return false;
        const QString& reference = track->Reference;
        for (qsizetype i = 0; i < reference.size(); ++i) {
            if (reference.at(i) != u' ')
                track->Grid->SetCell(int(i) + 7, 1, QString(reference.at(i)));
        }
        return true;
    } catch (const std::exception& e) {
        VL_LOG_EXCEPTION(this, "Code\\ClassDataToGrid", "TVLDataToGrid::WriteSectionLetters", &e);
        return false;
    }
}

void TVLDataToGrid::StyleHeaderRows(kvx::StringGrid* grid) {
    const QColor grey = SettingsColour(&VLConfigurationData::CMYK_GREY);
    grid->SetColor(1, 0, grey);
    grid->SetColor(1, 1, grey);
    for (int col = 0; col < 50; ++col) {
        grid->SetColor(col, 1, grey);
        grid->SetFontSize(col, 1, 11);
        grid->SetFontBold(col, 1, true);
    }
}

bool TVLDataToGrid::HeaderRowsStyled(const kvx::StringGrid* grid) const {
    return grid && grid->RowCount() > 1 &&
           grid->Style(1, 1).background == SettingsColour(&VLConfigurationData::CMYK_GREY);
}

bool TVLDataToGrid::WriteTrains(TVLTrack* track) {
    try {
        if (!track || !track->Grid)
            return false;
        kvx::StringGrid* grid = track->Grid;
        grid->BeginUpdate();
        if (grid->RowCount() > 2)
            grid->RemoveRows(2, grid->RowCount() - 2);
        // Train i stands in row 2 + i whatever rows the grid had.
        while (grid->RowCount() < 2)
            grid->AddRow();
        const QColor grey = SettingsColour(&VLConfigurationData::CMYK_GREY);
        const int rowHeight = EffectiveRowHeight();
        if (!track->Trains.empty()) {
            // The section-letter row and the column widths of a track with trains.
            StyleHeaderRows(grid);
            for (int col = 0; col < 50; ++col)
                grid->SetColWidth(col, 50);
        }
        // The trains' rows at once, instead of one insertion per train.
        grid->InsertRows(2, int(track->Trains.size()));
        for (std::size_t i = 0; i < track->Trains.size(); ++i) {
            TVLTrain* train = track->Trains[i].get();
            const int row = int(i) + 2;
            // The row's cells at once: the texts and then every item, which
            // takes at most two columns.
            grid->ReserveCells(row, std::max(7, train->TrainBeginIndex + 2 * int(train->Waggons.size())));
            train->GridRow = row;
            grid->SetObject(0, row, train);
            if (!train->RawKey.isEmpty() && train->RawKey != QStringLiteral("0")) {
                // The raw key shows once, right after the import.
                grid->SetCell(0, row, train->RawKey);
                train->RawKey.clear();
            }
            grid->SetRowHeight(row, rowHeight);
            grid->SetCell(1, row, CellHtml(ckTime, true, false, {train->Time}));
            grid->SetColor(1, row, grey);
            grid->SetCell(2, row,
                          CellHtml(ckTrainNumbers, true, false,
                                   {train->Type, train->No, train->Type2, train->No2, train->Type3,
                                    train->No3, train->Type4, train->No4}));
            grid->SetColWidth(2, 65);
            grid->SetCell(3, row, CellHtml(ckNameRemarks, true, false, {train->Name, train->Anno}));
            grid->MergeCells(3, row, 2, 1);
            QString via;
            for (const QString& line : train->DestVia)
                via += line + kCrLf;
            grid->SetCell(5, row, CellHtml(ckDestination, true, false, {train->Dest, via}));
            grid->MergeCells(5, row, 2, 1);
            WriteFormation(row, train, grid);
            // Heads take one column, not the two reserved for each item.
            grid->FitCells(row);
        }
        grid->EndUpdate();
        return true;
    } catch (const std::exception& e) {
        VL_LOG_EXCEPTION(this, "Code\\ClassDataToGrid", "TVLDataToGrid::WriteTrains", &e);
        if (track && track->Grid)
            track->Grid->EndUpdate();
        return false;
    }
}

// --- formation cells -------------------------------------------------------------------

namespace {

bool SameText(const QString& a, const QString& b) {
    return a.size() == b.size() && (a.constData() == b.constData() ||
                                    std::memcmp(a.constData(), b.constData(), size_t(a.size()) * 2) == 0);
}

// The cell text of a car: its limitation, destination, pictograms and number
// (CellHtml of ckItem). A station's cars repeat from train to train: the
// text made for the last car of the same values is handed out again, without
// making the list of texts. GUI thread only, like the grids.
QString CarCellHtml(const TVLWaggon& item, bool white) {
    struct Memo {
        size_t hash = 0;
        bool used = false;
        bool white = false;
        QString limitation, diffDest, symbols, symbolsRegio, no, html;
    };
    static std::array<Memo, 1024> memo;
    const QString limitation = TVLDataToGrid::LimitationText(item);
    size_t hash = white ? 1 : 0;
    for (const QString* text :
         {&limitation, &item.DiffDest(), &item.Symbols.text(), &item.SymbolsRegio(), &item.No.text()})
        hash = kvx::ShortTextHash(*text, hash * 31 + size_t(text->size()));
    Memo* slots = &memo[(hash % memo.size()) & ~size_t(1)];
    for (int way = 0; way < 2; ++way) {
        const Memo& m = slots[way];
        if (m.used && m.hash == hash && m.white == white && SameText(m.limitation, limitation) &&
            SameText(m.diffDest, item.DiffDest()) && SameText(m.symbols, item.Symbols) &&
            SameText(m.symbolsRegio, item.SymbolsRegio()) && SameText(m.no, item.No))
            return m.html;
    }
    const QString html =
        TVLDataToGrid::CellHtml(TVLDataToGrid::ckItem, true, white,
                                {limitation, item.DiffDest(), item.Symbols + item.SymbolsRegio(), item.No});
    slots[1] = std::move(slots[0]);
    slots[0] = {hash,    true, white, limitation, item.DiffDest(), item.Symbols, item.SymbolsRegio(),
                item.No, html};
    return html;
}

// The cell text of a head or arrow: a station has a handful of codes, whose
// texts are kept once made. GUI thread only, like the grids.
QString HeadCellHtml(const QString& type) {
    struct Made {
        QString type, html;
    };
    static std::vector<Made> made;
    for (const Made& m : made) {
        if (SameText(m.type, type))
            return m.html;
    }
    QString html = TVLDataToGrid::CellHtml(TVLDataToGrid::ckItem, false, false, {type});
    if (made.size() < 32)
        made.push_back({type, html});
    return html;
}

} // namespace

QString TVLDataToGrid::LimitationText(const TVLWaggon& item) {
    if (!item.TrainLimit().UseLimitation)
        return {};
    const QString from = item.getFromWeekdayName();
    if (from == QStringLiteral("0"))
        return {};
    QString text = from.left(2) + u' ';
    const QString to = item.getToWeekdayName();
    if (to != QStringLiteral("0"))
        text += item.TrainLimit().AndOr + u' ' + to.left(2);
    return text;
}

bool TVLDataToGrid::WriteFormation(int row, TVLTrain* train, kvx::StringGrid* grid) {
    try {
        if (!train || !grid)
            return false;
        int shift = 0;
        bool afterLeftIce3Head = false;
        bool afterLeftRegioHead = false;
        const int rowHeight = EffectiveRowHeight();
        const int count = int(train->Waggons.size());
        if (count > 0)
            grid->SetRowHeight(row, rowHeight);
        for (int i = 0; i < count; ++i) {
            TVLWaggon* item = train->Waggons[i].get();
            const int col = train->TrainBeginIndex + i + shift;
            item->GridRow = row;
            item->GridCol = col;
            if (item->IsWaggon) {
                if (item->ImageFile().isEmpty()) {
                    const CarClassCode* cls = GridClassOf(item->Type);
                    if (cls && cls->TwoColoured) {
                        grid->SetHatch(col, row, true);
                        if (item->WaggonAlign == 0)
                            WriteMixedClassCar(grid, train, i, item);
                        else
                            PaintSide(grid, *item, cls);
                    } else {
                        grid->SetColor(col, row, ClassColour(cls));
                    }
                }
                if (!item->ImageFile().isEmpty())
                    grid->SetCell(col, row,
                                  QStringLiteral("<body background=\"file://") + CellImageOf(*item) +
                                      QStringLiteral("\">\n") + CarCellHtml(*item, true));
                else
                    grid->SetCell(col, row, CarCellHtml(*item, false));
            } else {
                if (!item->ImageFile().isEmpty()) {
                    // A picture that cannot be read leaves the cell without
                    // one; the rest of the train is drawn all the same.
                    grid->SetPictureFile(col, row, CellImageOf(*item), true, true, 0, Qt::AlignCenter);
                }
                grid->SetCell(col, row, HeadCellHtml(item->Type));
            }
            grid->SetColWidth(col, 50);
            item->Length = 1;
            if (item->IsWaggon) {
                if (afterLeftIce3Head) {
                    afterLeftIce3Head = false;
                } else if (i < count - 1) {
                    const HeadCode* next = FormationCodes::FindHeadCode(train->Waggons[i + 1]->Type);
                    if (!IsHead(next, HeadKind::Ice3Head, false)) {
                        item->Length = 2;
                        if (IsHead(next, HeadKind::RegioHead, false) || afterLeftRegioHead)
                            item->DiffWidthIndex = 1;
                        grid->MergeCells(col, row, 2, 1);
                        ++shift;
                        afterLeftRegioHead = false;
                    }
                } else {
                    item->Length = 2;
                    if (afterLeftRegioHead)
                        item->DiffWidthIndex = 1;
                    grid->MergeCells(col, row, 2, 1);
                    ++shift;
                }
            } else {
                const HeadCode* head = FormationCodes::FindHeadCode(item->Type);
                if (!head || head->Columns == 2) {
                    item->Length = 2;
                    grid->MergeCells(col, row, 2, 1);
                    ++shift;
                    afterLeftIce3Head = false;
                } else {
                    afterLeftIce3Head = IsHead(head, HeadKind::Ice3Head, true);
                    afterLeftRegioHead = IsHead(head, HeadKind::RegioHead, true);
                }
            }
        }
        return true;
    } catch (const std::exception& e) {
        VL_LOG_EXCEPTION(this, "Code\\ClassDataToGrid", "TVLDataToGrid::WriteFormation", &e);
        return false;
    }
}

void TVLDataToGrid::WriteMixedClassCar(kvx::StringGrid* grid, TVLTrain* train, int index, TVLWaggon* item) {
    if (!train || !item)
        return;
    const CarClassCode* mixed = MixedClassOf(item->Type);
    item->WaggonAlign = 1;
    const int count = int(train->Waggons.size());
    const bool byNext =
        mixed && index < count - 1 && ContainsAny(train->Waggons[index + 1]->Type, mixed->TurnedByNext);
    const bool byPrevious =
        mixed && index > 0 && ContainsAny(train->Waggons[index - 1]->Type, mixed->TurnedByPrevious);
    bool second = false;
    if (count > 1) {
        if (index == 0)
            second = byNext;
        else if (index == count - 1)
            second = byPrevious;
        else
            second = byNext || byPrevious;
    }
    if (second)
        item->WaggonAlign = 2;
    if (grid)
        PaintSide(grid, *item, GridClassOf(item->Type));
}

void TVLDataToGrid::PaintSide(kvx::StringGrid* grid, const TVLWaggon& item, const CarClassCode* cls) {
    // Side 0, not chosen yet, is drawn as side 1; a one-coloured class has
    // no sides.
    const GridSide look = cls ? cls->GridSides[item.WaggonAlign == 2 ? 1 : 0] : GridSide();
    const int bar = int(look.Bar);
    const int col = item.GridCol;
    const int row = item.GridRow;
    grid->SetColor(col, row, look.Background ? SettingsColour(look.Background) : QColor());
    if (bar < 0 || ClassBarPictures[bar].isNull()) {
        grid->RemovePicture(col, row);
        return;
    }
    kvx::CellPicture picture;
    picture.image = ClassBarPictures[bar];
    picture.transparent = true;
    picture.stretch = true;
    picture.margin = look.BarMargin;
    picture.alignment = Qt::AlignCenter;
    grid->SetPicture(col, row, picture);
}

void TVLDataToGrid::MirrorWaggon(int row, int col, kvx::StringGrid* grid, kvx::PageControl* pageControl) {
    try {
        if (pageControl)
            grid = controller_.ActiveGrid(pageControl);
        if (!grid)
            return;
        // The right half of a long car counts as the car. The grid knows its
        // blocks; comparing the texts of neighbouring cells would take two
        // cars that read alike (no numbers, no pictograms) for one.
        col = grid->BaseCell(col, row).x();
        kvx::PageControl* pages = pageControl ? pageControl : controller_.TrackPageControl();
        if (!pages || pages->ActivePageIndex() < 0 || !station_.Tracks)
            return;
        const QString caption = pages->Caption(pages->ActivePageIndex()).trimmed();
        for (const auto& track : *station_.Tracks) {
            if (track->No.trimmed() != caption)
                continue;
            for (const auto& train : track->Trains) {
                for (const auto& item : train->Waggons) {
                    if (item->GridRow != row || item->GridCol != col)
                        continue;
                    const CarClassCode* mixed = MixedClassOf(item->Type);
                    if (!mixed)
                        continue;
                    item->WaggonAlign = item->WaggonAlign == 1 ? 2 : 1;
                    PaintSide(grid, *item, mixed);
                }
            }
        }
    } catch (const std::exception& e) {
        VL_LOG_EXCEPTION(this, "Code\\ClassDataToGrid", "TVLDataToGrid::MirrorWaggon", &e);
    }
}

// --- cell texts -------------------------------------------------------------------------

namespace {

// The cell texts of a station repeat from train to train (the same cars,
// heads, times, destinations): a table that remembers the text made for the
// last texts given, two for each place, spares making it anew for every
// cell of a large document. GUI thread only, like the grids.
struct CellHtmlMemo {
    size_t hash = 0;
    int kind = -1;
    QStringList texts;
    QString html;
};

CellHtmlMemo* CellHtmlMemoSlots(int kind, const QStringList& texts, size_t& hash) {
    static std::array<CellHtmlMemo, 2048> memo;
    hash = size_t(kind);
    for (const QString& text : texts)
        hash = kvx::ShortTextHash(text, hash * 31 + size_t(text.size()));
    return &memo[(hash % memo.size()) & ~size_t(1)];
}

} // namespace

QString TVLDataToGrid::CellHtml(int kind, bool isCar, bool whiteBackground, const QStringList& texts) {
    // The memo's key: the kind with the two flags.
    const int key = kind * 4 + (isCar ? 2 : 0) + (whiteBackground ? 1 : 0);
    size_t hash = 0;
    CellHtmlMemo* slots = CellHtmlMemoSlots(key, texts, hash);
    for (int way = 0; way < 2; ++way) {
        if (slots[way].hash == hash && slots[way].kind == key && slots[way].texts == texts)
            return slots[way].html;
    }
    QString html = MakeCellHtml(kind, isCar, whiteBackground, texts);
    slots[1] = std::move(slots[0]);
    slots[0].hash = hash;
    slots[0].kind = key;
    slots[0].texts = texts;
    slots[0].html = html;
    return html;
}

QString TVLDataToGrid::MakeCellHtml(int kind, bool isCar, bool whiteBackground, const QStringList& texts) {
    try {
        const bool w = whiteBackground;
        const QLatin1String end("</font>");
        const QLatin1String endBold("</font></b>");
        const QLatin1String space("&nbsp;");
        // Every part is written straight onto the text, which has room for
        // a cell's lines from the start.
        QString out;
        out.reserve(320);
        const auto text = [&texts](int index) {
            return index < texts.size() ? QStringView(texts.at(index)) : QStringView();
        };
        const auto lineEnd = [&out, end] {
            out += end;
            out += kCrLf;
        };
        switch (kind) {
        case ckDestination: {
            const QStringView dest = text(0);
            const QStringView via = text(1);
            const QString& arial8 = Tag("Arial", "8pt", w);
            const QString& bold8 = Tag("Arial", "8pt", w, true);
            const qsizetype p = dest.indexOf(u' ') + 1; // from 1; 0 when none
            if (p != 0 && p < dest.size()) {
                out += arial8;
                AppendEscaped(out, TrimmedView(via));
                lineEnd();
                out += bold8;
                AppendEscaped(out, dest.first(p - 1));
                out += endBold;
                out += kCrLf;
                out += bold8;
                AppendEscaped(out, dest.sliced(p));
                out += endBold;
                out += kCrLf;
            } else if (!TrimmedView(dest).isEmpty()) {
                out += arial8;
                AppendEscaped(out, TrimmedView(via));
                lineEnd();
                out += bold8;
                AppendEscaped(out, TrimmedView(dest));
                out += endBold;
                out += kCrLf;
            } else {
                // The via stations in pairs: odd lines joined to the next by a blank.
                out += arial8;
                qsizetype start = 0;
                int index = 0;
                while (start < via.size()) {
                    const qsizetype crlf = via.indexOf(kCrLf, start);
                    const bool hasBreak = crlf >= 0;
                    AppendEscaped(out, via.sliced(start, (hasBreak ? crlf : via.size()) - start));
                    if (index % 2 == 0)
                        out += u' ';
                    else if (hasBreak)
                        out += kCrLf;
                    ++index;
                    start = hasBreak ? crlf + 2 : via.size();
                }
                lineEnd();
            }
            break;
        }
        case ckItem:
            if (isCar) {
                const QString& arial7 = Tag("Arial", "7pt", w);
                out += arial7;
                AppendEscaped(out, TrimmedView(text(1)));
                out += end;
                out += space;
                out += arial7;
                AppendEscaped(out, text(0));
                lineEnd();
                out += Tag("ZR", "7pt", w);
                AppendEscaped(out, TrimmedView(text(2)));
                lineEnd();
                out += arial7;
                AppendEscaped(out, TrimmedView(text(3)));
                lineEnd();
            } else {
                // Head and arrow codes are written as stored: the left arrow
                // is kept as "&lt;".
                out += Tag("ZR", "15pt", w);
                out += TrimmedView(text(0));
                lineEnd();
            }
            break;
        case ckTrainNumbers: {
            const QString& arial8 = Tag("Arial", "8pt", w);
            out += Tag("Arial", "8pt", w, false, true);
            AppendEscaped(out, TrimmedView(text(0)));
            out += QLatin1String("</b>&nbsp;");
            AppendEscaped(out, TrimmedView(text(1)));
            lineEnd();
            for (int part = 1; part < 4; ++part) {
                out += arial8;
                AppendEscaped(out, TrimmedView(text(2 * part)));
                out += space;
                AppendEscaped(out, TrimmedView(text(2 * part + 1)));
                lineEnd();
            }
            break;
        }
        case ckTime:
            out += Tag("Arial", "10pt", w);
            AppendEscaped(out, TrimmedView(text(0)));
            lineEnd();
            break;
        case ckNameRemarks: {
            const QString& arial8 = Tag("Arial", "8pt", w);
            out += arial8;
            AppendEscaped(out, TrimmedView(text(0)));
            lineEnd();
            // One line per line of the remarks, each with its own break.
            QString remarks;
            AppendEscaped(remarks, TrimmedView(text(1)));
            remarks += u'\n';
            qsizetype start = 0;
            while (start < remarks.size()) {
                const qsizetype next = remarks.indexOf(u'\n', start) + 1;
                out += arial8;
                out += QStringView(remarks).sliced(start, next - start);
                lineEnd();
                start = next;
            }
            break;
        }
        default:
            return {};
        }
        return SharedCellText(std::move(out));
    } catch (const std::exception& e) {
        VL_LOG_EXCEPTION(nullptr, "Code\\ClassDataToGrid", "TVLDataToGrid::CellHtml", &e);
        return {};
    }
}
