// Writing a transfer file: the whole document into the transfer document.

#include "transfer/VLXML_Data.h"

#include "document/VLDataToGrid.h"
#include "platform/Application.h"
#include "platform/Environment.h"
#include "platform/Format.h"
#include "platform/Ui.h"
#include "showcases/VLClassVitrineData.h"

namespace {

const QString kTrainStoreName = QStringLiteral("Zugspeicher");
const QString kDefaultStationName = QStringLiteral("Bahnhofsname");

QString IntText(int value) {
    return QString::number(value);
}

QString OneOrZero(bool value) {
    return value ? QStringLiteral("1") : QStringLiteral("0");
}

QString OrDefault(const QString& text, const QString& fallback) {
    return text.isEmpty() ? fallback : text;
}

// Appends the element and fails the write when it could not be made.
class ElementWriter {
public:
    ElementWriter(TVLXML_Handle& handle, kvx::XmlNode parent) : handle_(handle), parent_(parent) {}
    kvx::XmlNode Add(const QString& name, const QString& text = QString()) {
        kvx::XmlNode node = handle_.AddTextNode(parent_, name, text);
        if (node.IsNull())
            ok_ = false;
        return node;
    }
    bool Ok() const { return ok_ && !parent_.IsNull(); }

private:
    TVLXML_Handle& handle_;
    kvx::XmlNode parent_;
    bool ok_ = true;
};

} // namespace

TVLXML_Data::TVLXML_Data(bool& success, const QString& fileName, const QString& folder, TrackList* tracks)
    : Folder(folder), FileName(fileName) {
    success = false;
    kvx::Application::ProcessMessages();
    if (tracks == nullptr) {
        // Read path: the document changes only when the whole file was read.
        ReadResult result;
        if (!OpenDocument(TransferDocument(), FileName) || !ReadData(result)) {
            kvx::ui().Error(QStringLiteral("Laden der XML-Daten fehlgeschlagen !"));
            return;
        }
        TVLDataToGrid* renderer = TVLDataToGrid::Instance();
        renderer->SetTrackList(std::move(result.Tracks));
        renderer->OrderHeader = std::move(result.OrderHeader);
        // The showcases of the document read replace those of the open one.
        VLClassVitrineData::FreeVitrineList();
        for (auto& vitrine : result.Vitrines)
            VitrineList.append(vitrine.release());
        Tracks = renderer->Tracks.get();
        success = true;
        if (!result.SkippedShowcaseRows.isEmpty())
            kvx::ui().Warning(QStringLiteral("Diese Vitrinenangaben enthalten ungültige Werte und wurden "
                                             "ausgelassen; alle anderen Daten wurden geladen:\n") +
                              result.SkippedShowcaseRows.join(u'\n'));
        return;
    }
    if (!CreateDocument(TransferDocument(), FileName, Folder)) {
        kvx::ui().Error(QStringLiteral("Anlegen der XML-Daten fehlgeschlagen !"));
        return;
    }
    Tracks = tracks;
    if (!WriteData()) {
        // Nothing half written may reach the disk.
        TransferDocument() = kvx::XmlDocument();
        kvx::ui().Error(QStringLiteral("Speichern der XML-Daten fehlgeschlagen !"));
        return;
    }
    success = true;
}

