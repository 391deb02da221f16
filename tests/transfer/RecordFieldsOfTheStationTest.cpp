/*
 * Follows field values of tracks, order headers, header rows and showcases through constructors,
 * the saved file and the station export. Local macros turn the .def lists into tables of Field
 * entries: flags tell which way carries a field, functions set, show and copy it. A field's place
 * in its list gives its number and the number gives its value, so two records built separately
 * come out equal, and one can serve as the original after the other went into the document. The
 * file tests fill a cleared document, save it, clear it, open the file and only then compare.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <type_traits>

#include "TransferTestSupport.h"
#include "transfer/StationExport.h"

// The fields the station's other records declare (track, order header and
// its rows, showcase), each given a distinct value and followed through
// every road that carries it: the file-values constructors, the raw
// import's, saved and opened again, the station export. A field added to a
// list but forgotten on one of its roads fails here; one that a road
// carries but the list says it must not fails too.

namespace {

using kvxtest::TransferTest;

// A value of each kind, distinct for every field number and from the
// defaults, and valid where the file, a setter or the export checks it.
void Distinct(kvx::field::Text, QString& value, int n) {
    // The umlaut makes the text need a real encoding, so a way that writes and reads with
    // different ones changes the value.
    value = QStringLiteral("Gleis Feld%1ä").arg(n);
}
// The day stays within 1 to 28 and therefore exists in March; number 30 gives 30 % 28 + 1 = 3, so
// "03.03.2026". The days repeat after 28 numbers.
void Distinct(kvx::field::Date, QString& value, int n) {
    value = QStringLiteral("%1.03.2026").arg(n % 28 + 1, 2, 10, QLatin1Char('0'));
}
// Gives two letters with blanks before and between them, so that a way which trims or joins the
// blanks is noticed. Number 30 gives 30 % 8 = 6, hence " M   W".
void Distinct(kvx::field::Letters, QString& value, int n) {
    value = QStringLiteral(" %1   %2").arg(QChar(u'G' + n % 8), QChar(u'Q' + n % 8));
}
void Distinct(kvx::field::Key, QString& value, int n) {
    value = QStringLiteral("Vitrine %1ü").arg(n);
}
void Distinct(kvx::field::Int, int& value, int n) {
    value = 20 + n;
}
// The fraction .25 has an exact binary form, so writing and reading the number again leaves no
// rounding difference.
void Distinct(kvx::field::Decimal, double& value, int n) {
    value = 12.25 + n;
}
// A switch has only one value besides its default, so the number is not used. The test against the
// defaults fails for a switch that starts as true.
void Distinct(kvx::field::Flag, bool& value, int) {
    value = true;
}
// Keeps to the styles 2, 3 and 4, whatever the number is; number 90 gives 2.
void Distinct(kvx::field::StyleName, int& value, int n) {
    value = 2 + n % 3;
}
// Adds the number to a base colour whose top byte is zero; number 90 (0x5a) gives 0x0010208a.
void Distinct(kvx::field::Colour, std::uint32_t& value, int n) {
    value = 0x00102030u + std::uint32_t(n);
}

// The Shown overloads turn a member into text, so that fields of different types can be compared
// by one function and a failure prints readable values.
QString Shown(const QString& value) {
    return value;
}
QString Shown(int value) {
    return QString::number(value);
}
// Colours are shown in hexadecimal, where a changed byte can be read off directly.
QString Shown(std::uint32_t value) {
    return QString::number(value, 16);
}
QString Shown(bool value) {
    return value ? QStringLiteral("ja") : QStringLiteral("nein");
}
// Seventeen significant digits tell any two different finite doubles apart, so even the smallest
// deviation makes the comparison fail.
QString Shown(double value) {
    return QString::number(value, 'g', 17);
}

// How the station export writes a value, as the texts of its elements.
QStringList Exported(kvx::field::Text, const QString& value) {
    // The brackets around the value are the end of the opening tag and the start of the closing
    // one, so the text must fill its element completely; a longer text that merely contains it
    // does not match.
    return {'>' + value + '<'};
}
// "dd.MM.yyyy" as "yyyy-MM-dd".
QStringList Exported(kvx::field::Date, const QString& value) {
    // The value must have day, month and year parted by dots, since three parts are read;
    // "03.03.2026" becomes ">2026-03-03<".
    const QStringList parts = value.split(u'.');
    return {'>' + parts[2] + '-' + parts[1] + '-' + parts[0] + '<'};
}
// Each letter as an identifier.
QStringList Exported(kvx::field::Letters, const QString& value) {
    QStringList texts;
    // Blanks are skipped and get no element; " M   W" yields one text for M and one for W.
    for (QChar c : value) {
        if (c != u' ')
            texts << QStringLiteral("<identifier>") + c + QStringLiteral("</identifier>");
    }
    return texts;
}
// The kinds the export has no text for.
template <typename Kind, typename Value>
requires(!std::is_convertible_v<Kind, kvx::field::Text>) QStringList Exported(Kind, const Value&) {
    // A template matches a kind exactly and would win over an overload that needs a conversion.
    // The constraint therefore takes out the kinds convertible to Text, which go to the Text
    // overload unless one of their own fits. The empty list means that the export test has nothing
    // to search for.
    return {};
}

// One field of a record's list, with the roads the list names for it.
template <typename Record, typename Values> struct Field {
    const char* name;
    // These are the expectations, read from the columns of the list. For a track, raw holds the
    // header column and is checked against SetHeader; rows and showcases have no such columns and
    // set raw and exported to false.
    bool values, raw, exported;
    std::function<void(Record&, int)> set;
    std::function<QString(const Record&)> shown;
    std::function<QStringList(const Record&)> exportedTexts;
    // Copies the field into the values struct if the list marks it for that way, and otherwise
    // leaves the struct as it is.
    std::function<void(Values&, const Record&)> toValues;
};

// Assigns only where the types allow it. The check is made at compile time, so a member of another
// type does not stop the build; the target keeps its default, and comparing the finished record
// then shows the field as not carried.
template <typename Member, typename Value> void CopyValue(Value& value, const Member& member) {
    if constexpr (std::is_assignable_v<Value&, const Member&>)
        value = member;
}

using TrackField = Field<TVLTrack, TVLTrack::Values>;
using HeaderField = Field<TVLShowCase, TVLShowCase::Values>;
using RowField = Field<TVLShowCaseRows, TVLShowCaseRows::Values>;
using ShowcaseField = Field<VLClassVitrineData, int>;

// Builds one entry for each line of the list, in the order of the list, which also fixes the
// numbers SetDistinct hands out.
std::vector<TrackField> TrackFields() {
    std::vector<TrackField> fields;
// The macro must have as many parameters as the list has columns, in the same order. KVX_FIELD_IF_
// is joined with the column's own token, so the copy is compiled in or left out for each field;
// the casts to void keep the parameters used when it is left out.
#define KVX_TRACK_FIELD(kind, name, init, element, values, header, exported)                                 \
    fields.push_back(TrackField{#name, KVX_FIELD_IS(values), KVX_FIELD_IS(header), KVX_FIELD_IS(exported),   \
                                [](TVLTrack& r, int n) { Distinct(kvx::field::kind{}, r.name, n); },         \
                                [](const TVLTrack& r) { return Shown(r.name); },                             \
                                [](const TVLTrack& r) { return Exported(kvx::field::kind{}, r.name); },      \
                                [](TVLTrack::Values& v, const TVLTrack& r) {                                 \
                                    KVX_FIELD_IF_##values(CopyValue(v.name, r.name);)(void) v;               \
                                    (void)r;                                                                 \
                                }});
#include "document/TrackFields.def"
#undef KVX_TRACK_FIELD
    return fields;
}

// Works as TrackFields does, but the raw column here stands for what FromRawHeader takes.
std::vector<HeaderField> HeaderFields() {
    std::vector<HeaderField> fields;
#define KVX_ORDER_HEADER_FIELD(kind, name, init, element, fallback, values, raw, exported)                   \
    fields.push_back(HeaderField{#name, KVX_FIELD_IS(values), KVX_FIELD_IS(raw), KVX_FIELD_IS(exported),     \
                                 [](TVLShowCase& r, int n) { Distinct(kvx::field::kind{}, r.name, n); },     \
                                 [](const TVLShowCase& r) { return Shown(r.name); },                         \
                                 [](const TVLShowCase& r) { return Exported(kvx::field::kind{}, r.name); },  \
                                 [](TVLShowCase::Values& v, const TVLShowCase& r) {                          \
                                     KVX_FIELD_IF_##values(CopyValue(v.name, r.name);)(void) v;              \
                                     (void)r;                                                                \
                                 }});
#include "document/OrderHeaderFields.def"
#undef KVX_ORDER_HEADER_FIELD
    return fields;
}

// The row list has only a values column, so raw and exported are fixed to false and there are no
// texts to look for.
std::vector<RowField> RowFields() {
    std::vector<RowField> fields;
#define KVX_ORDER_ROW_FIELD(kind, name, init, element, fallback, values)                                     \
    fields.push_back(RowField{#name, KVX_FIELD_IS(values), false, false,                                     \
                              [](TVLShowCaseRows& r, int n) { Distinct(kvx::field::kind{}, r.name, n); },    \
                              [](const TVLShowCaseRows& r) { return Shown(r.name); },                        \
                              [](const TVLShowCaseRows&) { return QStringList(); },                          \
                              [](TVLShowCaseRows::Values& v, const TVLShowCaseRows& r) {                     \
                                  KVX_FIELD_IF_##values(CopyValue(v.name, r.name);)(void) v;                 \
                                  (void)r;                                                                   \
                              }});
#include "document/OrderHeaderRowFields.def"
#undef KVX_ORDER_ROW_FIELD
    return fields;
}

// Showcases are followed through the file only. The int takes the place of a values struct, and
// its copy function does nothing.
std::vector<ShowcaseField> ShowcaseFields() {
    std::vector<ShowcaseField> fields;
#define KVX_SHOWCASE_FIELD(kind, name, init, element, setter)                                                \
    fields.push_back(ShowcaseField{                                                                          \
        #name, false, false, false,                                                                          \
        [](VLClassVitrineData& r, int n) { Distinct(kvx::field::kind{}, r.name, n); },                       \
        [](const VLClassVitrineData& r) { return Shown(r.name); },                                           \
        [](const VLClassVitrineData&) { return QStringList(); }, [](int&, const VLClassVitrineData&) {}});
#include "document/ShowcaseFields.def"
#undef KVX_SHOWCASE_FIELD
    return fields;
}

// Every field of the list given its distinct value, numbered from first.
template <typename Record, typename Values>
void SetDistinct(Record& record, const std::vector<Field<Record, Values>>& fields, int first) {
    // Fields are numbered without gaps from first on: with first = 30 the header's fields get 30,
    // 31, 32 and so forth. A new line in the middle of a list moves the values of those after it,
    // which does no harm because no test names a number.
    int n = first;
    for (const auto& field : fields)
        field.set(record, n++);
}

// Field by field: those the road carries hold the original's value, the
// others the value of a fresh record.
template <typename Record, typename Values>
void ExpectCarried(const std::vector<Field<Record, Values>>& fields, const Record& result,
                   const Record& original, const Record& fresh,
                   const std::function<bool(const Field<Record, Values>&)>& carried, const char* road) {
    for (const auto& field : fields) {
        // Comparing the uncarried fields with a fresh record catches a way that carries too much.
        // Callers spell out both template arguments, because a lambda cannot be used to deduce the
        // std::function parameter.
        const QString expected = carried(field) ? field.shown(original) : field.shown(fresh);
        EXPECT_EQ(field.shown(result), expected) << road << ": " << field.name;
    }
}

// The first number of each record's fields: no two records share a value.
constexpr int kTrackFirst = 1;
// The gaps between the starts limit the lists: the track may use numbers 1 to 29, header and rows
// 30 each. A longer list needs later starts for those behind it.
constexpr int kHeaderFirst = 30;
constexpr int kRowFirst = 60;
constexpr int kShowcaseFirst = 90;

// Supplies filled records and the way through the file. Each builder gives equal content on every
// call, so a test can hand one record to the document and build another to compare with.
class RecordFieldsOfTheStationTest : public TransferTest {
protected:
    // A track with distinct values, standing before the train store.
    TVLTrack* AddDistinctTrack() {
        auto track = std::make_unique<TVLTrack>();
        SetDistinct(*track, TrackFields(), kTrackFirst);
        auto& tracks = *Station().Tracks;
        // Inserting before the last element needs a list that is not empty. The last element stays
        // last, so the new track is then found at size() - 2; the pointer returned does not own
        // it.
        tracks.insert(tracks.end() - 1, std::move(track));
        return tracks[tracks.size() - 2].get();
    }
    static std::unique_ptr<TVLShowCase> DistinctHeader() {
        auto header = std::make_unique<TVLShowCase>();
        SetDistinct(*header, HeaderFields(), kHeaderFirst);
        return header;
    }
    static std::unique_ptr<TVLShowCaseRows> DistinctRow() {
        auto row = std::make_unique<TVLShowCaseRows>();
        SetDistinct(*row, RowFields(), kRowFirst);
        return row;
    }
    // Valid for the setters the reader stores through: a line width 1 to 5,
    // a paper no wider than the poster.
    static std::unique_ptr<VLClassVitrineData> DistinctShowcase() {
        auto showcase = std::make_unique<VLClassVitrineData>();
        SetDistinct(*showcase, ShowcaseFields(), kShowcaseFirst);
        // Must come after SetDistinct, which would overwrite it. Numbers start at 90 here, so an
        // Int field gets at least 20 + 90 = 110, far beyond a range of 1 to 5.
        showcase->PositionLineWidth = 4;
        return showcase;
    }
    void SaveAndReopen() {
        QString error;
        ASSERT_TRUE(SaveFile(Path("fields.xml"), &error)) << error.toStdString();
        // Clearing between saving and opening makes sure that what is compared afterwards came
        // from the file. Pointers to records of the old document must not be used past this point,
        // which is why the tests look their records up again.
        ClearDocument();
        ASSERT_TRUE(OpenFile(Path("fields.xml")));
    }
};

// The other tests rest on this one: if a distinct value equalled the default, a field lost on its
// way would look the same as one that was carried.
TEST_F(RecordFieldsOfTheStationTest, EveryFieldListedIsDistinctFromItsDefault) {
    const auto check = [](const auto& fields, const auto& record, const auto& fresh) {
        for (const auto& field : fields)
            EXPECT_NE(field.shown(record), field.shown(fresh)) << field.name;
    };
    TVLTrack track;
    SetDistinct(track, TrackFields(), kTrackFirst);
    check(TrackFields(), track, TVLTrack());
    check(HeaderFields(), *DistinctHeader(), TVLShowCase());
    check(RowFields(), *DistinctRow(), TVLShowCaseRows());
    // The showcase compared against gets a name of its own; the distinct names carry a number from
    // 90 on and an umlaut, so they differ from it.
    check(ShowcaseFields(), *DistinctShowcase(), VLClassVitrineData(QStringLiteral("Vitrine 0")));
}

// The file-values constructors take what the lists mark; the raw import's
// header and SetHeader take theirs, in the order their parameters name.
TEST_F(RecordFieldsOfTheStationTest, TheConstructorsCarryWhatTheListsSay) {
    TVLTrack track;
    SetDistinct(track, TrackFields(), kTrackFirst);
    TVLTrack::Values trackValues;
    // Fills the values struct from the list, so a newly marked field takes part here without a
    // change to the test.
    for (const TrackField& field : TrackFields())
        field.toValues(trackValues, track);
    const TVLTrack fromValues(trackValues, TrainList());
    const TVLTrack freshTrack;
    ExpectCarried<TVLTrack, TVLTrack::Values>(
        TrackFields(), fromValues, track, freshTrack, [](const TrackField& f) { return f.values; }, "Values");

    TVLTrack headed;
    // A new track receives only the header. Fields outside it still hold their defaults, which
    // differ from the distinct values, so plain inequality shows that they were not set.
    headed.SetHeader(track.Row1, track.Row2, track.No);
    for (const TrackField& field : TrackFields()) {
        if (field.raw) {
            EXPECT_EQ(field.shown(headed), field.shown(track)) << "SetHeader: " << field.name;
        } else {
            EXPECT_NE(field.shown(headed), field.shown(track)) << "SetHeader: " << field.name;
        }
    }

    const auto header = DistinctHeader();
    TVLShowCase::Values headerValues;
    for (const HeaderField& field : HeaderFields())
        field.toValues(headerValues, *header);
    const TVLShowCase freshHeader;
    ExpectCarried<TVLShowCase, TVLShowCase::Values>(
        HeaderFields(), TVLShowCase(headerValues), *header, freshHeader,
        [](const HeaderField& f) { return f.values; }, "Values");
    // The arguments must stand in the order of the parameters. The fields have different numbers,
    // so two exchanged texts would show up in the comparison.
    const auto raw =
        TVLShowCase::FromRawHeader(header->StationName, header->StationShortName, header->OrderOccasion,
                                   header->OrderRangeFrom, header->OrderRangeTo);
    ExpectCarried<TVLShowCase, TVLShowCase::Values>(
        HeaderFields(), *raw, *header, freshHeader, [](const HeaderField& f) { return f.raw; }, "raw import");

    const auto row = DistinctRow();
    TVLShowCaseRows::Values rowValues;
    for (const RowField& field : RowFields())
        field.toValues(rowValues, *row);
    // Declared before the row, which keeps a pointer to it. The test only reads the created row
    // and does not delete it.
    TVLShowCase owner;
    const TVLShowCaseRows* created = TVLShowCaseRows::Create(owner, rowValues);
    ASSERT_EQ(created->Owner, &owner);
    const TVLShowCaseRows freshRow;
    ExpectCarried<TVLShowCaseRows, TVLShowCaseRows::Values>(
        RowFields(), *created, *row, freshRow, [](const RowField& f) { return f.values; }, "Create");
}

TEST_F(RecordFieldsOfTheStationTest, EveryTrackFieldComesBackFromTheFile) {
    ClearDocument();
    AddDistinctTrack();
    TVLTrack original;
    SetDistinct(original, TrackFields(), kTrackFirst);
    SaveAndReopen();
    // The track is found by its own distinct number, so a number that is lost on the way ends the
    // test here, before the pointer is used.
    const TVLTrack* reopened = Station().FindTrack(original.No);
    ASSERT_NE(reopened, nullptr);
    for (const TrackField& field : TrackFields())
        EXPECT_EQ(field.shown(*reopened), field.shown(original)) << field.name;
}

TEST_F(RecordFieldsOfTheStationTest, EveryFieldOfTheOrderHeaderAndItsRowsComesBackFromTheFile) {
    ClearDocument();
    AddDistinctTrack();
    Station().OrderHeader = DistinctHeader();
    Station().OrderHeader->AddRow(DistinctRow());
    // The second row is left as constructed, to see what the reader makes of empty elements; the
    // first holds the distinct values.
    Station().OrderHeader->AddRow(std::make_unique<TVLShowCaseRows>());
    SaveAndReopen();
    const TVLShowCase* header = Station().OrderHeader.get();
    ASSERT_NE(header, nullptr);
    const auto original = DistinctHeader();
    for (const HeaderField& field : HeaderFields())
        EXPECT_EQ(field.shown(*header), field.shown(*original)) << field.name;

    // Has to stop the test on a wrong count, because both rows are then reached by index. It also
    // shows that the untouched row was written at all.
    ASSERT_EQ(header->Rows.size(), 2u);
    const auto row = DistinctRow();
    for (const RowField& field : RowFields())
        EXPECT_EQ(field.shown(*header->Rows[0]), field.shown(*row)) << field.name;
    // A row of empty texts comes back with the texts an empty one stands
    // for, its switches off.
    const TVLShowCaseRows& empty = *header->Rows[1];
    EXPECT_EQ(empty.Material, u"BLF");
    EXPECT_EQ(empty.Language, u"DE");
    EXPECT_FALSE(empty.Order || empty.CompleteTrack || empty.Reprint);
}

TEST_F(RecordFieldsOfTheStationTest, EveryShowcaseFieldComesBackFromTheFile) {
    ClearDocument();
    AddDistinctTrack();
    // Takes two steps: the station is given the showcase and hands back a plain pointer, and that
    // pointer is then entered in the list the test reads after opening.
    VLClassVitrineData* kept = Station().AdoptVitrine(DistinctShowcase());
    Station().AddToVitrineList(kept);
    SaveAndReopen();
    ASSERT_EQ(Station().VitrineList.size(), 1);
    const VLClassVitrineData& reopened = *Station().VitrineList.front();
    const auto original = DistinctShowcase();
    for (const ShowcaseField& field : ShowcaseFields())
        EXPECT_EQ(field.shown(reopened), field.shown(*original)) << field.name;
}

TEST_F(RecordFieldsOfTheStationTest, EveryExportedFieldIsInTheStationExport) {
    ClearDocument();
    AddDistinctTrack();
    Station().OrderHeader = DistinctHeader();
    QString error;
    ASSERT_TRUE(ExportStationXml(Station(), Path("export.xml"), &error)) << error.toStdString();
    // The file is decoded as UTF-8 before the search, since the texts looked for contain umlauts.
    const QString exported = QString::fromUtf8(sandbox.ReadFile(Path("export.xml")));

    const auto check = [&exported](const auto& fields, const auto& record) {
        for (const auto& field : fields) {
            const QStringList texts = field.exportedTexts(record);
            // A marked field without texts would pass unnoticed, because the loop below would have
            // nothing to check.
            if (field.exported) {
                EXPECT_FALSE(texts.isEmpty()) << field.name << ": a kind the export cannot write";
            }
            // Works in both directions: a marked field's text must occur in the file, an unmarked
            // one's must not. The whole file is searched, not a certain element, so the result
            // depends on values that differ from field to field.
            for (const QString& text : texts)
                EXPECT_EQ(exported.contains(text), field.exported)
                    << field.name << ": " << text.toStdString();
        }
    };
    TVLTrack track;
    SetDistinct(track, TrackFields(), kTrackFirst);
    check(TrackFields(), track);
    check(HeaderFields(), *DistinctHeader());
}

} // namespace
