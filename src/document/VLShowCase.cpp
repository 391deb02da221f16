/*
 * Fills order headers and their showcase rows from saved values or a raw file's first line. The
 * .def field lists expand into one copy statement per field marked for it, so a field added there
 * reaches the constructor and the row maker without an edit here. Rows enter a header only through
 * AddRow, which sets their owner link.
 */
#include "document/VLShowCase.h"

// The row has no owner while its fields are copied; AddRow sets Owner and takes it over at the
// end. Unmarked fields keep their declared defaults.
TVLShowCaseRows* TVLShowCaseRows::Create(TVLShowCase& owner, const Values& v) {
    auto row = std::make_unique<TVLShowCaseRows>();
#define KVX_ORDER_ROW_FIELD(kind, name, init, element, fallback, values)                                     \
    KVX_FIELD_IF_##values(kvx::field::kind::FromFile(row->name, v.name);)
#include "document/OrderHeaderRowFields.def"
#undef KVX_ORDER_ROW_FIELD
    return owner.AddRow(std::move(row));
}

TVLShowCase::TVLShowCase(const Values& v) {
#define KVX_ORDER_HEADER_FIELD(kind, name, init, element, fallback, values, raw, exported)                   \
    KVX_FIELD_IF_##values(kvx::field::kind::FromFile(name, v.name);)
#include "document/OrderHeaderFields.def"
#undef KVX_ORDER_HEADER_FIELD
}

std::unique_ptr<TVLShowCase> TVLShowCase::FromRawHeader(const QString& stationName,
                                                        const QString& stationShortName,
                                                        const QString& orderOccasion,
                                                        const QString& orderRangeFrom,
                                                        const QString& orderRangeTo) {
    // Each field marked raw adds +1, so five marks give 0+1+1+1+1+1 = 5. Marking another stops the
    // build until it is assigned below.
    constexpr int taken = 0
#define KVX_ORDER_HEADER_FIELD(kind, name, init, element, fallback, values, raw, exported)                   \
    KVX_FIELD_IF_##raw(+1)
#include "document/OrderHeaderFields.def"
#undef KVX_ORDER_HEADER_FIELD
        ;
    static_assert(taken == 5, "FromRawHeader takes the fields OrderHeaderFields.def marks for it");
    auto header = std::make_unique<TVLShowCase>();
    header->StationName = stationName;
    header->StationShortName = stationShortName;
    header->OrderOccasion = orderOccasion;
    header->OrderRangeFrom = orderRangeFrom;
    header->OrderRangeTo = orderRangeTo;
    return header;
}

bool TVLShowCase::IsMissingDate(const QString& text) {
    // " 0 " counts as missing, "00" does not.
    const QString date = text.trimmed();
    return date.isEmpty() || date == QStringLiteral("(leer)") || date == QStringLiteral("0");
}

// Freeing the rows runs no event: a timer or queued call handled here would
// see a header whose rows are half gone.
TVLShowCase::~TVLShowCase() = default;

// The row must not be null. The returned pointer survives later growth of Rows, which moves only
// the owning pointers.
TVLShowCaseRows* TVLShowCase::AddRow(std::unique_ptr<TVLShowCaseRows> row) {
    row->Owner = this;
    Rows.push_back(std::move(row));
    return Rows.back().get();
}
