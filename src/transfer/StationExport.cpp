/*
 * Builds the XML description of one station in memory and writes it in a single step at the end.
 * ExportStationXml checks the order header and the dates, then walks the exported tracks, while
 * WriteTrain adds each train to the shared Lines buffer. Section letters are read off
 * track.Reference, a line whose positions count from 1 and where a blank continues the section to
 * its left. Data that cannot be exported stops the walk before the disk is touched, so an existing
 * file stays as it was.
 */
#include "transfer/StationExport.h"

#include <QDate>
#include <QDir>
#include <QFileInfo>

#include "document/VLDataToGrid.h"
#include "document/VLMain.h"
#include "document/VLStation.h"
#include "platform/Environment.h"
#include "platform/Exception.h"
#include "platform/Format.h"
#include "platform/Paths.h"
#include "platform/TextFile.h"
#include "platform/Ui.h"
#include "settings/VLConfigurationData.h"

namespace {

// The character at position p (from 1), or none.
bool CharAt(const QString& line, int p, QChar& c) {
    if (p < 1 || p > line.size())
        return false;
    c = line.at(p - 1);
    return true;
}

// A position outside the line does not count as blank, so the result is false there too.
bool IsBlankAt(const QString& line, int p) {
    QChar c;
    return CharAt(line, p, c) && c == u' ';
}

// The nearest letter left of p, when there is one.
void AppendLetterInEffect(const QString& line, int p, QStringList& list) {
    // Starts at p - 1, or at the line's end if p lies further right, and stops at the first
    // letter: in "A  B" with p = 3 it passes the blank at 2 and adds "A". With only blanks to the
    // left the list stays as it is.
    for (int i = std::min<int>(p - 1, line.size()); i >= 1; --i) {
        const QChar c = line.at(i - 1);
        if (c != u' ') {
            list << QString(c);
            return;
        }
    }
}

// Both ends belong to the range and are cut to the line, so callers may pass a start below 1 or an
// end past the last character.
void AppendLettersFromTo(const QString& line, int from, int to, QStringList& list) {
    for (int p = std::max(from, 1); p <= to && p <= line.size(); ++p) {
        const QChar c = line.at(p - 1);
        if (c != u' ')
            list << QString(c);
    }
}

// "07.05" -> "07:05:00"; false unless the text is two parts joined by ".".
bool ExportTime(const QString& time, QString& result) {
    const QStringList parts = time.split(u'.');
    if (parts.size() != 2)
        return false;
    // An empty part counts as zero and a single digit gets a leading zero: "7.5" becomes
    // "07:05:00" and "7." becomes "07:00:00".
    auto pad = [](const QString& part) {
        if (part.isEmpty())
            return QStringLiteral("00");
        return part.size() == 1 ? QStringLiteral("0") + part : part;
    };
    result = pad(parts[0]) + u':' + pad(parts[1]) + QStringLiteral(":00");
    return true;
}

// The excluded names can hold "Gleis " themselves, as "Gleis Archiv" does, so the first test alone
// would let them through.
bool IsTrackExported(const QString& name) {
    return name.contains(QStringLiteral("Gleis ")) && !name.contains(QStringLiteral("gelöschte Züge")) &&
           !name.contains(QStringLiteral("Zugspeicher")) && !name.contains(QStringLiteral("Gleis Archiv"));
}

// The bracket may be stored as the plain character or already as its entity, so both forms are
// compared. WriteTrain leaves these items out of the waggon list.
bool IsArrow(const TVLWaggon& item) {
    if (item.IsWaggon)
        return false;
    return item.Type == u"<" || item.Type == u">" || item.Type == u"&lt;" || item.Type == u"&gt;";
}

// Characters that no file name may hold, on any system the file may go to.
QString SafeFileNamePart(const QString& text) {
    QString safe;
    for (QChar c : text) {
        const bool bad = c < u' ' || QStringLiteral("\\/:*?\"<>|").contains(c);
        safe += bad ? u'_' : c;
    }
    if (safe == u"." || safe == u"..")
        safe.replace(u'.', u'_');
    return safe;
}

// One destination of a train. The range is either exactly two section letters, first and last, as
// in "AC", or empty when the destination holds for the whole train.
struct TrainPart {
    QString range;
    QString destination;
};

// Reads DestVia as pairs of section range and destination when the train has further destinations:
// "Gleisabschnitt A bis C" shrinks to "AC". A range that does not come down to two characters
// drops its pair. The result is not empty: with no pair left, one part with an empty range stands
// for the whole train.
QList<TrainPart> TrainParts(const TVLTrain& train) {
    QList<TrainPart> parts;
    if (train.SecondDestination || train.ThirdFourthDestination) {
        for (qsizetype i = 0; i + 1 < train.DestVia.size(); i += 2) {
            QString range = train.DestVia.at(i);
            range.remove(QStringLiteral("Gleisabschnitt "));
            range.remove(QStringLiteral(" bis "));
            range.remove(QStringLiteral(" - "));
            if (range.size() == 2)
                parts.append({range, train.DestVia.at(i + 1)});
        }
    }
    if (parts.isEmpty())
        parts.append({QString(), QString()});
    return parts;
}

// Collects the document line by line until Bytes() turns it into the file's content. Add takes its
// line as finished XML and only Element escapes, so free text belongs in Element.
class Lines {
public:
    void Add(int level, const QString& line) { lines_ << Indent(level) + line; }
    // <tag>escaped text</tag>
    void Element(int level, const QString& tag, const QString& text) {
        Add(level, u'<' + tag + u'>' + XmlEscape(text) + QStringLiteral("</") + tag + u'>');
    }
    void Identifiers(int level, const QStringList& letters) {
        for (const QString& letter : letters)
            Element(level, QStringLiteral("identifier"), letter);
    }
    QByteArray Bytes() const {
        QString text;
        for (const QString& line : lines_)
            text += line + QStringLiteral("\r\n");
        return QByteArray("\xEF\xBB\xBF") + text.toUtf8();
    }

private:
    QStringList lines_;
};

// How the user finds a train again: its categories and numbers, else its
// name, else its destination, and the track it stands on.
QString TrainLabel(const TVLTrain& train, const TVLTrack& track) {
    QStringList parts;
    for (const auto& [type, no] :
         {std::pair{&train.Type, &train.No}, std::pair{&train.Type2, &train.No2},
          std::pair{&train.Type3, &train.No3}, std::pair{&train.Type4, &train.No4}}) {
        const QString part = (*type + u' ' + *no).trimmed();
        if (!part.isEmpty())
            parts << part;
    }
    QString label = parts.join(QStringLiteral(" / "));
    if (label.isEmpty())
        label = train.Name.trimmed();
    if (label.isEmpty() && !train.Dest.trimmed().isEmpty())
        label = QStringLiteral("nach ") + train.Dest.trimmed();
    if (label.isEmpty())
        label = QStringLiteral("ohne Nummer");
    return label + QStringLiteral(" auf ") + track.No;
}

// On false, error is set and out holds an opened train without its end, so the caller must give up
// the whole document.
bool WriteTrain(const TVLTrain& train, const TVLTrack& track, Lines& out, QString& error) {
    const QList<TrainPart> parts = TrainParts(train);
    out.Add(4, QStringLiteral("<train>"));
    out.Add(5, QStringLiteral("<trainNumbers>"));
    for (const QString* no : {&train.No, &train.No2, &train.No3, &train.No4}) {
        if (!no->isEmpty())
            out.Element(6, QStringLiteral("trainNumber"), *no);
    }
    out.Add(5, QStringLiteral("</trainNumbers>"));
    // This element stays empty; the train's Anno text goes out as additionalText below.
    out.Add(5, QStringLiteral("<anno>"));
    out.Add(5, QStringLiteral("</anno>"));
    QString time;
    if (!ExportTime(train.Time, time)) {
        error = train.Time.trimmed().isEmpty()
                    ? QStringLiteral("Der Zug %1 hat keine Uhrzeit.").arg(TrainLabel(train, track))
                    : QStringLiteral("Die Zeit \"%1\" des Zuges %2 ist keine gültige Uhrzeit.")
                          .arg(train.Time, TrainLabel(train, track));
        return false;
    }
    out.Add(5, QStringLiteral("<time>") + time + QStringLiteral("</time>"));
    out.Element(5, QStringLiteral("additionalText"), train.Anno);
    out.Element(5, QStringLiteral("name"), train.Name);

    out.Add(5, QStringLiteral("<subtrains>"));
    // An empty range means one destination: Dest is its name and DestVia holds plain via entries.
    // Otherwise DestVia holds the range pairs, which are no via entries, so destinationVia stays
    // empty.
    const bool single = parts.size() == 1 && parts.first().range.isEmpty();
    for (const TrainPart& part : parts) {
        out.Add(6, QStringLiteral("<subtrain>"));
        out.Add(7, QStringLiteral("<destination>"));
        out.Element(8, QStringLiteral("destinationName"), single ? train.Dest : part.destination);
        out.Add(8, QStringLiteral("<destinationVia>"));
        if (single) {
            for (const QString& via : train.DestVia)
                out.Element(9, QStringLiteral("item"), via);
        }
        out.Add(8, QStringLiteral("</destinationVia>"));
        out.Add(7, QStringLiteral("</destination>"));
        out.Add(7, QStringLiteral("<sections>"));
        QStringList letters;
        if (single)
            SectionLettersOfTrain(train, track, letters);
        else
            SectionLettersBetween(part.range.at(0), part.range.at(1), track, letters);
        out.Identifiers(8, letters);
        out.Add(7, QStringLiteral("</sections>"));
        out.Add(6, QStringLiteral("</subtrain>"));
    }
    out.Add(5, QStringLiteral("</subtrains>"));

    out.Add(5, QStringLiteral("<waggons>"));
    int position = 0;
    for (const auto& item : train.Waggons) {
        // Skipped before the position is counted, so the numbers have no gaps: for waggon, arrow,
        // waggon the second waggon gets 1. Items that are neither arrow nor waggon stay in, with 0
        // in isWaggon.
        if (IsArrow(*item))
            continue;
        out.Add(6, QStringLiteral("<waggon>"));
        out.Add(7,
                QStringLiteral("<position>") + QString::number(position++) + QStringLiteral("</position>"));
        out.Add(7, QStringLiteral("<isWaggon>") + QString(item->IsWaggon ? u'1' : u'0') +
                       QStringLiteral("</isWaggon>"));
        out.Add(7, QStringLiteral("<sections>"));
        QStringList letters;
        SectionLettersOfWaggon(*item, track, letters);
        // An item for which no letter was found is put in the track's first section. On a track
        // without letters that is an empty text, and one empty identifier is written.
        if (letters.isEmpty())
            letters << FirstSectionLetter(track);
        out.Identifiers(8, letters);
        out.Add(7, QStringLiteral("</sections>"));
        out.Element(7, QStringLiteral("number"), item->No);
        QString type = item->Type;
        type.remove(QStringLiteral(".Kl"));
        out.Element(7, QStringLiteral("type"), type.trimmed());
        QString symbols = item->Symbols;
        symbols.remove(u' ');
        out.Element(7, QStringLiteral("symbols"), symbols);
        out.Element(7, QStringLiteral("differentDestination"), item->DiffDest());
        out.Add(7, QStringLiteral("<length>") + QString::number(item->Length) + QStringLiteral("</length>"));
        out.Add(6, QStringLiteral("</waggon>"));
    }
    out.Add(5, QStringLiteral("</waggons>"));

    out.Add(5, QStringLiteral("<traintypes>"));
    for (const QString* type : {&train.Type, &train.Type2, &train.Type3, &train.Type4}) {
        if (!type->isEmpty())
            out.Element(6, QStringLiteral("traintype"), *type);
    }
    out.Add(5, QStringLiteral("</traintypes>"));
    out.Add(4, QStringLiteral("</train>"));
    return true;
}

} // namespace