bool TVLXML_Data::WriteData() {
    if (Tracks == nullptr)
        return false;
    try {
        const kvx::XmlNode structure = GetStructureNode(0);
        if (structure.IsNull())
            return false;
        ElementWriter top(*this, structure);
        top.Add(QStringLiteral("Version"), kvx::Environment::ProgramVersion().trimmed());

        const TVLShowCase* header = TVLDataToGrid::Instance()->OrderHeader.get();
        for (const auto& track : *Tracks) {
            kvx::Application::ProcessMessages();
            if (track->No == kTrainStoreName)
                continue;
            if (header != nullptr) {
                // The header line takes the station and validity of the order
                // header; the document keeps the refreshed line.
                QStringList fields;
                SplitRowFields(fields, track->Row1);
                JoinRowFields(11, header->OrderRangeFrom + QStringLiteral(" - ") + header->OrderRangeTo,
                              fields);
                JoinRowFields(2, header->StationName, fields);
                track->SetRow1(JoinRowFields(1, header->StationShortName, fields));
            }
            const kvx::XmlNode trackNode = top.Add(QStringLiteral("TRACK"));
            if (!WriteTrack(*track, trackNode))
                return false;
            for (const auto& train : track->Trains) {
                kvx::Application::ProcessMessages();
                const kvx::XmlNode trainNode = AddTextNode(trackNode, QStringLiteral("TRAIN"), QString());
                if (!WriteTrain(*train, trainNode))
                    return false;
                for (const auto& item : train->Waggons) {
                    kvx::Application::ProcessMessages();
                    const kvx::XmlNode itemNode = AddTextNode(trainNode, QStringLiteral("WAGGON"), QString());
                    if (!WriteWaggon(*item, itemNode))
                        return false;
                }
            }
        }

        if (header != nullptr) {
            const kvx::XmlNode showcase = top.Add(QStringLiteral("Showcase"));
            if (!WriteShowcaseHeader(*header, showcase))
                return false;
            for (const auto& row : header->Rows) {
                kvx::Application::ProcessMessages();
                const kvx::XmlNode rowNode = AddTextNode(showcase, QStringLiteral("ShowcaseRows"), QString());
                if (!WriteShowcaseRow(*row, rowNode))
                    return false;
            }
        }

        if (!VitrineList.isEmpty()) {
            const kvx::XmlNode showcases = top.Add(QStringLiteral("ShowcaseNew"));
            if (!WriteShowcaseNewHeader(header, showcases))
                return false;
            for (const VLClassVitrineData* vitrine : VitrineList) {
                kvx::Application::ProcessMessages();
                const kvx::XmlNode node =
                    AddTextNode(showcases, QStringLiteral("ShowcaseNewRows"), QString());
                if (!WriteVitrine(*vitrine, node))
                    return false;
            }
        }
        return top.Ok();
    } catch (const std::exception&) {
        return false;
    }
}

bool TVLXML_Data::WriteTrack(const TVLTrack& track, kvx::XmlNode element) {
    ElementWriter w(*this, element);
    w.Add(QStringLiteral("Row1"), track.Row1);
    w.Add(QStringLiteral("Row2"), track.Row2);
    w.Add(QStringLiteral("No"), track.No);
    w.Add(QStringLiteral("Annotation"), track.Annotation);
    w.Add(QStringLiteral("Reference"), track.Reference);
    return w.Ok();
}

bool TVLXML_Data::WriteTrain(TVLTrain& train, kvx::XmlNode element) {
    ElementWriter w(*this, element);
    // A train without time gets "99.99" in the document as in the file: the
    // saved station then has a time in every train, which the station file
    // and the order need.
    if (train.Time.trimmed().isEmpty())
        train.SetTime(QStringLiteral("99.99"));
    const QString time = train.Time.trimmed();
    QString via;
    for (const QString& line : train.DestVia)
        via += line + QStringLiteral("\r\n");
    w.Add(QStringLiteral("Time"), time);
    w.Add(QStringLiteral("Type"), train.Type);
    w.Add(QStringLiteral("No"), train.No);
    w.Add(QStringLiteral("Name"), train.Name);
    w.Add(QStringLiteral("Anno"), train.Anno);
    w.Add(QStringLiteral("AnnoRawData"), train.AnnoRawData);
    w.Add(QStringLiteral("Dest"), train.Dest);
    w.Add(QStringLiteral("DestVia"), via);
    w.Add(QStringLiteral("GridRow"), IntText(train.GridRow));
    w.Add(QStringLiteral("TrainBeginIndex"), IntText(train.TrainBeginIndex));
    w.Add(QStringLiteral("LH"), train.LH);
    w.Add(QStringLiteral("SecondDestination"),
          train.SecondDestination ? QStringLiteral("-1") : QStringLiteral("0"));
    w.Add(QStringLiteral("ThirdFourthDestination"),
          train.ThirdFourthDestination ? QStringLiteral("-1") : QStringLiteral("0"));
    w.Add(QStringLiteral("TrainTypeIndex"), IntText(train.TrainTypeIndex));
    w.Add(QStringLiteral("Type2"), train.Type2);
    w.Add(QStringLiteral("No2"), train.No2);
    w.Add(QStringLiteral("Type3"), train.Type3);
    w.Add(QStringLiteral("No3"), train.No3);
    w.Add(QStringLiteral("Type4"), train.Type4);
    w.Add(QStringLiteral("No4"), train.No4);
    w.Add(QStringLiteral("TrainAlignment"), IntText(train.TrainAlignment));
    return w.Ok();
}

