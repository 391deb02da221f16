/*
 * Keeps the code tables for pictograms, train heads and car classes and answers look-ups in both
 * directions, from code to entry and from text to code. The tables are built on first use and
 * never change afterwards, so the pointers handed out stay good for the rest of the run. A car's
 * Type can hold several class codes; each view picks one of them by its own order of precedence.
 * These orders are turned once into rank tables, whose classes come from the class table through
 * its one-character index.
 */
#include "settings/FormationCodes.h"

#include "settings/VLConfigurationData.h"

namespace {

// Greater than any real rank, so a character that is no code of the view loses every comparison.
// An order can therefore have at most 255 words, ranks 0 to 254.
constexpr unsigned char kNoRank = 255;

// How a view reads a Type: the rank of every character below 256 in the
// view's order (kNoRank for the characters that are none of its codes), the
// class of every rank, and the class of a Type that holds none of them.
struct Reading {
    std::array<unsigned char, 256> Rank;
    std::vector<const CarClassCode*> Classes;
    const CarClassCode* Fallback = nullptr;
};

// The orders of the views of ClassReading up to the legend, one word per
// rank: a code, followed by the codes that the view reads as it ("gk": the
// grid draws a "k" as a "g").
struct ReadingOrder {
    const char16_t* Order;
    // The class code for a Type without any code of this view; 0 means such a Type has no class.
    char16_t Fallback;
};
// The rows are indexed by the number of the ClassReading value, so both must keep the same order.
// The position of a word is its rank, and the lowest rank wins: for the Type "9a" the grid finds
// ranks 8 and 9 and takes class 9, while the car dialog finds ranks 13 and 12 and takes class a.
constexpr ReadingOrder kReadingOrders[] = {
    {u"1 2 3 4 5 6 7 8 9 a b c d e gk h i", 0},   // Grid
    {u"3 4 6 7", 0},                              // GridSides
    {u"1 2 3 4 5 6 7 8 b c e g a 9 d h i", u'd'}, // CarDialog
    {u"1 2 3 4 5 6 7 8 b c e g a 9 h i", 0},      // Poster
};

// The car dialog's class list.
constexpr const char16_t* kDialogOrder = u"12345678becgda9hi";

// Turns the order strings into rank tables once, at the first call. It needs CarClass, which
// builds the class table in turn; neither of them may call back into this function while it is
// being initialised.
const std::array<Reading, std::size(kReadingOrders)>& Readings() {
    static const auto readings = [] {
        std::array<Reading, std::size(kReadingOrders)> made;
        for (size_t r = 0; r < made.size(); ++r) {
            Reading& reading = made[r];
            reading.Rank.fill(kNoRank);
            bool wordStart = true;
            for (const char16_t* c = kReadingOrders[r].Order; *c; ++c) {
                if (*c == u' ') {
                    wordStart = true;
                    continue;
                }
                // Only the first character of a word adds a class; those after it share its rank.
                // In the grid's order "gk" is the 15th word, so "g" and "k" both get rank 14, and
                // Classes[14] is class g.
                if (wordStart)
                    reading.Classes.push_back(FormationCodes::CarClass(*c));
                // The index is not checked: an order may hold only characters below 256. The first
                // character of the string starts a word, so Classes is not empty here.
                reading.Rank[*c] = static_cast<unsigned char>(reading.Classes.size() - 1);
                wordStart = false;
            }
            if (kReadingOrders[r].Fallback)
                reading.Fallback = FormationCodes::CarClass(kReadingOrders[r].Fallback);
        }
        return made;
    }();
    return readings;
}

} // namespace

