#pragma once

#include <QChar>
#include <QString>
#include <QStringView>

#include <array>
#include <vector>

#include "settings/Colours.h"

class VLConfigurationData;

// The code sets that a formation item's texts are made of, shared by the
// settings, the raw import, the grids, the dialogs, the transfer file and the
// poster: the pictograms, the head and arrow codes and the car classes, each
// with the looks the views give it.

// A pictogram: its letter in a car's Symbols and its name in the dialogs.
struct PictogramCode {
    QChar Letter;
    QString Name;
};

// What a head or arrow code stands for.
enum class HeadKind { Locomotive, PowerHead, Ice3Head, RegioHead, Arrow };

// A head or arrow code (the Type of an item that is no car). Text is the
// entry of the head dialog's list (empty for the arrows); Counterpart is the
// same symbol facing the other way.
struct HeadCode {
    QString Code = {};
    QString Text = {};
    QString Counterpart = {};
    bool IsArrow = false;
    HeadKind Kind = HeadKind::Locomotive;
    bool FacesLeft = false;
    // As the poster prints it: "<" for the stored "&lt;", else the code.
    QString Shown = {};
    // The grid columns it takes: two for a locomotive and the ICE power
    // heads, one for the narrow heads and the arrows.
    int Columns = 2;
};

// A colour of the settings object, named by its member
// (&VLConfigurationData::CMYK_WAGGONCLASS_1).
using ColourSetting = WinColor VLConfigurationData::*;

// The colour bars that the grid lays over a two-coloured car, in the order
// of FormationCodes::ClassBarNames().
enum class ClassBar : signed char {
    None = -1,
    YellowGreen,
    GreenYellow,
    RedYellow,
    YellowRed,
    GreyGreen,
    GreenGrey,
    RedGreen,
    GreenRed,
    YellowGreenRegio,
    Count
};

// One colour side of a two-coloured car in the grid.
struct GridSide {
    ColourSetting Background = nullptr; // none: the hatching alone
    ClassBar Bar = ClassBar::None;
    int BarMargin = 1; // pixels between the bar and the cell's edge
};

// A car class code (the "2" of the Type "2. Kl") and its looks in every view.
struct CarClassCode {
    QChar Code = {};
    // The entry of the car dialog's class list; empty for a code that the
    // dialog does not offer.
    QString Category = {};
    // The colour side (WaggonAlign) that choosing the class in the car
    // dialog writes; -1 leaves the side as it was.
    int DialogSide = -1;
    // The pictogram the class brings with it: the car dialog puts it into
    // the car's pictograms, the legend draws it on the class box.
    QChar Pictogram = {};
    // The class digit of a long car on the poster and of the legend's box.
    QString Digit = {};
    // Two colours: side by side (3, 4, 6, 7), or upper and lower deck (i).
    bool TwoColoured = false;
    // An upper and a lower deck with pictograms of their own, split by a bar,
    // and no car number in the dialog: the regional classes h and i.
    bool TwoDeck = false;

    // The grid: the background of a one-coloured class, the two sides of a
    // two-coloured one, and the characters whose occurrence in the Type of
    // the previous or the next item turns the car to its side 2.
    ColourSetting GridBackground = nullptr;
    std::array<GridSide, 2> GridSides = {};
    QString TurnedByPrevious = {};
    QString TurnedByNext = {};

    // The poster's car symbol and class box: the main colour and the second
    // one (the right half of a two-coloured car, the upper deck of class i).
    ColourSetting PosterMain = nullptr;
    ColourSetting PosterSecond = nullptr;

    // The legend: the colour of the class box, the half box drawn on it (the
    // left half, the upper half for a two-deck class), the height of the
    // white square behind the class's pictogram, and whether its text is
    // German only.
    ColourSetting LegendBox = nullptr;
    ColourSetting LegendHalf = nullptr;
    double LegendSquareHeight = 3.5;
    bool LegendGermanOnly = false;

    // The class's key in the settings' sections of car classes ("2.Kl").
    QString Key() const;
};

// The views that read a car's class from its Type. Each tests the codes in
// an order of its own; the first code of its order that stands anywhere in
// the Type decides, so that "2. Kl" is class 2 everywhere but "1/2" is class
// 1, and a Type of two codes may read differently from view to view.
enum class ClassReading {
    // The track grids: 1 to 9, a to e, g (also for k), h, i.
    Grid,
    // The grid's choice and turning of the colour side: 3, 4, 6, 7.
    GridSides,
    // The car dialog: 1 to 8, b, c, e, g, a, 9, d, h, i; a Type of none of
    // them is class d ("weitere Wagenkategorien").
    CarDialog,
    // The poster's car symbols and class boxes: 1 to 8, b, c, e, g, a, 9, h, i.
    Poster,
    // The poster's legend: the first character of the trimmed Type.
    Legend,
};

class FormationCodes {
public:
    // The 30 pictograms, by letter: A to J, Z, a to h, k to p, w, x, y, "{", "}".
    static const std::vector<PictogramCode>& Pictograms();
    // "enpADlymxhBoFECakbH{}cdfGgIJwZ": every pictogram once.
    static QString DefaultPictogramOrder();
    // The name of a letter; empty for a character that is no pictogram.
    static QString PictogramName(QChar letter);
    // The letter of a name (exact, case counts); empty when there is none.
    static QString PictogramLetter(const QString& name);

    // The category letters of a train text: trimmed, without the digits and
    // "/", trimmed again ("ICE 595" -> "ICE", "IC/EC 23" -> "ICEC").
    static QString TrainTypeOf(const QString& text);

    // The nine head and arrow codes, in the order of the head dialog's list
    // and then the arrows. The left arrow is stored escaped as "&lt;" (the
    // items travel through HTML cells and XML) and shown as "<".
    static const std::vector<HeadCode>& HeadCodes();
    // The entry of a code, or null.
    static const HeadCode* FindHeadCode(QStringView code);
    // The code facing the other way; any other text is returned as it is.
    static QString HeadCounterpart(const QString& code);
    // The code of a head dialog entry; empty when the text is none of them.
    static QString HeadCodeOfText(const QString& text);
    // Whether the text is an arrow, stored (">", "&lt;") or shown ("<").
    static bool IsArrow(QStringView text);

    // The 18 car classes: 1 to 9, a to e, g, k, h, i.
    static const std::vector<CarClassCode>& CarClasses();
    // The class of a code; null for a character that is none.
    static const CarClassCode* CarClass(QChar code);
    // The class of a key of the settings' car class sections ("2.Kl"); null
    // for any other text.
    static const CarClassCode* CarClassOfKey(QStringView key);
    // The class whose car dialog entry the text is; null for none.
    static const CarClassCode* CarClassOfCategory(const QString& category);
    // The class of a Type as the view reads it; null when the view finds
    // none.
    static const CarClassCode* CarClassOf(QStringView type, ClassReading reading);
    // The 17 classes of the car dialog's list, in its order.
    static const std::vector<const CarClassCode*>& DialogClasses();
    // The colour of a car of no class the poster knows (red 250, green 120,
    // blue 8), as class d and class k.
    static constexpr WinColor PosterNoClassColour = 555258;

    // The stems of the colour-bar bitmaps in the folder "Graphics" beside the
    // program ("Yellow_Green" -> "Graphics/Yellow_Green_100x50px.bmp").
    static const std::array<QString, int(ClassBar::Count)>& ClassBarNames();
};