bool TVLXML_Data::WriteWaggon(const TVLWaggon& item, kvx::XmlNode element) {
    ElementWriter w(*this, element);
    w.Add(QStringLiteral("IsWaggon"), item.IsWaggon ? QStringLiteral("true") : QStringLiteral("false"));
    w.Add(QStringLiteral("No"), item.No);
    w.Add(QStringLiteral("Type"), item.Type);
    w.Add(QStringLiteral("Length"), IntText(item.Length));
    w.Add(QStringLiteral("Symbols"), item.Symbols);
    w.Add(QStringLiteral("SymbolsRegio"), item.SymbolsRegio);
    w.Add(QStringLiteral("DiffDest"), item.DiffDest);
    w.Add(QStringLiteral("GridCol"), IntText(item.GridCol));
    w.Add(QStringLiteral("GridRow"), IntText(item.GridRow));
    ElementWriter limit(*this, w.Add(QStringLiteral("TrainLimit")));
    limit.Add(QStringLiteral("From"), item.getFromWeekdayName());
    limit.Add(QStringLiteral("AndOr"), item.TrainLimit.AndOr);
    limit.Add(QStringLiteral("To"), item.getToWeekdayName());
    limit.Add(QStringLiteral("Placeholder"), item.TrainLimit.Placeholder);
    limit.Add(QStringLiteral("UseLimitation"),
              item.TrainLimit.UseLimitation ? QStringLiteral("true") : QStringLiteral("false"));
    w.Add(QStringLiteral("WaggonAlign"), IntText(item.WaggonAlign));
    w.Add(QStringLiteral("DiffWidthIndex"), IntText(item.DiffWidthIndex));
    w.Add(QStringLiteral("ImageFile"), item.ImageFile);
    return w.Ok() && limit.Ok();
}

bool TVLXML_Data::WriteShowcaseHeader(const TVLShowCase& header, kvx::XmlNode element) {
    ElementWriter w(*this, element);
    w.Add(QStringLiteral("OrderRangeFrom"), header.OrderRangeFrom);
    w.Add(QStringLiteral("OrderRangeTo"), header.OrderRangeTo);
    w.Add(QStringLiteral("StationName"), OrDefault(header.StationName, kDefaultStationName));
    w.Add(QStringLiteral("StationShortName"), header.StationShortName);
    w.Add(QStringLiteral("OrderOccasion"),
          OrDefault(header.OrderOccasion, QStringLiteral("Fahrplanwechsel")));
    // The order data of the order sheet, which the reader has always read
    // back: without them every save lost what the order data dialog set.
    w.Add(QStringLiteral("Specimens"), IntText(header.Specimens));
    w.Add(QStringLiteral("ShowCaseCount"), IntText(header.ShowCaseCount));
    w.Add(QStringLiteral("PaperFormat_Height"), kvx::Format::FloatToStr(header.PaperFormat_Height));
    w.Add(QStringLiteral("PaperFormat_Width"), kvx::Format::FloatToStr(header.PaperFormat_Width));
    w.Add(QStringLiteral("VisiblePaperFormat_Height"),
          kvx::Format::FloatToStr(header.VisiblePaperFormat_Height));
    w.Add(QStringLiteral("VisiblePaperFormat_Width"),
          kvx::Format::FloatToStr(header.VisiblePaperFormat_Width));
    w.Add(QStringLiteral("PartNumber"), header.PartNumber);
    w.Add(QStringLiteral("OrderKind"), header.OrderKind);
    w.Add(QStringLiteral("ExtraOrder"), OneOrZero(header.ExtraOrder));
    return w.Ok();
}

