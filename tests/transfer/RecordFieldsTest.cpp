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

#define KVX_IS_Y true
#define KVX_IS_N false
#define KVX_IS(flag) KVX_IS_##flag

// A value of each kind, distinct for every field number and from the
// defaults; valid where the file or the export checks it.
void Distinct(kvx::field::Text, QString& value, int n) {
    value = QStringLiteral("Feld%1ä").arg(n);
}
void Distinct(kvx::field::Time, QString& value, int n) {
    value = QString::asprintf("%02d.%02d", n % 24, 10 + n);
}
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

QString Shown(const QString& value) {
    return value;
}
QString Shown(const QStringList& value) {
    return value.join(u'|');
}
QString Shown(int value) {
    return QString::number(value);
}
QString Shown(bool value) {
    return value ? QStringLiteral("ja") : QStringLiteral("nein");
}
QString Shown(double value) {
    return QString::number(value);
}

// How the station export writes a value: each line as an element's text.
QStringList Exported(kvx::field::Text, const QString& value) {
    return {'>' + value + '<'};
}
QStringList Exported(kvx::field::Time, const QString& value) {
    return {'>' + QString(value).replace(u'.', u':') + QStringLiteral(":00<")};
}
QStringList Exported(kvx::field::Lines, const QStringList& value) {
    QStringList texts;
    for (const QString& line : value)
        texts << '>' + line + '<';
    return texts;
}
template <typename Kind, typename Value> QStringList Exported(Kind, const Value&) {
    return {};
}

struct TrainField {
    const char* name;
    bool saved, copy, copyTo, values, raw, exported;
    std::function<void(TVLTrain&, int)> set;
    std::function<QString(const TVLTrain&)> shown;
    std::function<QStringList(const TVLTrain&)> exported_;
    std::function<void(TVLTrain::RawValues&, const TVLTrain&)> toRaw;
};

template <typename Member, typename Raw> void CopyRaw(Raw& raw, const Member& value) {
    if constexpr (std::is_assignable_v<Raw&, const Member&>)
        raw = value;
}

std::vector<TrainField> TrainFields() {
    std::vector<TrainField> fields;
#define KVX_TRAIN_FIELD(kind, name, init, element, absent, copy, copyTo, values, raw, exported)              \
    fields.push_back(TrainField{#name, kvx::field::Saved(element), KVX_IS(copy), KVX_IS(copyTo),             \
                                KVX_IS(values), KVX_IS(raw), KVX_IS(exported),                               \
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

class RecordFieldsTest : public TransferTest {
protected:
    // A train whose every field (or every field the filter takes) holds
    // its distinct value.
    static std::unique_ptr<TVLTrain> DistinctTrain(const std::function<bool(const TrainField&)>& take) {
        auto train = std::make_unique<TVLTrain>();
        int n = 0;
        for (const TrainField& field : TrainFields()) {
            ++n;
            if (take(field))
                field.set(*train, n);
        }
        return train;
    }
    // Compares field by field: the fields the road carries keep the
    // distinct value, the others are as in a new train.
    static void ExpectCarried(const TVLTrain& result, const TVLTrain& original,
                              const std::function<bool(const TrainField&)>& carried, const char* road) {
        const TVLTrain fresh;
        for (const TrainField& field : TrainFields()) {
            const QString expected = carried(field) ? field.shown(original) : field.shown(fresh);
            EXPECT_EQ(field.shown(result), expected) << road << ": " << field.name;
        }
    }
    TVLTrack* AddTrack(const QString& no) {
        TVLTrack::Values v;
        v.No = no;
        v.Reference = TVLTrack::DefaultReference;
        auto& tracks = *Station().Tracks;
        tracks.insert(tracks.end() - 1, std::make_unique<TVLTrack>(v, TrainList()));
        return tracks[tracks.size() - 2].get();
    }
};

TEST_F(RecordFieldsTest, EveryFieldListedIsDistinctFromItsDefault) {
    const auto train = DistinctTrain([](const TrainField&) { return true; });
    const TVLTrain fresh;
    for (const TrainField& field : TrainFields())
        EXPECT_NE(field.shown(*train), field.shown(fresh)) << field.name;
}

TEST_F(RecordFieldsTest, TheCopiesCarryWhatTheListSays) {
    const auto train = DistinctTrain([](const TrainField&) { return true; });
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
    auto train = DistinctTrain(saved);
    const auto original = DistinctTrain(saved);
    AddTrack(QStringLiteral("Gleis 1"))->Trains.push_back(std::move(train));
    QString error;
    ASSERT_TRUE(SaveFile(Path("fields.xml"), &error)) << error.toStdString();
    ClearDocument();
    ASSERT_TRUE(OpenFile(Path("fields.xml")));
    const TVLTrack* track = Station().FindTrack(QStringLiteral("Gleis 1"));
    ASSERT_NE(track, nullptr);
    ASSERT_EQ(track->Trains.size(), 1u);
    const TVLTrain& reopened = *track->Trains.front();
    for (const TrainField& field : TrainFields()) {
        if (field.saved) {
            EXPECT_EQ(field.shown(reopened), field.shown(*original)) << field.name;
        }
    }
}

TEST_F(RecordFieldsTest, EveryExportedFieldIsInTheStationExport) {
    ClearDocument();
    TVLShowCase::Values header;
    header.StationShortName = QStringLiteral("KVX");
    header.StationName = QStringLiteral("Kvxstadt");
    header.OrderRangeFrom = QStringLiteral("01.01.2026");
    header.OrderRangeTo = QStringLiteral("31.12.2026");
    Station().OrderHeader = std::make_unique<TVLShowCase>(header);
    const auto exported_ = [](const TrainField& f) { return f.exported; };
    auto train = DistinctTrain(exported_);
    const auto original = DistinctTrain(exported_);
    AddTrack(QStringLiteral("Gleis 1"))->Trains.push_back(std::move(train));
    QString error;
    ASSERT_TRUE(ExportStationXml(Station(), Path("export.xml"), &error)) << error.toStdString();
    const QString exported = QString::fromUtf8(sandbox.ReadFile(Path("export.xml")));
    for (const TrainField& field : TrainFields()) {
        const QStringList texts = field.exported_(*original);
        if (field.exported) {
            EXPECT_FALSE(texts.isEmpty()) << field.name << ": a kind the export cannot write";
        }
        for (const QString& text : texts)
            EXPECT_EQ(exported.contains(text), field.exported) << field.name << ": " << text.toStdString();
    }
}

} // namespace
