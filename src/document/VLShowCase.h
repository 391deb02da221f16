#pragma once

#include <QString>

#include <memory>
#include <vector>

class TVLShowCase;

// One showcase row of the older order data: one ordered poster.
class TVLShowCaseRows {
public:
    struct Values {
        QString Gleis;
        double PaperFormat_Height = 0;
        double PaperFormat_Width = 0;
        double ShownPaperFormat_Height = 0;
        double ShownPaperFormat_Width = 0;
        int ShowCaseType = 0;
        int CountTrackIndicator = 0;
        QString Material;
        bool Order = false;
        bool CompleteTrack = false;
        QString Language;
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
    QString Gleis;
    double PaperFormat_Height = 0;
    double PaperFormat_Width = 0;
    double ShownPaperFormat_Height = 0;
    double ShownPaperFormat_Width = 0;
    // 1 to 4: single to fourfold.
    int ShowCaseType = 0;
    int CountTrackIndicator = 0;
    QString Material;
    bool Order = false;
    bool Reprint = false;
    // The order-sheet row that shows it.
    int SheetRow = 0;
    bool CompleteTrack = false;
    // "DE", "DE/EN", "DE/FR" or "DE/EN/FR".
    QString Language;
};

// The order header of a station document: station, validity range, order
// occasion and the older order data with its showcase rows.
class TVLShowCase {
public:
    struct Values {
        QString StationName;
        QString StationShortName;
        QString OrderOccasion;
        QString PartNumber;
        QString OrderKind;
        QString OrderRangeFrom;
        QString OrderRangeTo;
        int Specimens = 0;
        int ShowCaseCount = 0;
        double PaperFormat_Height = 0;
        double PaperFormat_Width = 0;
        double VisiblePaperFormat_Height = 0;
        double VisiblePaperFormat_Width = 0;
        bool ExtraOrder = false;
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

    void SetStationName(const QString& text) { StationName = text; }
    void SetStationShortName(const QString& text) { StationShortName = text; }
    // Appends a row and sets its owner; the header owns it from now on.
    TVLShowCaseRows* AddRow(std::unique_ptr<TVLShowCaseRows> row);

    // A validity date that is not set: empty, "(leer)" or "0", blanks around
    // it aside.
    static bool IsMissingDate(const QString& text);
    // Both dates of the validity set.
    bool HasValidityRange() const { return !IsMissingDate(OrderRangeFrom) && !IsMissingDate(OrderRangeTo); }
    // The validity as the header line of a track holds it: "From - To".
    QString ValidityRange() const { return OrderRangeFrom + QStringLiteral(" - ") + OrderRangeTo; }

    std::vector<std::unique_ptr<TVLShowCaseRows>> Rows;
    QString PartNumber;
    QString OrderKind;
    // Validity, normally "dd.MM.yyyy".
    QString OrderRangeFrom;
    QString OrderRangeTo;
    int Specimens = 0;
    int ShowCaseCount = 0;
    double PaperFormat_Height = 0;
    double PaperFormat_Width = 0;
    double VisiblePaperFormat_Height = 0;
    double VisiblePaperFormat_Width = 0;
    bool ExtraOrder = false;
    QString StationName;
    QString StationShortName;
    QString OrderOccasion;
};
