#include "document/VLTrack.h"

#include <algorithm>
#include <exception>

#include "document/TextFitFonts.h"
#include "platform/TextCodec.h"
#include "platform/Ui.h"

const QString TVLTrack::DefaultReference = QStringLiteral(" A   B   C   D   E   F");

TVLTrack::TVLTrack(const Values& v, TrainList trains)
    : Row1(v.Row1), Row2(v.Row2), No(v.No), Annotation(v.Annotation), Reference(v.Reference),
      Trains(std::move(trains)) {}

bool TVLTrack::SetHeader(const QString& row1, const QString& row2, const QString& no) {
    try {
        Row1 = row1;
        Row2 = row2;
        No = no;
        BannerText.clear();
        Reference = DefaultReference;
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

namespace {

// Blank after removing blanks and control characters at both ends.
bool IsBlank(QStringView text) {
    for (QChar c : text) {
        if (c.unicode() > u' ')
            return false;
    }
    return true;
}

bool IsQuote(QChar c) {
    return c == u'"' || c == u'\'';
}

// Whether the quote character at the position opens or closes a field. A
// quote inside a text ("Ostvik's", a name in quotes) would shift every later
// field of the block if it were counted, so it counts only where a field can
// begin or end: an opening quote not between two letters or digits, a
// closing quote followed by the separator ";" or the end of the line (blanks
// between them allowed).
bool IsFieldQuote(const QString& line, qsizetype at, int quotes) {
    if (!IsQuote(line[at]))
        return false;
    if (quotes == 1) {
        qsizetype next = at + 1;
        while (next < line.size() && (line[next] == u' ' || line[next] == u'\t'))
            ++next;
        return next == line.size() || line[next] == u';';
    }
    return !(at > 0 && at + 1 < line.size() && line[at - 1].isLetterOrNumber() &&
             line[at + 1].isLetterOrNumber());
}

// The word that ends a train block.
constexpr QStringView kEnd = u"Zugende";

// The first "Zugende" in the text from a position on, or -1. Looked for on
// every run of field text, so it only compares where a "Z" stands.
qsizetype FindEndWord(const QString& text, qsizetype from) {
    const QChar* data = text.constData();
    for (qsizetype at = from; at + kEnd.size() <= text.size(); ++at) {
        if (data[at] == u'Z' && QStringView(data + at, kEnd.size()) == kEnd)
            return at;
    }
    return -1;
}

// The position of the three characters '"', ";", "'" that close the key
// field of a block's first line, or -1.
qsizetype FindKeyEnd(const QString& line) {
    const QStringView text(line);
    for (qsizetype at = text.indexOf(u'"'); at >= 0 && at + 2 < text.size();
         at = text.indexOf(u'"', at + 1)) {
        if (text[at + 1] == u';' && text[at + 2] == u'\'')
            return at;
    }
    return -1;
}

bool HasTwoSeparators(const QString& token) {
    const qsizetype first = token.indexOf(u';');
    return first >= 0 && token.indexOf(u';', first + 1) >= 0;
}

// The bare head codes that stand between two fields (";s;") and leave the
// field they were gathered into.
const char kBareHeads[] = {'s', 'q', 'r', 't', 'v'};

// Adjacent head codes written in the wrong order, and what they become.
struct HeadPairRule {
    char first, second, newFirst, newSecond;
};
const HeadPairRule kHeadPairRules[] = {
    {'t', 'v', 'v', 't'}, {'q', 'v', 'v', 'q'}, {'s', 'v', 's', 't'}, {'t', 's', 'v', 's'},
    {'v', 'r', 'r', 't'}, {'q', 't', 'v', 'q'}, {'r', 'v', 'r', 't'},
};

} // namespace

bool TVLTrack::StartsTrainBlock(const QString& line) {
    if (FindKeyEnd(line) >= 0)
        return true;
    const QString text = line.trimmed();
    return text.size() >= 2 && text.at(0) == u'"' && text.at(1).isDigit();
}

QStringList TVLTrack::TokenizeTrainBlock(int firstLine, const QStringList& lines) {
    QStringList tokens;
    tokens.reserve(32);
    QString gathered;
    int quotes = 0;
    bool ended = false;
    for (qsizetype index = qMax(firstLine, 0); index < lines.size() && !ended; ++index) {
        const QString& line = lines[index];
        if (!IsBlank(gathered))
            gathered += QLatin1Char('$');
        qsizetype start = 0;
        const qsizetype keyEnd = FindKeyEnd(line);
        if (keyEnd >= 0) {
            // The record key: the digits in front of the closing quote of the
            // key field; the first data field opens with the apostrophe.
            for (QChar c : QStringView(line).left(keyEnd + 3)) {
                if (c >= u'0' && c <= u'9')
                    gathered += c;
            }
            tokens.append(gathered.isEmpty() ? QStringLiteral("0") : gathered);
            gathered.clear();
            start = keyEnd + 2;
        }
        qsizetype at = start;
        while (at < line.size()) {
            if (quotes == 2) {
                tokens.append(gathered);
                gathered = QString();
                gathered.reserve(64);
                quotes = 0;
            }
            if (IsFieldQuote(line, at, quotes)) {
                ++quotes;
                ++at;
                continue;
            }
            // The text up to the next field quote goes into the field at once.
            qsizetype end = at + 1;
            const QChar* text = line.constData();
            while (end < line.size() && !(IsQuote(text[end]) && IsFieldQuote(line, end, quotes)))
                ++end;
            const qsizetype before = gathered.size();
            gathered += QStringView(line).mid(at, end - at);
            // The block ends as soon as the gathered text holds the word; what
            // follows it on the line is not read.
            const qsizetype word = FindEndWord(gathered, qMax<qsizetype>(0, before - (kEnd.size() - 1)));
            if (word >= 0) {
                gathered.truncate(word);
                tokens.append(gathered);
                tokens.append(QString::number(index));
                ended = true;
                break;
            }
            at = end;
        }
    }
    if (!ended)
        return {};

    // Bare head codes leave their token and follow it as tokens of their own.
    for (qsizetype i = 1; i < tokens.size(); ++i) {
        // A code stands between two separators: nothing to do with fewer.
        if (!HasTwoSeparators(tokens[i]))
            continue;
        int inserted = 0;
        for (char head : kBareHeads) {
            const QString& token = tokens[i];
            const char pattern[] = {';', head, ';'};
            const qsizetype at = token.indexOf(QLatin1StringView(pattern, 3));
            if (at < 0)
                continue;
            tokens[i].remove(at + 1, 1);
            tokens.insert(i + inserted + 1, QString(QLatin1Char(head)));
            ++inserted;
        }
    }

    // Separators: the name-and-remarks token keeps its ";"; everywhere a "$"
    // (a sub-field or a line break inside a field) becomes ";".
    for (qsizetype i = 1; i < tokens.size(); ++i) {
        QString& token = tokens[i];
        if (!token.contains(QLatin1Char(';')) && !token.contains(QLatin1Char('$')))
            continue;
        QChar* text = token.data();
        qsizetype kept = 0;
        for (qsizetype at = 0; at < token.size(); ++at) {
            const QChar c = text[at];
            if (c == u'$')
                text[kept++] = QLatin1Char(';');
            else if (c != u';' || i == 3)
                text[kept++] = c;
        }
        token.truncate(kept);
    }

    // Head pairs in the wrong order; a pair once turned is not looked at again.
    for (qsizetype i = 1; i < tokens.size() - 1;) {
        bool turned = false;
        if (tokens[i].size() == 1 && tokens[i + 1].size() == 1) {
            for (const HeadPairRule& rule : kHeadPairRules) {
                if (tokens[i][0] == QLatin1Char(rule.first) && tokens[i + 1][0] == QLatin1Char(rule.second)) {
                    tokens[i] = QString(QLatin1Char(rule.newFirst));
                    tokens[i + 1] = QString(QLatin1Char(rule.newSecond));
                    turned = true;
                    break;
                }
            }
        }
        i += turned ? 2 : 1;
    }
    return tokens;
}

int TVLTrack::ParseTrainBlock(const QStringList& tokens) {
    try {
        // Key, time, numbers, name, destination and the closing line index at
        // least; anything shorter is no train.
        if (tokens.size() < 6)
            return 0;
        bool isNumber = false;
        const int lastLine = tokens.last().toInt(&isNumber);
        if (!isNumber)
            return 0;

        TVLTrain::RawValues raw;
        raw.RawKey = tokens[0];
        raw.Time = tokens[1];

        const QString& numbers = tokens[2];
        const qsizetype numberAt = numbers.indexOf(QLatin1Char(';'));
        raw.Type = numberAt >= 0 ? numbers.left(numberAt) : numbers;
        if (numberAt >= 0) {
            raw.No = numbers.mid(numberAt + 1);
            const qsizetype more = raw.No.indexOf(QLatin1Char(';'));
            if (more >= 0)
                raw.No.remove(more, 1);
        }

        const QString& nameAndRemarks = tokens[3];
        const qsizetype bar = nameAndRemarks.indexOf(QLatin1Char('|'));
        raw.Name = (bar >= 0 ? nameAndRemarks.left(bar) : nameAndRemarks).trimmed();
        const qsizetype nameSeparator = raw.Name.indexOf(QLatin1Char(';'));
        if (nameSeparator >= 0)
            raw.Name.remove(nameSeparator, 1);
        QString remarks = bar >= 0 ? nameAndRemarks.mid(bar + 1) : QString();
        if (remarks == QLatin1String(";"))
            remarks.clear();
        QString anno;
        anno.reserve(remarks.size());
        for (qsizetype i = 0; i < remarks.size(); ++i) {
            if (remarks[i] != u';') {
                anno += remarks[i];
                continue;
            }
            anno += QLatin1Char('\n');
            while (i + 1 < remarks.size() && remarks[i + 1] == u' ')
                ++i;
        }
        raw.Anno = anno;
        raw.AnnoRawData = anno;

        const QString& destination = tokens[4];
        const qsizetype destinationBar = destination.indexOf(QLatin1Char('|'));
        raw.Dest = destinationBar >= 0 ? destination.left(destinationBar) : QString();
        const qsizetype viaAt = destination.indexOf(QLatin1Char(';'));
        for (const QString& line : SplitFields(viaAt >= 0 ? destination.mid(viaAt) : destination)) {
            if (line.trimmed().isEmpty())
                continue;
            const qsizetype codeAt = line.indexOf(QLatin1Char('|'));
            raw.DestVia.append(codeAt >= 0 ? line.left(codeAt) : line);
        }

        const TVLTrain::CategorySizes sizes = TVLTrain::SizesOfCategory(raw.Type);
        raw.TrainTypeIndex = sizes.TrainTypeIndex;
        raw.SizeWagonLongWidth = sizes.SizeWagonLongWidth;
        raw.SizeWagonShortWidth = sizes.SizeWagonShortWidth;
        raw.TrainSplitterShort = sizes.TrainSplitterShort;
        raw.TrainSplitterLong = sizes.TrainSplitterLong;

        auto train = std::make_unique<TVLTrain>();
        if (!train->SetRawValues(raw))
            return 0;
        CurrentTrain = train.get();
        Trains.push_back(std::move(train));
        CurrentTrain->ParseFormation(tokens);
        return lastLine;
    } catch (const std::exception&) {
        return 0;
    }
}

QStringList TVLTrack::SplitFields(const QString& text) {
    QStringList parts;
    // The last character is never looked at: it ends the last part as it is.
    const QStringView walked = QStringView(text).left(qMax<qsizetype>(text.size() - 1, 0));
    qsizetype begin = 0;
    for (qsizetype at = 0; at < walked.size(); ++at) {
        if (walked[at] == u';') {
            parts.append(walked.mid(begin, at - begin).toString());
            begin = at + 1;
        }
    }
    parts.append(walked.mid(begin).toString());
    return parts;
}

void TVLTrack::MeasureTextWidths() {
    TextWidthMaxAnno = 0;
    TextWidthMaxDest = 0;
    try {
        const TextFitFonts fonts = TextFitFonts::Current();
        kvx::TextFont remarkFont = fonts.Remark;
        for (const auto& train : Trains) {
            const QStringList lines = kvx::TextCodec::SplitLines(train->Anno);
            const qsizetype rows = lines.size() + (train->Name.trimmed().isEmpty() ? 0 : 1);
            remarkFont.pointSize = rows > 4 ? 12 : 14;
            for (const QString& line : lines)
                TextWidthMaxAnno = std::max(TextWidthMaxAnno, TextFitFonts::Width(remarkFont, line));
            TextWidthMaxDest =
                std::max(TextWidthMaxDest, TextFitFonts::Width(fonts.Destination, train->Dest));
            for (const QString& via : train->DestVia)
                TextWidthMaxDest = std::max(TextWidthMaxDest, TextFitFonts::Width(fonts.Via, via));
        }
    } catch (const std::exception&) {
        kvx::ui().Error(QStringLiteral("Fehler beim Ermitteln der Längenverhältnisse (VL-0051)!"));
    }
}
