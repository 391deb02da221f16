/*
 * Builds the order request for a station's showcases as one HTML page and saves it in
 * Windows-1252. Text() appends the page from top to bottom: header data, the collective poster
 * with its tracks, the single-track showcases, then the lines about delivered files. Order rows
 * carry only a name and a count, and the remaining values are looked up in the station by that
 * name. The DeliveredFiles functions produce ready HTML lines in the form Text() takes as its last
 * argument. Write() turns characters the code page lacks into references before encoding, and
 * FileName() makes a usable file name from the station name.
 */
#include "showcases/OrderForm.h"

#include "document/VLClassVitrineData.h"
#include "document/VLStation.h"
#include "platform/Format.h"
#include "platform/TextCodec.h"
#include "platform/TextFile.h"
#include "platform/Ui.h"

namespace {

const QString kTable =
    QStringLiteral("<table border=\"1\" cellspacing=\"1\" cellpadding=\"1\"  width=\"100%\">");
const QString kRule = QStringLiteral("<div><hr style=\"width: 100%; height: 2px;\" />");
// Leaves both the div and the font element open; the text put after it has to close the font after
// the label and the div at its end.
const QString kDiv =
    QStringLiteral("<div style=\"margin-left:15px; margin-top:5px;\"><font style=\"font-weight:bold; "
                   "font-size:14pt; text-align:justify;\">");

// The page text; line() adds a text and a line feed, put() only the text.
class Page {
public:
    Page& line(const QString& text) {
        text_ += text;
        text_ += u'\n';
        return *this;
    }
    Page& put(const QString& text) {
        text_ += text;
        return *this;
    }
    const QString& text() const { return text_; }

private:
    QString text_;
};

// Puts the value in as it stands, so that it may hold markup; free text must go through Escape
// first.
QString Cell(const QString& cls, const QString& value) {
    return QStringLiteral("<td class=\"") + cls + QStringLiteral("\">") + value + QStringLiteral("</td>");
}

// The three heading rows of the showcase tables; extra goes before the
// first row's end.
void HeadingRow(Page& page, const QString& extra) {
    // Writes just the first of the three rows. Text() adds the second, which differs between the
    // tables, and UnitRow the third. The cells with rowspan 3 reach down through all of them, so
    // the later rows must leave those columns out.
    page.line(QStringLiteral("<tr>"))
        .line(QStringLiteral("<td class=\"c1\" rowspan=\"3\">Vitrine:</td>"))
        .line(QStringLiteral("<td class=\"c1\" colspan=\"4\">Aushangformat:</td>"))
        .line(QStringLiteral("<td class=\"c1\" rowspan=\"2\">Vitrinenart:</td>"))
        .line(QStringLiteral("<td class=\"c1\" rowspan=\"3\">Anzahl:</td>"))
        .line(QStringLiteral("<td class=\"c1\" colspan=\"2\" rowspan=\"2\">Material:</td>"))
        .line(QStringLiteral("<td class=\"c1\" rowspan=\"3\">Sprache:</td>"));
    if (!extra.isEmpty())
        page.line(extra);
    page.line(QStringLiteral("</tr>"));
}

// Supplies seven cells: height and width twice, the kind and the two materials. With the three
// columns spanned from the first row (Vitrine, Anzahl, Sprache) that makes the ten columns DataRow
// fills.
void UnitRow(Page& page) {
    page.line(QStringLiteral("<tr>"));
    for (int i = 0; i < 2; ++i)
        page.line(QStringLiteral("<td class=\"c1\">H&ouml;he[mm]:</td>"))
            .line(QStringLiteral("<td class=\"c1\">Breite[mm]:</td>"));
    page.line(QStringLiteral("<td class=\"c2\">Einzelvitrine[1]<br>Doppelvitrine[2]<br>Dreifachvitrine[3]<br>"
                             "Vierfachvitrine[4]</td>"))
        .line(QStringLiteral("<td class=\"c1\">BLF (hinterleuchtet)</td>"))
        .line(QStringLiteral("<td class=\"c1\">Banner</td>"))
        .line(QStringLiteral("</tr>"));
}

// Writes one showcase in the column order of the headings: name, four sizes, kind, count, two
// materials, language. firstCell and count are escaped here, whereas extra must be a finished cell
// and needs a matching extra heading in HeadingRow.
void DataRow(Page& page, const QString& firstCell, const VLClassVitrineData& v, const QString& count,
             const QString& extra) {
    page.line(QStringLiteral("<tr>")).line(Cell(QStringLiteral("c3"), TOrderForm::Escape(firstCell)));
    for (const QString& value : {v.getPrintHeightString(), v.getPrintWidthString(), v.getPaperHeightString(),
                                 v.getPaperWidthString(), v.getVitrineStyleName(), TOrderForm::Escape(count)})
        page.line(Cell(QStringLiteral("c4"), value));
    const QString yes = Cell(QStringLiteral("c4"), QStringLiteral("ja"));
    const QString no = Cell(QStringLiteral("c4"), QStringLiteral("nein"));
    // One flag fills both material columns, so exactly one says "ja": an illuminated showcase
    // gives "ja" under BLF and "nein" under Banner, any other the reverse.
    page.line(v.Illuminated ? yes : no).line(v.Illuminated ? no : yes);
    page.line(Cell(QStringLiteral("c4"), TOrderForm::Escape(v.Language)));
    if (!extra.isEmpty())
        page.line(extra);
    page.line(QStringLiteral("</tr>"));
}

// Gives the order type as HTML, empty for a reason that is not listed.
QString ReasonText(const TOrderForm::Data& data) {
    switch (data.Reason) {
    case TOrderForm::TimetableChange:
        return QStringLiteral("Fahrplanwechsel");
    case TOrderForm::OrderedByOperator:
        return QStringLiteral("Bestellung durch EVU");
    case TOrderForm::OtherReason: {
        // Escaping comes before the line breaks are inserted, otherwise the <br /> tags would be
        // escaped and shown as text. Dropping the carriage returns makes a Windows line end count
        // once: "A\r\nB" becomes "A<br />B".
        QString description = TOrderForm::Escape(data.Description);
        description.remove(u'\r');
        return QStringLiteral("Sonstiger Grund: <br />") +
               description.replace(u'\n', QStringLiteral("<br />"));
    }
    default:
        return QString();
    }
}

// Characters that Windows-1252 cannot hold as character references.
QString ForWindows1252(const QString& text) {
    // Usually nothing needs replacing, and the text is returned unchanged.
    if (kvx::TextCodec::CanEncodeWindows1252(text))
        return text;
    QString result;
    result.reserve(text.size());
    // Goes by code points and not by QChar, so a character stored as a surrogate pair yields one
    // reference: U+0141 becomes "&#321;" and U+1F600 becomes "&#128512;". This has to run after
    // Escape, which would turn the ampersand of a reference into "&amp;".
    for (char32_t c : text.toUcs4()) {
        const QString one = QString::fromUcs4(&c, 1);
        result += kvx::TextCodec::CanEncodeWindows1252(one)
                      ? one
                      : QStringLiteral("&#") + QString::number(uint(c)) + u';';
    }
    return result;
}

} // namespace

