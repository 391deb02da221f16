// The pictograms of a car symbol: the letters of the pictogram font in the
// numbered slots of a car, their white boxes, the marks over "C" and "f",
// and the two texts of the running-day limitation (slots 16 and 17).

#include <array>

#include "document/VLWaggon.h"
#include "platform/report/ReportUnits.h"
#include "poster/VLGraphicContainer.h"
#include "settings/VLConfigurationData.h"
#include "settings/VLErrorManagement.h"

namespace {

VLConfigurationData& Settings() {
    return VLConfigurationData::Required();
}

// The four measures of one slot: box top and left, letter top and left.
using Measure = double VLConfigurationData::*;
// Holds pointers to members of the settings, not values. Place reads the value at the moment a
// pictogram is set, so the tables below need no settings object when they are built.
struct SlotMeasures {
    Measure TopShape, LeftShape, TopLabel, LeftLabel;
};

// Pastes the setting names of one slot in the member order of SlotMeasures. KVX_SLOT(3, SHORT)
// gives ICON_TOP_POS3_SHORT_SHAPE and ICON_LEFT_POS3_SHORT_SHAPE, then the same two ending in
// _LABEL. A setting that is renamed therefore stops the build here.
#define KVX_SLOT(n, V)                                                                                       \
    SlotMeasures {                                                                                           \
        &VLConfigurationData::ICON_TOP_POS##n##_##V##_SHAPE,                                                 \
            &VLConfigurationData::ICON_LEFT_POS##n##_##V##_SHAPE,                                            \
            &VLConfigurationData::ICON_TOP_POS##n##_##V##_LABEL,                                             \
            &VLConfigurationData::ICON_LEFT_POS##n##_##V##_LABEL                                             \
    }
// D is the deck and stands before the edge, so KVX_REGIO(TOP, 1, LONG) starts with
// ICON_REGIO_TOP_TOP_POS1_LONG_SHAPE: upper deck, top edge.
#define KVX_REGIO(D, n, V)                                                                                   \
    SlotMeasures {                                                                                           \
        &VLConfigurationData::ICON_REGIO_##D##_TOP_POS##n##_##V##_SHAPE,                                     \
            &VLConfigurationData::ICON_REGIO_##D##_LEFT_POS##n##_##V##_SHAPE,                                \
            &VLConfigurationData::ICON_REGIO_##D##_TOP_POS##n##_##V##_LABEL,                                 \
            &VLConfigurationData::ICON_REGIO_##D##_LEFT_POS##n##_##V##_LABEL                                 \
    }

// Six places serve four slots, because a short car with a car number uses the places two further
// on: slot 1 takes index 2 (POS3) and slot 4 takes index 5 (POS6). Without a number, indexes 0 to
// 3 are used.
const std::array<SlotMeasures, 6> kShort = {KVX_SLOT(1, SHORT), KVX_SLOT(2, SHORT), KVX_SLOT(3, SHORT),
                                            KVX_SLOT(4, SHORT), KVX_SLOT(5, SHORT), KVX_SLOT(6, SHORT)};
// For cars whose Length is not 1 and whose DiffWidthIndex is 1. With a car number, only indexes 2
// and 3 are read.
const std::array<SlotMeasures, 4> kShort18 = {KVX_SLOT(1, SHORT18), KVX_SLOT(2, SHORT18),
                                              KVX_SLOT(3, SHORT18), KVX_SLOT(4, SHORT18)};
// For the remaining long cars, where a car number does not change the place.
const std::array<SlotMeasures, 4> kLong = {KVX_SLOT(1, LONG), KVX_SLOT(2, LONG), KVX_SLOT(3, LONG),
                                           KVX_SLOT(4, LONG)};
// [deck: 0 upper, 1 lower][variant: 0 SHORT, 1 SHORT18, 2 LONG][slot - 1]
const std::array<std::array<std::array<SlotMeasures, 4>, 3>, 2> kRegio = {{
    {{{KVX_REGIO(TOP, 1, SHORT), KVX_REGIO(TOP, 2, SHORT), KVX_REGIO(TOP, 3, SHORT),
       KVX_REGIO(TOP, 4, SHORT)},
      {KVX_REGIO(TOP, 1, SHORT18), KVX_REGIO(TOP, 2, SHORT18), KVX_REGIO(TOP, 3, SHORT18),
       KVX_REGIO(TOP, 4, SHORT18)},
      {KVX_REGIO(TOP, 1, LONG), KVX_REGIO(TOP, 2, LONG), KVX_REGIO(TOP, 3, LONG), KVX_REGIO(TOP, 4, LONG)}}},
    {{{KVX_REGIO(BOTTOM, 1, SHORT), KVX_REGIO(BOTTOM, 2, SHORT), KVX_REGIO(BOTTOM, 3, SHORT),
       KVX_REGIO(BOTTOM, 4, SHORT)},
      {KVX_REGIO(BOTTOM, 1, SHORT18), KVX_REGIO(BOTTOM, 2, SHORT18), KVX_REGIO(BOTTOM, 3, SHORT18),
       KVX_REGIO(BOTTOM, 4, SHORT18)},
      {KVX_REGIO(BOTTOM, 1, LONG), KVX_REGIO(BOTTOM, 2, LONG), KVX_REGIO(BOTTOM, 3, LONG),
       KVX_REGIO(BOTTOM, 4, LONG)}}},
}};
#undef KVX_SLOT
#undef KVX_REGIO

// Letters drawn without a white box, small.
bool IsPlain(const QString& text, int slot) {
    static const QStringList plain = {QStringLiteral("Q"), QStringLiteral("S"), QStringLiteral("R"),
                                      QStringLiteral("I"), QStringLiteral("O"), QStringLiteral("P"),
                                      QStringLiteral("G"), QStringLiteral("H"), QStringLiteral("J")};
    // Slots 16 and 17 count as plain whatever their text, so neither gets a box.
    return plain.contains(text) || slot == 16 || slot == 17 || text == QLatin1String("Z");
}

// The label is required. The box may be null, which is the case for plain letters.
void Place(const SlotMeasures& m, kvx::ReportShape* box, kvx::ReportLabel* label) {
    const VLConfigurationData& s = Settings();
    if (box) {
        box->SetTop(s.*m.TopShape);
        box->SetLeft(s.*m.LeftShape);
    }
    label->SetTop(s.*m.TopLabel);
    label->SetLeft(s.*m.LeftLabel);
}

// The white box (boxed letters only) and the letter of a pictogram.
void MakePictogram(const QString& text, int slot, std::shared_ptr<kvx::ReportShape>& box,
                   std::shared_ptr<kvx::ReportLabel>& label) {
    const VLConfigurationData& s = Settings();
    // For a plain letter the box pointer is left untouched, so it stays null as the callers pass
    // it in, and they test it before adding or placing a box.
    const bool plain = IsPlain(text, slot);
    if (!plain) {
        box = posteritems::Shape(Colours::FromRgb(255, 255, 255));
        box->SetWidth(s.ICON_WIDTH);
        box->SetHeight(s.ICON_HEIGHT);
    }
    // 6 is the size of a plain letter and 13 that of a boxed one. Slots 16 and 17 get a size from
    // the settings afterwards.
    label = posteritems::Label(QStringLiteral("ZR"), plain ? 6 : 13, s.CMYK_BLACK, true, text);
    label->SetAutoStretch(true);
}

// A mark of "C" or "f": 15 x 15 pixels of a 96-dpi screen, in red.
std::shared_ptr<kvx::ReportLabel> MarkLabel(const QString& letter) {
    // Every letter other than "C" gets the "_" mark, so both callers turn away all letters but "C"
    // and "f" before they come here.
    auto mark = posteritems::Label(QStringLiteral("ZR"), 13, Settings().CMYK_TRAFFICRED, false,
                                   letter == QLatin1String("C") ? QStringLiteral("~") : QStringLiteral("_"));
    // The size set below has to hold, so the label must not stretch to its text.
    mark->SetAutoStretch(false);
    mark->SetWordWrap(true);
    mark->SetWidth(kvx::units::ScreenPixelsToMm(15));
    mark->SetHeight(kvx::units::ScreenPixelsToMm(15));
    return mark;
}

// The grey box that covers a "C": outlined, over the white box.
std::shared_ptr<kvx::ReportShape> GreyBox(const kvx::ReportShape* whiteBox) {
    const VLConfigurationData& s = Settings();
    auto grey = posteritems::Shape(s.CMYK_GREY);
    grey->SetPenColor(Qt::black);
    // Copies the place of the white box as it is now, so Place must have run before. Without a
    // white box the grey one starts at 0, 0.
    grey->SetBounds(whiteBox ? whiteBox->Left() : 0, whiteBox ? whiteBox->Top() : 0, s.ICON_WIDTH,
                    s.ICON_HEIGHT);
    return grey;
}

// Fixed adjustments of a two-deck mark: box top, box left, mark top, mark left.
struct MarkShift {
    // Millimetres added to a place already set; positive values move down or right, and an entry
    // left as {} moves nothing.
    double BoxTop = 0, BoxLeft = 0, MarkTop = 0, MarkLeft = 0;
};
// [car: 0 short, 1 long width variant 1, 2 other long][slot - 1]
using MarkTable = std::array<std::array<MarkShift, 4>, 3>;

// Example: a "C" in slot 3 on the lower deck of a long car of width variant 1 moves its grey box
// up by 0.01 and right by 0.03, and its mark down by 0.05. Slots 3 and 4 of the short row are
// empty because AddRegioPictograms leaves before placing them.
const MarkTable kLowerC = {{
    {{{0, -0.01, 0, 0}, {-0.02, 0, 0, 0}, {}, {}}},
    {{{0.01, 0, 0.04, 0.04}, {0, 0.01, 0.04, 0.04}, {-0.01, 0.03, 0.05, 0}, {-0.01, 0.02, 0.03, 0.04}}},
    {{{0, 0, 0.04, -0.04}, {0.02, 0.02, 0.04, -0.03}, {0, 0.01, 0.06, 0}, {-0.01, -0.01, 0.04, 0}}},
}};
const MarkTable kUpperC = {{
    {{{}, {}, {}, {}}},
    // Slot 1 moves the box up by 0.03 and back down by 0.02.
    {{{-0.03 + 0.02, 0, 0.02, 0},
      {-0.01, 0.02, 0.04, 0},
      {-0.02, 0.01, 0.02, 0.02},
      {-0.02, 0.02, 0.02, 0.02}}},
    {{{}, {-0.02, -0.01, 0, 0}, {-0.02, 0, 0, 0.04}, {}}},
}};
// The box columns are zero in both tables for "f", since only a "C" has a grey box to move.
const MarkTable kLowerF = {{
    {{{0, 0, 0.01, 0.01}, {0, 0, 0.01, 0.01}, {}, {}}},
    {{{0, 0, 0.02, 0.04}, {0, 0, 0.02, 0.04}, {0, 0, 0.02, 0.04}, {0, 0, 0.02, 0.04}}},
    {{{0, 0, 0.01, -0.01}, {0, 0, 0.02, 0}, {0, 0, 0.01, 0.05}, {0, 0, 0.01, -0.01}}},
}};
const MarkTable kUpperF = {{
    {{{}, {}, {}, {}}},
    {{{0, 0, 0.02, 0.04}, {0, 0, 0.02, 0.04}, {0, 0, 0.02, 0.04}, {0, 0, 0.02, 0.04}}},
    {{{0, 0, 0.02, -0.02}, {0, 0, 0.02, 0}, {0, 0, 0.02, 0.06}, {0, 0, 0.02, -0.02}}},
}};

} // namespace

