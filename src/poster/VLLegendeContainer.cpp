/*
 * Builds the legend of the poster from the trains on one or more tracks. The container gathers the
 * train categories, car classes and pictogram letters in use, sorts them by ranks from the
 * settings, and makes one entry for each, with its symbol parts and its text wrapped in up to
 * three languages. It then places the entries group by group, with PositionX and PositionY as the
 * shared pen that runs down a column and on to the next. Places are counted in pixels until the
 * constructor turns the left and top of everything in ReportElements into millimetres as its last
 * step.
 */
#include "poster/VLLegendeContainer.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "document/VLTrack.h"
#include "platform/Ui.h"
#include "platform/report/ReportUnits.h"
#include "poster/PrintForm.h"
#include "settings/FormationCodes.h"
#include "settings/VLConfigurationData.h"

using kvx::ReportLabel;
using kvx::ReportShape;

namespace {

VLConfigurationData& Settings() {
    return VLConfigurationData::Required();
}

const QString kPosterFont = QStringLiteral("ZA Vuve Zeze");
// Decides which settings section ranks a pictogram and, with "{}" added, which ending its text key
// gets.
const QString kLowerLetters = QStringLiteral("abcdefghijklmnopqrstuvwxyz");

using posteritems::Font;

// Left and top are layout pixels here; the container's constructor converts them at the end.
std::shared_ptr<ReportLabel> TransparentLabel(const QString& caption, const kvx::TextFont& font, double left,
                                              double top) {
    auto label = std::make_shared<ReportLabel>();
    label->SetFont(font);
    label->SetTransparent(true);
    label->SetAutoSize(true);
    label->SetText(caption);
    label->SetLeft(left);
    label->SetTop(top);
    return label;
}

int Compare(int a, int b) {
    return a < b ? -1 : (a > b ? 1 : 0);
}

// Keys whose legend text is German only.
bool GermanOnly(const QString& text) {
    // A key that names a car class is settled by the flag of that class. Only other keys reach the
    // comparison with "p" and "A", which are single pictogram letters without a key ending.
    if (const CarClassCode* cls = FormationCodes::CarClassOfKey(text))
        return cls->LegendGermanOnly;
    return text == QLatin1String("p") || text == QLatin1String("A");
}

} // namespace

// ---------------------------------------------------------------- entry

TVLLegendeContainerLegendItem::TVLLegendeContainerLegendItem(const QString& text, int languageVariant,
                                                             int kind)
    : Text(text), Kind(kind), LanguageVariant(languageVariant) {
    // Pictograms need the symbol font, while categories, classes and weekdays are written in the
    // poster font.
    if (kind == Pictogram)
        SymbolFont = Font(QStringLiteral("ZR"), 14, true);
    else if (kind == Extra)
        SymbolFont = Font(kPosterFont, 12, true);
    else
        SymbolFont = Font(kPosterFont, 14, true);
    FontDE = Font(kPosterFont, 11);
    FontEN = Font(kPosterFont, 11, false, true);
    FontFR = Font(kPosterFont, 11, false, true);
}

// Variant 1 is German alone, 2 adds English, 3 adds French and 4 adds both. Text serves as the
// settings key, so this must run while Text still holds the full key, such as "i_klein". Any other
// variant returns false and sets nothing.
bool TVLLegendeContainerLegendItem::SetLanguageTexts(int variant, TPrintForm* form) {
    const VLConfigurationData& s = Settings();
    // A train category has one text for every variant, kept in TextDE, and does not touch the
    // headings of the form.
    if (Kind == TrainType) {
        TextDE = s.getSectionValue(VLConfigurationData::skTRAINTYPES, Text, QString());
        return true;
    }
    if (variant < 1 || variant > 4)
        return false;
    TextDE = s.getSectionValue(VLConfigurationData::skLANGUAGE_DE, Text, QString());
    if (variant == 2 || variant == 4)
        TextEN = s.getSectionValue(VLConfigurationData::skLANGUAGE_EN, Text, QString());
    if (variant == 3 || variant == 4)
        TextFR = s.getSectionValue(VLConfigurationData::skLANGUAGE_FR, Text, QString());
    // The headings belong to the whole form, and each entry with more than one language writes the
    // same ones again. Entries held to variant 1 leave them alone, and the form may be null.
    if (form && variant > 1) {
        const QString slash = QStringLiteral("/");
        form->qrlSlash1->SetText(slash);
        if (variant == 2) {
            form->qrlLegendeHeaderMultiLang->SetText(QStringLiteral("Key to symbols"));
            form->qrlStandortTextEng->SetText(QStringLiteral("You are here"));
        } else if (variant == 3) {
            form->qrlLegendeHeaderMultiLang->SetText(QStringLiteral("Légende"));
            form->qrlStandortTextEng->SetText(QStringLiteral("Vous êtes ici"));
        } else {
            form->qrlLegendeHeaderMultiLang->SetText(QStringLiteral("Key to symbols / Légende"));
            form->qrlStandortTextEng->SetText(QStringLiteral("You are here"));
            form->qrlStandortTextFra->SetText(QStringLiteral("Vous êtes ici"));
            form->qrlSlash2->SetText(slash);
        }
    }
    return true;
}