// Replaces the four characters in a single pass, so the ampersands it adds are not escaped again:
// "A & <B>" becomes "A &amp; &lt;B&gt;". Apply it once per text; a second call would make
// "&amp;amp;".
QString TOrderForm::Escape(const QString& text) {
    QString result;
    result.reserve(text.size());
    for (QChar c : text) {
        switch (c.unicode()) {
        case u'&':
            result += QStringLiteral("&amp;");
            break;
        case u'<':
            result += QStringLiteral("&lt;");
            break;
        case u'>':
            result += QStringLiteral("&gt;");
            break;
        case u'"':
            result += QStringLiteral("&quot;");
            break;
        default:
            result += c;
        }
    }
    return result;
}

// Returns the whole page without touching the disk. The entries of deliveredFiles go in unescaped
// and must already be HTML.
QString TOrderForm::Text(const TVLStation& station, const Data& data, const QStringList& deliveredFiles) {
    const QString& collectiveName = VLClassVitrineData::CollectiveVitrineName;
    Page page;
    // Head.
    page.line(QStringLiteral("<html><head><title>Korvanex - Vitrinen Bestellanforderung</title>"))
        .line(QStringLiteral("<style>"));
    // The classes used by the tables below: c0 for table titles, c1 for headings, c2 for the small
    // list of kinds, c3 for the first cell of a data row and c4 for the other values.
    for (const char* cls :
         {".c0 {/*background-color: #A6CAF0;color: #FF0000;*/font-size:8pt;font-weight: bold;font-family: "
          "Tahoma;vertical-align: top}",
          ".c1 {/*background-color: #A6CAF0;color: #FF0000;*/font-size:8pt;font-weight: bold;font-family: "
          "Tahoma;text-align: center;vertical-align: top}",
          ".c2 {/*background-color: #A6CAF0;color: #FF0000;*/font-size:7pt;font-weight: bold;font-family: "
          "Tahoma;vertical-align: top}",
          ".c3 {/*background-color: #A6CAF0;color: #000000;*/font-size:8pt;font-weight: bold;font-family: "
          "Tahoma;text-align: center;vertical-align: top}",
          ".c4 {/*background-color: #FFFFFF;color: #000000;*/font-size:8pt;font-family: Tahoma;text-align: "
          "center;vertical-align: top}"})
        page.line(QString::fromLatin1(cls));
    page.line(QStringLiteral("</style>")).line(QStringLiteral("</head><body>"));

    // Title and header data.
    page
        .line(QStringLiteral(
            "<p style=\"font-weight:bold; font-size:16pt; text-align:center; text-decoration:underline;\" >"))
        .line(QStringLiteral(
            "Korvanex Vitrinen-Bestellanforderung</p><div style=\"margin-left:15px; margin-top:5px;\">"))
        .line(QStringLiteral("<font style=\"font-weight:bold; font-size:14pt; "
                             "text-align:justify;\">Bahnhof:&nbsp;&nbsp;</font>"))
        .line(QStringLiteral("<font style=\"text-align:justify;\">") + Escape(data.StationName) +
              QStringLiteral("</font></div>"))
        .line(kDiv)
        .line(QStringLiteral("Zeitraum:&nbsp;&nbsp;</font><font style=\"text-align:justify;\">") +
              kvx::Format::DateToStr(data.From) + QStringLiteral("</font><font> bis </font><font>") +
              kvx::Format::DateToStr(data.To) + QStringLiteral("</font></div>"))
        .line(kDiv)
        .line(QStringLiteral("Bestellart:&nbsp;&nbsp;</font><font style=\"text-align:justify;\" >") +
              ReasonText(data) + QStringLiteral("</font></div>"));
    for (int i = 0; i < 3; ++i)
        page.line(QStringLiteral("<br />"));

    // The collective poster.
    page.line(kTable)
        .line(QStringLiteral("<tr>"))
        .line(QStringLiteral(
            "<td class=\"c0\" colspan=\"13\">Angaben zum Bestellen eines Sammel-Wagenreihungsplans:</td>"))
        .line(QStringLiteral("</tr>"));
    HeadingRow(page, QString());
    page.line(QStringLiteral("<tr>"))
        .line(QStringLiteral("<td class=\"c1\" colspan=\"2\">Gesamtgr&ouml;sse:</td>"))
        .line(QStringLiteral("<td class=\"c1\" colspan=\"2\">davon sichtbar:</td>"))
        .line(QStringLiteral("</tr>"));
    UnitRow(page);
    // Stays null when the collective showcase is not ordered or not found; the track table further
    // down then has only its heading.
    const VLClassVitrineData* collective = nullptr;
    for (const Row& row : data.Rows) {
        // The count is text, and a row is left out when it reads exactly "0".
        if (row.Name != collectiveName || row.Count == QStringLiteral("0"))
            continue;
        // If the station lacks the showcase, an error box appears, but the page is still finished
        // without this row.
        collective = station.getVitrineByName(collectiveName);
        if (!collective)
            kvx::ui().Error(
                QStringLiteral("Fehler:\n\nDie Vitrine Sammel-KVX konnte nicht verarbeitet werden."));
        else
            DataRow(page, collective->VitrineName, *collective, row.Count, QString());
        // At most one row is taken for the collective showcase, even if the list names it again.
        break;
    }
    page.line(QStringLiteral("</table>"));

    // Its tracks.
    page.line(kRule)
        .line(QStringLiteral("<br />"))
        .line(QStringLiteral("<table border=\"1\" cellspacing=\"0\" cellpadding=\"0\"  width=\"100%\">"))
        .line(QStringLiteral("<tr>"))
        .line(QStringLiteral("<td class=\"c1\">Gleise:</td>"))
        .line(QStringLiteral("</tr>"));
    // Empty entries in the track list get no row.
    if (collective)
        for (const QString& track : collective->getTrackList())
            if (!track.isEmpty())
                page.line(QStringLiteral("<tr>"))
                    .line(Cell(QStringLiteral("c4"), QStringLiteral("Gleis ") + Escape(track)))
                    .line(QStringLiteral("</tr>"));
    page.line(QStringLiteral("</table>"));

    // The single-track showcases.
    page.put(kRule).put(QStringLiteral("<br />")).line(kTable);
    page.line(QStringLiteral("<tr>"))
        .line(QStringLiteral(
            "<td class=\"c0\" colspan=\"13\">Angaben zum Bestellen von Wagenreihungsplänen für "
            "einzelne Gleise:</td>"))
        .line(QStringLiteral("</tr>"));
    // The eleventh column of this table; its cell comes from the last argument of DataRow below,
    // so heading and cell have to be kept together.
    HeadingRow(page, QStringLiteral("<td class=\"c1\" rowspan=\"3\">Standortmarkierung:</td>"));
    page.line(QStringLiteral("<tr>"))
        .line(QStringLiteral("<td class=\"c1\" colspan=\"2\">Druck-Ma&szlig;e</td>"))
        .line(QStringLiteral("<td class=\"c1\" colspan=\"2\">abweichende Papier-Ma&szlig;e</td>"))
        .line(QStringLiteral("</tr>"));
    UnitRow(page);
    for (const Row& row : data.Rows) {
        // The collective showcase already has its own table above, so it is passed over here.
        if (row.Name == collectiveName || row.Count == QStringLiteral("0"))
            continue;
        // A name the station does not know is skipped without a message, unlike the collective
        // showcase.
        const VLClassVitrineData* vitrine = station.getVitrineByName(row.Name);
        if (!vitrine)
            continue;
        DataRow(
            page, row.Name, *vitrine, row.Count,
            Cell(QStringLiteral("c4"), row.PositionMarker ? QStringLiteral("ja") : QStringLiteral("nein")));
    }
    page.line(QStringLiteral("</table>"));

    // Delivered files and footer.
    page.put(kRule).put(QStringLiteral("<br />"));
    // These lines end in a carriage return and line feed, while Page::line ends its own with a
    // line feed alone.
    for (const QString& line : deliveredFiles)
        page.put(line).put(QStringLiteral("\r\n"));
    page.put(kRule).put(QStringLiteral("<br />")).put(u' ' + kRule);
    page.put(QStringLiteral("<p style=\"font-weight: normal; text-align:center;\">Korvanex - "))
        .put(QStringLiteral(" Vitrinen-Bestellanforderung"))
        .put(QStringLiteral("</p>"));
    page.put(QStringLiteral("<hr style=\"width: 100%; height: 2px;\" /><small></small></div>"))
        .put(QStringLiteral("</body></html>"));
    return page.text();
}

