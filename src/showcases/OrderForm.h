#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

#include <vector>

class TVLStation;

// The order form ("BANF", Bestellanforderung): the HTML page that the order
// wizard writes for the print shop, with the station, the validity period,
// the reason of the order, the collective poster with its tracks, the
// single-track showcases, the delivered PDF files and a footer.
//
// Texts typed by users (station name, description, showcase names) are
// written as HTML text: "&", "<", ">" and '"' become entities, so that a
// station "Bahnhof A&B" or a name with "<" cannot break the page. The file
// is Windows-1252 like the rest of the program's files; a character that the
// code page cannot hold is written as a numeric character reference.
class TOrderForm {
public:
    // One row of the wizard's showcase grid.
    struct Row {
        QString Name;        // the showcase's name
        QString Count;       // copies ordered, as the grid shows it ("0" for none)
        bool PositionMarker; // the "Standortmarkierung" box
    };
    // The reasons of the wizard, in the order of its radio group.
    enum Reason { NoReason = -1, TimetableChange = 0, OrderedByOperator = 1, OtherReason = 2 };

    struct Data {
        QString StationName;
        QDate From;
        QDate To;
        int Reason = NoReason;
        QString Description; // shown for OtherReason only
        std::vector<Row> Rows;
    };

    // The whole page; the showcases are looked up by name in the station's
    // showcase list. Ordering the collective showcase while the list has
    // none gives an error box and no collective row.
    static QString Text(const TVLStation& station, const Data& data, const QStringList& deliveredFiles);
    // Writes the page (followed by CR LF) into the file, replacing it;
    // throws kvx::FileError when it cannot be written.
    static void Write(const TVLStation& station, const Data& data, const QStringList& deliveredFiles,
                      const QString& fileName);
    // folder + station name + "_BANF.html"; characters that no file name can
    // hold (\ / : * ? " < > | and control characters) become "_".
    static QString FileName(const QString& folder, const QString& stationName);

    // The delivered-files table as the PDF step builds it, line by line:
    // its head, a spacer row between two groups of copies, one row per
    // printed copy, and the closing line.
    static QStringList DeliveredFilesHead();
    static QStringList DeliveredFilesSpacer();
    static QStringList DeliveredFilesRow(const QString& fileCell, const QString& printWidth,
                                         const QString& paperWidth, const QString& showcaseLabel,
                                         int pageCount);
    static QString DeliveredFilesEnd() { return QStringLiteral("</table>"); }

    // "&", "<", ">" and '"' as entities.
    static QString Escape(const QString& text);
};
