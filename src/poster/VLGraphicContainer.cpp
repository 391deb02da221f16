/*
 * Turns one car or traction unit into a list of positioned shapes and labels that a report band
 * can print. The constructor does all the building: first the symbol, by car or traction unit,
 * then the label for a differing destination. A vehicle with an image file gets no symbol items,
 * but still its destination. The builders append to the shared Items list, and its order is the
 * drawing order, so backgrounds must go in before what stands on them. Positions are relative to
 * the vehicle until SetBeforePrint hands the items to a band and shifts them to their printed
 * place.
 */
#include "poster/VLGraphicContainer.h"

#include "poster/PosterGeometry.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include "document/VLStation.h"
#include "document/VLWaggon.h"
#include "platform/TextMeasure.h"
#include "platform/Ui.h"
#include "platform/report/ReportUnits.h"
#include "poster/FittingStart.h"
#include "settings/FormationCodes.h"
#include "settings/VLConfigurationData.h"
#include "settings/VLErrorManagement.h"

namespace {

VLConfigurationData& Settings() {
    return VLConfigurationData::Required();
}

// Millimetres between a car number and its frame on either side.
constexpr double kNumberRoom = 0.4;

} // namespace

// A failed symbol ends the construction after its message, so such a container has no destination
// label either. Items added before the failure stay in the list.
TVLGraphicContainer::TVLGraphicContainer(TVLWaggon* waggon) : Waggon(waggon) {
    if (!BuildSymbol()) {
        kvx::ui().Error(QStringLiteral("Achtung: Fehler beim Aufbau der Wagensymbole !"));
        return;
    }
    if (!AddDestinationLabel())
        kvx::ui().Error(QStringLiteral("Achtung: Zusatz - Zugziel nicht richtig initialisiert !"));
}

TVLGraphicContainer::~TVLGraphicContainer() = default;

// The lookup goes by the item's address, so a copy of a car does not find the graphic of the
// original. Null comes back both for an item without an entry and for an entry of another graphic
// type. The station's map keeps the ownership.
TVLGraphicContainer* TVLGraphicContainer::Of(const TVLStation& station, const TVLWaggon* item) {
    const auto found = station.WaggonGraphics.find(item);
    return found != station.WaggonGraphics.end() ? dynamic_cast<TVLGraphicContainer*>(found->second.get())
                                                 : nullptr;
}

// Returns the code even of a class that has no poster colour, where ClassOf leaves its Code unset.
// A type that matches no class gives a null QChar.
QChar TVLGraphicContainer::ClassCodeOf(const QString& type) {
    const CarClassCode* cls = FormationCodes::CarClassOf(type, ClassReading::Poster);
    return cls ? cls->Code : QChar();
}

// Reads the type in the same poster reading as ClassCodeOf. An unknown class, or one without a
// poster colour, gets the neutral colour and keeps the defaults in all other fields.
TVLGraphicContainer::CarClass TVLGraphicContainer::ClassOf(const QString& type) {
    const VLConfigurationData& s = Settings();
    CarClass c;
    const CarClassCode* cls = FormationCodes::CarClassOf(type, ClassReading::Poster);
    if (!cls || !cls->PosterMain) {
        c.Main = FormationCodes::PosterNoClassColour;
        return c;
    }
    c.Code = cls->Code;
    // PosterMain and PosterSecond are pointers to members of the settings: the class table names
    // the setting, and the colour itself is read here at each call.
    c.Main = s.*cls->PosterMain;
    if (cls->PosterSecond)
        c.Second = s.*cls->PosterSecond;
    // Class i shows its two colours on its decks, not side by side.
    c.TwoColoured = cls->TwoColoured && !cls->TwoDeck;
    c.TwoDeck = cls->TwoDeck;
    // TwoColoured and ColouredDeck are therefore never both true. A class with both table flags
    // gets a plain background in Main, and AddSplitMarker then lays Second over the upper half.
    c.ColouredDeck = cls->TwoDeck && cls->TwoColoured;
    c.Digit = cls->Digit;
    return c;
}