// Letters differ by case: "A" is BordBistro, "a" is ic:kurier. The names serve as search keys too,
// so two entries with the same name would make the second one unreachable by name.
const std::vector<PictogramCode>& FormationCodes::Pictograms() {
    static const std::vector<PictogramCode> table = {
        {u'A', QStringLiteral("BordBistro")},
        {u'B', QStringLiteral("Lufthansa")},
        {u'C', QStringLiteral("bahn.comfort")},
        {u'D', QStringLiteral("Snack Point (Imbiss)")},
        {u'E', QStringLiteral("Ruhebereich")},
        {u'F', QStringLiteral("Familienbereich")},
        {u'G', QStringLiteral("Club")},
        {u'H', QStringLiteral("Office")},
        {u'I', QStringLiteral("Silence")},
        {u'J', QStringLiteral("Traveller")},
        {u'Z', QStringLiteral("Doppelstockwagen")},
        {u'a', QStringLiteral("ic:kurier")},
        {u'b', QStringLiteral("Autotransport")},
        {u'c', QStringLiteral("Telefon")},
        {u'd', QStringLiteral("Post")},
        {u'e', QStringLiteral("Rollstuhlgerecht")},
        {u'f', QStringLiteral("Nichtraucher")},
        {u'g', QStringLiteral("Raucher")},
        {u'h', QStringLiteral("Fahrrad-Beförderung")},
        {u'k', QStringLiteral("Grossraumwagen")},
        {u'l', QStringLiteral("Schlafwagen")},
        {u'm', QStringLiteral("Liegewagen")},
        {u'n', QStringLiteral("Schwerbehindertenplätze")},
        {u'o', QStringLiteral("Kleinkindabteil")},
        {u'p', QStringLiteral("BordRestaurant")},
        {u'w', QStringLiteral("Rezeption")},
        {u'x', QStringLiteral("Liegesesselwagen")},
        {u'y', QStringLiteral("Schlafabteile Deluxe")},
        {u'{', QStringLiteral("Ski-Abteil")},
        {u'}', QStringLiteral("Gruppenreservierungen")},
    };
    return table;
}

// Holds each of the 30 letters of the pictogram table exactly once. A pictogram added there is
// missing from the default order until its letter is added here as well.
QString FormationCodes::DefaultPictogramOrder() {
    return QStringLiteral("enpADlymxhBoFECakbH{}cdfGgIJwZ");
}

// Empty for a letter that is not in the table.
QString FormationCodes::PictogramName(QChar letter) {
    for (const PictogramCode& p : Pictograms()) {
        if (p.Letter == letter)
            return p.Name;
    }
    return {};
}

// The reverse of PictogramName. The name must match exactly, including case; an unknown name gives
// an empty text.
QString FormationCodes::PictogramLetter(const QString& name) {
    for (const PictogramCode& p : Pictograms()) {
        if (p.Name == name)
            return QString(p.Letter);
    }
    return {};
}

// Counterparts must point at each other, so that looking one up twice leads back to the start: "q"
// gives "r" and "r" gives "q". The locomotive "s" is its own counterpart. The left arrow is stored
// as the four characters "&lt;" and shown as "<", which is why code and shown form are separate.
const std::vector<HeadCode>& FormationCodes::HeadCodes() {
    using K = HeadKind;
    // The code, its dialog entry, its counterpart, what it is and which way
    // it faces, its grid columns and, where it differs from the code, the
    // form the poster prints.
    const auto head = [](const char* code, const char* text, const char* counterpart, HeadKind kind,
                         bool facesLeft, int columns, const char* shown = nullptr) {
        // The literals are read as UTF-8 because the codes "Ü" and "Ä" lie outside ASCII. Without
        // a form of its own, an entry is shown as its code.
        return HeadCode{.Code = QString::fromUtf8(code),
                        .Text = QString::fromUtf8(text),
                        .Counterpart = QString::fromUtf8(counterpart),
                        .IsArrow = kind == HeadKind::Arrow,
                        .Kind = kind,
                        .FacesLeft = facesLeft,
                        .Shown = QString::fromUtf8(shown ? shown : code),
                        .Columns = columns};
    };
    static const std::vector<HeadCode> table = {
        head("q", "ICE - Triebkopf links", "r", K::PowerHead, true, 2),
        head("r", "ICE - Triebkopf rechts", "q", K::PowerHead, false, 2),
        head("s", "normale Lok", "s", K::Locomotive, false, 2),
        head("t", "ICE 3-Kopf links", "v", K::Ice3Head, true, 1),
        head("v", "ICE 3-Kopf rechts", "t", K::Ice3Head, false, 1),
        head("Ü", "Regio-Kopf links", "Ä", K::RegioHead, true, 1),
        head("Ä", "Regio-Kopf rechts", "Ü", K::RegioHead, false, 1),
        head(">", "", "&lt;", K::Arrow, false, 1),
        head("&lt;", "", ">", K::Arrow, true, 1, "<"),
    };
    return table;
}

