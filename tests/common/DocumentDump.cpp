/*
 * Turns a station into named, tab-separated lines and compares two such dumps. DocumentDump walks
 * tracks, trains and items, then the order header, and builds each line with Line. DumpChanges
 * diffs the dump taken before an edit with the one taken after it, while Changed derives the
 * expected diff from the earlier dump alone, through DumpLine and WithField. Both sides must agree
 * on the layout: the name comes first, then a tab before each field, with tabs and line breaks
 * inside field values escaped so that splitting at tabs stays possible.
 */
#include "DocumentDump.h"

#include <vector>

#include "document/VLDataToGrid.h"
#include "document/VLShowCase.h"
#include "document/VLStation.h"
#include "document/VLTrack.h"
#include "platform/Format.h"

namespace kvxtest {
namespace {

// Builds one dump line by chained calls, each adding a field. The value's type picks the overload:
// a string literal would convert to bool and print "true", so text must be a QString, and
// container sizes are cast to int because a 64-bit size fits several overloads equally well.
class Line {
public:
    explicit Line(const QString& name) : text_(name) {}
    Line& operator()(const char* field, const QString& value) {
        QString shown = value;
        // The backslash is doubled first; done later, it would also double the backslashes that
        // the other replacements insert. A real line break thus becomes \n, while a typed
        // backslash and n become \\n, and the two stay distinct.
        shown.replace(u'\\', QStringLiteral("\\\\")).replace(u'\n', QStringLiteral("\\n"));
        shown.replace(u'\r', QStringLiteral("\\r")).replace(u'\t', QStringLiteral("\\t"));
        text_ += u'\t' + QString::fromLatin1(field) + u'=' + shown;
        return *this;
    }
    Line& operator()(const char* field, int value) { return (*this)(field, QString::number(value)); }
    Line& operator()(const char* field, bool value) {
        return (*this)(field, value ? QStringLiteral("true") : QStringLiteral("false"));
    }
    Line& operator()(const char* field, double value) {
        return (*this)(field, kvx::Format::FloatToStr(value));
    }
    const QString& Text() const { return text_; }

private:
    QString text_;
};

// The index counts from 0 and is part of the name, so inserting an item at the front renames the
// items behind it and they show up as changes too.
void DumpItem(QStringList& lines, const QString& train, int index, const TVLWaggon& item) {
    lines << Line(QStringLiteral("item %1/%2").arg(train).arg(index))("IsWaggon", item.IsWaggon)(
                 "IsNew", item.IsNew)("Type", item.Type)("No", item.No)("Length", item.Length)(
                 "Symbols", item.Symbols)("SymbolsRegio", item.SymbolsRegio())("DiffDest", item.DiffDest())(
                 "WaggonAlign", item.WaggonAlign)("SizeWagonLongWidth", item.SizeWagonLongWidth)(
                 "SizeWagonShortWidth", item.SizeWagonShortWidth)("DiffWidthIndex", item.DiffWidthIndex)(
                 "ImageFile", item.ImageFile())("From", item.TrainLimit().From)(
                 "AndOr", item.TrainLimit().AndOr)("To", item.TrainLimit().To)(
                 "Placeholder", item.TrainLimit().Placeholder)("UseLimitation",
                                                               item.TrainLimit().UseLimitation)
                 .Text();
}

void DumpTrain(QStringList& lines, const TVLTrack& track, const TVLTrain& train) {
    const QString name = TrainDumpName(track, train);
    // DestViaLines tells apart lists that join to the same text: no entries and one empty entry
    // both give an empty DestVia, but 0 and 1 lines. An edit that alters the number of via
    // stations therefore changes two fields.
    lines << Line(QStringLiteral("train ") + name)("Time", train.Time)("Type", train.Type)("No", train.No)(
                 "TrainTypeIndex", train.TrainTypeIndex)("Type2", train.Type2)("No2", train.No2)(
                 "Type3", train.Type3)("No3", train.No3)("Type4", train.Type4)("No4", train.No4)(
                 "LH", train.LH)("Name", train.Name)("Anno", train.Anno)("AnnoRawData", train.AnnoRawData)(
                 "Dest", train.Dest)("DestVia", train.DestVia.join(u'\n'))(
                 "DestViaLines", int(train.DestVia.size()))("TrainBeginIndex", train.TrainBeginIndex)(
                 "TrainAlignment", train.TrainAlignment)("SecondDestination", train.SecondDestination)(
                 "ThirdFourthDestination", train.ThirdFourthDestination)(
                 "SizeWagonLongWidth", train.SizeWagonLongWidth)("SizeWagonShortWidth",
                                                                 train.SizeWagonShortWidth)(
                 "TrainSplitterShort", train.TrainSplitterShort)("TrainSplitterLong", train.TrainSplitterLong)
                 .Text();
    for (std::size_t i = 0; i < train.Waggons.size(); ++i)
        DumpItem(lines, name, int(i), *train.Waggons[i]);
}

void DumpHeader(QStringList& lines, const TVLShowCase& header) {
    lines << Line(QStringLiteral("header"))("StationName", header.StationName)(
                 "StationShortName", header.StationShortName)("OrderOccasion", header.OrderOccasion)(
                 "PartNumber", header.PartNumber)("OrderKind", header.OrderKind)(
                 "OrderRangeFrom", header.OrderRangeFrom)("OrderRangeTo",
                                                          header.OrderRangeTo)("Specimens", header.Specimens)(
                 "ShowCaseCount", header.ShowCaseCount)("PaperFormat_Height", header.PaperFormat_Height)(
                 "PaperFormat_Width", header.PaperFormat_Width)("VisiblePaperFormat_Height",
                                                                header.VisiblePaperFormat_Height)(
                 "VisiblePaperFormat_Width", header.VisiblePaperFormat_Width)("ExtraOrder", header.ExtraOrder)
                 .Text();
    // Header rows carry no number in their name, so DumpLine can find only the first of them by
    // "header row".
    for (const auto& row : header.Rows)
        lines << Line(QStringLiteral("header row"))("Gleis", row->Gleis)(
                     "PaperFormat_Height", row->PaperFormat_Height)("PaperFormat_Width",
                                                                    row->PaperFormat_Width)(
                     "ShownPaperFormat_Height", row->ShownPaperFormat_Height)("ShownPaperFormat_Width",
                                                                              row->ShownPaperFormat_Width)(
                     "ShowCaseType", row->ShowCaseType)("CountTrackIndicator", row->CountTrackIndicator)(
                     "Material", row->Material)("Order", row->Order)("Reprint", row->Reprint)(
                     "CompleteTrack", row->CompleteTrack)("Language", row->Language)
                     .Text();
}

} // namespace

// Trains with the same track, type and number share a name; a lookup then gives the first in
// document order.
QString TrainDumpName(const TVLTrack& track, const TVLTrain& train) {
    return track.No + u'/' + train.Type + u' ' + train.No;
}

// A station without a track list or order header simply contributes no lines for that part.
QStringList DocumentDump(const TVLStation& station) {
    QStringList lines;
    if (station.Tracks) {
        for (const auto& track : *station.Tracks) {
            lines << Line(QStringLiteral("track ") + track->No)("Row1", track->Row1)("Row2", track->Row2)(
                         "Annotation", track->Annotation)("Reference", track->Reference)(
                         "BannerText", track->BannerText)("Trains", int(track->Trains.size()))
                         .Text();
            for (const auto& train : track->Trains)
                DumpTrain(lines, *track, *train);
        }
    }
    if (station.OrderHeader)
        DumpHeader(lines, *station.OrderHeader);
    return lines;
}

QStringList DumpChanges(const QStringList& before, const QStringList& after) {
    // Longest common subsequence; the dumps are a few thousand lines at most.
    const auto n = before.size();
    const auto m = after.size();
    // common[i][j] is the length of the longest common subsequence of before from i and after from
    // j. The extra row and column stay 0 for an exhausted side, and the table is filled from the
    // end because each cell needs its right and lower neighbours.
    std::vector<std::vector<int>> common(n + 1, std::vector<int>(m + 1, 0));
    for (auto i = n - 1; i >= 0; --i) {
        for (auto j = m - 1; j >= 0; --j)
            common[i][j] = before[i] == after[j] ? common[i + 1][j + 1] + 1
                                                 : std::max(common[i + 1][j], common[i][j + 1]);
    }
    QStringList changes;
    QStringList removed, added;
    // Differences are gathered until the next common line, then written with removals first,
    // whatever order the walk found them in. Several adjacent edited lines give all their "-"
    // lines, then all their "+" lines.
    const auto flush = [&] {
        changes << removed << added;
        removed.clear();
        added.clear();
    };
    // Walks both dumps forwards along a longest common subsequence. For before {A, B} and after
    // {A, C}, A matches; then both neighbours are 0, the tie takes "+ C" first, "- B" follows, and
    // the flush puts "- B" in front.
    qsizetype i = 0, j = 0;
    while (i < n || j < m) {
        if (i < n && j < m && before[i] == after[j]) {
            flush();
            ++i;
            ++j;
        } else if (j < m && (i == n || common[i][j + 1] >= common[i + 1][j])) {
            added << QStringLiteral("+ ") + after[j++];
        } else {
            removed << QStringLiteral("- ") + before[i++];
        }
    }
    // Differences after the last common line have no match to trigger their output.
    flush();
    return changes;
}

QString DumpLine(const QStringList& dump, const QString& name) {
    for (const QString& line : dump) {
        // The tab ends the name, so "track Gleis 1" does not find "track Gleis 11".
        if (line.startsWith(name + u'\t'))
            return line;
    }
    return {};
}

QString WithField(const QString& line, const QString& field, const QString& value) {
    QStringList parts = line.split(u'\t');
    // Part 0 is the name and stays untouched, so a new train number, which also alters the name,
    // cannot be expressed this way. The "=" keeps "Type" from matching "Type2"; an unknown field
    // leaves the line as it is.
    for (int i = 1; i < parts.size(); ++i) {
        if (parts[i].startsWith(field + u'=')) {
            QString shown = value;
            shown.replace(u'\\', QStringLiteral("\\\\")).replace(u'\n', QStringLiteral("\\n"));
            parts[i] = field + u'=' + shown;
        }
    }
    return parts.join(u'\t');
}

QStringList Changed(const QStringList& dump, const QString& name,
                    const QList<QPair<QString, QString>>& fields) {
    // An unknown name gives an empty line and so a bare "- " and "+ ", which match no real change,
    // and the comparison fails.
    const QString old = DumpLine(dump, name);
    QString changed = old;
    for (const auto& [field, value] : fields)
        changed = WithField(changed, field, value);
    return {QStringLiteral("- ") + old, QStringLiteral("+ ") + changed};
}

} // namespace kvxtest