bool TVLGraphicContainer::BuildSymbol() {
    try {
        return Waggon->IsWaggon ? BuildWaggonSymbol() : BuildTractionSymbol();
    } catch (const std::exception& e) {
        VL_LOG_EXCEPTION(this, "Code\\ClassGraphicContainer", "TVLGraphicContainer::BuildSymbol", &e);
        return false;
    }
}

// Returning true without adding anything is a success: a unit with an image file needs no symbol,
// and the constructor must still go on to the destination.
bool TVLGraphicContainer::BuildTractionSymbol() {
    try {
        if (!Waggon->ImageFile().isEmpty())
            return true;
        const VLConfigurationData& s = Settings();
        auto shape = posteritems::Shape(Colours::FromRgb(255, 255, 255));
        auto label = posteritems::Label(QStringLiteral("ZR"), 10, s.CMYK_BLACK, true);
        label->SetAutoStretch(false);
        const QString& type = Waggon->Type;
        if (Waggon->Length == 1) {
            shape->SetBounds(s.LOC_SHAPE_LEFT_SHORT, s.LOC_SHAPE_TOP_SHORT, s.SIZE_Wagon_Short_WIDTH,
                             s.SIZE_Wagon_Short_HEIGHT);
            // The arrow has its own place and a fixed size of 20; the other short types take both
            // from the settings.
            if (FormationCodes::IsArrow(type)) {
                label->SetTop(s.LOC_LABEL_TOP_ARROW);
                label->SetLeft(s.LOC_LABEL_LEFT_ARROW);
                label->SetFontSize(20);
            } else {
                // Only the regional head facing left sits further right.
                const HeadCode* head = FormationCodes::FindHeadCode(type);
                const bool leftRegio = head && head->Kind == HeadKind::RegioHead && head->FacesLeft;
                label->SetLeft(leftRegio ? s.LOC_LABEL_LEFT_SHORT_REGIO : s.LOC_LABEL_LEFT_SHORT);
                // The cast drops a fraction, so a setting of 17.6 prints at 17.
                label->SetFontSize(int(s.LOC_SHORT_SIZE));
                label->SetTop(s.LOC_LABEL_TOP_SHORT);
            }
        } else if (Waggon->Length == 2) {
            shape->SetBounds(s.LOC_SHAPE_LEFT_LONG, s.LOC_SHAPE_TOP_LONG, s.SIZE_Wagon_Long_WIDTH,
                             s.SIZE_Wagon_Long_HEIGHT);
            label->SetFontSize(int(s.LOC_LONG_SIZE));
            label->SetTop(s.LOC_LABEL_TOP_LONG);
            label->SetLeft(s.LOC_LABEL_LEFT_LONG);
        }
        const HeadCode* head = FormationCodes::FindHeadCode(type);
        // A type without a head code is printed as its own letters in the same font.
        label->SetText(head ? head->Shown : type);
        Items.push_back(shape);
        Items.push_back(label);
        return true;
    } catch (const std::exception& e) {
        VL_LOG_EXCEPTION(this, "Code\\ClassGraphicContainer", "TVLGraphicContainer::BuildTractionSymbol", &e);
        return false;
    }
}

// A weekday name of "0" stands for no day. Without a first day the text is empty, whatever the
// second one says. "Montag", "bis" and "Freitag" give "Mo bis Fr"; with "0" as the second day only
// "Mo" remains.
QString TVLGraphicContainer::RunningDayText() const {
    const QString from = Waggon->getFromWeekdayName();
    if (from == QLatin1String("0"))
        return {};
    const QString to = Waggon->getToWeekdayName();
    if (to == QLatin1String("0"))
        return from.left(2);
    return from.left(2) + u' ' + Waggon->TrainLimit().AndOr.left(3) + u' ' + to.left(2);
}