QString Indent(int n) {
    return QString(std::max(n, 0), u'\t');
}

// The "&" must be replaced first: done later, it would hit the entities made by the other steps
// and turn "&lt;" into "&amp;lt;".
QString XmlEscape(const QString& text) {
    QString result = text;
    result.replace(u'&', QStringLiteral("&amp;"));
    result.replace(u'\'', QStringLiteral("&apos;"));
    result.replace(u'"', QStringLiteral("&quot;"));
    result.replace(u'>', QStringLiteral("&gt;"));
    result.replace(u'<', QStringLiteral("&lt;"));
    return result;
}

QString FirstSectionLetter(const TVLTrack& track) {
    for (QChar c : track.Reference) {
        if (c != u' ')
            return QString(c);
    }
    return QString();
}

// Takes the letters from first to last, both included: B to C on "A B C D" gives B and C. If first
// does not occur, nothing is added; if last does not follow it, the letters run on to the end of
// the line.
void SectionLettersBetween(QChar first, QChar last, const TVLTrack& track, QStringList& list) {
    bool started = false;
    for (QChar c : track.Reference) {
        if (!started && c == first)
            started = true;
        if (!started || c == u' ')
            continue;
        list << QString(c);
        if (c == last)
            return;
    }
}

// Looks at the item's first column and the next one, whatever its length. Grid column 7 is
// position 1, hence the 6. On "A    B", with B at position 6, an item in column 11 has p = 5: the
// blank yields A from the left and position 6 adds B. In column 10 it gets only A.
void SectionLettersOfWaggon(const TVLWaggon& item, const TVLTrack& track, QStringList& list) {
    const QString& line = track.Reference;
    const int p = item.GridCol - 6;
    if (IsBlankAt(line, p))
        AppendLetterInEffect(line, p, list);
    AppendLettersFromTo(line, p, p + 1, list);
}

