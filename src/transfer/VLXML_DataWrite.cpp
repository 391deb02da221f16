// Writing a transfer file: the whole document, element by element, into the
// new file beside the target (or any other XmlWriter).

#include "transfer/VLXML_Data.h"

#include <algorithm>
#include <cstdint>
#include <type_traits>

#include "document/HeaderLine.h"
#include "document/VLClassVitrineData.h"
#include "document/VLMain.h"
#include "document/VLStation.h"
#include "platform/ColorNames.h"
#include "platform/Environment.h"
#include "platform/Exception.h"
#include "platform/Format.h"
#include "platform/Ui.h"

namespace {

// Turns a station into transfer XML, one element at a time, on a stream that the base class opens.
// WriteData walks tracks, trains and waggons, then the order header and the showcases; its helpers
// expand the field lists into WriteField calls, where the kind's tag type picks the text form.
// Tracks has to be set before WriteData runs. The saving constructor leaves its finished stream
// open for SaveDocument, which puts the file in place. SaveRefusal sends the same walk to a
// counting stream with measuring_ set, so that the station keeps its own values.
const QString kDefaultStationName = QStringLiteral("Bahnhofsname");

QStringView OneOrZero(bool value) {
    return value ? u"1" : u"0";
}

// Only a text of length zero takes the fallback; one of blanks is written as it stands.
QString OrDefault(const QString& text, const QString& fallback) {
    return text.isEmpty() ? fallback : text;
}

using Name = QLatin1StringView;

// One field of a record's list as its kind writes it.
void WriteField(kvx::XmlWriter& out, Name name, kvx::field::Text, const QString& text) {
    out.TextElement(name, text);
}
// A train without time is saved with "99.99".
void WriteField(kvx::XmlWriter& out, Name name, kvx::field::Time, const QString& time) {
    // Blanks alone count as no time: "  " gives "99.99", while " 14:05 " gives "14:05".
    const QString trimmed = time.trimmed();
    out.TextElement(name, trimmed.isEmpty() ? QStringLiteral("99.99") : trimmed);
}
void WriteField(kvx::XmlWriter& out, Name name, kvx::field::Lines, const QStringList& lines) {
    QString text;
    // The last line gets its CR LF too: "a" and "b" become "a\r\nb\r\n", and an empty list gives
    // an empty element.
    for (const QString& line : lines)
        text += line + QStringLiteral("\r\n");
    out.TextElement(name, text);
}
void WriteField(kvx::XmlWriter& out, Name name, kvx::field::Int, int number) {
    out.NumberElement(name, number);
}
// On is "-1" here, unlike the "1" of the OneZero kinds and the "true" of TrueFalse; the element's
// text depends on choosing the right kind in the field list.
void WriteField(kvx::XmlWriter& out, Name name, kvx::field::Flag, bool on) {
    out.TextElement(name, on ? u"-1" : u"0");
}
// Fields of this kind and the next put out no element. The overloads must still exist: outside a
// template, a call in a discarded "if constexpr" branch is compiled all the same, though it does
// not count as a use, hence the attribute.
[[maybe_unused]] void WriteField(kvx::XmlWriter&, Name, kvx::field::Real, double) {}
[[maybe_unused]] void WriteField(kvx::XmlWriter&, Name, kvx::field::Width, double) {}
void WriteField(kvx::XmlWriter& out, Name name, kvx::field::Item, QStringView text) {
    out.TextElement(name, text);
}
void WriteField(kvx::XmlWriter& out, Name name, kvx::field::TrueFalse, bool on) {
    out.TextElement(name, on ? u"true" : u"false");
}
void WriteField(kvx::XmlWriter& out, Name name, kvx::field::Weekday, const QString& code) {
    out.TextElement(name, kvx::field::Weekday::Name(code));
}

// The kinds of the station's other records; the fallback counts for the
// texts that are written with one.
void WriteField(kvx::XmlWriter& out, Name name, kvx::field::TextOr, const QString& text,
                const QString& fallback) {
    out.TextElement(name, OrDefault(text, fallback));
}
// Written exactly as TextOr is; on this side the two kinds differ in name only.
void WriteField(kvx::XmlWriter& out, Name name, kvx::field::WrittenOr, const QString& text,
                const QString& fallback) {
    out.TextElement(name, OrDefault(text, fallback));
}
// The fallback is taken only to fit the common call with five arguments. The value is written even
// when it equals the fallback, as in the other overloads below that leave that parameter unnamed.
void WriteField(kvx::XmlWriter& out, Name name, kvx::field::Decimal, double value, double) {
    out.TextElement(name, kvx::Format::FloatToStr(value));
}
void WriteField(kvx::XmlWriter& out, Name name, kvx::field::OneZero, bool on, bool) {
    out.TextElement(name, OneOrZero(on));
}
void WriteField(kvx::XmlWriter& out, Name name, kvx::field::OneSets, bool on, bool) {
    out.TextElement(name, OneOrZero(on));
}
void WriteField(kvx::XmlWriter& out, Name name, kvx::field::NotZeroSets, bool on, bool) {
    out.TextElement(name, OneOrZero(on));
}
void WriteField(kvx::XmlWriter& out, Name name, kvx::field::TitleTrueFalse, bool on, bool) {
    out.TextElement(name, on ? u"True" : u"False");
}
void WriteField(kvx::XmlWriter& out, Name name, kvx::field::StyleName, int style, int) {
    out.TextElement(name, VLClassVitrineData::StyleName(style));
}
void WriteField(kvx::XmlWriter& out, Name name, kvx::field::Colour, std::uint32_t colour, std::uint32_t) {
    out.TextElement(name, kvx::ColorNames::ColorToString(colour));
}
// The kinds without a fallback of their own write as the train's do.
template <typename Kind, typename Value>
void WriteField(kvx::XmlWriter& out, Name name, Kind kind, const Value& value,
                const std::type_identity_t<Value>&) {
    WriteField(out, name, kind, value);
}
} // namespace