// Searches by code alone, not by the shown form: "&lt;" finds the left arrow, a bare "<" finds
// nothing. The result points into the static table and is null for an unknown or empty code.
const HeadCode* FormationCodes::FindHeadCode(QStringView code) {
    const std::vector<HeadCode>& table = HeadCodes();
    // The grid asks for every item: the one-character codes by a table.
    static const std::array<signed char, 256> single = [&table] {
        std::array<signed char, 256> index;
        // -1 marks a character that is no head code. The positions are kept in a signed char, so
        // the table may not grow beyond 128 entries.
        index.fill(-1);
        for (size_t i = 0; i < table.size(); ++i) {
            // "Ü" (220) and "Ä" (196) still fit into the 256 places. A one-character code above
            // that would be left out here and never be found, because the search below skips short
            // codes.
            if (table[i].Code.size() == 1 && table[i].Code[0].unicode() < index.size())
                index[table[i].Code[0].unicode()] = static_cast<signed char>(i);
        }
        return index;
    }();
    if (code.size() == 1) {
        const char16_t c = code[0].unicode();
        return c < single.size() && single[c] >= 0 ? &table[size_t(single[c])] : nullptr;
    }
    for (const HeadCode& h : table) {
        if (h.Code.size() > 1 && h.Code == code)
            return &h;
    }
    return nullptr;
}

// A code that is no head code comes back unchanged, so callers can pass any code without testing
// it first.
QString FormationCodes::HeadCounterpart(const QString& code) {
    const HeadCode* h = FindHeadCode(code);
    return h ? h->Counterpart : code;
}

QString FormationCodes::HeadCodeOfText(const QString& text) {
    // The arrows have an empty dialog text; without this test an empty text would return ">", the
    // first of them.
    if (text.isEmpty())
        return {};
    for (const HeadCode& h : HeadCodes()) {
        if (h.Text == text)
            return h.Code;
    }
    return {};
}

// Accepts the stored and the shown form, so both "&lt;" and "<" are arrows, although FindHeadCode
// knows only the first.
bool FormationCodes::IsArrow(QStringView text) {
    for (const HeadCode& h : HeadCodes()) {
        if (h.IsArrow && (h.Code == text || h.Shown == text))
            return true;
    }
    return false;
}

// Class 3 gives "3.Kl"; CarClassOfKey takes this form apart again.
QString CarClassCode::Key() const {
    return QString(Code) + QStringLiteral(".Kl");
}