bool TVLXML_Data::WriteShowcaseRow(const TVLShowCaseRows& row, kvx::XmlNode element) {
    ElementWriter w(*this, element);
    w.Add(QStringLiteral("Gleis"), row.Gleis);
    w.Add(QStringLiteral("PaperFormat_Height"), kvx::Format::FloatToStr(row.PaperFormat_Height));
    w.Add(QStringLiteral("PaperFormat_Width"), kvx::Format::FloatToStr(row.PaperFormat_Width));
    w.Add(QStringLiteral("ShownPaperFormat_Height"), kvx::Format::FloatToStr(row.ShownPaperFormat_Height));
    w.Add(QStringLiteral("ShownPaperFormat_Width"), kvx::Format::FloatToStr(row.ShownPaperFormat_Width));
    w.Add(QStringLiteral("ShowCaseType"), IntText(row.ShowCaseType));
    w.Add(QStringLiteral("CountTrackIndicator"), IntText(row.CountTrackIndicator));
    w.Add(QStringLiteral("Material"), OrDefault(row.Material, QStringLiteral("BLF")));
    w.Add(QStringLiteral("Order"), OneOrZero(row.Order));
    w.Add(QStringLiteral("CompleteTrack"), OneOrZero(row.CompleteTrack));
    w.Add(QStringLiteral("Language"), OrDefault(row.Language, QStringLiteral("DE")));
    // Shown on the order sheet; lost on every save without it.
    w.Add(QStringLiteral("Reprint"), OneOrZero(row.Reprint));
    return w.Ok();
}

bool TVLXML_Data::WriteShowcaseNewHeader(const TVLShowCase* header, kvx::XmlNode element) {
    if (header == nullptr)
        return !element.IsNull();
    ElementWriter w(*this, element);
    w.Add(QStringLiteral("OrderRangeFrom"), header->OrderRangeFrom);
    w.Add(QStringLiteral("OrderRangeTo"), header->OrderRangeTo);
    w.Add(QStringLiteral("StationName"), OrDefault(header->StationName, kDefaultStationName));
    return w.Ok();
}

bool TVLXML_Data::WriteVitrine(const VLClassVitrineData& vitrine, kvx::XmlNode element) {
    ElementWriter w(*this, element);
    w.Add(QStringLiteral("VitrineTypeName"), vitrine.VitrineName);
    w.Add(QStringLiteral("VitrineName"), vitrine.VitrineName);
    w.Add(QStringLiteral("VitrineStyle"), vitrine.getVitrineStyleName());
    w.Add(QStringLiteral("Illuminated"),
          vitrine.Illuminated ? QStringLiteral("True") : QStringLiteral("False"));
    w.Add(QStringLiteral("PositionLineWidth"), IntText(vitrine.PositionLineWidth));
    w.Add(QStringLiteral("PositionLineColor"), vitrine.getPositionLineColorString());
    w.Add(QStringLiteral("SectionLetter"), vitrine.SectionLetter);
    w.Add(QStringLiteral("SectionPercentage"), IntText(vitrine.SectionPercentage));
    w.Add(QStringLiteral("PrintHeight"), IntText(vitrine.PrintHeight));
    w.Add(QStringLiteral("PrintWidth"), IntText(vitrine.PrintWidth));
    w.Add(QStringLiteral("PaperHeight"), IntText(vitrine.PaperHeight));
    w.Add(QStringLiteral("PaperWidth"), IntText(vitrine.PaperWidth));
    w.Add(QStringLiteral("Language"), vitrine.Language);
    w.Add(QStringLiteral("AUX"), vitrine.AUX);
    w.Add(QStringLiteral("Track"), vitrine.Track);
    w.Add(QStringLiteral("MaxTrainCountPerPage"), IntText(vitrine.MaxTrainCountPerPage));
    return w.Ok();
}

bool TVLXML_Data::SplitRowFields(QStringList& fields, const QString& line) {
    fields.clear();
    // A line in the normal form opens with ";": that one is no field end.
    // Every later ";" ends a field, an empty one too, so that no field moves
    // to another place.
    QString buffer;
    const qsizetype start = line.startsWith(u';') ? 1 : 0;
    for (qsizetype i = start; i < line.size(); ++i) {
        const QChar c = line.at(i);
        if (c != u';') {
            buffer += c;
            continue;
        }
        fields << (buffer.trimmed().isEmpty() ? QString() : buffer);
        buffer.clear();
    }
    // Text after the last ";" is kept as a last field rather than lost.
    if (!buffer.isEmpty())
        fields << (buffer.trimmed().isEmpty() ? QString() : buffer);
    return true;
}

QString TVLXML_Data::JoinRowFields(int index, const QString& text, QStringList& fields) {
    // The new text is one field: a ";" in it (a station name "Kvxstadt H;bf")
    // would split it, push every later field one place on and do so again at
    // every save.
    if (index > 0 && index < fields.size())
        fields[index] = QString(text).replace(u';', u',');
    QString line = QStringLiteral(";");
    for (const QString& field : fields)
        line += field + u';';
    return line;
}