// Has to run before BuildSymbolParts, which copies this colour into the logo parts.
void TVLLegendeContainerLegendItem::SetTrainTypeColor() {
    SymbolFont.color = posteritems::Colour(Settings().getTrainTypeColor(Text));
}

// Fills one line with words from German, English and French in turn and cuts it into a label per
// language, since each has its own font. Labels and line count are added to what is there, so it
// is meant to run once for each entry. On failure the lines finished so far stay.
bool TVLLegendeContainerLegendItem::BuildTextLines() {
    try {
        const double maxWidth = Settings().LANGUAGE_WIDTH;
        const kvx::TextFont* fonts[3] = {&FontDE, &FontEN, &FontFR};
        QString buffers[3];
        int y = 0, x = 0;
        // Turns the buffers into labels side by side, each starting where the one before ends,
        // then moves down a line. French needs no step to the right because nothing follows it.
        // Languages with no words on this line get no label.
        auto closeLine = [&]() {
            for (int l = 0; l < 3; ++l) {
                if (buffers[l].isEmpty())
                    continue;
                TextLabels.push_back(TransparentLabel(buffers[l], *fonts[l], x, y));
                if (l < 2)
                    x += TPrintForm::TextWidth(*fonts[l], buffers[l]);
            }
            y += LineHeight;
            x = 0;
            ++LineCount;
            for (QString& buffer : buffers)
                buffer.clear();
        };
        auto lineEmpty = [&]() {
            return buffers[0].isEmpty() && buffers[1].isEmpty() && buffers[2].isEmpty();
        };
        // Without this, a category or a German-only entry would end in a slash with nothing behind
        // it.
        const bool separators = Kind != TrainType && !GermanOnly(Text);
        const QString* texts[3] = {&TextDE, &TextEN, &TextFR};
        for (int l = 0; l < 3; ++l) {
            if (!texts[l]->isEmpty()) {
                const QStringList words = texts[l]->split(u' ');
                // The index moves on only when a word has been placed. A word that does not fit
                // closes the line and is tried again on the empty one, where it is accepted
                // whatever its width; otherwise a very long word would never end the loop.
                for (qsizetype w = 0; w < words.size();) {
                    const QString& word = words[w];
                    // All three buffers count, because they share the line: an English word must
                    // fit behind the German text already there.
                    const double width =
                        TPrintForm::TextWidth(FontFR, buffers[2]) + TPrintForm::TextWidth(FontDE, word) +
                        TPrintForm::TextWidth(FontEN, buffers[1]) + TPrintForm::TextWidth(FontDE, buffers[0]);
                    // The setting is held at the screen's resolution; the
                    // widths measured are pixels of a 96-dpi screen, which the
                    // screen shows at its own resolution. So a line breaks at
                    // the same word on every screen.
                    // A word wider than a whole line stands alone on its line.
                    if (VLConfigurationData::ScaleToScreen(width) * 0.26455 <= maxWidth || lineEmpty()) {
                        // The space goes before the word, so the first word of a line starts with
                        // one too.
                        buffers[l] += u' ' + word;
                        ++w;
                    } else {
                        closeLine();
                    }
                }
            }
            // The slash joins the buffer of the language before it and takes its font. Variants 2
            // and 3 get one slash after the German text; variant 4 gets a second one after the
            // English.
            if (separators && l == 0 && LanguageVariant >= 2 && LanguageVariant <= 4)
                buffers[0] += QStringLiteral(" / ");
            if (separators && l == 1 && LanguageVariant == 4)
                buffers[1] += QStringLiteral(" / ");
        }
        // The last line is still open when the words run out, and without this it would be lost.
        if (!lineEmpty())
            closeLine();
        return true;
    } catch (...) {
        kvx::ui().Error(QStringLiteral("Fehler beim Ermitteln der Maximallänge der Legende!"));
        return false;
    }
}