// Fields that an entry does not name keep the defaults of CarClassCode. Colours are held as
// pointers to the settings' members, not as values. CarClass indexes the entries by code, so a
// code must be unique and below 128; the categories must be unique too, since the search by
// category stops at the first match.
const std::vector<CarClassCode>& FormationCodes::CarClasses() {
    using S = VLConfigurationData;
    using B = ClassBar;
    static const std::vector<CarClassCode> table = {
        {.Code = u'1',
         .Category = QStringLiteral("1. Klasse"),
         .Digit = QStringLiteral("1"),
         .GridBackground = &S::CMYK_WAGGONCLASS_1,
         .PosterMain = &S::CMYK_WAGGONCLASS_1,
         .LegendBox = &S::CMYK_WAGGONCLASS_1},
        {.Code = u'2',
         .Category = QStringLiteral("2. Klasse"),
         .Digit = QStringLiteral("2"),
         .GridBackground = &S::CMYK_WAGGONCLASS_2,
         .PosterMain = &S::CMYK_WAGGONCLASS_2,
         .LegendBox = &S::CMYK_WAGGONCLASS_2},
        {.Code = u'3',
         .Category = QStringLiteral("1./2. Klasse"),
         .DialogSide = 0,
         .TwoColoured = true,
         .GridSides = {{{&S::CMYK_WAGGONCLASS_1, B::YellowGreen}, {&S::CMYK_WAGGONCLASS_2, B::GreenYellow}}},
         .TurnedByPrevious = QStringLiteral("2"),
         .TurnedByNext = QStringLiteral("1"),
         .PosterMain = &S::CMYK_WAGGONCLASS_3_1,
         .PosterSecond = &S::CMYK_WAGGONCLASS_3_2,
         .LegendBox = &S::CMYK_WAGGONCLASS_3_2,
         .LegendHalf = &S::CMYK_WAGGONCLASS_3_1},
        {.Code = u'4',
         .Category = QStringLiteral("1. Klasse / Restaurant"),
         .DialogSide = 0,
         .Pictogram = u'p',
         .TwoColoured = true,
         .GridSides = {{{&S::CMYK_WAGGONCLASS_1, B::YellowRed}, {&S::CMYK_WAGGONCLASS_b, B::RedYellow}}},
         .TurnedByPrevious = QStringLiteral("be"),
         .TurnedByNext = QStringLiteral("1"),
         .PosterMain = &S::CMYK_WAGGONCLASS_4_1,
         .PosterSecond = &S::CMYK_WAGGONCLASS_4_2,
         .LegendBox = &S::CMYK_WAGGONCLASS_4_2,
         .LegendHalf = &S::CMYK_WAGGONCLASS_4_1},
        {.Code = u'5',
         .Category = QStringLiteral("2. Klasse / Liegewagen"),
         .Pictogram = u'm',
         .GridBackground = &S::CMYK_WAGGONCLASS_5,
         .PosterMain = &S::CMYK_WAGGONCLASS_5,
         .LegendBox = &S::CMYK_WAGGONCLASS_5},
        {.Code = u'6',
         .Category = QStringLiteral("2. Klasse / Gepäckabteil"),
         .DialogSide = 0,
         .TwoColoured = true,
         .GridSides = {{{&S::CMYK_WAGGONCLASS_2, B::GreenGrey}, {&S::CMYK_WAGGONCLASS_8, B::GreyGreen}}},
         .TurnedByPrevious = QStringLiteral("2"),
         .TurnedByNext = QStringLiteral("2"),
         .PosterMain = &S::CMYK_WAGGONCLASS_6_1,
         .PosterSecond = &S::CMYK_WAGGONCLASS_6_2,
         .LegendBox = &S::CMYK_WAGGONCLASS_6_2,
         .LegendHalf = &S::CMYK_WAGGONCLASS_6_1},
        {.Code = u'7',
         .Category = QStringLiteral("2. Klasse / Restaurant"),
         .DialogSide = 1,
         .Pictogram = u'p',
         .TwoColoured = true,
         .GridSides = {{{&S::CMYK_WAGGONCLASS_7_1, B::GreenRed}, {&S::CMYK_WAGGONCLASS_7_2, B::RedGreen}}},
         .TurnedByPrevious = QStringLiteral("be"),
         .TurnedByNext = QStringLiteral("2"),
         .PosterMain = &S::CMYK_WAGGONCLASS_7_1,
         .PosterSecond = &S::CMYK_WAGGONCLASS_7_2,
         .LegendBox = &S::CMYK_WAGGONCLASS_7_2,
         .LegendHalf = &S::CMYK_WAGGONCLASS_7_1},
        {.Code = u'8',
         .Category = QStringLiteral("Gepäckwagen"),
         .GridBackground = &S::CMYK_WAGGONCLASS_8,
         .PosterMain = &S::CMYK_WAGGONCLASS_8,
         .LegendBox = &S::CMYK_WAGGONCLASS_8},
        {.Code = u'9',
         .Category = QStringLiteral("Sonderwagen"),
         .GridBackground = &S::CMYK_WAGGONCLASS_9,
         .PosterMain = &S::CMYK_WAGGONCLASS_9,
         .LegendBox = &S::CMYK_WAGGONCLASS_9},
        // Class a is drawn grey, not in a class colour of its own.
        {.Code = u'a',
         .Category = QStringLiteral("Autotransport"),
         .Pictogram = u'b',
         .GridBackground = &S::CMYK_GREY,
         .PosterMain = &S::CMYK_GREY,
         .LegendBox = &S::CMYK_GREY},
        {.Code = u'b',
         .Category = QStringLiteral("BordRestaurant"),
         .Pictogram = u'p',
         .GridBackground = &S::CMYK_WAGGONCLASS_b,
         .PosterMain = &S::CMYK_WAGGONCLASS_b,
         .LegendBox = &S::CMYK_WAGGONCLASS_b,
         .LegendSquareHeight = 3.55,
         .LegendGermanOnly = true},
        {.Code = u'c',
         .Category = QStringLiteral("Schlafwagen"),
         .Pictogram = u'l',
         .GridBackground = &S::CMYK_WAGGONCLASS_c,
         .PosterMain = &S::CMYK_WAGGONCLASS_c,
         .LegendBox = &S::CMYK_WAGGONCLASS_c},
        // The poster reads no class d: it draws it in its colour of no class.
        {.Code = u'd',
         .Category = QStringLiteral("weitere Wagenkategorien"),
         .GridBackground = &S::CMYK_ORANGE,
         .LegendBox = &S::CMYK_ORANGE},
        {.Code = u'e',
         .Category = QStringLiteral("BordBistro"),
         .Pictogram = u'A',
         .GridBackground = &S::CMYK_WAGGONCLASS_e,
         .PosterMain = &S::CMYK_WAGGONCLASS_e,
         .LegendBox = &S::CMYK_WAGGONCLASS_e,
         .LegendGermanOnly = true},
        {.Code = u'g',
         .Category = QStringLiteral("Schlafabteile Deluxe"),
         .Pictogram = u'y',
         .GridBackground = &S::CMYK_WAGGONCLASS_g,
         .PosterMain = &S::CMYK_WAGGONCLASS_g,
         .LegendBox = &S::CMYK_WAGGONCLASS_g,
         .LegendSquareHeight = 3.55},
        // Class k has a legend entry of its own; the grid draws it as class g,
        // the dialog and the poster know no class k.
        {.Code = u'k', .LegendBox = &S::CMYK_WAGGONCLASS_k},
        {.Code = u'h',
         .Category = QStringLiteral("Regio 2. Klasse"),
         .Digit = QStringLiteral("2"),
         .TwoDeck = true,
         .GridBackground = &S::CMYK_WAGGONCLASS_h,
         .PosterMain = &S::CMYK_WAGGONCLASS_h,
         .LegendBox = &S::CMYK_WAGGONCLASS_h,
         .LegendHalf = &S::CMYK_WAGGONCLASS_h},
        // Class i shows its first colour on the upper deck and its second below.
        {.Code = u'i',
         .Category = QStringLiteral("Regio 1./2. Klasse"),
         .TwoColoured = true,
         .TwoDeck = true,
         .GridSides = {{{&S::CMYK_WAGGONCLASS_i_1, B::YellowGreenRegio, 0}, {}}},
         .PosterMain = &S::CMYK_WAGGONCLASS_i_2,
         .PosterSecond = &S::CMYK_WAGGONCLASS_i_1,
         .LegendBox = &S::CMYK_WAGGONCLASS_i_2,
         .LegendHalf = &S::CMYK_WAGGONCLASS_i_1},
    };
    return table;
}