void TOrderForm::Write(const TVLStation& station, const Data& data, const QStringList& deliveredFiles,
                       const QString& fileName) {
    // The replacement covers the finished page, markup included, which is harmless because the
    // tags are plain ASCII. After it, the encoder meets only characters that Windows-1252 can
    // hold.
    const QString text = ForWindows1252(Text(station, data, deliveredFiles)) + QStringLiteral("\r\n");
    kvx::TextFile::WriteBytes(fileName, kvx::TextCodec::EncodeWindows1252(text));
}

// Joins folder, station name and the fixed ending. The folder "C:/out" and the station "Nord/Süd"
// give "C:/out/Nord_Süd_BANF.html"; an empty folder gives the bare file name.
QString TOrderForm::FileName(const QString& folder, const QString& stationName) {
    QString name = stationName;
    // Control characters and those Windows forbids in file names become underscores. The slash
    // matters most, as it would otherwise be read as a folder. The folder itself is not changed.
    for (QChar& c : name)
        if (c < u' ' || QStringLiteral("\\/:*?\"<>|").contains(c))
            c = u'_';
    QString path = folder;
    if (!path.isEmpty() && !path.endsWith(u'/'))
        path += u'/';
    return path + name + QStringLiteral("_BANF.html");
}

// Opens the table of delivered files and leaves it open for the rows that follow. Its five
// headings fix the number and order of cells that DeliveredFilesSpacer and DeliveredFilesRow must
// keep to.
QStringList TOrderForm::DeliveredFilesHead() {
    return {kTable,
            QStringLiteral("<tr>"),
            QStringLiteral("<td class=\"c0\" colspan=\"13\">Gelieferte PDF-Dateien:</td>"),
            QStringLiteral("</tr>"),
            QStringLiteral("<tr>"),
            QStringLiteral("<td class=\"c1\">Datei</td>"),
            QStringLiteral("<td class=\"c1\">Sichtbare Breite</td>"),
            QStringLiteral("<td class=\"c1\">Papierbreite</td>"),
            QStringLiteral("<td class=\"c1\">Vitrine</td>"),
            QStringLiteral("<td class=\"c1\">Seitenzahl</td>"),
            QStringLiteral("</tr>")};
}