// Works from the back to the front: class colours, deck split, car number, running days, then the
// symbols. Moving a step changes what covers what.
bool TVLGraphicContainer::BuildWaggonSymbol() {
    try {
        if (!Waggon->ImageFile().isEmpty())
            return true;
        const CarClass c = ClassOf(Waggon->Type);
        // A short car shows no class digit.
        AddBackground(c.Main, c.Second, Waggon->Length == 1 ? QString() : c.Digit, c.TwoColoured);
        // The split marker belongs to the car's colours: the car number is
        // drawn over it, never under its coloured upper half.
        if (c.TwoDeck)
            AddSplitMarker(c.ColouredDeck, c.ColouredDeck ? c.Second : Settings().CMYK_BLACK);
        const QString number = Waggon->No.trimmed();
        if (!Waggon->Type.contains(u'9') && !number.isEmpty())
            AddWaggonIcon(number);

        const QString days = RunningDayText();
        // The running days take place 17, apart from the places counted from the symbol string, so
        // they do not shift any pictogram.
        if (!days.isEmpty())
            AddPictograms(days, 17, c.Main);

        const bool twoDeck = c.TwoDeck;
        const bool noWeekdays = Waggon->getFromWeekdayName() == QLatin1String("0");
        bool placeholderDrawn = false, pictogramDrawn = false;
        const QString symbols = Waggon->Symbols.trimmed();
        for (int p = 1; p <= symbols.size(); ++p) {
            const QChar ch = symbols[p - 1];
            if (ch == u' ')
                continue;
            // Places count from 1, and a blank inside the string keeps its place: "A B" puts B in
            // place 3. Once the placeholder has gone to place 16, later letters move up by one, so
            // "UAB" puts A in 1 and B in 2. With weekdays the U is passed over without that shift,
            // and A stays in 2.
            const int slot = placeholderDrawn ? p - 1 : p;
            if (ch == u'U' || ch == u'u') {
                // With weekdays the running-day text stands for it.
                if (noWeekdays) {
                    AddPictograms(QString(ch), 16, c.Main);
                    placeholderDrawn = true;
                }
            } else if (twoDeck && !((ch == u'Z' || ch == u'z') && !number.isEmpty())) {
                // The double-deck letter gives way to the car number on a
                // two-deck car too: both would stand in the first place.
                AddRegioPictograms(QString(ch), slot, c.Main, Deck::Upper);
            } else if (ch != u'Z' && ch != u'z') {
                AddPictograms(QString(ch), slot, c.Main);
                pictogramDrawn = true;
            } else if (number.isEmpty()) {
                // Reached only on a car without a second deck and without a number. The flag knows
                // just the pictograms that came earlier in the string, so the position of the Z
                // decides which bar is drawn.
                AddDoubleDeckBar(pictogramDrawn);
            }
        }
        if (twoDeck) {
            // The lower deck has its own string and its own count of places; the placeholder shift
            // of the upper one does not apply here.
            const QString lower = Waggon->SymbolsRegio().trimmed();
            for (int p = 1; p <= lower.size(); ++p)
                if (lower[p - 1] != u' ')
                    AddRegioPictograms(QString(lower[p - 1]), p, c.Main, Deck::Lower);
        }
        return true;
    } catch (const std::exception& e) {
        VL_LOG_EXCEPTION(this, "Code\\ClassGraphicContainer", "TVLGraphicContainer::BuildWaggonSymbol", &e);
        return false;
    }
}

// Picks the bar's width by car length first; DiffWidthIndex matters only for a car that is not
// short. With a pictogram already drawn the bar is shortened, or split in two on a long car of
// normal width.
void TVLGraphicContainer::AddDoubleDeckBar(bool pictogramDrawn) {
    const VLConfigurationData& s = Settings();
    auto bar = [&](double left, double width) {
        auto shape = posteritems::Shape(s.CMYK_BLACK);
        shape->SetBounds(left, s.POSITION_DoubleStack_TOP, width, s.POSITION_DoubleStack_HEIGHT);
        Items.push_back(shape);
    };
    if (Waggon->Length == 1) {
        bar(0, pictogramDrawn ? s.SIZE_Wagon_Short_DoubleStack_Half_WIDTH : s.SIZE_Wagon_Short_WIDTH);
    } else if (Waggon->DiffWidthIndex == 1) {
        bar(0, pictogramDrawn ? s.SIZE_Wagon_Short_DoubleStack_Half_WIDTH_1 : s.SIZE_Wagon_Long_WIDTH_1);
    } else if (pictogramDrawn) {
        // The bar leaves the pictograms in the middle free.
        bar(0, s.SIZE_Wagon_Long_DoubleStack_Half_WIDTH);
        bar(s.SIZE_Wagon_Long_DoubleStack_Half2_LEFT, s.SIZE_Wagon_Long_DoubleStack_Half2_WIDTH);
    } else {
        bar(0, s.SIZE_Wagon_Long_WIDTH);
    }
}

