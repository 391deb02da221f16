#pragma once

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

#include "platform/TextFont.h"
#include "poster/ReportItems.h"

class TVLTrack;
class TPrintForm;

// One entry of the poster legend: a symbol with its German, English and
// French texts, broken into lines of text labels. Positions are pixels of a
// 96-dpi layout relative to the entry's origin until the legend places it.
class TVLLegendeContainerLegendItem {
public:
    enum Kind { TrainType = 1, CarClass = 2, Pictogram = 3, Extra = 4 };

    TVLLegendeContainerLegendItem(const QString& text, int languageVariant, int kind);

    // Reads the texts for a variant; for kinds 2 to 4 also sets the
    // multilingual captions of the legend band of the form (when given).
    // False for kinds 2 to 4 with a variant outside 1 to 4.
    bool SetLanguageTexts(int languageVariant, TPrintForm* form);
    // The symbol font takes the colour of the train category Text.
    void SetTrainTypeColor();
    // Breaks the texts into lines of at most LANGUAGE_WIDTH.
    bool BuildTextLines();
    // Colours a car-class box after Text.
    void SetClassColor(kvx::ReportShape* box) const;
    // The extra glyphs and boxes of special symbols.
    void BuildSymbolParts();

    QString Text;
    int Kind = 0;
    int LanguageVariant = 1;
    QString TextDE, TextEN, TextFR;
    kvx::TextFont SymbolFont, FontDE, FontEN, FontFR;
    int LineCount = 0;
    int LineHeight = 20;
    ReportItemList Parts;
    ReportItemList TextLabels;
};

using LegendItemList = std::vector<std::unique_ptr<TVLLegendeContainerLegendItem>>;

// The legend at the foot of a track poster: the train categories, car
// classes, pictograms, the not-daily mark and the weekday abbreviations
// that the track's poster uses, laid out in groups and columns. The
// constructor builds it whole; the report moves ReportElements onto its
// legend band. Element positions are millimetres of a 96-dpi layout, which
// the report scales to the screen's resolution.
class TVLLegendeContainer {
public:
    // form: the report window whose legend-band captions the languages set;
    // may be null.
    TVLLegendeContainer(TVLTrack* track, int languageVariant, TPrintForm* form = nullptr);
    // The legend of a poster that shows several tracks (the collective
    // poster): the symbols of the first trainsPerTrack trains of each track,
    // of all its trains when trainsPerTrack is negative.
    TVLLegendeContainer(const std::vector<TVLTrack*>& tracks, int trainsPerTrack, int languageVariant,
                        TPrintForm* form = nullptr);
    ~TVLLegendeContainer();
    TVLLegendeContainer(const TVLLegendeContainer&) = delete;
    TVLLegendeContainer& operator=(const TVLLegendeContainer&) = delete;

    // Sort comparers over the texts of a group: -1, 0 or 1.
    static int CompareTrainTypes(const QString& a, const QString& b);
    static int CompareWaggonTypes(const QString& a, const QString& b);
    static int ComparePictograms(const QString& a, const QString& b);

    // The first track of the poster, and all of them.
    TVLTrack* Track = nullptr;
    std::vector<TVLTrack*> Tracks;
    int TrainsPerTrack = -1;
    QStringList TrainTypeTexts;
    QStringList ClassCodes;
    QStringList SymbolLetters;
    LegendItemList TrainTypeItems, ClassItems, PictogramItems, ExtraItems;
    double PositionX = 0, PositionY = 0; // pixels of a 96-dpi layout
    bool NotDailySeen = false;
    ReportItemList ReportElements;

private:
    void CollectSymbols();
    void BuildEntries(int languageVariant);
    void BalanceColumns(LegendItemList& items, int linesPerColumn) const;
    void PlaceGroup(LegendItemList& items, int linesPerColumn);
    void PlaceExtras();
    void NextGroupPosition();
    void AddSymbolLabel(const QString& caption, const kvx::TextFont& font, double left, double top);
    void AddPlaced(const ReportItemList& controls, double left, double top);

    TPrintForm* form_ = nullptr;
};