// Null for a character that is no class code, including any character from 128 upwards. Case
// counts: "b" is a class, "B" is not.
const CarClassCode* FormationCodes::CarClass(QChar code) {
    // The addresses can be kept because the class table is static and constant. The places start
    // as null, and a code of 128 or more in the table would write past the end.
    static const std::array<const CarClassCode*, 128> index = [] {
        std::array<const CarClassCode*, 128> made{};
        for (const CarClassCode& c : CarClasses())
            made[c.Code.unicode()] = &c;
        return made;
    }();
    return code.unicode() < index.size() ? index[code.unicode()] : nullptr;
}

const CarClassCode* FormationCodes::CarClassOfKey(QStringView key) {
    // The length is tested first, so that cutting off the first character and reading it are valid
    // for an empty key as well. "3.Kl" gives class 3; "3.Kl " with a trailing blank gives null.
    return key.size() == 4 && key.sliced(1) == u".Kl" ? CarClass(key[0]) : nullptr;
}

const CarClassCode* FormationCodes::CarClassOfCategory(const QString& category) {
    // Class k has no category, so an empty text would otherwise find it.
    if (category.isEmpty())
        return nullptr;
    for (const CarClassCode& c : CarClasses()) {
        if (c.Category == category)
            return &c;
    }
    return nullptr;
}

