// The order sheet "Vitrinenangabe": the order header and its showcase rows
// laid out as a form of 30 rows and 10 columns on a hidden grid.

#include <exception>

#include "document/HeaderLine.h"
#include "document/VLDataToGrid.h"
#include "document/VLMain.h"
#include "platform/Format.h"
#include "platform/StringGrid.h"
#include "settings/VLErrorManagement.h"

namespace {

// Rows 0 to 7 hold the order form, 8 and 9 a blank band, 10 to 12 the table heading, and 13 to 29
// the showcases, so 30 - 13 = 17 rows of data. Moving the first showcase row means moving the
// heading labels and the row tests in BuildOrderSheet with it.
constexpr int kSheetRows = 30;
constexpr int kSheetCols = 10;
constexpr int kFirstShowcaseRow = 13;

const QColor kBlue(0, 0, 255);
const QColor kButtonFace(240, 240, 240);
const QColor kWindow(255, 255, 255);

// Filled by position, column before row as in SetCell. The spans default to 1, so an entry for a
// single cell can leave them out.
struct Label {
    int col;
    int row;
    const char* text; // UTF-8
    int spanCols = 1;
    int spanRows = 1;
};

// Texts in parentheses are placeholders that FillOrderSheet overwrites at the same coordinates:
// "(h)" at column 3, row 5 gives way to the paper height. A label moved here must be moved there
// too.
const Label kLabels[] = {
    {0, 0, "Art der Bestellung:", 1, 3},
    {1, 0, "(leer)", 7},
    {1, 2, "zusätzl. Sammel-WA mit allen Zügen von allen Gleisen", 7},
    {1, 3, "(x)"},
    {2, 3, "Exemplar(e) über je", 3},
    {5, 3, "(x)"},
    {6, 3, "Vitrine(n)", 3},
    {2, 4, "Papierformat:", 3},
    {6, 4, "davon sichtbar:", 3},
    {2, 5, "Höhe:"},
    {3, 5, "(h)"},
    {4, 5, "Breite:"},
    {5, 5, "(b)"},
    {6, 5, "Höhe:"},
    {7, 5, "(h)"},
    {8, 5, "Breite:"},
    {9, 5, "(b)"},
    {0, 7, "Bestell-Nr.:"},
    {1, 7, "(Nummer)"},
    {3, 7, "Gültigkeitszeitraum:", 3},
    {6, 7, "(leer)"},
    {7, 7, " bis "},
    {8, 7, "(leer)"},
    {0, 10, "Gleis - Nummer", 1, 3},
    {1, 10, "geliefertes Papierformat (in cm)", 2, 2},
    {1, 12, "Höhe"},
    {2, 12, "Breite"},
    {3, 10, "davon sichtbares Format (in cm)", 2, 2},
    {3, 12, "Höhe"},
    {4, 12, "Breite"},
    {5, 10, "Vitrinenart (1:Einzelvitrine, 2:Doppelvitrine, 3:Dreifachvitrine, 4:Vierfachvitrine)", 2, 3},
    {7, 10, "Anzahl der Wagenreihungspläne", 2, 3},
    {9, 10, "Einzelnes Gleis nachbestellen ( x = Ja )", 1, 3},
};

QString Size(double centimetres) {
    return kvx::Format::FloatToStr(centimetres);
}

} // namespace

// Sizes the grid first, then formats every cell, and only then writes and merges the labels. A
// null grid returns before BeginUpdate, so the handler below has a grid to call EndUpdate on.
bool TVLDataToGrid::BuildOrderSheet(kvx::StringGrid* grid) {
    try {
        if (!grid)
            return false;
        grid->BeginUpdate();
        grid->SetRowCount(kSheetRows);
        grid->SetColCount(kSheetCols);
        for (int col = 0; col < kSheetCols; ++col) {
            for (int row = 0; row < kSheetRows; ++row) {
                grid->SetFontBold(col, row, true);
                grid->SetFontSize(col, row, 10);
                if (col == 0) {
                    grid->SetColor(col, row, kBlue);
                    grid->SetFontColor(col, row, Qt::white);
                } else {
                    grid->SetColor(col, row, kButtonFace);
                }
                // Comes after the column test because it must win over it: in column 0 these two
                // rows turn from blue with white text to white with black text.
                if (row == 8 || row == 9) {
                    grid->SetColor(col, row, kWindow);
                    grid->SetFontColor(col, row, Qt::black);
                }
                // The heading texts are long for their columns, hence the small centred type.
                // Every cell of the three rows gets the format, including those the label merges
                // cover later.
                if (row >= 10 && row <= 12) {
                    grid->SetFontColor(col, row, Qt::white);
                    grid->SetColor(col, row, kBlue);
                    grid->SetFontSize(col, row, 7);
                    grid->SetAlignment(col, row, Qt::AlignCenter);
                }
            }
        }
        // The first element is spelled out as a std::pair because the element type of the list is
        // deduced from it; the bare braces after it could not supply one. Columns 4 and 7 are not
        // listed and get no width here.
        for (auto [col, width] :
             {std::pair{0, 80}, {1, 80}, {2, 80}, {3, 50}, {5, 50}, {6, 90}, {8, 90}, {9, 60}})
            grid->SetColWidth(col, width);
        // The text goes into the top left cell of its span. "Gleis - Nummer" at column 0, row 10
        // with spans 1 and 3 covers rows 10 to 12.
        for (const Label& label : kLabels) {
            grid->SetCell(label.col, label.row, QString::fromUtf8(label.text));
            if (label.spanCols > 1 || label.spanRows > 1)
                grid->MergeCells(label.col, label.row, label.spanCols, label.spanRows);
        }
        grid->SetRowHeight(10, std::max(RowHeight, kMinRowHeight));
        // The data rows take the columns of the heading: showcase kind and
        // poster count two columns wide each, the reprint mark one.
        for (int row = kFirstShowcaseRow; row < kSheetRows; ++row) {
            grid->MergeCells(5, row, 2, 1);
            grid->MergeCells(7, row, 2, 1);
        }
        grid->EndUpdate();
        return true;
    } catch (const std::exception& e) {
        VL_LOG_EXCEPTION(this, "Code\\ClassDataToGrid", "TVLDataToGrid::BuildOrderSheet", &e);
        // Ends the update on the failure path as well, matching the BeginUpdate above.
        grid->EndUpdate();
        return false;
    }
}