// Does the whole read, or the whole writing of the stream, during construction. The outcome is in
// success, which is false from the start, so each early return reports a failure.
TVLXML_Data::TVLXML_Data(bool& success, const QString& fileName, const QString& folder, TVLStation& station,
                         Direction direction, const QString& libraryInUse)
    : Folder(folder), FileName(fileName), station_(station), libraryInUse_(libraryInUse) {
    success = false;
    if (direction == Read) {
        // Read path: the document changes only when the whole file was read.
        ReadResult result;
        // The data goes into a local result first, so a failed read returns with the station as it
        // was.
        if (!ReadData(result)) {
            kvx::ui().Error(
                kvx::WithReason(QStringLiteral("Laden der XML-Daten fehlgeschlagen !"), FailureReason));
            return;
        }
        station_.SetTrackList(std::move(result.Tracks));
        station_.OrderHeader = std::move(result.OrderHeader);
        // The showcases of the document read replace those of the station,
        // listed as the file lists them.
        station_.FreeVitrineList();
        // The station's list holds plain pointers; each showcase is handed over by move, and what
        // AdoptVitrine returns is listed.
        for (auto& vitrine : result.Vitrines)
            station_.VitrineList.append(station_.AdoptVitrine(std::move(vitrine)));
        // Fetched after SetTrackList, so that it points to the list the station holds now.
        Tracks = station_.Tracks.get();
        success = true;
        // Skipped showcase rows are only a warning: success is already true and the rest of the
        // data is in the station.
        if (!result.SkippedShowcaseRows.isEmpty())
            kvx::ui().Warning(QStringLiteral("Diese Vitrinenangaben enthalten ungültige Werte und wurden "
                                             "ausgelassen; alle anderen Daten wurden geladen:\n") +
                              result.SkippedShowcaseRows.join(u'\n'));
        return;
    }
    // Also clears FailureReason, so a reason found below belongs to this save.
    if (!CreateDocument(FileName, Folder)) {
        kvx::ui().Error(
            kvx::WithReason(QStringLiteral("Anlegen der XML-Daten fehlgeschlagen !"), FailureReason));
        return;
    }
    Tracks = station_.Tracks.get();
    // True does not yet mean that the file will be kept: with too many tracks WriteData only
    // stores a refusal in the stream, which SaveDocument reports later.
    if (!WriteData(CreateStream(FileName, 0))) {
        // A full disk or a folder that takes no file shows in the stream;
        // anything else WriteData has said.
        const QString streamFailure = StreamFailure();
        // The stream's own failure goes before a reason from WriteData. It has to be asked for
        // before DiscardStream, which destroys the file object that knows it.
        if (!streamFailure.isEmpty())
            FailureReason = streamFailure;
        // Nothing half written may reach the disk.
        DiscardStream();
        kvx::ui().Error(
            kvx::WithReason(QStringLiteral("Speichern der XML-Daten fehlgeschlagen !"), FailureReason));
        return;
    }
    // The stream is still open here, with two outer elements unclosed; the target changes only
    // when SaveDocument closes them and commits.
    success = true;
}

