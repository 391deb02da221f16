#pragma once

#include <QMetaType>
#include <QString>
#include <QStringView>

#include <cstddef>
#include <memory>
#include <vector>

#include "document/ItemText.h"
#include "document/ItemWidth.h"
#include "document/RecordFields.h"

// Where an item keeps a field of WaggonFields.def (its store column), as
// switches: its own public members, its own members behind an accessor,
// the rare part, the running-day limitation (in the rare part too).
#define KVX_WAGGON_MEMBER_Member Y
#define KVX_WAGGON_MEMBER_Own N
#define KVX_WAGGON_MEMBER_Rare N
#define KVX_WAGGON_MEMBER_Limit N
#define KVX_WAGGON_RARE_Member N
#define KVX_WAGGON_RARE_Own N
#define KVX_WAGGON_RARE_Rare Y
#define KVX_WAGGON_RARE_Limit N
#define KVX_WAGGON_LIMIT_Member N
#define KVX_WAGGON_LIMIT_Own N
#define KVX_WAGGON_LIMIT_Rare N
#define KVX_WAGGON_LIMIT_Limit Y
// Kept apart from the item's own members: set through the setter only
// after the item is made.
#define KVX_WAGGON_APART_Member N
#define KVX_WAGGON_APART_Own N
#define KVX_WAGGON_APART_Rare Y
#define KVX_WAGGON_APART_Limit Y

// A field's value in an item, and a new value given to it, by its store.
#define KVX_WAGGON_GET_Member(item, name) (item).name
#define KVX_WAGGON_GET_Own(item, name) (item).name()
#define KVX_WAGGON_GET_Rare(item, name) (item).name()
#define KVX_WAGGON_GET_Limit(item, name) (item).TrainLimit().name
#define KVX_WAGGON_SET_Member(item, name, setter, value) ((item).name = (value))
#define KVX_WAGGON_SET_Own(item, name, setter, value) (item).setter(value)
#define KVX_WAGGON_SET_Rare(item, name, setter, value) (item).setter(value)
#define KVX_WAGGON_SET_Limit(item, name, setter, value) (item).setter(value)

// What a formation item is drawn with on a poster: made by the print run
// (the poster's TVLGraphicContainer) for the items it prints and kept in the
// station's side table (TVLStation::WaggonGraphics) while the poster is
// made.
class TVLWaggonGraphic {
public:
    virtual ~TVLWaggonGraphic() = default;
};

// The running-day limitation of a formation item: the car runs only on some
// days ("verkehrt nicht täglich"), optionally between two weekdays.
struct TrainLimit {
#define KVX_WAGGON_FIELD(kind, store, name, setter, init, element, absent, clone, values, raw, exported)     \
    KVX_FIELD_IF(KVX_WAGGON_LIMIT_##store, kvx::field::kind::Member name = init;)
#include "document/WaggonFields.def"
#undef KVX_WAGGON_FIELD
};

// One width choice of the car dialog: the width it stands for and the value
// stored in TVLWaggon::DiffWidthIndex. The combo-box entry that carries it
// as its object holds the caption.
class TVLDiffWaggonWidth {
public:
    TVLDiffWaggonWidth() = default;
    TVLDiffWaggonWidth(int xmlIndex, double width) : Width(width), XmlIndex(xmlIndex) {}

    double Width = 0;
    int XmlIndex = 0;
};

// A combo-box entry carries its choice by value as item data.
Q_DECLARE_METATYPE(TVLDiffWaggonWidth)

// TVLWaggon reads its limitation through a function of the record type's name.
using TrainLimitRecord = TrainLimit;

// One formation item of a train: a car, a head or locomotive symbol, or an
// arrow.
class TVLWaggon {
public:
    // The values a raw import or a transfer file gives for a new item. Named
    // fields, so that no call can mix up the many texts and numbers. The
    // item's own texts are pooled already: values kept for many items (the
    // import's formations read before) hand them on without a look-up.
    struct Values {
#define KVX_WAGGON_FIELD(kind, store, name, setter, init, element, absent, clone, values, raw, exported)     \
    KVX_FIELD_IF_##values(kvx::field::kind::File name = init;)
#include "document/WaggonFields.def"
#undef KVX_WAGGON_FIELD
    };

    // What the raw import gives for a new item: views into the import's
    // tokens, valid for the call of SetRawValues.
    struct RawValues {
        QStringView Symbols;
        QStringView SymbolsRegio;
        // Class text and car number as the raw data writes them ("2.Kl123").
        QStringView ClassAndNumber;
        QStringView DiffDest;
        bool IsWaggon = false;
        int Length = 0;
        double SizeWagonLongWidth = 0;
        double SizeWagonShortWidth = 0;
    };

    TVLWaggon();
    // DiffWidthIndex 0, no picture; IsNew, Marked, WaggonAlign and the
    // limitation keep their defaults.
    explicit TVLWaggon(const Values& values);
    ~TVLWaggon();

    // Makes an item of each of the values and appends them to the list in
    // their order, with the widths and the width index given instead of the
    // values' own: a train's items take its widths, looked up once for all
    // of them. The raw import makes a train's formation so, train after
    // train: the items' places are carved together and their texts counted
    // with one look-up of the pool. The items made before a failure stay.
    static void AppendNew(const Values* values, std::size_t count, ItemWidth longWidth, ItemWidth shortWidth,
                          int diffWidthIndex, std::vector<std::unique_ptr<TVLWaggon>>& items);