// Writes values only and relies on BuildOrderSheet for size, labels and merges. The order header
// is tested before the grid, so without a header even a null grid gives true.
bool TVLDataToGrid::FillOrderSheet(kvx::StringGrid* grid) {
    try {
        if (!station_.OrderHeader)
            return true;
        if (!grid)
            return false;
        const TVLShowCase& header = *station_.OrderHeader;
        grid->BeginUpdate();
        grid->SetCell(1, 0, header.OrderKind);
        // Column 8 is the first one free beside the label in row 2, which starts at column 1 and
        // spans seven columns.
        grid->SetCell(8, 2, header.ExtraOrder ? QStringLiteral("Ja") : QStringLiteral("Nein"));
        grid->SetCell(1, 3, QString::number(header.Specimens));
        grid->SetCell(5, 3, QString::number(header.ShowCaseCount));
        grid->SetCell(3, 5, Size(header.PaperFormat_Height));
        grid->SetCell(5, 5, Size(header.PaperFormat_Width));
        grid->SetCell(7, 5, Size(header.VisiblePaperFormat_Height));
        grid->SetCell(9, 5, Size(header.VisiblePaperFormat_Width));
        grid->SetCell(1, 7, header.PartNumber);
        grid->SetCell(6, 7, header.OrderRangeFrom);
        grid->SetCell(8, 7, header.OrderRangeTo);
        // Empties all data rows first, so a shorter list leaves nothing of a longer one behind:
        // after five showcases, a list of two would otherwise still show rows 15 to 17. Columns 6
        // and 8 are left out because the merges from 5 and 7 cover them.
        for (int row = kFirstShowcaseRow; row < grid->RowCount(); ++row) {
            for (int col : {9, 7, 5, 4, 3, 2, 1, 0})
                grid->SetCell(col, row, QString());
        }
        // The sheet has room for 17 showcase rows; further rows are kept in
        // the order header but not shown.
        int row = kFirstShowcaseRow;
        for (const auto& showcase : header.Rows) {
            // With 30 rows the eighteenth showcase would land on row 30, one past the last, so the
            // loop stops there.
            if (row >= grid->RowCount())
                break;
            grid->SetCell(0, row, showcase->Gleis);
            grid->SetCell(1, row, Size(showcase->PaperFormat_Height));
            grid->SetCell(2, row, Size(showcase->PaperFormat_Width));
            grid->SetCell(3, row, Size(showcase->ShownPaperFormat_Height));
            grid->SetCell(4, row, Size(showcase->ShownPaperFormat_Width));
            grid->SetCell(5, row, QString::number(showcase->ShowCaseType));
            grid->SetCell(7, row, QString::number(showcase->CountTrackIndicator));
            // The mark follows the heading of column 9, "x = Ja"; an empty cell means no reprint.
            grid->SetCell(9, row, showcase->Reprint ? QStringLiteral("x") : QString());
            ++row;
        }
        grid->EndUpdate();
        return true;
    } catch (const std::exception& e) {
        VL_LOG_EXCEPTION(this, "Code\\ClassDataToGrid", "TVLDataToGrid::FillOrderSheet", &e);
        grid->EndUpdate();
        return false;
    }
}

// Sets the header in the station only; the sheet shows it once FillOrderSheet runs.
void TVLDataToGrid::CreateOrderHeader(const QString& headerRow) {
    // The fields as a save reads and refreshes them.
    const QStringList fields = HeaderLineFields(headerRow);
    // A header row without a third field names no station; the document is
    // built all the same.
    QString station = fields.size() > 2 ? fields.at(2) : QString();
    // The lookup serves only as a test: an answer of "0" clears the field, otherwise the code
    // itself, not the name found, goes into the header.
    if (controller_.StationNameOfCode(station) == QStringLiteral("0"))
        station.clear();
    station_.OrderHeader = TVLShowCase::FromRawHeader(station, station, QStringLiteral("0"),
                                                      QStringLiteral("0"), QStringLiteral("0"));
}