// For weighing only: no file name or folder is set, and nothing is read or written.
TVLXML_Data::TVLXML_Data(TVLStation& station) : station_(station) {}

// Runs the full write without a file and returns the reason a save would be refused, or an empty
// text. The station's header lines and train times are left as they were after a completed run.
QString TVLXML_Data::SaveRefusal(TVLStation& station) {
    TVLXML_Data data(station);
    data.measuring_ = true;
    data.Tracks = station.Tracks.get();
    // A false result without a reason falls through to CountedRefusal, because the cause, such as
    // a file too large, is then recorded in the stream. An exception's message is returned
    // directly.
    if (!data.WriteData(data.CreateCountingStream(0)) && !data.FailureReason.isEmpty()) {
        data.DiscardStream();
        return data.FailureReason;
    }
    return data.CountedRefusal();
}

// Returns false without a track list, on a stream that is no longer Ok, or on an exception, whose
// text goes to FailureReason. Elements may then still be open, so the stream must not be saved.
bool TVLXML_Data::WriteData(kvx::XmlWriter& out) {
    if (Tracks == nullptr)
        return false;
    try {
        out.TextElement(Name("Version"), kvx::Environment::ProgramVersion().trimmed());

        // A station with more tracks than a file may hold is not written:
        // the reader would refuse the file.
        const auto written = std::count_if(Tracks->begin(), Tracks->end(),
                                           [](const auto& track) { return track->No != kTrainStore; });
        // The train store is not counted, as it is not written either. With the limit of 999, 999
        // tracks pass and 1000 are refused.
        if (written > MaxTracks()) {
            Refuse(QStringLiteral("Die Station hat %1 Gleise; eine Transferdatei kann höchstens %2 Gleise "
                                  "aufnehmen. Bitte löschen Sie nicht benötigte Gleise.")
                       .arg(written)
                       .arg(MaxTracks()));
            return out.Ok();
        }
        // Where a text too long for the file stands, for the reason Save gives.
        const auto notePlace = [this](const QString& place) {
            // Called after each piece is written. NoteRefusalPlace keeps the first place it gets,
            // so later calls cannot move the blame to a piece that follows.
            if (StreamRefusedText())
                NoteRefusalPlace(place);
        };

        const TVLShowCase* header = station_.OrderHeader.get();
        for (const auto& track : *Tracks) {
            if (track->No == kTrainStore)
                continue;
            // Copied before the line is refreshed, so that a weighing run can put it back.
            QString kept = track->Row1;
            if (header != nullptr) {
                // The header line takes the station and validity of the order
                // header; the document keeps the refreshed line.
                QStringList fields;
                SplitRowFields(fields, track->Row1);
                // The three calls change the same field list one after another; only the line
                // returned by the last is used, and it holds all three changes.
                JoinRowFields(11, header->ValidityRange(), fields);
                JoinRowFields(2, header->StationName, fields);
                track->SetRow1(JoinRowFields(1, header->StationShortName, fields));
            }
            out.StartElement(Name("TRACK"));
            // The result is held back until the track's own line is restored, so a failed weighing
            // run does not leave the refreshed line in the document.
            const bool written = WriteTrack(*track, out);
            // Only weighed: the track keeps its line.
            if (measuring_)
                track->SetRow1(std::move(kept));
            if (!written)
                return false;
            const QString trackPlace = QStringLiteral("Gleis \"%1\"").arg(track->No);
            notePlace(trackPlace);
            for (const auto& train : track->Trains) {
                out.StartElement(Name("TRAIN"));
                if (!WriteTrain(*train, out))
                    return false;
                for (const auto& item : train->Waggons) {
                    out.StartElement(Name("WAGGON"));
                    if (!WriteWaggon(*item, out))
                        return false;
                    out.EndElement();
                }
                out.EndElement();
                // The track was noted before its trains, so a text refused in the track's own
                // fields names the track alone. For a train, simplified() closes the gap an empty
                // part leaves: without a time, type "ICE" and number "23" give "Gleis "5", Zug ICE
                // 23".
                notePlace(trackPlace +
                          QStringLiteral(", Zug %1 %2 %3")
                              .arg(train->Time.trimmed(), train->Type.trimmed(), train->No.trimmed())
                              .simplified());
            }
            out.EndElement();
        }

        if (header != nullptr) {
            out.StartElement(Name("Showcase"));
            if (!WriteShowcaseHeader(*header, out))
                return false;
            for (const auto& row : header->Rows) {
                out.StartElement(Name("ShowcaseRows"));
                if (!WriteShowcaseRow(*row, out))
                    return false;
                out.EndElement();
            }
            out.EndElement();
            notePlace(QStringLiteral("Vitrinenangabe"));
        }

        // Independent of the order header: showcases are written without one too, and then the
        // element starts directly with its rows.
        if (!station_.VitrineList.isEmpty()) {
            out.StartElement(Name("ShowcaseNew"));
            if (!WriteShowcaseNewHeader(header, out))
                return false;
            for (const VLClassVitrineData* vitrine : station_.VitrineList) {
                out.StartElement(Name("ShowcaseNewRows"));
                if (!WriteVitrine(*vitrine, out))
                    return false;
                out.EndElement();
                notePlace(QStringLiteral("Vitrine \"%1\"").arg(vitrine->VitrineName));
            }
            out.EndElement();
        }
        return out.Ok();
    } catch (const std::exception& e) {
        FailureReason =
            QStringLiteral("Die Datei \"%1\" wurde nicht geschrieben: %2").arg(FileName, kvx::UserMessage(e));
        return false;
    }
}