// Makes the letter, places it by slot, then adds it and its mark to Items. The main colour matters
// only for the text of slot 17. A slot other than 1 to 4, 16 or 17 is added without being given a
// place.
bool TVLGraphicContainer::AddPictograms(const QString& text, int slot, WinColor main) {
    try {
        const VLConfigurationData& s = Settings();
        std::shared_ptr<kvx::ReportShape> box;
        std::shared_ptr<kvx::ReportLabel> label;
        MakePictogram(text, slot, box, label);
        if (slot >= 1 && slot <= 4) {
            // A car number moves the pictograms of short cars and of width variant 1 to later
            // places. On a short car slot 2 goes from index 1 to index 3; on width variant 1 slots
            // 1 to 4 go to indexes 2, 3, 2, 3.
            const bool numbered = !Waggon->No.isEmpty();
            if (Waggon->Length == 1)
                Place(kShort[numbered ? slot + 1 : slot - 1], box.get(), label.get());
            else if (Waggon->DiffWidthIndex == 1)
                // With a car number the slots 1 and 3 share the third place,
                // 2 and 4 the fourth.
                Place(kShort18[numbered ? (slot % 2 == 1 ? 2 : 3) : slot - 1], box.get(), label.get());
            else
                Place(kLong[slot - 1], box.get(), label.get());
        } else if (slot == 16) {
            // The LONG settings apply to slots 16 and 17 whatever the length of the car.
            label->SetTop(s.ICON_TOP_POS16_LONG_LABEL);
            label->SetLeft(s.ICON_LEFT_POS16_LONG_LABEL);
            label->SetFontSize(int(s.ICON_SIZE_POS16_LONG_LABEL));
        } else if (slot == 17) {
            // MakePictogram has switched stretching on. It must be off again here, or the width
            // and height from the settings would not bound the text that wraps inside them.
            label->SetAutoSize(false);
            label->SetAutoStretch(false);
            label->SetTop(s.ICON_TOP_POS17_LONG_LABEL);
            label->SetLeft(s.ICON_LEFT_POS17_LONG_LABEL);
            label->SetFontSize(int(s.ICON_SIZE_POS17_LONG_LABEL));
            label->SetWidth(s.ICON_Width_POS17_LONG_LABEL);
            label->SetHeight(s.ICON_Height_POS17_LONG_LABEL);
            // The label was made in the pictogram font, which would turn the words of the running
            // days into symbols.
            label->SetFontName(QStringLiteral("Arial"));
            label->SetWordWrap(true);
            // Readable on the dark green of a car.
            label->SetFontColor(
                posteritems::Colour(main == 32768 ? Colours::FromRgb(255, 255, 255) : s.CMYK_BLACK));
        }
        // Items is drawn in order, so the box goes in before the letter that stands on it.
        if (box)
            Items.push_back(box);
        Items.push_back(label);
        // Comes last because the mark takes its place from the label and box set above. If it
        // fails, the box and letter already added stay in Items.
        return AddNoSmokingMark(text, slot, Items, label.get(), box.get(), Waggon->Length);
    } catch (const std::exception& e) {
        VL_LOG_EXCEPTION(this, "Code\\ClassGraphicContainer", "TVLGraphicContainer::AddPictograms", &e);
        return false;
    }
}

