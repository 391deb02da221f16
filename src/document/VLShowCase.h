#pragma once

#include <QString>

#include <memory>
#include <vector>

#include "document/RecordFields.h"

class TVLShowCase;

// One showcase row of the older order data: one ordered poster.
class TVLShowCaseRows {
public:
    struct Values {
#define KVX_ORDER_ROW_FIELD(kind, name, init, element, fallback, values)                                     \
    KVX_FIELD_IF_##values(kvx::field::kind::File name = init;)
#include "document/OrderHeaderRowFields.def"
#undef KVX_ORDER_ROW_FIELD
    };

    // A row of no order header; its maker adds it to one or frees it.
    TVLShowCaseRows() = default;
    // A row that appends itself to the owner's rows, which own it from now on.
    // Returns the row, which the owner holds.
    static TVLShowCaseRows* Create(TVLShowCase& owner, const Values& values);
    ~TVLShowCaseRows() = default;
    TVLShowCaseRows(const TVLShowCaseRows&) = delete;
    TVLShowCaseRows& operator=(const TVLShowCaseRows&) = delete;

    TVLShowCase* Owner = nullptr;
    // The saved fields, declared in OrderHeaderRowFields.def.
#define KVX_ORDER_ROW_FIELD(kind, name, init, element, fallback, values) kvx::field::kind::Member name = init;
#include "document/OrderHeaderRowFields.def"
#undef KVX_ORDER_ROW_FIELD
    // The order-sheet row that shows it.
    int SheetRow = 0;
};

// The order header of a station document: station, validity range, order
// occasion and the older order data with its showcase rows.
class TVLShowCase {
public:
    struct Values {
#define KVX_ORDER_HEADER_FIELD(kind, name, init, element, fallback, values, raw, exported)                   \
    KVX_FIELD_IF_##values(kvx::field::kind::File name = init;)
#include "document/OrderHeaderFields.def"
#undef KVX_ORDER_HEADER_FIELD
    };

    TVLShowCase() = default;
    explicit TVLShowCase(const Values& values);
    // The header made from the first line of a raw-data file.
    static std::unique_ptr<TVLShowCase>
    FromRawHeader(const QString& stationName, const QString& stationShortName, const QString& orderOccasion,
                  const QString& orderRangeFrom, const QString& orderRangeTo);
    ~TVLShowCase();
    TVLShowCase(const TVLShowCase&) = delete;
    TVLShowCase& operator=(const TVLShowCase&) = delete;

    void SetStationName(const QString& text) {
        StationName = text;
    }
    void SetStationShortName(const QString& text) {
        StationShortName = text;
    }
    // Appends a row and sets its owner; the header owns it from now on.
    TVLShowCaseRows* AddRow(std::unique_ptr<TVLShowCaseRows> row);

    // A validity date that is not set: empty, "(leer)" or "0", blanks around
    // it aside.
    static bool IsMissingDate(const QString& text);
    // Both dates of the validity set.
    bool HasValidityRange() const {
        return !IsMissingDate(OrderRangeFrom) && !IsMissingDate(OrderRangeTo);
    }
    // The validity as the header line of a track holds it: "From - To".
    QString ValidityRange() const {
        return OrderRangeFrom + QStringLiteral(" - ") + OrderRangeTo;
    }

    std::vector<std::unique_ptr<TVLShowCaseRows>> Rows;
    // The saved fields, declared in OrderHeaderFields.def.
#define KVX_ORDER_HEADER_FIELD(kind, name, init, element, fallback, values, raw, exported)                   \
    kvx::field::kind::Member name = init;
#include "document/OrderHeaderFields.def"
#undef KVX_ORDER_HEADER_FIELD
};
