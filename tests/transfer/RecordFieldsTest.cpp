/*
 * Follows the fields of trains and their items through copying, cloning, construction from values,
 * raw import, the saved file and the station export. The .def lists are expanded into TrainField
 * and WaggonField tables, which pair the expected result for each way with functions that set,
 * show and copy the field. The fixture builds records from these tables, and its ExpectCarried
 * compares a result with the original for carried fields and with a new record for the rest.
 * Numbers follow the position in the list, so a record moved into the document can be compared
 * with a second one built alike.
 */
#include <gtest/gtest.h>

#include <functional>

#include "TransferTestSupport.h"
#include "transfer/StationExport.h"

// Every field a record declares, given a distinct value and followed through
// every road that carries it: saved and opened again, the clipboard's copy,
// CopyTo onto another track, the raw import's constructor and the station
// export. A field added to the list but forgotten on one of its roads fails
// here; one that a road carries but the list says it must not fails too.

namespace {

using kvxtest::TransferTest;

// A value of each kind, distinct for every field number and from the
// defaults; valid where the file or the export checks it.
void Distinct(kvx::field::Text, QString& value, int n) {
    value = QStringLiteral("Feld%1ä").arg(n);
}
// The hour wraps at 24 and the minute is 10 + n, so number 3 gives "03.13". The minute is a valid
// one up to number 49.
void Distinct(kvx::field::Time, QString& value, int n) {
    value = QString::asprintf("%02d.%02d", n % 24, 10 + n);
}
// Two lines with different words show whether the count and the order of the lines survive, which
// a single line could not.
void Distinct(kvx::field::Lines, QStringList& value, int n) {
    value = {QStringLiteral("Über%1").arg(n), QStringLiteral("Zweite%1").arg(n)};
}
void Distinct(kvx::field::Int, int& value, int n) {
    value = 20 + n;
}
void Distinct(kvx::field::Flag, bool& value, int) {
    value = true;
}
void Distinct(kvx::field::Real, double& value, int n) {
    value = 1.25 + n;
}
// Yields the same text as the Text kind for the same number; fields within one list still differ,
// because each has its own number.
void Distinct(kvx::field::Item, ItemText& value, int n) {
    value = QStringLiteral("Feld%1ä").arg(n);
}
void Distinct(kvx::field::TrueFalse, bool& value, int) {
    value = true;
}
// A weekday code the file's full names carry back.
void Distinct(kvx::field::Weekday, QString& value, int n) {
    static const char* const codes[] = {"Mo", "Di", "Mi", "Do", "Fr", "Sa", "So"};
    // Number 1 gives "Di" and number 7 starts again with "Mo", so weekday fields seven places
    // apart would get the same code.
    value = QLatin1String(codes[n % 7]);
}
void Distinct(kvx::field::Width, double& value, int n) {
    value = 1.25 + n;
}

QString Shown(const QString& value) {
    return value;
}
// The bar separates the lines in the comparison and occurs in none of the distinct values, so two
// lines cannot be mistaken for a single joined one.
QString Shown(const QStringList& value) {
    return value.join(u'|');
}
QString Shown(int value) {
    return QString::number(value);
}
QString Shown(bool value) {
    return value ? QStringLiteral("ja") : QStringLiteral("nein");
}
// Prints six significant digits, which is enough for the values used here, such as 13.25 or 77.5.
QString Shown(double value) {
    return QString::number(value);
}
QString Shown(const ItemText& value) {
    return value.text();
}
// Goes through double, so a width held as ItemWidth and the same width held as a plain double give
// the same text.
QString Shown(const ItemWidth& value) {
    return QString::number(double(value));
}

// How the station export writes a value: each line as an element's text.
QStringList Exported(kvx::field::Text, const QString& value) {
    return {'>' + value + '<'};
}
QStringList Exported(kvx::field::Time, const QString& value) {
    // Works on a copy, because replace changes the string it is called on. "03.13" becomes
    // ">03:13:00<".
    return {'>' + QString(value).replace(u'.', u':') + QStringLiteral(":00<")};
}
QStringList Exported(kvx::field::Lines, const QStringList& value) {
    QStringList texts;
    for (const QString& line : value)
        texts << '>' + line + '<';
    return texts;
}
QStringList Exported(kvx::field::Item, const ItemText& value) {
    return {'>' + value.text() + '<'};
}
// A pooled text that its item hands out as a string.
QStringList Exported(kvx::field::Item, const QString& value) {
    return {'>' + value + '<'};
}
// The brackets matter most for numbers: ">25<" is found neither in an element holding 125 nor in
// one holding 250.
QStringList Exported(kvx::field::Int, int value) {
    return {'>' + QString::number(value) + '<'};
}
// Takes the pairs of kind and value that no overload above matches exactly, a kind derived from
// one of them included, since a template beats a conversion to the base. The empty list makes the
// export test fail if such a field is marked as exported.
template <typename Kind, typename Value> QStringList Exported(Kind, const Value&) {
    return {};
}

// One line of the train list: the flags give the expected outcome for each way, the functions
// reach the member without the tests naming it. The trailing underscore sets the function that
// yields the export texts apart from the flag of the same name.
struct TrainField {
    const char* name;
    // Saved is derived from the element column, whereas the other flags each have a column of
    // their own in the list.
    bool saved, copy, copyTo, values, raw, exported;
    std::function<void(TVLTrain&, int)> set;
    std::function<QString(const TVLTrain&)> shown;
    std::function<QStringList(const TVLTrain&)> exported_;
    std::function<void(TVLTrain::RawValues&, const TVLTrain&)> toRaw;
};

// Leaves the raw value untouched where its type cannot take the member. That is decided while
// compiling, and the comparison after the import shows such a field as not carried.
template <typename Member, typename Raw> void CopyRaw(Raw& raw, const Member& value) {
    if constexpr (std::is_assignable_v<Raw&, const Member&>)
        raw = value;
}

std::vector<TrainField> TrainFields() {
    std::vector<TrainField> fields;
// The parameters must follow the columns of the list in number and order. For a field not marked
// raw the copy drops out of the last function, and the casts to void keep its parameters used.
#define KVX_TRAIN_FIELD(kind, name, init, element, absent, copy, copyTo, values, raw, exported)              \
    fields.push_back(TrainField{#name, kvx::field::Saved(element), KVX_FIELD_IS(copy), KVX_FIELD_IS(copyTo), \
                                KVX_FIELD_IS(values), KVX_FIELD_IS(raw), KVX_FIELD_IS(exported),             \
                                [](TVLTrain& t, int n) { Distinct(kvx::field::kind{}, t.name, n); },         \
                                [](const TVLTrain& t) { return Shown(t.name); },                             \
                                [](const TVLTrain& t) { return Exported(kvx::field::kind{}, t.name); },      \
                                [](TVLTrain::RawValues& r, const TVLTrain& t) {                              \
                                    KVX_FIELD_IF_##raw(CopyRaw(r.name, t.name);)(void) r;                    \
                                    (void)t;                                                                 \
                                }});
#include "document/TrainFields.def"
#undef KVX_TRAIN_FIELD
    return fields;
}

// The same idea for items, which have a clone flag and a values struct besides the raw one. Items
// are read and set through accessor macros chosen by the store column, not as plain members.
struct WaggonField {
    const char* name;
    bool saved, clone, values, raw, exported;
    // A switch shows in the export as a bare 1 or 0, which no text tells
    // apart from other numbers.
    bool switchKind;
    std::function<void(TVLWaggon&, int)> set;
    std::function<QString(const TVLWaggon&)> shown;
    std::function<QStringList(const TVLWaggon&)> exported_;
    std::function<void(TVLWaggon::Values&, const TVLWaggon&)> toValues;
    std::function<void(TVLWaggon::RawValues&, const TVLWaggon&)> toRaw;
};

std::vector<WaggonField> WaggonFields() {
    std::vector<WaggonField> fields;
// The setter starts from a value of the type the kind has in the file, so Distinct is chosen by
// that type and not by how the item stores it. The last function takes its target as auto because
// a requires test for a missing member yields false only inside a template; with a fixed type it
// would be a compile error. It goes by the member's presence, not by the raw flag.
#define KVX_WAGGON_FIELD(kind, store, name, setter, init, element, absent, clone, values, raw, exported)     \
    fields.push_back(WaggonField{                                                                            \
        #name, kvx::field::Saved(element), KVX_FIELD_IS(clone), KVX_FIELD_IS(values), KVX_FIELD_IS(raw),     \
        KVX_FIELD_IS(exported), std::is_base_of_v<kvx::field::TrueFalse, kvx::field::kind>,                  \
        [](TVLWaggon& w, int n) {                                                                            \
            kvx::field::kind::File value{};                                                                  \
            Distinct(kvx::field::kind{}, value, n);                                                          \
            KVX_WAGGON_SET_##store(w, name, setter, value);                                                  \
        },                                                                                                   \
        [](const TVLWaggon& w) { return Shown(KVX_WAGGON_GET_##store(w, name)); },                           \
        [](const TVLWaggon& w) { return Exported(kvx::field::kind{}, KVX_WAGGON_GET_##store(w, name)); },    \
        [](TVLWaggon::Values& v, const TVLWaggon& w) {                                                       \
            KVX_FIELD_IF_##values(v.name = KVX_WAGGON_GET_##store(w, name);)(void) v;                        \
            (void)w;                                                                                         \
        },                                                                                                   \
        [](auto& r, const TVLWaggon& w) {                                                                    \
            /* The class text and the number come joined (ClassAndNumber). */                                \
            if constexpr (requires { r.name; })                                                              \
                r.name = KVX_WAGGON_GET_##store(w, name);                                                    \
        }});
#include "document/WaggonFields.def"
#undef KVX_WAGGON_FIELD
    return fields;
}

// The field list of a record.
std::vector<TrainField> FieldsOf(const TVLTrain&) {
    return TrainFields();
}
// The argument only selects the overload and is not read. This lets the fixture's templates find
// the right list from the record type alone.
std::vector<WaggonField> FieldsOf(const TVLWaggon&) {
    return WaggonFields();
}

// Builds and compares trains and items with the same templates, through FieldsOf. The member
// Distinct makes whole records; the free functions of that name make single values and are called
// from the tables outside the class.
class RecordFieldsTest : public TransferTest {
protected:
    // A record (train or item) whose every field, or every field the filter
    // takes, holds its distinct value.
    template <typename Record, typename Take> static std::unique_ptr<Record> Distinct(Take take) {
        auto record = std::make_unique<Record>();
        int n = 0;
        for (const auto& field : FieldsOf(*record)) {
            // Counts before the filter is asked, so a number belongs to the place in the list. If
            // the filter takes only the first and third field, they get 1 and 3, the same values
            // as in a completely filled record.
            ++n;
            if (take(field))
                field.set(*record, n);
        }
        return record;
    }
    // Compares field by field: the fields the road carries keep the
    // distinct value, the others are as in a new record.
    template <typename Record, typename Carried>
    static void ExpectCarried(const Record& result, const Record& original, Carried carried,
                              const char* road) {
        // A new record gives the expected value for fields that the way must leave out, so
        // carrying too much fails as well as carrying too little.
        const Record fresh;
        for (const auto& field : FieldsOf(fresh)) {
            const QString expected = carried(field) ? field.shown(original) : field.shown(fresh);
            EXPECT_EQ(field.shown(result), expected) << road << ": " << field.name;
        }
    }
    // A train at 07.05 with the one item.
    static std::unique_ptr<TVLTrain> TrainWith(std::unique_ptr<TVLWaggon> item) {
        auto train = std::make_unique<TVLTrain>();
        train->Time = QStringLiteral("07.05");
        // The train becomes the owner of the item; callers that need the item again reach it
        // through the train or build an equal one.
        train->Waggons.push_back(std::move(item));
        return train;
    }
    TVLTrack* AddTrack(const QString& no) {
        TVLTrack::Values v;
        v.No = no;
        v.Reference = TVLTrack::DefaultReference;
        auto& tracks = *Station().Tracks;
        // The track goes in before the last element, so the list must hold at least one. The
        // returned pointer refers to a track the list owns and is meant for use before the next
        // ClearDocument.
        tracks.insert(tracks.end() - 1, std::make_unique<TVLTrack>(v, TrainList()));
        return tracks[tracks.size() - 2].get();
    }
};

// Without this check a default equal to the distinct value would hide a lost field from the
// comparisons below.
TEST_F(RecordFieldsTest, EveryFieldListedIsDistinctFromItsDefault) {
    const auto train = Distinct<TVLTrain>([](const TrainField&) { return true; });
    const TVLTrain fresh;
    for (const TrainField& field : TrainFields())
        EXPECT_NE(field.shown(*train), field.shown(fresh)) << field.name;
}

TEST_F(RecordFieldsTest, TheCopiesCarryWhatTheListSays) {
    const auto train = Distinct<TVLTrain>([](const TrainField&) { return true; });
    // Copy constructor and CopyTo have separate flags in the list, because they need not carry the
    // same fields.
    const TVLTrain copy(*train);
    ExpectCarried(
        copy, *train, [](const TrainField& f) { return f.copy; }, "copy");
    const auto moved = train->CopyTo();
    ASSERT_NE(moved, nullptr);
    ExpectCarried(
        *moved, *train, [](const TrainField& f) { return f.copyTo; }, "CopyTo");

    TVLTrain::RawValues raw;
    for (const TrainField& field : TrainFields())
        field.toRaw(raw, *train);
    // The raw values are moved into the constructor and must not be read afterwards; the
    // comparison uses the train they were taken from.
    const TVLTrain imported(std::move(raw));
    ExpectCarried(
        imported, *train, [](const TrainField& f) { return f.raw; }, "raw import");
}

// Saved and opened again through the program's own writer and reader:
// every field the file holds comes back; the others are as the reader
// makes them (the measures from the train's category).
TEST_F(RecordFieldsTest, EverySavedFieldComesBackFromTheFile) {
    ClearDocument();
    const auto saved = [](const TrainField& f) { return f.saved; };
    auto train = Distinct<TVLTrain>(saved);
    // A second record built with the same filter. The first one goes into the document and is gone
    // once that is cleared.
    const auto original = Distinct<TVLTrain>(saved);
    AddTrack(QStringLiteral("Gleis 1"))->Trains.push_back(std::move(train));
    QString error;
    ASSERT_TRUE(SaveFile(Path("fields.xml"), &error)) << error.toStdString();
    ClearDocument();
    ASSERT_TRUE(OpenFile(Path("fields.xml")));
    const TVLTrack* track = Station().FindTrack(QStringLiteral("Gleis 1"));
    ASSERT_NE(track, nullptr);
    // The count is checked first because front() needs an element; it also shows that the train
    // was neither dropped nor doubled.
    ASSERT_EQ(track->Trains.size(), 1u);
    const TVLTrain& reopened = *track->Trains.front();
    for (const TrainField& field : TrainFields()) {
        // Fields the file does not hold are passed over, as the reader may give them values other
        // than those of a new train.
        if (field.saved) {
            EXPECT_EQ(field.shown(reopened), field.shown(*original)) << field.name;
        }
    }
}

TEST_F(RecordFieldsTest, EveryExportedFieldIsInTheStationExport) {
    ClearDocument();
    TVLShowCase::Values header;
    // The header's texts differ from the "Feld" and "Zweite" texts of the train, so they cannot be
    // taken for one of its fields.
    header.StationShortName = QStringLiteral("KVX");
    header.StationName = QStringLiteral("Kvxstadt");
    header.OrderRangeFrom = QStringLiteral("01.01.2026");
    header.OrderRangeTo = QStringLiteral("31.12.2026");
    Station().OrderHeader = std::make_unique<TVLShowCase>(header);
    const auto exported_ = [](const TrainField& f) { return f.exported; };
    // Only the exported fields get distinct values. The others keep their defaults, and if their
    // kind has a text, that text must not occur in the export.
    auto train = Distinct<TVLTrain>(exported_);
    const auto original = Distinct<TVLTrain>(exported_);
    AddTrack(QStringLiteral("Gleis 1"))->Trains.push_back(std::move(train));
    QString error;
    ASSERT_TRUE(ExportStationXml(Station(), Path("export.xml"), &error)) << error.toStdString();
    const QString exported = QString::fromUtf8(sandbox.ReadFile(Path("export.xml")));
    for (const TrainField& field : TrainFields()) {
        const QStringList texts = field.exported_(*original);
        // An empty list would make the loop below pass without having checked anything, so a
        // marked field must supply at least one text.
        if (field.exported) {
            EXPECT_FALSE(texts.isEmpty()) << field.name << ": a kind the export cannot write";
        }
        for (const QString& text : texts)
            EXPECT_EQ(exported.contains(text), field.exported) << field.name << ": " << text.toStdString();
    }
}

// Does for the items what the corresponding train test does, and so underpins the item comparisons
// that follow.
TEST_F(RecordFieldsTest, EveryItemFieldListedIsDistinctFromItsDefault) {
    const auto item = Distinct<TVLWaggon>([](const WaggonField&) { return true; });
    const TVLWaggon fresh;
    for (const WaggonField& field : WaggonFields())
        EXPECT_NE(field.shown(*item), field.shown(fresh)) << field.name;
}

// The item's own roads: a clone, the file-values constructor, the raw
// import's appending and its raw values.
TEST_F(RecordFieldsTest, TheItemsRoadsCarryWhatTheListSays) {
    const auto item = Distinct<TVLWaggon>([](const WaggonField&) { return true; });
    const auto clone = item->Clone();
    ASSERT_NE(clone, nullptr);
    ExpectCarried(
        *clone, *item, [](const WaggonField& f) { return f.clone; }, "Clone");

    TVLWaggon::Values values;
    // Only fields marked for the values struct are copied; the same struct is used again for
    // appending further down.
    for (const WaggonField& field : WaggonFields())
        field.toValues(values, *item);
    const TVLWaggon made(values);
    ExpectCarried(
        made, *item, [](const WaggonField& f) { return f.values; }, "Values");

    // Appended, the items take the train's widths and width index instead
    // of the values' own.
    std::vector<std::unique_ptr<TVLWaggon>> appended;
    // The values are passed as a pointer and a count, here a single one. Widths 77.5 and 66.5 and
    // index 9 are chosen to be recognisable, so the result shows which source won.
    TVLWaggon::AppendNew(&values, 1, ItemWidth(77.5), ItemWidth(66.5), 9, appended);
    ASSERT_EQ(appended.size(), 1u);
    // Starts from a full distinct item and replaces just what the train dictates, in the same
    // order of widths as in the call above.
    auto expected = Distinct<TVLWaggon>([](const WaggonField&) { return true; });
    expected->SetSizes(77.5, 66.5);
    expected->DiffWidthIndex = 9;
    // The index is expected although the values do not supply it, because AppendNew receives it as
    // an argument. Its name is compared as a string_view, since comparing two char pointers would
    // compare addresses and not text.
    ExpectCarried(
        *appended.front(), *expected,
        [](const WaggonField& f) { return f.values || f.name == std::string_view("DiffWidthIndex"); },
        "AppendNew");

    // The raw data joins class text and number in one token.
    auto rawOriginal = Distinct<TVLWaggon>([](const WaggonField&) { return true; });
    // Type and number are replaced by a pair that can be split again: "1.Kl4711" has to come apart
    // into "1.Kl" and "4711". The numbered texts would not form such a token.
    rawOriginal->Type = QStringLiteral("1.Kl");
    rawOriginal->No = QStringLiteral("4711");
    TVLWaggon::RawValues raw;
    raw.ClassAndNumber = u"1.Kl4711";
    for (const WaggonField& field : WaggonFields())
        field.toRaw(raw, *rawOriginal);
    TVLWaggon imported;
    // The import reports success as its result, and the fields are compared only if it accepted
    // the token.
    ASSERT_TRUE(imported.SetRawValues(raw));
    ExpectCarried(
        imported, *rawOriginal, [](const WaggonField& f) { return f.raw; }, "raw import");
}

// A train put onto another track takes a clone of each item with it.
TEST_F(RecordFieldsTest, CopyToCarriesTheItemsFields) {
    // The item is filled completely, also with fields a clone must leave out, so both directions
    // are checked.
    const auto train = TrainWith(Distinct<TVLWaggon>([](const WaggonField&) { return true; }));
    const auto moved = train->CopyTo();
    ASSERT_NE(moved, nullptr);
    // The new train must have exactly one item, while the source train keeps its own, which the
    // comparison then reads.
    ASSERT_EQ(moved->Waggons.size(), 1u);
    ExpectCarried(
        *moved->Waggons.front(), *train->Waggons.front(), [](const WaggonField& f) { return f.clone; },
        "CopyTo");
}

TEST_F(RecordFieldsTest, EverySavedItemFieldComesBackFromTheFile) {
    ClearDocument();
    const auto saved = [](const WaggonField& f) { return f.saved; };
    const auto original = Distinct<TVLWaggon>(saved);
    // The item placed in the document and the original come from the same filter and so hold the
    // same values; after clearing, only the original is left to compare with.
    AddTrack(QStringLiteral("Gleis 1"))->Trains.push_back(TrainWith(Distinct<TVLWaggon>(saved)));
    QString error;
    ASSERT_TRUE(SaveFile(Path("items.xml"), &error)) << error.toStdString();
    ClearDocument();
    ASSERT_TRUE(OpenFile(Path("items.xml")));
    const TVLTrack* track = Station().FindTrack(QStringLiteral("Gleis 1"));
    ASSERT_NE(track, nullptr);
    ASSERT_EQ(track->Trains.size(), 1u);
    // Track, train and item are checked one after another, because each step reaches into the one
    // before it.
    ASSERT_EQ(track->Trains.front()->Waggons.size(), 1u);
    const TVLWaggon& reopened = *track->Trains.front()->Waggons.front();
    for (const WaggonField& field : WaggonFields()) {
        if (field.saved) {
            EXPECT_EQ(field.shown(reopened), field.shown(*original)) << field.name;
        }
    }
}

TEST_F(RecordFieldsTest, EveryExportedItemFieldIsInTheStationExport) {
    ClearDocument();
    TVLShowCase::Values header;
    header.StationShortName = QStringLiteral("KVX");
    header.StationName = QStringLiteral("Kvxstadt");
    header.OrderRangeFrom = QStringLiteral("01.01.2026");
    header.OrderRangeTo = QStringLiteral("31.12.2026");
    Station().OrderHeader = std::make_unique<TVLShowCase>(header);
    // Every field but the switches: a car, not an arrow, is exported.
    const auto original = Distinct<TVLWaggon>([](const WaggonField& f) { return !f.switchKind; });
    // The filter left the switches at their defaults, so this one is set by hand, on the original
    // and on the exported item alike.
    original->IsWaggon = true;
    auto item = Distinct<TVLWaggon>([](const WaggonField& f) { return !f.switchKind; });
    item->IsWaggon = true;
    AddTrack(QStringLiteral("Gleis 1"))->Trains.push_back(TrainWith(std::move(item)));
    QString error;
    ASSERT_TRUE(ExportStationXml(Station(), Path("export.xml"), &error)) << error.toStdString();
    const QString exported = QString::fromUtf8(sandbox.ReadFile(Path("export.xml")));
    // The switch is checked with its element name, because ">1<" alone could belong to some other
    // number in the file.
    EXPECT_TRUE(exported.contains(QStringLiteral("<isWaggon>1</isWaggon>")));
    for (const WaggonField& field : WaggonFields()) {
        const QStringList texts = field.exported_(*original);
        // Switches are exempt here: Exported has no overload for their kind, so their list is
        // empty and the loop below does nothing for them.
        if (field.exported && !field.switchKind) {
            EXPECT_FALSE(texts.isEmpty()) << field.name << ": a kind the export cannot write";
        }
        for (const QString& text : texts)
            EXPECT_EQ(exported.contains(text), field.exported) << field.name << ": " << text.toStdString();
    }
}

} // namespace