    // Items are copied only through Clone().
    TVLWaggon(const TVLWaggon&) = delete;
    TVLWaggon& operator=(const TVLWaggon&) = delete;

    // Items come and go by the ten thousand (an import makes one for every
    // car of every train, a new document frees them all): they are carved
    // from blocks of a few hundred. GUI thread only, like the document.
    static void* operator new(std::size_t size);
    static void operator delete(void* item, std::size_t size) noexcept;
    // The blocks held now (for tests: a document freed gives its blocks
    // back).
    static std::size_t BlocksHeld();

    // A copy for another train. The weekday codes pass through their full
    // names, so a code that is no weekday becomes "0"; IsNew stays false; the
    // copy has no car symbol (the next print makes its own). Null on a
    // failure.
    std::unique_ptr<TVLWaggon> Clone() const;

    // Takes the raw values. The class text runs up to two characters after
    // the first "." of ClassAndNumber (its first two characters when it has
    // no "."); the digits after that are appended to No.
    bool SetRawValues(const RawValues& values);

    // "Mo" -> "Montag" ... "So" -> "Sonntag" (case counts); anything else "0".
    static QString WeekdayName(const QString& code) {
        return kvx::field::Weekday::Name(code);
    }
    QString getFromWeekdayName() const {
        return WeekdayName(TrainLimit().From);
    }
    QString getToWeekdayName() const {
        return WeekdayName(TrainLimit().To);
    }

    // The EPS picture of the item in the unpacked graphic library: the car
    // folder for a car, else the locomotive folder; the file need not exist.
    QString EpsImageFile() const;

    void SetType(const QString& text) {
        Type = text;
    }
    void SetNo(const QString& text) {
        No = text;
    }
    void SetSymbols(const QString& text) {
        Symbols = text;
    }
    // The widths for a car of Length 2 and of Length 1.
    void SetSizes(double longWidth, double shortWidth) {
        SizeWagonLongWidth = longWidth;
        SizeWagonShortWidth = shortWidth;
    }
    void SetSymbolsRegio(const QString& text);
    void SetDiffDest(const QString& text);
    void SetImageFile(const QString& text);
    void SetAndOr(const QString& text);
    void SetPlaceholder(const QString& text);
    // Keep the first two characters: "Montag" is stored as "Mo".
    void SetLimitFrom(const QString& text);
    void SetLimitTo(const QString& text);
    void SetUseLimitation(bool use);
    // The whole limitation as it is given (the weekday codes not cut).
    void SetTrainLimit(const TrainLimitRecord& limit);

    // Pictogram letters of the lower half of a regional car.
    const QString& SymbolsRegio() const {
        return rare_ ? rare_->SymbolsRegio : NoText();
    }
    // Destination of this car when it differs from the train's.
    const QString& DiffDest() const {
        return diffDest_.text();
    }
    // Picture name without folder and extension.
    const QString& ImageFile() const {
        return rare_ ? rare_->ImageFile : NoText();
    }
    // The running-day limitation.
    const TrainLimitRecord& TrainLimit() const {
        return rare_ ? rare_->Limit : NoLimit();
    }

    // The item's fields, declared in WaggonFields.def.
#define KVX_WAGGON_FIELD(kind, store, name, setter, init, element, absent, clone, values, raw, exported)     \
    KVX_FIELD_IF(KVX_WAGGON_MEMBER_##store, kvx::field::kind::Member name = init;)
#include "document/WaggonFields.def"
#undef KVX_WAGGON_FIELD

private:
    // What few items have: a regional car's lower pictograms, a picture, a
    // running-day limitation. Kept apart, so that the many items without
    // them hold a null pointer instead (a station has tens of thousands, and
    // an import writes each one); made when the first of them is set to a
    // text, owned by the item and gone with it. A clone makes its own.
    struct Rare {
#define KVX_WAGGON_FIELD(kind, store, name, setter, init, element, absent, clone, values, raw, exported)     \
    KVX_FIELD_IF(KVX_WAGGON_RARE_##store, kvx::field::kind::Member name = init;)
#include "document/WaggonFields.def"
#undef KVX_WAGGON_FIELD
        TrainLimitRecord Limit;
    };
    // Everything but the rare part: the values' Member and Own fields of
    // WaggonFields.def, with the widths and the width index given. Written
    // out for the raw import's speed; the fields test makes an item of
    // every field's value through it.
    TVLWaggon(const Values& values, ItemWidth longWidth, ItemWidth shortWidth, int diffWidthIndex,
              const ItemText::Copier& copy) noexcept;

    static const QString& NoText();
    static const TrainLimitRecord& NoLimit();
    // The rare part, made when a text is set; an empty text sets nothing
    // where there is none yet.
    Rare* RareFor(const QString& text) {
        return rare_ || !text.isEmpty() ? &EditRare() : nullptr;
    }
    Rare& EditRare();

    // A car with a destination of its own is no rarity (one in many trains
    // of a station, all of them read by the raw import): the destination
    // is a pooled text in the item, where it fits beside the other texts
    // without making the item larger.
    ItemText diffDest_;

    // The rare part, when the item has one.
    std::unique_ptr<Rare> rare_;
};

// A station holds an item for every car of every train (a large one a
// quarter of a million): the item stays within a cache line.
static_assert(sizeof(TVLWaggon) <= 64, "a formation item grew beyond 64 bytes");