QStringList TOrderForm::DeliveredFilesSpacer() {
    QStringList lines{QStringLiteral("<tr>")};
    // One blank cell for each of the five columns; the non-breaking space gives the otherwise
    // empty cells some content.
    for (int i = 0; i < 5; ++i)
        lines << QStringLiteral("<td>&nbsp;</td>");
    lines << QStringLiteral("</tr>");
    return lines;
}

// Makes one table row, escaping the texts itself, so callers pass them plain. The exception is a
// fileCell of exactly "&nbsp;", which is kept as it is; escaped, it would appear on the page as
// those six characters instead of a blank.
QStringList TOrderForm::DeliveredFilesRow(const QString& fileCell, const QString& printWidth,
                                          const QString& paperWidth, const QString& showcaseLabel,
                                          int pageCount) {
    // "&nbsp;" stands for a file named in the row before.
    const QString file = fileCell == QStringLiteral("&nbsp;") ? fileCell : Escape(fileCell);
    return {QStringLiteral("<tr>"),
            Cell(QStringLiteral("c3"), file),
            Cell(QStringLiteral("c4"), Escape(printWidth)),
            Cell(QStringLiteral("c4"), Escape(paperWidth)),
            Cell(QStringLiteral("c4"), Escape(showcaseLabel)),
            Cell(QStringLiteral("c4"), QString::number(pageCount)),
            QStringLiteral("</tr>")};
}