void TVLLegendeContainerLegendItem::SetClassColor(ReportShape* box) const {
    // The first character of the key is enough to find the class. A class without a LegendBox
    // setting leaves the box in the colour it was made with.
    const CarClassCode* cls = Text.isEmpty() ? nullptr : FormationCodes::CarClass(Text[0]);
    if (!cls || !cls->LegendBox)
        return;
    box->SetBrushColor(posteritems::Colour(Settings().*cls->LegendBox));
}

// Makes the parts around a symbol at places relative to the entry's own origin; AddPlaced moves
// them later. Left and top are pixels, but widths and heights must be in millimetres already,
// because the final conversion covers the places only. The order of Parts is the order in which
// they reach the report.
void TVLLegendeContainerLegendItem::BuildSymbolParts() {
    const VLConfigurationData& s = Settings();
    const QString zr = QStringLiteral("ZR");
    auto halfBox = [&](WinColor colour) {
        auto box = posteritems::Shape(colour);
        box->SetBounds(0, 0, s.WAGGON_LEGENDE_WIDTH / 2, s.WAGGON_LEGENDE_HEIGHT);
        Parts.push_back(box);
    };
    auto upperHalfBox = [&](WinColor colour) {
        auto box = posteritems::Shape(colour);
        box->SetBounds(0, 0, s.WAGGON_LEGENDE_WIDTH, s.WAGGON_LEGENDE_HEIGHT / 2);
        Parts.push_back(box);
    };
    auto whiteSquare = [&](double height = 3.5) {
        auto square = posteritems::Shape(Colours::FromRgb(255, 255, 255));
        square->SetBounds(3, 4, 3.5, height);
        Parts.push_back(square);
    };
    auto glyph = [&](const QString& letter) {
        auto label = std::make_shared<ReportLabel>();
        label->SetFont(Font(zr, 10));
        label->SetTransparent(true);
        label->SetText(letter);
        // The size is converted here, the place 3, 0 is not: the constructor does that for all
        // elements.
        label->SetBounds(3, 0, kvx::units::ScreenPixelsToMm(30), kvx::units::ScreenPixelsToMm(30));
        Parts.push_back(label);
    };
    auto digit = [&](const QString& caption) {
        Parts.push_back(
            TransparentLabel(caption, Font(QStringLiteral("Arial"), 14, true, false, Qt::white), 3, 0));
    };
    // SymbolFont carries the category colour once SetTrainTypeColor has run.
    const QColor categoryColour = SymbolFont.color;
    // Two categories are shown as logos made of symbol letters. Their parts make PlaceGroup leave
    // out the text of the entry. The negative tops lift the large letters above the line of the
    // symbol.
    if (Text == QLatin1String("THA")) {
        Parts.push_back(TransparentLabel(QStringLiteral("O"), Font(zr, 20, true), 0, -20));
        Parts.push_back(
            TransparentLabel(QStringLiteral("P"), Font(zr, 16, true, false, categoryColour), 60, -10));
    } else if (Text == QLatin1String("MET")) {
        Parts.push_back(
            TransparentLabel(QStringLiteral("R"), Font(zr, 16, true, false, categoryColour), 0, -10));
        Parts.push_back(TransparentLabel(QStringLiteral("Q"), Font(zr, 16, true), 0, -10));
    } else if (const CarClassCode* cls = FormationCodes::CarClassOfKey(Text)) {
        // The half box of a two-coloured class, over the box in its other
        // colour; the pictogram the class brings; the class digit.
        if (cls->LegendHalf) {
            // A two-deck class has its second colour across the upper half, other classes down the
            // left half, because both boxes start at 0, 0.
            if (cls->TwoDeck)
                upperHalfBox(s.*cls->LegendHalf);
            else
                halfBox(s.*cls->LegendHalf);
        }
        if (!cls->Pictogram.isNull()) {
            // The square comes first so that the pictogram stands on white and not on the class
            // colour.
            whiteSquare(cls->LegendSquareHeight);
            glyph(QString(cls->Pictogram));
        }
        if (!cls->Digit.isEmpty())
            digit(cls->Digit);
    } else if (Kind == Pictogram && Text == QLatin1String("C")) {
        // PlaceGroup adds the letter itself before these parts, so the grey half and the red mark
        // come after it.
        halfBox(s.CMYK_GREY);
        Parts.push_back(TransparentLabel(
            QStringLiteral("~"), Font(zr, 14, false, false, posteritems::Colour(s.CMYK_TRAFFICRED)), 0, -4));
    } else if (Kind == Pictogram && Text == QLatin1String("f")) {
        Parts.push_back(TransparentLabel(
            QStringLiteral("_"), Font(zr, 14, false, false, posteritems::Colour(s.CMYK_TRAFFICRED)), 0, -4));
    }
}

