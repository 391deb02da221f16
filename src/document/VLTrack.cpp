#include "document/VLTrack.h"

#include <QVarLengthArray>

#include <algorithm>
#include <exception>

#include "document/RawTextPool.h"
#include "document/TextFitFonts.h"
#include "platform/TextCodec.h"
#include "platform/Ui.h"
#include "settings/VLErrorManagement.h"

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
    } catch (const std::exception& e) {
        VL_LOG_EXCEPTION(this, "Code\\ClassTrack", "TVLTrack::SetHeader", &e);
        return false;
    }
}

namespace {

bool IsQuote(QChar c) {
    return c == u'"' || c == u'\'';
}

// Whether the quote character at the position opens or closes a field. A
// quote inside a text ("Ostvik's", a name in quotes) would shift every later
// field of the block if it were counted, so it counts only where a field can
// begin or end: an opening quote not between two letters or digits, a
// closing quote followed by the separator ";" or the end of the line (blanks
// between them allowed).
bool IsFieldQuote(QStringView line, qsizetype at, int quotes) {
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
qsizetype FindEndWord(QStringView text, qsizetype from) {
    const QChar* data = text.data();
    for (qsizetype at = from; at + kEnd.size() <= text.size(); ++at) {
        if (data[at] == u'Z' && QStringView(data + at, kEnd.size()) == kEnd)
            return at;
    }
    return -1;
}

// The position of the three characters '"', ";", "'" that close the key
// field of a block's first line, or -1.
qsizetype FindKeyEnd(QStringView text) {
    // Whole lines, most without a double quote: the library's vectorised
    // search pays here.
    for (qsizetype at = text.indexOf(u'"'); at >= 0 && at + 2 < text.size(); at = text.indexOf(u'"', at + 1)) {
        if (text[at + 1] == u';' && text[at + 2] == u'\'')
            return at;
    }
    return -1;
}


// The bare head codes that stand between two fields (";s;") and leave the
// field they were gathered into.
const char16_t kBareHeads[] = {u's', u'q', u'r', u't', u'v'};

// Whether a bare head code stands in the token: ";s;", ";q;" and so on.
bool HasBareHead(QStringView token) {
    const char16_t* text = token.utf16();
    for (qsizetype at = 1; at + 1 < token.size(); ++at) {
        if (text[at + 1] == u';' && text[at - 1] == u';' &&
            std::find(std::begin(kBareHeads), std::end(kBareHeads), text[at]) != std::end(kBareHeads))
            return true;
    }
    return false;
}

// Adjacent head codes written in the wrong order, and what they become.
struct HeadPairRule {
    char16_t first, second, newFirst, newSecond;
};
const HeadPairRule kHeadPairRules[] = {
    {u't', u'v', u'v', u't'}, {u'q', u'v', u'v', u'q'}, {u's', u'v', u's', u't'}, {u't', u's', u'v', u's'},
    {u'v', u'r', u'r', u't'}, {u'q', u't', u'v', u'q'}, {u'r', u'v', u'r', u't'},
};

// Calls part(view) for every ";"-separated part of the text; the last
// character is never looked at, it ends the last part as it is.
template <typename Part>
void ForEachField(QStringView text, Part&& part) {
    const QStringView walked = text.left(qMax<qsizetype>(text.size() - 1, 0));
    qsizetype begin = 0;
    for (qsizetype at = 0; at < walked.size(); ++at) {
        if (walked[at] == u';') {
            part(walked.mid(begin, at - begin));
            begin = at + 1;
        }
    }
    part(walked.mid(begin));
}

// A part cut out of a token: shared with the same text cut before, and
// empty rather than null when there is nothing, like any text cut from
// another.
QString CutText(QStringView part) {
    return part.isEmpty() ? QString(QLatin1StringView("")) : PooledText(part);
}

} // namespace

bool TVLTrack::StartsTrainBlock(const QString& line) {
    if (FindKeyEnd(line) >= 0)
        return true;
    const QString text = line.trimmed();
    return text.size() >= 2 && text.at(0) == u'"' && text.at(1).isDigit();
}

QStringList TVLTrack::TokenizeTrainBlock(int firstLine, const QStringList& lines) {
    RawTrainTokens tokens;
    if (!TokenizeTrainBlock(firstLine, lines, tokens))
        return {};
    return tokens.ToList();
}

bool TVLTrack::TokenizeTrainBlock(int firstLine, const QStringList& lines, RawTrainTokens& tokens) {
    // Pass 1: the fields, gathered into the token list. The open token runs
    // from `open` to the write pointer.
    RawTrainTokens& gathered = tokens;
    gathered.Clear();
    qsizetype open = 0;
    // Whether the gathered text holds more than blanks and control characters.
    bool gatheredText = false;
    int quotes = 0;
    bool ended = false;
    for (qsizetype index = qMax(firstLine, 0); index < lines.size() && !ended; ++index) {
        const QStringView line(lines[index]);
        const char16_t* chars = line.utf16();
        // A line adds at most a "$", its own characters and a "0".
        char16_t* w = gathered.Room(line.size() + 2);
        char16_t* const base = gathered.Start();
        if (gatheredText)
            *w++ = u'$';
        qsizetype start = 0;
        const qsizetype keyEnd = FindKeyEnd(line);
        if (keyEnd >= 0) {
            // The record key: the digits in front of the closing quote of the
            // key field; the first data field opens with the apostrophe.
            for (qsizetype at = 0; at < keyEnd + 3; ++at) {
                if (chars[at] >= u'0' && chars[at] <= u'9')
                    *w++ = chars[at];
            }
            if (w - base == open)
                *w++ = u'0';
            gathered.AddToken(open, w - base);
            open = w - base;
            gatheredText = false;
            start = keyEnd + 2;
        }
        qsizetype at = start;
        while (at < line.size()) {
            if (quotes == 2) {
                gathered.AddToken(open, w - base);
                open = w - base;
                gatheredText = false;
                quotes = 0;
            }
            if (IsFieldQuote(line, at, quotes)) {
                ++quotes;
                ++at;
                continue;
            }
            // The text up to the next field quote goes into the field at once.
            const qsizetype before = w - base;
            bool letterZ = false;
            do {
                const char16_t c = chars[at++];
                *w++ = c;
                gatheredText |= c > u' ';
                letterZ |= c == u'Z';
            } while (at < line.size() && !(IsQuote(chars[at]) && IsFieldQuote(line, at, quotes)));
            // The block ends as soon as the gathered text holds the word; what
            // follows it on the line is not read. The word may have begun
            // before this run.
            const qsizetype from = qMax(open, before - (kEnd.size() - 1));
            for (qsizetype k = from; k < before && !letterZ; ++k)
                letterZ = base[k] == u'Z';
            const qsizetype word = letterZ ? FindEndWord(QStringView(base, w - base), from) : -1;
            if (word >= 0) {
                gathered.AddToken(open, word);
                w = base + word;
                ended = true;
                break;
            }
        }
        gathered.SetUsed(w);
        if (ended) {
            // The index of the line that holds the word, in decimal.
            const QString number = QString::number(index);
            char16_t* digits = gathered.Room(number.size());
            const qsizetype begin = gathered.Used();
            for (QChar c : number)
                *digits++ = c.unicode();
            gathered.SetUsed(digits);
            gathered.AddToken(begin, gathered.Used());
        }
    }
    if (!ended) {
        tokens.Clear();
        return false;
    }

    // Pass 2, bare head codes: they leave their token and follow it as tokens
    // of their own. Pass 3, separators: the name-and-remarks token (index 3
    // of the final list) keeps its ";"; everywhere a "$" (a sub-field or a
    // line break inside a field) becomes ";". Both in one walk, rewriting
    // the text in place (no token grows: a head that follows its token left
    // it): a token's final index is known once the tokens before it and
    // their heads are out.
    thread_local std::vector<RawTrainTokens::Span> gatheredSpans;
    tokens.TakeSpans(gatheredSpans);
    char16_t* const base = tokens.Start();
    char16_t* w = base;
    QVarLengthArray<char16_t, 256> withoutHeads;
    for (size_t i = 0; i < gatheredSpans.size(); ++i) {
        const char16_t* source = base + gatheredSpans[i].begin;
        qsizetype size = gatheredSpans[i].size;
        const qsizetype begin = w - base;
        if (i == 0) {
            for (qsizetype k = 0; k < size; ++k)
                *w++ = source[k];
            tokens.AddToken(begin, w - base);
            continue;
        }
        char16_t heads[std::size(kBareHeads)];
        int headCount = 0;
        // A code stands between two separators.
        if (HasBareHead(QStringView(source, size))) {
            withoutHeads.clear();
            withoutHeads.append(source, size);
            for (char16_t head : kBareHeads) {
                for (qsizetype at = 0; at + 2 < withoutHeads.size(); ++at) {
                    if (withoutHeads[at] == u';' && withoutHeads[at + 1] == head && withoutHeads[at + 2] == u';') {
                        withoutHeads.remove(at + 1);
                        heads[headCount++] = head;
                        break;
                    }
                }
            }
            source = withoutHeads.constData();
            size = withoutHeads.size();
        }
        const bool keepSeparators = tokens.size() == 3;
        for (qsizetype k = 0; k < size; ++k) {
            const char16_t c = source[k];
            if (c == u'$')
                *w++ = u';';
            else if (c != u';' || keepSeparators)
                *w++ = c;
        }
        tokens.AddToken(begin, w - base);
        for (int h = 0; h < headCount; ++h) {
            *w = heads[h];
            tokens.AddToken(w - base, w - base + 1);
            ++w;
        }
    }
    tokens.SetUsed(w);

    // Pass 4, head pairs in the wrong order; a pair once turned is not looked
    // at again.
    for (qsizetype i = 1; i < tokens.size() - 1;) {
        bool turned = false;
        if (tokens[i].size() == 1 && tokens[i + 1].size() == 1) {
            for (const HeadPairRule& rule : kHeadPairRules) {
                if (tokens[i][0] == rule.first && tokens[i + 1][0] == rule.second) {
                    tokens.SetChar(i, rule.newFirst);
                    tokens.SetChar(i + 1, rule.newSecond);
                    turned = true;
                    break;
                }
            }
        }
        i += turned ? 2 : 1;
    }
    return true;
}

int TVLTrack::ParseTrainBlock(const QStringList& tokens) {
    return ParseTokens(RawTrainTokens(tokens));
}

int TVLTrack::ParseTokens(const RawTrainTokens& tokens) {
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
        raw.RawKey = tokens[0].toString();
        // An empty time right after the key is no text at all.
        raw.Time = tokens[1].isEmpty() ? QString() : tokens[1].toString();

        const QStringView numbers = tokens[2];
        const qsizetype numberAt = RawFind(numbers, u';');
        raw.Type = CutText(numberAt >= 0 ? numbers.left(numberAt) : numbers);
        if (numberAt >= 0) {
            raw.No = numbers.mid(numberAt + 1).toString();
            const qsizetype more = raw.No.indexOf(QLatin1Char(';'));
            if (more >= 0)
                raw.No.remove(more, 1);
        }

        const QStringView nameAndRemarks = tokens[3];
        const qsizetype bar = RawFind(nameAndRemarks, u'|');
        raw.Name = (bar >= 0 ? nameAndRemarks.left(bar) : nameAndRemarks).trimmed().toString();
        const qsizetype nameSeparator = raw.Name.indexOf(QLatin1Char(';'));
        if (nameSeparator >= 0)
            raw.Name.remove(nameSeparator, 1);
        QStringView remarks = bar >= 0 ? nameAndRemarks.mid(bar + 1) : QStringView();
        if (remarks == u";")
            remarks = QStringView();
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

        const QStringView destination = tokens[4];
        const qsizetype destinationBar = RawFind(destination, u'|');
        raw.Dest = destinationBar >= 0 ? CutText(destination.left(destinationBar)) : QString();
        const qsizetype viaAt = RawFind(destination, u';');
        ForEachField(viaAt >= 0 ? destination.mid(viaAt) : destination, [&raw](QStringView line) {
            if (line.trimmed().isEmpty())
                return;
            const qsizetype codeAt = RawFind(line, u'|');
            raw.DestVia.append(PooledText(codeAt >= 0 ? line.left(codeAt) : line));
        });

        const TVLTrain::CategorySizes sizes = TVLTrain::SizesOfCategory(raw.Type);
        raw.TrainTypeIndex = sizes.TrainTypeIndex;
        raw.SizeWagonLongWidth = sizes.SizeWagonLongWidth;
        raw.SizeWagonShortWidth = sizes.SizeWagonShortWidth;
        raw.TrainSplitterShort = sizes.TrainSplitterShort;
        raw.TrainSplitterLong = sizes.TrainSplitterLong;

        std::unique_ptr<TVLTrain> train(new TVLTrain);
        if (!train->SetRawValues(std::move(raw)))
            return 0;
        CurrentTrain = train.get();
        Trains.push_back(std::move(train));
        CurrentTrain->ParseFormation(tokens);
        return lastLine;
    } catch (const std::exception& e) {
        VL_LOG_EXCEPTION(this, "Code\\ClassTrack", "TVLTrack::ParseTokens", &e);
        return 0;
    }
}

QStringList TVLTrack::SplitFields(const QString& text) {
    QStringList parts;
    ForEachField(text, [&parts](QStringView part) { parts.append(part.toString()); });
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