// A short car is filled with the main colour alone; its second colour and digit are ignored. A
// length other than 1 or 2 adds nothing and still counts as success.
bool TVLGraphicContainer::AddBackground(WinColor main, WinColor second, const QString& digit,
                                        bool twoColoured) {
    try {
        const VLConfigurationData& s = Settings();
        if (Waggon->Length == 1) {
            auto shape = posteritems::Shape(main);
            // As wide as the poster geometry makes the car: the car stands
            // where the geometry places it and its picture would be.
            shape->SetBounds(s.BACKGROUNDWAGON_SHAPE_LEFT_SHORT, s.BACKGROUNDWAGON_SHAPE_TOP_SHORT,
                             PosterGeometry().Width(*Waggon), s.SIZE_Wagon_Short_HEIGHT);
            Items.push_back(shape);
            return true;
        }
        if (Waggon->Length != 2)
            return true;
        auto label =
            posteritems::Label(QStringLiteral("Arial"), 12, Colours::FromRgb(255, 255, 255), true, digit);
        label->SetAutoStretch(true);
        label->SetTop(s.BACKGROUNDWAGON_LABLE_TOP_LONG);
        label->SetLeft(s.BACKGROUNDWAGON_LABLE_LEFT_LONG);
        if (twoColoured) {
            const bool variant1 = Waggon->DiffWidthIndex == 1;
            const double carWidth = variant1 ? s.SIZE_Wagon_Long_WIDTH_1 : Waggon->SizeWagonLongWidth;
            // An alignment of 2 exchanges the colours, not the shapes: the first shape keeps its
            // place and size and is filled with the second colour.
            const bool swapped = Waggon->WaggonAlign == 2;
            auto first = posteritems::Shape(swapped ? second : main);
            // Both steps round down to whole millimetres: a width of 27.9 becomes 27 and then 13.
            // The other half does not follow from this value; its left edge and width come from
            // the settings and have to match it there.
            first->SetBounds(s.BACKGROUNDWAGON_SHAPE1_LEFT_LONG, s.BACKGROUNDWAGON_SHAPE1_TOP_LONG,
                             int(int(carWidth) / 2), s.SIZE_Wagon_Long_HEIGHT);
            auto other = posteritems::Shape(swapped ? main : second);
            other->SetBounds(
                variant1 ? s.BACKGROUNDWAGON_SHAPE2_LEFT_LONG_2 : s.BACKGROUNDWAGON_SHAPE2_LEFT_LONG,
                s.BACKGROUNDWAGON_SHAPE2_TOP_LONG,
                variant1 ? s.BACKGROUNDWAGON_SHAPE2_WIDTH_LONG_2 : s.BACKGROUNDWAGON_SHAPE2_WIDTH_LONG,
                s.SIZE_Wagon_Long_HEIGHT);
            Items.push_back(first);
            Items.push_back(other);
        } else {
            auto shape = posteritems::Shape(main);
            shape->SetBounds(s.BACKGROUNDWAGON_SHAPE_LEFT_LONG, s.BACKGROUNDWAGON_SHAPE_TOP_LONG,
                             PosterGeometry().Width(*Waggon), s.SIZE_Wagon_Long_HEIGHT);
            Items.push_back(shape);
        }
        // The digit is drawn on the colour.
        Items.push_back(label);
        return true;
    } catch (const std::exception& e) {
        VL_LOG_EXCEPTION(this, "Code\\ClassGraphicContainer", "TVLGraphicContainer::AddBackground", &e);
        return false;
    }
}