// ---------------------------------------------------------------- container

int TVLLegendeContainer::CompareTrainTypes(const QString& a, const QString& b) {
    // A category with no rank in the settings counts as 0 and so comes before those with a
    // positive rank.
    const VLConfigurationData& s = Settings();
    return Compare(s.getSectionValueInt(VLConfigurationData::skSYMBOLS_TRAINTYPES, a, 0),
                   s.getSectionValueInt(VLConfigurationData::skSYMBOLS_TRAINTYPES, b, 0));
}

int TVLLegendeContainer::CompareWaggonTypes(const QString& a, const QString& b) {
    const VLConfigurationData& s = Settings();
    return Compare(s.getSectionValueInt(VLConfigurationData::skSYMBOLS_WAGGONTYPES, a, 0),
                   s.getSectionValueInt(VLConfigurationData::skSYMBOLS_WAGGONTYPES, b, 0));
}

int TVLLegendeContainer::ComparePictograms(const QString& a, const QString& b) {
    // Lower-case letters are ranked in one section and all others in a second one, so "q" and "Q"
    // can have different ranks. Blank text counts as 0 without a lookup.
    auto value = [](const QString& text) {
        if (text.trimmed().isEmpty())
            return 0;
        const int kind =
            kLowerLetters.contains(text) ? VLConfigurationData::skSYMBOLS : VLConfigurationData::skSYMBOLS_G;
        return Settings().getSectionValueInt(kind, text, 0);
    };
    return Compare(value(a), value(b));
}

// The -1 means that every train of the track is taken.
TVLLegendeContainer::TVLLegendeContainer(TVLTrack* track, int languageVariant, TPrintForm* form)
    : TVLLegendeContainer(std::vector<TVLTrack*>{track}, -1, languageVariant, form) {}

// Collects first, then builds, then places, as each step reads what the one before has filled. A
// failure shows a message and leaves the legend with the elements placed up to then, which are
// still converted below.
TVLLegendeContainer::TVLLegendeContainer(const std::vector<TVLTrack*>& tracks, int trainsPerTrack,
                                         int languageVariant, TPrintForm* form)
    : Track(tracks.empty() ? nullptr : tracks.front()), Tracks(tracks), TrainsPerTrack(trainsPerTrack),
      form_(form) {
    try {
        const VLConfigurationData& s = Settings();
        PositionX = s.INITIAL_POSITION_LEFT;
        PositionY = s.INITIAL_POSITION_DOWN;
        CollectSymbols();
        BuildEntries(languageVariant);
        PlaceGroup(TrainTypeItems, int(s.COLUMN_QUANTITY_TRAINTYPE));
        // Moves on even when the group before was empty, so an empty group leaves its first column
        // blank.
        NextGroupPosition();
        PlaceGroup(ClassItems, int(s.COLUMN_QUANTITY_WAGGONTYPE));
        NextGroupPosition();
        PlaceGroup(PictogramItems, int(s.COLUMN_QUANTITY_SYMBOLTYPE));
        NextGroupPosition();
        PlaceExtras();
    } catch (...) {
        kvx::ui().Information(QStringLiteral("Fehler beim Erstellen der Legende !"));
    }
    // Laid out in pixels of a 96-dpi layout; the report works in mm.
    for (const ReportItem& element : ReportElements) {
        // Converts the elements in place, so each must be in the list only once and nothing may be
        // placed in pixels after this loop.
        element->SetLeft(kvx::units::ScreenPixelsToMm(element->Left()));
        element->SetTop(kvx::units::ScreenPixelsToMm(element->Top()));
    }
}

TVLLegendeContainer::~TVLLegendeContainer() = default;