// The field list is expanded into one write per field, so the order of the list is the order of
// the elements. A field whose element does not pass Saved is left out at compile time.
bool TVLXML_Data::WriteTrack(const TVLTrack& track, kvx::XmlWriter& out) {
#define KVX_TRACK_FIELD(kind, name, init, element, values, header, exported)                                 \
    if constexpr (kvx::field::Saved(element))                                                                \
        WriteField(out, Name(element), kvx::field::kind{}, track.name);
#include "document/TrackFields.def"
#undef KVX_TRACK_FIELD
    return out.Ok();
}

bool TVLXML_Data::WriteTrain(TVLTrain& train, kvx::XmlWriter& out) {
    // A train without time gets "99.99" in the document as in the file: the
    // saved station then has a time in every train, which the station file
    // and the order need.
    const bool noTime = train.Time.trimmed().isEmpty();
    // While weighing, the train stays untouched; the Time overload of WriteField writes "99.99"
    // for it anyway, so the counted bytes match those of a real save.
    if (noTime && !measuring_)
        train.SetTime(QStringLiteral("99.99"));
#define KVX_TRAIN_FIELD(kind, name, init, element, absent, copy, copyTo, values, raw, exported)              \
    if constexpr (kvx::field::Saved(element))                                                                \
        WriteField(out, Name(element), kvx::field::kind{}, train.name);
#include "document/TrainFields.def"
#undef KVX_TRAIN_FIELD
    return out.Ok();
}