bool TVLGraphicContainer::AddWaggonIcon(const QString& number) {
    try {
        const VLConfigurationData& s = Settings();
        const WinColor white = Colours::FromRgb(255, 255, 255);
        auto label = posteritems::Label(QStringLiteral("Arial"), 12, s.CMYK_BLACK, false, number);
        label->SetAlignment(kvx::TextAlignment::Center);
        label->SetAutoStretch(false);
        // 50 pixels of a 96-dpi screen: the same millimetres on every screen.
        label->SetWidth(kvx::units::ScreenPixelsToMm(50));
        // The number stands inside its frame with room on either side: one
        // too wide for it at the designed size prints smaller.
        const double pen = kvx::units::ReportPixelsToMm(4);
        // The short car's box has a border, and one pen width is taken off its room. The long
        // car's box sets no pen here and counts in full.
        const double inside =
            Waggon->Length == 1 ? s.ICON_WagonBackgroud_WIDTH_SMALL - pen : s.ICON_WagonBackgroud_WIDTH;
        const double wide = kvx::TextMeasure::Instance().WidthMm(label->Font(), number);
        // Shrinks the size of 12 in proportion and rounds down to half points, so that rounding
        // cannot make the number too wide again. With 6.8 inside, 6.0 is free; a number 7.5 wide
        // gives 19.2, cut to 19, thus size 9.5. The second condition keeps out a frame with no
        // free room, which would give a zero or negative size.
        if (wide > inside - 2 * kNumberRoom && inside > 2 * kNumberRoom)
            label->SetFontSize(std::floor(2 * 12 * (inside - 2 * kNumberRoom) / wide) / 2);
        if (Waggon->Length == 1) {
            auto box = posteritems::Shape(white);
            box->SetPenColor(Qt::black);
            box->SetPenWidth(pen);
            box->SetBounds(s.WAGONICON_SHAPE_LEFT_SHORT, 0.44, s.ICON_WagonBackgroud_WIDTH_SMALL, 4.6);
            label->SetTop(s.WAGONICON_NR_TOP_SHORT);
            label->SetLeft(s.WAGONICON_NR_LEFT_SHORT);
            Items.push_back(box);
        } else {
            auto box = posteritems::Shape(white);
            box->SetBounds(s.WAGONICON_SHAPE_LEFT_LONG + 0.06, s.WAGONICON_SHAPE_TOP_LONG,
                           s.ICON_WagonBackgroud_WIDTH, s.ICON_WagonBackgroud_Height);
            auto icon = posteritems::Label(QStringLiteral("ZR"), 33, s.CMYK_BLACK, true, QStringLiteral("i"));
            icon->SetAutoStretch(false);
            icon->SetTop(s.WAGONICON_LABEL_TOP_LONG);
            icon->SetLeft(s.WAGONICON_LABEL_LEFT_LONG);
            label->SetTop(s.WAGONICON_NR_TOP_LONG);
            label->SetLeft(s.WAGONICON_NR_LEFT_LONG);
            // The box is white and filled, so it must come before the icon and the number, which
            // would otherwise vanish behind it.
            Items.push_back(box);
            Items.push_back(icon);
        }
        Items.push_back(label);
        return true;
    } catch (const std::exception& e) {
        VL_LOG_EXCEPTION(this, "Code\\ClassGraphicContainer", "TVLGraphicContainer::AddWaggonIcon", &e);
        return false;
    }
}

