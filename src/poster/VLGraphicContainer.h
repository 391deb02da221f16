#pragma once

#include <QChar>
#include <QString>

#include "document/VLWaggon.h"
#include "poster/ReportItems.h"
#include "settings/Colours.h"

class TVLStation;

namespace kvx {
class ReportContainer;
}

// The report shapes and labels that draw one formation item (car, head or
// arrow) on the poster. Built whole by the constructor from the item and the
// layout measures of the settings; every length is in the report's
// millimetres from the item's own origin, which SetBeforePrint moves to the
// item's place on the train band. The poster report takes the objects over
// when it gathers them; the container only keeps its references.
class TVLGraphicContainer : public TVLWaggonGraphic {
public:
    enum class Deck { Upper, Lower };

    // What a car's class gives its symbol.
    struct CarClass {
        QChar Code; // 1..9, a..i; a null character for none of the known codes
        WinColor Main = 0;
        WinColor Second = 0;
        bool TwoColoured = false;  // two halves side by side
        bool TwoDeck = false;      // an upper and a lower deck, split by a bar
        bool ColouredDeck = false; // the upper deck in the second colour
        QString Digit;             // the class digit of a long car, often empty
    };

    // Builds the whole symbol; shows an error box when that fails and keeps
    // what was made. Never throws.
    explicit TVLGraphicContainer(TVLWaggon* waggon);
    // Frees the container; the report objects go with the last reference.
    ~TVLGraphicContainer() override;
    TVLGraphicContainer(const TVLGraphicContainer&) = delete;
    TVLGraphicContainer& operator=(const TVLGraphicContainer&) = delete;

    // Puts every object onto the band, moved by the offsets (mm); with skip
    // set nothing changes. An object placed twice moves twice.
    bool SetBeforePrint(kvx::ReportContainer* band, bool skip, double top, double left);

    // The symbol the print run made for the item of the station; null when
    // it has none.
    static TVLGraphicContainer* Of(const TVLStation& station, const TVLWaggon* item);

    // The class of a car type as the poster reads it (the first of 1, 2, 3,
    // 4, 5, 6, 7, 8, b, c, e, g, a, 9, h, i found anywhere in the text), with
    // its colours.
    static CarClass ClassOf(const QString& type);
    // The class code alone (a null character for none).
    static QChar ClassCodeOf(const QString& type);

    // The item drawn; not owned.
    TVLWaggon* Waggon = nullptr;
    // The objects in the order made, which is the drawing order.
    ReportItemList Items;

    // The steps of the constructor; each catches its own failures and then
    // reports false.
    bool BuildSymbol();
    bool BuildTractionSymbol();
    bool BuildWaggonSymbol();
    bool AddBackground(WinColor main, WinColor second, const QString& digit, bool twoColoured);
    bool AddWaggonIcon(const QString& number);
    bool AddSplitMarker(bool withColour, WinColor colour);
    bool AddDestinationLabel();
    // Pictograms (slot 1 to 4), the not-daily placeholder (slot 16) and the
    // running-day text (slot 17) of a one-deck car.
    bool AddPictograms(const QString& text, int slot, WinColor main);
    // A pictogram of a two-deck car (classes h and i).
    bool AddRegioPictograms(const QString& letter, int slot, WinColor main, Deck deck);
    // The red marks over "C" and "f".
    bool AddNoSmokingMark(const QString& letter, int slot, ReportItemList& list, kvx::ReportLabel* label,
                          kvx::ReportShape* box, int length);
    bool AddMarkShape(const QString& letter, int slot, ReportItemList& list, kvx::ReportLabel* label,
                      kvx::ReportShape* box, int widthVariant, int length, Deck deck);

private:
    // The double-deck bar of a one-deck car ("Z" without a car number).
    void AddDoubleDeckBar(bool pictogramDrawn);
    // The text of the running-day limitation ("Mo bis Fr", "Sa"), empty
    // when the car runs daily.
    QString RunningDayText() const;
};