bool TVLGraphicContainer::AddRegioPictograms(const QString& letter, int slot, WinColor, Deck deck) {
    try {
        std::shared_ptr<kvx::ReportShape> box;
        std::shared_ptr<kvx::ReportLabel> label;
        MakePictogram(letter, slot, box, label);
        // The length decides first: a short car is variant 0 whatever its DiffWidthIndex. The
        // number is the second index of kRegio.
        const int variant = Waggon->Length == 1 ? 0 : (Waggon->DiffWidthIndex == 1 ? 1 : 2);
        // A short two-deck car has two places per deck.
        if (variant == 0 && (slot == 3 || slot == 4))
            return true;
        // The deck picks the half of the table and the slot the place in it, so slot 2 of the
        // upper deck of a short car reads kRegio[0][0][1].
        if (slot >= 1 && slot <= 4)
            Place(kRegio[deck == Deck::Upper ? 0 : 1][variant][slot - 1], box.get(), label.get());
        if (box)
            Items.push_back(box);
        Items.push_back(label);
        // Two-deck cars take the marks with the fixed table shifts instead of the offsets from the
        // settings that AddNoSmokingMark uses.
        return AddMarkShape(letter, slot, Items, label.get(), box.get(), Waggon->DiffWidthIndex,
                            Waggon->Length, deck);
    } catch (const std::exception& e) {
        VL_LOG_EXCEPTION(this, "Code\\ClassGraphicContainer", "TVLGraphicContainer::AddRegioPictograms", &e);
        return false;
    }
}