// Covers the span from the first item's start to the last item's end, arrows included, and relies
// on Waggons being in grid order. A first item in column 7 and a last one in column 15 with length
// 4 give p = 1 and q = 12.
void SectionLettersOfTrain(const TVLTrain& train, const TVLTrack& track, QStringList& list) {
    if (train.Waggons.empty())
        return;
    const QString& line = track.Reference;
    const TVLWaggon& firstItem = *train.Waggons.front();
    const TVLWaggon& lastItem = *train.Waggons.back();
    const int p = firstItem.GridCol - 6;
    const int q = lastItem.GridCol + lastItem.Length - 1 - 6;
    if (IsBlankAt(line, p))
        AppendLetterInEffect(line, p, list);
    AppendLettersFromTo(line, p, q, list);
}

// When no name can be made, the reason is shown in an error box and the result is empty, so the
// caller must test for that before exporting.
QString StationExportFileName(const TVLStation& station) {
    const VLConfigurationData* settings = VLConfigurationData::Instance();
    const QString folder = settings ? settings->RodedorIzavOutputPath : QString();
    if (folder.trimmed().isEmpty() || folder == u"/" || folder == u"\\") {
        kvx::ui().Error(QStringLiteral("Der Ordner für die Übergabe der Bahnhofsdaten ist nicht eingestellt "
                                       "(RodedorIzavOutputPath in \"Lumetra.ini\").\nDie Bahnhofsdaten "
                                       "wurden nicht geschrieben."));
        return QString();
    }
    const TVLShowCase* header = station.OrderHeader.get();
    if (header == nullptr) {
        kvx::ui().Error(QStringLiteral("Der Bahnhof hat keine Bestelldaten.\nDie Bahnhofsdaten wurden nicht "
                                       "geschrieben."));
        return QString();
    }
    // The folder is joined as it stands, so it has to bring its closing separator. The time keeps
    // exports made in different seconds apart.
    return folder + SafeFileNamePart(header->StationShortName) + u'_' +
           kvx::Format::FormatDateTime(u"yyyy-mm-dd_hh-nn-ss", kvx::Environment::Now()) +
           QStringLiteral(".xml");
}