// The sets drop duplicates across all trains and tracks, so a symbol used by ten cars gives a
// single entry.
void TVLLegendeContainer::CollectSymbols() {
    static const QString letters = QStringLiteral("abcdefghijklmnopqrstuvwxyzßöüä{}");
    std::set<QString> trainTypes, classes, symbols;
    for (const TVLTrack* track : Tracks) {
        if (!track)
            continue;
        // A negative limit takes all trains. Otherwise the smaller number counts: with a limit of
        // 3, five trains give 3 and two trains give 2.
        const size_t shown = TrainsPerTrack < 0 ? track->Trains.size()
                                                : std::min(track->Trains.size(), size_t(TrainsPerTrack));
        for (size_t t = 0; t < shown; ++t) {
            const auto& train = track->Trains[t];
            QString category;
            // Keeps the letters of the train type only, so "ICE 123" and "ICE 456" both become
            // "ICE" and share an entry.
            for (QChar c : train->Type)
                if (letters.contains(c) || letters.toUpper().contains(c))
                    category += c;
            category = category.trimmed();
            if (!category.isEmpty())
                trainTypes.insert(category);
            for (const auto& item : train->Waggons) {
                // A running-day limitation is noted as the letter "U", which BuildEntries later
                // takes out of the pictograms.
                if (item->TrainLimit().UseLimitation)
                    symbols.insert(QStringLiteral("U"));
                if (const CarClassCode* cls = FormationCodes::CarClassOf(item->Type, ClassReading::Legend))
                    classes.insert(QString(cls->Code));
                // Each character is a pictogram of its own: "QS C" adds Q, S and C.
                for (const QString& text : {item->Symbols.trimmed(), item->SymbolsRegio().trimmed()})
                    for (QChar c : text)
                        if (c != u' ')
                            symbols.insert(QString(c));
            }
        }
    }
    TrainTypeTexts = QStringList(trainTypes.begin(), trainTypes.end());
    ClassCodes = QStringList(classes.begin(), classes.end());
    SymbolLetters = QStringList(symbols.begin(), symbols.end());
    // The lists leave the sets in text order. A stable sort keeps that order among equal ranks, so
    // the legend comes out the same each time.
    auto sortBy = [](QStringList& list, int (*compare)(const QString&, const QString&)) {
        std::stable_sort(list.begin(), list.end(),
                         [compare](const QString& a, const QString& b) { return compare(a, b) < 0; });
    };
    sortBy(TrainTypeTexts, CompareTrainTypes);
    sortBy(ClassCodes, CompareWaggonTypes);
    sortBy(SymbolLetters, ComparePictograms);
}