bool TVLGraphicContainer::AddNoSmokingMark(const QString& letter, int slot, ReportItemList& list,
                                           kvx::ReportLabel* label, kvx::ReportShape* box, int length) {
    try {
        const bool comfort = letter == QLatin1String("C");
        // Letters without a mark are no failure, so the result is true and the list stays as it
        // was.
        if (!comfort && letter != QLatin1String("f"))
            return true;
        const VLConfigurationData& s = Settings();
        auto mark = MarkLabel(letter);
        // The grey box goes into the list after the white box and the letter and before the red
        // mark, so it hides the letter and leaves the mark visible.
        if (comfort)
            list.push_back(GreyBox(box));
        double top = 0, left = 0;
        if (comfort) {
            // All slots share a base offset from the letter, and some add a correction. On a long
            // car slot 1 is corrected in both directions, slot 2 only to the side, slot 3 only in
            // height, and slot 4 not at all.
            top = label->Top() + s.WACONICON_COLOR_LABEL_TOP_POINT;
            left = label->Left() + s.WACONICON_COLOR_LABEL_LEFT_POINT;
            if (length == 1) {
                if (slot == 1) {
                    top += s.WACONICON_COLOR_LABEL_TOP_POINT_C2;
                    left += s.WACONICON_COLOR_LABEL_LEFT_POINT_C2;
                } else if (slot == 2) {
                    left += s.WACONICON_COLOR_LABEL_LEFT_POINT_C2;
                }
            } else {
                if (slot == 1 || slot == 3)
                    top += s.WACONICON_COLOR_LABEL_TOP_POINT_C;
                if (slot == 1 || slot == 2)
                    left += s.WACONICON_COLOR_LABEL_LEFT_POINT_C;
            }
        } else {
            // An "f" works alike with its own settings, but on a long car only the height is
            // corrected, for slots 1 and 3.
            top = label->Top() + s.WACONICON_COLOR_LABEL_TOP_NOSMOKE;
            left = label->Left() + s.WACONICON_COLOR_LABEL_LEFT_NOSMOKE;
            if (length == 1) {
                if (slot == 1) {
                    left += s.WACONICON_COLOR_LABEL_LEFT_NOSMOKE_C;
                    top += s.WACONICON_COLOR_LABEL_TOP_NOSMOKE_C2;
                } else if (slot == 2) {
                    left += s.WACONICON_COLOR_LABEL_LEFT_NOSMOKE_C2;
                }
            } else if (slot == 1 || slot == 3) {
                top += s.WACONICON_COLOR_LABEL_TOP_NOSMOKE_C;
            }
        }
        mark->SetTop(top);
        mark->SetLeft(left);
        list.push_back(mark);
        return true;
    } catch (const std::exception& e) {
        VL_LOG_EXCEPTION(this, "Code\\ClassGraphicContainer", "TVLGraphicContainer::AddNoSmokingMark", &e);
        return false;
    }
}