// The place of a code within the Type does not matter, except for the legend. "b2" is class 2 on
// the poster (rank 1 against 8) but class b in the legend. "k" alone is class g in the grid, class
// d in the car dialog, no class on the poster and class k in the legend.
const CarClassCode* FormationCodes::CarClassOf(QStringView type, ClassReading reading) {
    // The legend has no row in the rank tables, so it must be answered before they are indexed. It
    // looks at the first character that is not blank and ignores the rest.
    if (reading == ClassReading::Legend) {
        const QStringView trimmed = type.trimmed();
        return trimmed.isEmpty() ? nullptr : CarClass(trimmed.front());
    }
    // One pass over the Type for the best-ranked code: the same answer as
    // testing the codes one by one, without reading the Type once a code.
    const Reading& r = Readings()[size_t(reading)];
    unsigned char best = kNoRank;
    for (QChar c : type) {
        const char16_t u = c.unicode();
        // The range test must come first, since a Type may hold any character. Unlisted characters
        // carry kNoRank, which is never below best, and are passed over.
        if (u < r.Rank.size() && r.Rank[u] < best) {
            best = r.Rank[u];
            // Nothing can beat rank 0, so the rest of the Type need not be read.
            if (best == 0)
                break;
        }
    }
    // Without any listed code the view's fallback decides: class d for the car dialog, null for
    // the other views. An empty Type ends here too.
    return best == kNoRank ? r.Fallback : r.Classes[best];
}

// Follows the list order of kDialogOrder, which is not the precedence by which the dialog reads a
// Type: "e" stands before "c" here but ranks after it there. Class k is not offered. Each code in
// the string needs an entry in the class table, or the list would contain a null pointer.
const std::vector<const CarClassCode*>& FormationCodes::DialogClasses() {
    static const std::vector<const CarClassCode*> list = [] {
        std::vector<const CarClassCode*> made;
        for (const char16_t* c = kDialogOrder; *c; ++c)
            made.push_back(CarClass(*c));
        return made;
    }();
    return list;
}

// The names stand in the order of the ClassBar values. A value added before Count without a name
// here still compiles and leaves an empty text at the end; a name too many does not compile.
const std::array<QString, int(ClassBar::Count)>& FormationCodes::ClassBarNames() {
    static const std::array<QString, int(ClassBar::Count)> names = {
        QStringLiteral("Yellow_Green"), QStringLiteral("Green_Yellow"), QStringLiteral("Red_Yellow"),
        QStringLiteral("Yellow_Red"),   QStringLiteral("Grey_Green"),   QStringLiteral("Green_Grey"),
        QStringLiteral("Red_Green"),    QStringLiteral("Green_Red"),    QStringLiteral("Yellow_Green_Regio")};
    return names;
}

// Drops digits and slashes and keeps the rest: "ICE 123/456" becomes "ICE". A text of numbers
// alone gives an empty result.
QString FormationCodes::TrainTypeOf(const QString& text) {
    QString letters;
    for (QChar c : text.trimmed()) {
        // Only the digits 0 to 9 are dropped, and blanks inside the text stay: "ICE 12 / IC 34"
        // becomes "ICE" and "IC" with three blanks between them.
        if (!(c >= u'0' && c <= u'9') && c != u'/')
            letters += c;
    }
    // Trimmed again, because the blank between the type and its number is left at the end once the
    // number is gone.
    return letters.trimmed();
}