bool TVLXML_Data::WriteWaggon(const TVLWaggon& item, kvx::XmlWriter& out) {
    // The limitation's fields stand together inside their own element.
    bool inLimit = false;
// TrainLimit is opened or closed whenever a saved field's group differs from the one before. For
// plain, limit, limit, plain it opens before the second and closes before the fourth. Limit fields
// must therefore stay adjacent in the list, or a second TrainLimit would appear. Fields that are
// not saved do not switch it.
#define KVX_WAGGON_FIELD(kind, store, name, setter, init, element, absent, clone, values, raw, exported)     \
    if constexpr (kvx::field::Saved(element)) {                                                              \
        if (KVX_FIELD_IS(KVX_WAGGON_LIMIT_##store) != inLimit) {                                             \
            inLimit = !inLimit;                                                                              \
            if (inLimit)                                                                                     \
                out.StartElement(Name("TrainLimit"));                                                        \
            else                                                                                             \
                out.EndElement();                                                                            \
        }                                                                                                    \
        WriteField(out, Name(element), kvx::field::kind{}, KVX_WAGGON_GET_##store(item, name));              \
    }
#include "document/WaggonFields.def"
#undef KVX_WAGGON_FIELD
    // Needed when the last saved field belongs to the limitation, as no later field closes the
    // element then.
    if (inLimit)
        out.EndElement();
    return out.Ok();
}

// No field is tested with Saved here: each entry of the list is written. An empty text takes the
// list's fallback if its kind has one.
bool TVLXML_Data::WriteShowcaseHeader(const TVLShowCase& header, kvx::XmlWriter& out) {
#define KVX_ORDER_HEADER_FIELD(kind, name, init, element, fallback, values, raw, exported)                   \
    WriteField(out, Name(element), kvx::field::kind{}, header.name, fallback);
#include "document/OrderHeaderFields.def"
#undef KVX_ORDER_HEADER_FIELD
    return out.Ok();
}

bool TVLXML_Data::WriteShowcaseRow(const TVLShowCaseRows& row, kvx::XmlWriter& out) {
#define KVX_ORDER_ROW_FIELD(kind, name, init, element, fallback, values)                                     \
    WriteField(out, Name(element), kvx::field::kind{}, row.name, fallback);
#include "document/OrderHeaderRowFields.def"
#undef KVX_ORDER_ROW_FIELD
    return out.Ok();
}

// Writes the leading fields of ShowcaseNew from the order header. Without a header it adds nothing
// and only reports the stream's state.
bool TVLXML_Data::WriteShowcaseNewHeader(const TVLShowCase* header, kvx::XmlWriter& out) {
    if (header == nullptr)
        return out.Ok();
    out.TextElement(Name("OrderRangeFrom"), header->OrderRangeFrom);
    out.TextElement(Name("OrderRangeTo"), header->OrderRangeTo);
    // Only the station name has a substitute; empty range texts are written empty.
    out.TextElement(Name("StationName"), OrDefault(header->StationName, kDefaultStationName));
    return out.Ok();
}

bool TVLXML_Data::WriteVitrine(const VLClassVitrineData& vitrine, kvx::XmlWriter& out) {
    // The type name element holds the showcase's name as well; the reader
    // takes the name from VitrineName.
    out.TextElement(Name("VitrineTypeName"), vitrine.VitrineName);
// The {} stands for an empty fallback, so a showcase text that is empty stays empty in the file.
#define KVX_SHOWCASE_FIELD(kind, name, init, element, setter)                                                \
    WriteField(out, Name(element), kvx::field::kind{}, vitrine.name, {});
#include "document/ShowcaseFields.def"
#undef KVX_SHOWCASE_FIELD
    return out.Ok();
}

// Replaces whatever fields held before; the result is true for any line.
bool TVLXML_Data::SplitRowFields(QStringList& fields, const QString& line) {
    fields = HeaderLineFields(line);
    return true;
}

// Replaces one field in the list and returns the whole line joined again. An index of 0 or beyond
// the end changes nothing but still gives the line: with five fields, index 11 is ignored while 1
// and 2 are set. "Kvxstadt H;bf" goes in as "Kvxstadt H,bf"; the caller's text is not altered,
// since the replacement works on a copy.
QString TVLXML_Data::JoinRowFields(int index, const QString& text, QStringList& fields) {
    // The new text is one field: a ";" in it (a station name "Kvxstadt H;bf")
    // would split it, push every later field one place on and do so again at
    // every save.
    if (index > 0 && index < fields.size())
        fields[index] = QString(text).replace(u';', u',');
    return JoinHeaderLine(fields);
}