// Makes the entries of all four groups but gives them no place yet. For each entry the texts must
// be read before the lines are broken, as BuildTextLines works on what SetLanguageTexts has
// stored.
void TVLLegendeContainer::BuildEntries(int variant) {
    using Item = TVLLegendeContainerLegendItem;
    for (const QString& text : TrainTypeTexts) {
        auto item = std::make_unique<Item>(text, variant, Item::TrainType);
        item->SetLanguageTexts(variant, form_);
        item->BuildTextLines();
        item->SetTrainTypeColor();
        item->BuildSymbolParts();
        TrainTypeItems.push_back(std::move(item));
    }

    QStringList keys;
    for (const QString& code : ClassCodes)
        keys << FormationCodes::CarClass(code[0])->Key();
    // Sorted again because the rank is now looked up under the key of the class, while
    // CollectSymbols looked it up under the one-letter code.
    std::stable_sort(keys.begin(), keys.end(),
                     [](const QString& a, const QString& b) { return CompareWaggonTypes(a, b) < 0; });
    const VLConfigurationData& s = Settings();
    for (const QString& key : keys) {
        auto item = std::make_unique<Item>(key, variant, Item::CarClass);
        item->SetLanguageTexts(FormationCodes::CarClassOfKey(key)->LegendGermanOnly ? 1 : variant, form_);
        item->BuildTextLines();
        // The full box goes into Parts first, so that the half box, square and digit from
        // BuildSymbolParts lie over it.
        auto box = posteritems::Shape(0);
        box->SetBounds(0, 0, s.WAGGON_LEGENDE_WIDTH, s.WAGGON_LEGENDE_HEIGHT);
        item->SetClassColor(box.get());
        item->Parts.push_back(box);
        item->BuildSymbolParts();
        ClassItems.push_back(std::move(item));
    }

    // The car icon always heads the pictograms.
    auto icon = std::make_unique<Item>(QStringLiteral("i_klein"), variant, Item::Pictogram);
    // The text is read under the key "i_klein". Only afterwards does Text become the "i" that is
    // printed as the symbol.
    icon->SetLanguageTexts(variant, form_);
    icon->BuildTextLines();
    icon->Text = QStringLiteral("i");
    PictogramItems.push_back(std::move(icon));
    // Picks the ending of the text key: "q" is looked up as "q_klein" and "Q" as "Q_gross". The
    // two braces count as small.
    static const QString smallKeys = kLowerLetters + QStringLiteral("{}");
    for (const QString& letter : SymbolLetters) {
        // Its entry is made after the loop and belongs to the extras, next to the weekdays.
        if (letter == QLatin1String("U")) {
            NotDailySeen = true;
            continue;
        }
        if (letter == QLatin1String("Z"))
            continue;
        const QString key = letter + (smallKeys.contains(letter.trimmed()) ? QStringLiteral("_klein")
                                                                           : QStringLiteral("_gross"));
        auto item = std::make_unique<Item>(key, variant, Item::Pictogram);
        const bool germanOnly = letter == QLatin1String("p") || letter == QLatin1String("A");
        item->SetLanguageTexts(germanOnly ? 1 : variant, form_);
        // Shortened after the texts are read, which needs the long key, but before the lines are
        // broken, because GermanOnly knows "p" and "A" only as single letters. In the other order
        // those two would get a slash.
        item->Text = letter;
        item->BuildTextLines();
        item->BuildSymbolParts();
        PictogramItems.push_back(std::move(item));
    }
    // Must be the first extra, because PlaceExtras opens the column of the weekdays after it.
    if (NotDailySeen) {
        auto item = std::make_unique<Item>(QStringLiteral("U_gross"), variant, Item::Extra);
        item->SetLanguageTexts(variant, form_);
        item->BuildTextLines();
        item->Text = QStringLiteral("U");
        ExtraItems.push_back(std::move(item));
    }
    // The seven weekdays are listed whether or not a car has a limitation.
    for (const char* day : {"Mo", "Di", "Mi", "Do", "Fr", "Sa", "So"}) {
        auto item = std::make_unique<Item>(QString::fromLatin1(day), variant, Item::Extra);
        item->SetLanguageTexts(variant, form_);
        item->BuildTextLines();
        ExtraItems.push_back(std::move(item));
    }
}

// Reorders entries so that columns of c lines fill up. With c = 4 and entries of 3, 2 and 1 lines,
// the second does not fit behind the 3, so it changes places with the third: 3 and 1 fill a column
// and 2 starts the next. An entry may thus leave its ranked order.
void TVLLegendeContainer::BalanceColumns(LegendItemList& items, int c) const {
    int s = 0;
    for (size_t i = 0; i < items.size(); ++i) {
        if (s + items[i]->LineCount <= c) {
            s += items[i]->LineCount;
        } else {
            // Takes the first later entry that fits, not the best one. If none does, the entry
            // stays where it is.
            for (size_t j = i + 1; j < items.size(); ++j) {
                if (s + items[j]->LineCount <= c) {
                    std::swap(items[i], items[j]);
                    s += items[i]->LineCount;
                    break;
                }
            }
        }
        if (s == c)
            s = 0;
    }
}

void TVLLegendeContainer::AddSymbolLabel(const QString& caption, const kvx::TextFont& font, double left,
                                         double top) {
    // Places are cut to whole pixels, toward zero, before they are converted to millimetres.
    ReportElements.push_back(TransparentLabel(caption, font, std::trunc(left), std::trunc(top)));
}

// Moves the objects themselves and makes no copies, so a list may be placed only once; a second
// call would shift it again.
void TVLLegendeContainer::AddPlaced(const ReportItemList& controls, double left, double top) {
    for (const ReportItem& control : controls) {
        control->SetLeft(std::trunc(left + control->Left()));
        control->SetTop(std::trunc(top + control->Top()));
        ReportElements.push_back(control);
    }
}

