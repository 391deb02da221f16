// The raw-data import of the controller: a station's raw-data file becomes
// the track "ohne Gleisnummer" with every train of the file.

#include "document/VLMain.h"
#include "document/VLStation.h"

#include <QFileInfo>

#include "document/HeaderLine.h"
#include "document/RawFileText.h"
#include "document/RawImportMemo.h"
#include "document/RawTrainTokens.h"
#include "document/VLDataToGrid.h"
#include "platform/Exception.h"
#include "platform/TextFile.h"
#include "platform/Ui.h"
#include "settings/VLErrorManagement.h"

namespace {

bool IsBlankLine(const QString& line) {
    for (QChar c : line) {
        if (c.unicode() > u' ')
            return false;
    }
    return true;
}

bool RestIsBlank(const QStringList& lines, qsizetype from) {
    for (qsizetype i = from; i < lines.size(); ++i) {
        if (!IsBlankLine(lines[i]))
            return false;
    }
    return true;
}

// Whether a train block starts at or after the line: text after the last
// train that starts none is a footer, not a train cut short.
bool TrainFollows(const QStringList& lines, qsizetype from) {
    for (qsizetype i = from; i < lines.size(); ++i) {
        if (TVLTrack::StartsTrainBlock(lines[i]))
            return true;
    }
    return false;
}

// The two header lines of raw data hold the station's fields and the
// section letters, each field closed by ";": text without any is no header.
bool LooksLikeHeader(const QStringList& lines) {
    return lines.size() >= 2 && lines[0].contains(u';') && lines[1].contains(u';');
}

// Line numbers as the user counts them, from 1.
QString LineList(const QList<qsizetype>& lines) {
    QStringList numbers;
    for (qsizetype line : lines.mid(0, 10))
        numbers.append(QString::number(line + 1));
    if (lines.size() > 10)
        numbers.append(QStringLiteral("…"));
    return numbers.join(QStringLiteral(", "));
}

} // namespace

bool TVLMain::OpenRawData(const QString& fileName) {
    return OpenRawData(fileName, station_);
}

bool TVLMain::OpenRawData(const QString& fileName, TVLStation& into) {
    const QFileInfo info(fileName);
    if (!info.isFile())
        return false;
    if (info.size() > kMaxRawDataBytes) {
        kvx::ui().Warning(
            QStringLiteral("Die Datei \"%1\" ist mit %2 MB zu groß für die Rohdaten eines Bahnhofs "
                           "(höchstens %3 MB).\nEs wurden keine Daten eingelesen.")
                .arg(info.fileName())
                .arg((info.size() + 1024 * 1024 - 1) / (1024 * 1024))
                .arg(kMaxRawDataBytes / (1024 * 1024)));
        return false;
    }
    try {
        const QByteArray bytes = kvx::TextFile::ReadBytes(fileName);
        RawFileText file = DecodeRawFile(bytes);
        if (file.Binary) {
            kvx::ui().Warning(
                QStringLiteral("Die Datei \"%1\" ist keine Rohdaten-Datei: sie enthält Binärdaten.\n"
                               "Es wurden keine Daten eingelesen.")
                    .arg(info.fileName()));
            return false;
        }
        // The old lines view the old text: they go first. The new lines
        // view the text's characters, which the move keeps where they are.
        RawLines.clear();
        RawText = std::move(file.Text);
        RawLines = std::move(file.Lines);
    } catch (const std::exception& e) {
        // The message names the file and what keeps it from being read.
        kvx::ui().Warning(QStringLiteral("Fehler beim Öffenen der Rohdaten (VL-0010)!\n\n") +
                          kvx::UserMessage(e));
        return false;
    }
    // A file without the two header lines is refused by its name before
    // anything of the open document is touched.
    if (RawLines.size() < 2 || RestIsBlank(RawLines, 0)) {
        const QString why =
            RestIsBlank(RawLines, 0)
                ? QStringLiteral("Die Datei \"%1\" ist leer: sie enthält keine Rohdaten.")
                : QStringLiteral(
                      "Die Datei \"%1\" ist keine Rohdaten-Datei: ihr fehlen die beiden Kopfzeilen.");
        RawLines = QStringList();
        RawText.clear();
        kvx::ui().Warning(why.arg(info.fileName()) + QStringLiteral("\nEs wurden keine Daten eingelesen."));
        return false;
    }
    // The open document is put aside while the file is read: a file from
    // which no train is read (a wrong file, most likely) must not replace
    // the station with an empty one.
    std::unique_ptr<TrackList> open = into.TakeTrackList();
    TVLTrack* openImport = ImportTrack;
    const auto putBack = [&] {
        into.PutTrackListBack(std::move(open));
        ImportTrack = openImport;
    };
    // Once read, the file's text and lines go, however the import ends:
    // what it gave is in the document (the header lines in RawRow1 and
    // RawRow2), and a large file's text takes twice its size.
    struct FreeText {
        TVLMain& main;
        ~FreeText() {
            // Assigned, not cleared: a cleared list keeps its room.
            main.RawLines = QStringList();
            main.RawText.clear();
        }
    } freeText{*this};
    bool read = false;
    try {
        read = ParseRawData(RawLines, into);
    } catch (...) {
        putBack();
        throw;
    }
    if (read && (!ImportTrack || ImportTrack->Trains.empty())) {
        QString why;
        if (!noTrainReason_.isEmpty())
            why = QStringLiteral("Aus der Datei \"%1\" konnte kein Zug gelesen werden.\n") + noTrainReason_;
        else if (!LooksLikeHeader(RawLines))
            why = QStringLiteral(
                "Die Datei \"%1\" ist keine Rohdaten-Datei: sie beginnt nicht mit den beiden "
                "Kopfzeilen, deren Angaben durch \";\" getrennt sind, und enthält keinen Zug.");
        else if (RestIsBlank(RawLines, 2))
            why =
                QStringLiteral("Die Datei \"%1\" enthält keine Züge: nach den beiden Kopfzeilen folgen keine "
                               "Zugdaten.");
        else
            why = QStringLiteral(
                "Die Datei \"%1\" ist keine Rohdaten-Datei: sie enthält keine Zugdaten (keinen "
                "Zug, der mit \"Zugende\" endet).");
        kvx::ui().Warning(why.arg(info.fileName()) + QStringLiteral("\nEs wurden keine Daten eingelesen."));
        read = false;
    }
    if (!read)
        putBack();
    return read;
}

