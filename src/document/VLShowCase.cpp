#include "document/VLShowCase.h"

TVLShowCaseRows* TVLShowCaseRows::Create(TVLShowCase& owner, const Values& v) {
    auto row = std::make_unique<TVLShowCaseRows>();
    row->Gleis = v.Gleis;
    row->PaperFormat_Height = v.PaperFormat_Height;
    row->PaperFormat_Width = v.PaperFormat_Width;
    row->ShownPaperFormat_Height = v.ShownPaperFormat_Height;
    row->ShownPaperFormat_Width = v.ShownPaperFormat_Width;
    row->ShowCaseType = v.ShowCaseType;
    row->CountTrackIndicator = v.CountTrackIndicator;
    row->Material = v.Material;
    row->Order = v.Order;
    row->CompleteTrack = v.CompleteTrack;
    row->Language = v.Language;
    return owner.AddRow(std::move(row));
}

TVLShowCase::TVLShowCase(const Values& v)
    : PartNumber(v.PartNumber), OrderKind(v.OrderKind), OrderRangeFrom(v.OrderRangeFrom),
      OrderRangeTo(v.OrderRangeTo), Specimens(v.Specimens), ShowCaseCount(v.ShowCaseCount),
      PaperFormat_Height(v.PaperFormat_Height), PaperFormat_Width(v.PaperFormat_Width),
      VisiblePaperFormat_Height(v.VisiblePaperFormat_Height),
      VisiblePaperFormat_Width(v.VisiblePaperFormat_Width), ExtraOrder(v.ExtraOrder),
      StationName(v.StationName), StationShortName(v.StationShortName), OrderOccasion(v.OrderOccasion) {}

std::unique_ptr<TVLShowCase> TVLShowCase::FromRawHeader(const QString& stationName,
                                                        const QString& stationShortName,
                                                        const QString& orderOccasion,
                                                        const QString& orderRangeFrom,
                                                        const QString& orderRangeTo) {
    auto header = std::make_unique<TVLShowCase>();
    header->StationName = stationName;
    header->StationShortName = stationShortName;
    header->OrderOccasion = orderOccasion;
    header->OrderRangeFrom = orderRangeFrom;
    header->OrderRangeTo = orderRangeTo;
    return header;
}

bool TVLShowCase::IsMissingDate(const QString& text) {
    const QString date = text.trimmed();
    return date.isEmpty() || date == QStringLiteral("(leer)") || date == QStringLiteral("0");
}

// Freeing the rows runs no event: a timer or queued call handled here would
// see a header whose rows are half gone.
TVLShowCase::~TVLShowCase() = default;

TVLShowCaseRows* TVLShowCase::AddRow(std::unique_ptr<TVLShowCaseRows> row) {
    row->Owner = this;
    Rows.push_back(std::move(row));
    return Rows.back().get();
}