void TVLLegendeContainer::PlaceGroup(LegendItemList& items, int linesPerColumn) {
    if (items.empty())
        return;
    const VLConfigurationData& s = Settings();
    // Fewer than one line per column cannot be laid out.
    const int c = std::max(1, linesPerColumn);
    // Has to come before the loop, which places the entries strictly in list order.
    BalanceColumns(items, c);
    int n = 0;
    for (const auto& item : items) {
        if (item->Kind == TVLLegendeContainerLegendItem::TrainType) {
            const double symbolLeft = std::trunc(PositionX), symbolTop = std::trunc(PositionY - 3);
            AddSymbolLabel(item->Text, item->SymbolFont, symbolLeft, symbolTop);
            // The logo parts stand where the text of another category would, beside its symbol.
            AddPlaced(item->Parts, s.IN_BETWEEN_SPACE + symbolLeft, symbolTop);
            // The logos stand for their own texts.
            if (item->Parts.empty())
                for (const ReportItem& label : item->TextLabels) {
                    label->SetLeft(std::trunc(PositionX + s.IN_BETWEEN_SPACE));
                    label->SetTop(std::trunc(PositionY));
                    ReportElements.push_back(label);
                }
            // Here n counts the lines of the whole group, and a column ends at each multiple of c.
            // With ten one-line entries and c = 5, the pen moves right after the fifth but not
            // after the tenth, since NextGroupPosition makes that step.
            n += item->LineCount;
            if (n % c != 0) {
                PositionY += s.LINESPACE_TRAINTYPE;
            } else if (n != int(items.size())) {
                PositionX += s.COLUMN_SPACE_RIGHT;
                PositionY = s.INITIAL_POSITION_DOWN;
            }
            continue;
        }
        const bool pictogram = item->Kind == TVLLegendeContainerLegendItem::Pictogram;
        // Here n counts only the lines of the current column, so an entry is never split. With c =
        // 5 and n = 4, a two-line entry starts a new column and n becomes 2.
        if (c >= n + item->LineCount) {
            n += item->LineCount;
        } else {
            PositionX += s.COLUMN_SPACE_RIGHT;
            PositionY = s.INITIAL_POSITION_DOWN;
            n = item->LineCount;
        }
        if (pictogram) {
            // Works on a copy, so the entry keeps its bold font.
            kvx::TextFont font = item->SymbolFont;
            font.bold = false;
            AddSymbolLabel(item->Text, font, PositionX, PositionY - 5);
        }
        AddPlaced(item->Parts, PositionX, PositionY);
        AddPlaced(item->TextLabels, PositionX + s.IN_BETWEEN_SPACE, PositionY + 1);
        const double oneLine = pictogram ? s.LINESPACE_SYMBOLTYPE_ONE_LINE : s.LINESPACE_WAGGONTYPE_ONE_LINE;
        const double multiLine =
            pictogram ? s.LINESPACE_SYMBOLTYPE_MULTI_LINE : s.LINESPACE_WAGGONTYPE_MULTI_LINE;
        // Each further line adds 15 pixels to the multi-line spacing: two lines give the setting
        // plus 25, three lines the setting plus 40.
        PositionY += item->LineCount <= 1 ? oneLine : multiLine + 15 * item->LineCount - 5;
    }
}

void TVLLegendeContainer::PlaceExtras() {
    const VLConfigurationData& s = Settings();
    for (const auto& item : ExtraItems) {
        // The sign is drawn larger and in red, and is shifted right and up from the pen to sit
        // beside its text.
        const bool notDaily = item->Text == QLatin1String("U");
        if (notDaily)
            AddSymbolLabel(item->Text,
                           Font(QStringLiteral("ZR"), 30, item->SymbolFont.bold, false,
                                posteritems::Colour(s.CMYK_TRAFFICRED)),
                           PositionX + 10, PositionY - 10);
        else
            AddSymbolLabel(item->Text, item->SymbolFont, PositionX, PositionY - 2);
        AddPlaced(item->TextLabels, PositionX + s.IN_BETWEEN_SPACE, PositionY);
        if (notDaily) {
            // The weekdays start a column of their own.
            PositionX += s.COLUMN_SPACE_RIGHT + 50;
            PositionY = s.INITIAL_POSITION_DOWN;
        } else {
            // The weekdays run down one column with the line spacing of the train categories and
            // without a limit on lines.
            PositionY += s.LINESPACE_TRAINTYPE;
        }
    }
}

// Starts the next group at the top of a fresh column, wherever the last group ended.
void TVLLegendeContainer::NextGroupPosition() {
    const VLConfigurationData& s = Settings();
    PositionX += s.COLUMN_SPACE_RIGHT;
    PositionY = s.INITIAL_POSITION_DOWN;
}