bool TVLMain::ParseRawData(const QStringList& lines) {
    return ParseRawData(lines, station_);
}

bool TVLMain::ParseRawData(const QStringList& lines, TVLStation& into) {
    noTrainReason_.clear();
    try {
        // Without the two header lines there is no station and no train:
        // the document stays as it is.
        if (lines.size() < 2) {
            kvx::ui().Warning(
                QStringLiteral("Die Rohdaten sind unvollständig: es fehlen die beiden Kopfzeilen.\n"
                               "Es wurden keine Daten eingelesen."));
            return false;
        }
        // The new list frees the old one, and with it the track of the last
        // import: the reference is only dropped, never followed.
        into.NewTrackList();
        ImportTrack = nullptr;
        // Copies: the lines may be views into a text that the next import
        // replaces.
        RawRow1 = QString(lines[0].constData(), lines[0].size());
        RawRow2 = QString(lines[1].constData(), lines[1].size());

        auto track = std::make_unique<TVLTrack>();
        // The header line in the form every save writes it: the page shows
        // its fields in the columns they keep after the save.
        track->SetHeader(JoinHeaderLine(HeaderLineFields(RawRow1)), RawRow2,
                         QStringLiteral("ohne Gleisnummer"));
        ImportTrack = track.get();
        into.Tracks->push_back(std::move(track));

        // Every block starts after the last line of the one before, so the
        // walk only ever goes forward: a block that cannot be read is left
        // out (and reported) rather than read again from the top.
        QList<qsizetype> unreadable;
        QList<qsizetype> unfinished;
        qsizetype last = 1;
        // One token list for all blocks: no allocation per token.
        RawTrainTokens tokens;
        // What the import remembers from train to train is its own, and
        // goes with it. Made by its members' own initializers alone: zeroing
        // all of its few hundred kilobytes first would write them twice.
        const std::unique_ptr<RawImportMemo> memo(new RawImportMemo);
        while (last < lines.size() - 1) {
            const qsizetype first = last + 1;
            if (RestIsBlank(lines, first))
                break;
            qsizetype nextBlock = -1;
            if (!TVLTrack::TokenizeTrainBlock(static_cast<int>(first), lines, tokens, &nextBlock,
                                              memo.get())) {
                // A block that the next train's key line cuts short is left
                // out; the next train is read on its own.
                if (nextBlock > first) {
                    unfinished.append(first);
                    last = nextBlock - 1;
                    continue;
                }
                if (TrainFollows(lines, first))
                    unfinished.append(first);
                break;
            }
            // The tokenizer gives every block it read its closing line.
            const qsizetype end = tokens.ClosingLine();
            if (ImportTrack->ParseTokens(tokens, memo.get()) == 0)
                unreadable.append(first);
            last = qMax(end, first);
        }

        QStringList problems;
        if (!unreadable.isEmpty())
            problems.append(QStringLiteral("Die Zugdaten ab Zeile %1 konnten nicht gelesen werden.")
                                .arg(LineList(unreadable)));
        if (!unfinished.isEmpty())
            problems.append(
                QStringLiteral("Die Zugdaten ab Zeile %1 enden ohne \"Zugende\".").arg(LineList(unfinished)));
        if (!problems.isEmpty()) {
            const std::size_t read = ImportTrack->Trains.size();
            // Without any train the problems are why the file is refused,
            // which the caller says in one box with the file's name.
            if (read == 0)
                noTrainReason_ = problems.join(QLatin1Char('\n'));
            else
                kvx::ui().Warning(problems.join(QLatin1Char('\n')) + QStringLiteral("\nDiese Züge fehlen; ") +
                                  (read == 1 ? QStringLiteral("eingelesen wurde 1 Zug.")
                                             : QStringLiteral("eingelesen wurden %1 Züge.").arg(read)));
        }
        return true;
    } catch (const std::exception& e) {
        VL_LOG_EXCEPTION(this, "Code\\ClassMain", "TVLMain::ParseRawData", &e);
        return false;
    }
}
