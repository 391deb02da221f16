#pragma once

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

#include "document/RawTrainTokens.h"
#include "document/RecordFields.h"
#include "document/VLWaggon.h"

struct RawImportMemo;

using WaggonList = std::vector<std::unique_ptr<TVLWaggon>>;

// One train row of a track: time, up to four categories and numbers, name,
// remarks, destinations and the formation items it owns in column order.
class TVLTrain {
public:
    // The values a transfer file gives for a new train. Named fields, so
    // that no call can mix up the many texts and numbers.
    struct Values {
#define KVX_TRAIN_FIELD(kind, name, init, element, absent, copy, copyTo, values, raw, exported)              \
    KVX_FIELD_IF_##values(kvx::field::kind::File name = init;)
#include "document/TrainFields.def"
#undef KVX_TRAIN_FIELD
    };

    // What the raw import gives for a new train.
    struct RawValues {
#define KVX_TRAIN_FIELD(kind, name, init, element, absent, copy, copyTo, values, raw, exported)              \
    KVX_FIELD_IF_##raw(kvx::field::kind::Member name = init;)
#include "document/TrainFields.def"
#undef KVX_TRAIN_FIELD
    };

    TVLTrain() = default;
    // A train of the raw import: takes the raw values; the further
    // categories, numbers and LH stay empty.
    explicit TVLTrain(RawValues&& values);
    // Takes over the items; RawKey stays empty.
    TVLTrain(const Values& values, WaggonList items);
    // The copy kept by the cell-text clipboard: every text, flag and size
    // but no RawKey and no GridRow. Only its texts are ever read, so it gets
    // no formation items: the source keeps owning them alone.
    TVLTrain(const TVLTrain& other);
    TVLTrain& operator=(const TVLTrain&) = delete;
    ~TVLTrain() = default;

    // A new train for another track: the texts, flags, via lines, sizes and
    // a clone of every item; RawKey, GridRow, TrainBeginIndex (7) and
    // TrainAlignment (-1) as a new train has them. Null on a failure.
    std::unique_ptr<TVLTrain> CopyTo() const;

    // Drops blank remark lines; with a name, keeps at most four lines. Every
    // kept line, the last included, ends with a line feed.
    void CleanAnnotation();

    // The item at a grid column, or null. Relies on the column order.
    TVLWaggon* ItemAtColumn(int column) const;

    // The number of ";" in the text without its last character.
    static int CountSemicolons(QStringView text);

    // What a train category gives its trains: its position among the
    // configured categories and its car widths and train splitters; for a
    // category that is not configured -1 and the general layout measures.
    // All 0 (and -1) without settings.
    struct CategorySizes {
        int TrainTypeIndex = -1;
        double SizeWagonLongWidth = 0;
        double SizeWagonShortWidth = 0;
        double TrainSplitterShort = 0;
        double TrainSplitterLong = 0;
    };
    static CategorySizes SizesOfCategory(const QString& type);

    // Makes one item of every item token of a raw block (from token 5 up to
    // the last but one) and appends them in token order. False on a
    // failure; the items made so far stay.
    // What the import has read before is taken from its memo.
    bool ParseFormation(const RawTrainTokens& tokens, RawImportMemo& memo);
    // Appends one item made from each of the values, with the train's car
    // widths (and the TGV's width index); the last becomes CurrentWaggon.
    void AppendItems(const std::vector<TVLWaggon::Values>& items);

    // Via lines as one text, joined by line feeds.
    QString DestViaText() const {
        return DestVia.join(QLatin1Char('\n'));
    }

    void SetTime(const QString& text) {
        Time = text;
    }
    void SetType(const QString& text) {
        Type = text;
    }
    void SetNo(const QString& text) {
        No = text;
    }
    void SetType2(const QString& text) {
        Type2 = text;
    }
    void SetNo2(const QString& text) {
        No2 = text;
    }
    void SetType3(const QString& text) {
        Type3 = text;
    }
    void SetNo3(const QString& text) {
        No3 = text;
    }
    void SetType4(const QString& text) {
        Type4 = text;
    }
    void SetNo4(const QString& text) {
        No4 = text;
    }
    void SetName(const QString& text) {
        Name = text;
    }
    void SetAnno(const QString& text) {
        Anno = text;
    }
    void SetAnnoRawData(const QString& text) {
        AnnoRawData = text;
    }
    void SetDest(const QString& text) {
        Dest = text;
    }

    // The train's fields, declared in TrainFields.def.
#define KVX_TRAIN_FIELD(kind, name, init, element, absent, copy, copyTo, values, raw, exported)              \
    kvx::field::kind::Member name = init;
#include "document/TrainFields.def"
#undef KVX_TRAIN_FIELD
    // The formation items in grid-column order.
    WaggonList Waggons;
    // The item being filled by the raw import.
    TVLWaggon* CurrentWaggon = nullptr;
};