bool TVLGraphicContainer::AddMarkShape(const QString& letter, int slot, ReportItemList& list,
                                       kvx::ReportLabel* label, kvx::ReportShape* box, int widthVariant,
                                       int length, Deck deck) {
    try {
        const bool comfort = letter == QLatin1String("C");
        if (!comfort && letter != QLatin1String("f"))
            return true;
        auto mark = MarkLabel(letter);
        std::shared_ptr<kvx::ReportShape> grey;
        if (comfort) {
            // The list shares this object, so the shift applied further down still reaches the box
            // already added.
            grey = GreyBox(box);
            list.push_back(grey);
        }
        MarkShift shift;
        // Any other slot has no table entry and keeps the zero shift.
        if (slot >= 1 && slot <= 4) {
            // Must split the cars the same way as the rows of MarkTable: short, width variant 1,
            // other long.
            const int car = length == 1 ? 0 : (widthVariant == 1 ? 1 : 2);
            const MarkTable& table =
                deck == Deck::Upper ? (comfort ? kUpperC : kUpperF) : (comfort ? kLowerC : kLowerF);
            shift = table[car][slot - 1];
        }
        if (grey) {
            // Only the grey box moves; the white box beneath keeps the place from the settings.
            grey->SetTop(grey->Top() + shift.BoxTop);
            grey->SetLeft(grey->Left() + shift.BoxLeft);
        }
        // Starts from the letter's own place, so with a zero shift the mark lies exactly at its
        // top left corner.
        mark->SetTop(label->Top() + shift.MarkTop);
        mark->SetLeft(label->Left() + shift.MarkLeft);
        list.push_back(mark);
        return true;
    } catch (const std::exception& e) {
        VL_LOG_EXCEPTION(this, "Code\\ClassGraphicContainer", "TVLGraphicContainer::AddMarkShape", &e);
        return false;
    }
}