QString StationExportWrittenText(const QString& fileName) {
    return QStringLiteral("Bahnhofsdaten gespeichert: ") +
           QDir::toNativeSeparators(QFileInfo(fileName).absoluteFilePath());
}

// True only when the file was saved. The error pointer may be null; otherwise it receives a text
// for the user on failure and is left alone on success.
bool ExportStationXml(const TVLStation& station, const QString& fileName, QString* error) {
    QString reason;
    auto fail = [&](const QString& why) {
        if (error)
            *error = why + QStringLiteral("\nDie Bahnhofsdaten wurden nicht geschrieben.");
        return false;
    };
    const TVLShowCase* header = station.OrderHeader.get();
    if (header == nullptr || header->StationShortName.isEmpty()) {
        const QString name = header ? header->StationName.trimmed() : QString();
        return fail(name.isEmpty()
                        ? QStringLiteral("Der Bahnhof hat kein Kürzel (RiL 100).")
                        : QStringLiteral("Der Bahnhof \"%1\" hat kein Kürzel (RiL 100).").arg(name));
    }

    Lines out;
    out.Add(0, QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"));
    out.Add(0, QStringLiteral("<station>"));
    // The short code is escaped like every other text: a "&" in it would
    // make the file unreadable.
    out.Element(1, QStringLiteral("shortcode"), header->StationShortName);
    out.Element(1, QStringLiteral("name"), header->StationName);
    QDate from, to;
    if (!kvx::Format::TryStrToValidityDate(header->OrderRangeFrom, from))
        return fail(QStringLiteral("Der Gültigkeitsbeginn \"%1\" ist kein gültiges Datum.")
                        .arg(header->OrderRangeFrom));
    if (!kvx::Format::TryStrToValidityDate(header->OrderRangeTo, to))
        return fail(
            QStringLiteral("Das Gültigkeitsende \"%1\" ist kein gültiges Datum.").arg(header->OrderRangeTo));
    out.Add(1, QStringLiteral("<validity>"));
    out.Add(2, QStringLiteral("<from>") + from.toString(QStringLiteral("yyyy-MM-dd")) +
                   QStringLiteral("</from>"));
    out.Add(2, QStringLiteral("<to>") + to.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral("</to>"));
    out.Add(1, QStringLiteral("</validity>"));

    out.Add(1, QStringLiteral("<tracks>"));
    if (station.Tracks) {
        for (const auto& track : *station.Tracks) {
            if (!IsTrackExported(track->No))
                continue;
            out.Add(2, QStringLiteral("<track>"));
            out.Element(3, QStringLiteral("name"), track->No);
            QString number = track->No;
            number.remove(QStringLiteral("Gleis "));
            out.Element(3, QStringLiteral("number"), number);
            out.Add(3, QStringLiteral("<trains>"));
            for (const auto& train : track->Trains) {
                // The first train that cannot be written ends the export, and its unfinished lines
                // go with the buffer.
                if (!WriteTrain(*train, *track, out, reason))
                    return fail(reason);
            }
            out.Add(3, QStringLiteral("</trains>"));
            out.Add(3, QStringLiteral("<sections>"));
            QStringList letters;
            // Runs over the whole line, so the track lists its letters in order, also those where
            // no train stands.
            AppendLettersFromTo(track->Reference, 1, int(track->Reference.size()), letters);
            out.Identifiers(4, letters);
            out.Add(3, QStringLiteral("</sections>"));
            out.Add(2, QStringLiteral("</track>"));
        }
    }
    out.Add(1, QStringLiteral("</tracks>"));
    out.Add(0, QStringLiteral("</station>"));

    // A missing hand-over folder is named rather than made: it is where
    // the station information collects the files.
    const QString folder = QFileInfo(fileName).absolutePath();
    if (!QFileInfo(folder).isDir())
        return fail(QStringLiteral("Der Ordner \"%1\" für die Übergabe der Bahnhofsdaten existiert nicht.")
                        .arg(kvx::Paths::IncludeTrailingDelimiter(QFileInfo(fileName).path())));
    QString failure;
    bool replaced = false;
    if (kvx::TextFile::SaveBytes(fileName, out.Bytes(), &failure, &replaced))
        return true;
    // Written, but the disk did not confirm the name: not done, and not
    // said to be missing either.
    if (replaced) {
        // The lambda fail is not used here, because its closing sentence would deny a file that is
        // already in place.
        if (error)
            *error = failure + QStringLiteral("\nBitte geben Sie die Bahnhofsdaten erneut frei.");
        return false;
    }
    return fail(failure);
}