// Must run after AddBackground, since the colour covers only the upper half and the lower half
// shows the background already there. The colour is used only when withColour is set; the dividing
// bar is always black.
bool TVLGraphicContainer::AddSplitMarker(bool withColour, WinColor colour) {
    try {
        const VLConfigurationData& s = Settings();
        double width = s.SIZE_Wagon_Long_WIDTH, height = s.SIZE_Wagon_Long_HEIGHT;
        double top = s.BACKGROUNDWAGON_SHAPE_TOP_LONG, left = s.BACKGROUNDWAGON_SHAPE_LEFT_LONG;
        if (Waggon->Length == 1) {
            width = s.SIZE_Wagon_Short_WIDTH;
            height = s.SIZE_Wagon_Short_HEIGHT;
            top = s.BACKGROUNDWAGON_SHAPE_TOP_SHORT;
            left = s.BACKGROUNDWAGON_SHAPE_LEFT_SHORT;
        } else if (Waggon->DiffWidthIndex == 1) {
            width = s.SIZE_Wagon_Long_WIDTH_1;
            height = s.SIZE_Wagon_Long_HEIGHT_1;
            top = s.BACKGROUNDWAGON_SHAPE_TOP_SHORT;
            left = s.BACKGROUNDWAGON_SHAPE_LEFT_SHORT;
        }
        if (withColour) {
            auto upper = posteritems::Shape(colour);
            upper->SetBounds(left, top, width, height / 2);
            Items.push_back(upper);
        }
        // Added after the coloured half so that the bar stays visible where the two overlap.
        auto bar = posteritems::Shape(s.CMYK_BLACK);
        bar->SetBounds(0, s.POSITION_Regio_TOP, width, s.POSITION_Regio_HEIGHT);
        Items.push_back(bar);
        return true;
    } catch (const std::exception& e) {
        VL_LOG_EXCEPTION(this, "Code\\ClassGraphicContainer", "TVLGraphicContainer::AddSplitMarker", &e);
        return false;
    }
}

// An empty or blank destination is a success without a label. It is also called for cars with an
// image file, whose destination has no other source in this container.
bool TVLGraphicContainer::AddDestinationLabel() {
    try {
        if (Waggon->DiffDest().trimmed().isEmpty())
            return true;
        const VLConfigurationData& s = Settings();
        auto label = posteritems::Label(QStringLiteral("Arial"), 10, s.CMYK_BLACK, false, Waggon->DiffDest());
        // The destination stands on its car: one too long for it is cut
        // where it would reach beyond the car, into its neighbour's.
        const PosterGeometry geometry;
        // The smaller of the car's drawn width and its step to the next car counts, less the
        // label's indent. A width of 26, a step of 25 and an indent of 1 leave 24.
        const double room =
            std::min(geometry.Width(*Waggon), geometry.Advance(*Waggon)) - s.TRAIN_DEST_LABEL_LEFT;
        const kvx::TextMeasure& measure = kvx::TextMeasure::Instance();
        if (measure.WidthMm(label->Font(), label->Text()) > room)
            label->SetText(FittingStart(label->Text(), [&](const QString& start) {
                // Measures with the label's own font, as the check above does, so a start accepted
                // here also passes that check.
                return measure.WidthMm(label->Font(), start) <= room;
            }));
        label->SetAutoStretch(false);
        label->SetWordWrap(false);
        label->SetTop(s.TRAIN_DEST_LABEL_TOP);
        label->SetLeft(s.TRAIN_DEST_LABEL_LEFT);
        label->SetWidth(kvx::units::ReportPixelsToMm(200));
        Items.push_back(label);
        return true;
    } catch (const std::exception& e) {
        VL_LOG_EXCEPTION(this, "Code\\ClassGraphicContainer", "TVLGraphicContainer::AddDestinationLabel", &e);
        return false;
    }
}

// Call it once for a built container, just before printing. With skip set, the items keep their
// relative positions and get no parent.
bool TVLGraphicContainer::SetBeforePrint(kvx::ReportContainer* band, bool skip, double top, double left) {
    try {
        if (skip)
            return true;
        for (const ReportItem& item : Items) {
            item->SetParent(band);
            // The offset is added to the stored position in place: an item at 2 with a top of 10
            // moves to 12, and a second call would move it to 22.
            item->SetTop(item->Top() + top);
            item->SetLeft(item->Left() + left);
        }
        return true;
    } catch (const std::exception& e) {
        VL_LOG_EXCEPTION(this, "Code\\ClassGraphicContainer", "TVLGraphicContainer::SetBeforePrint", &e);
        return false;
    }
}
