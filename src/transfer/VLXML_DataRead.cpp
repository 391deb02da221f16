// Reading a transfer file: everything into new objects, handed over by the
// constructor only when the whole file was read.

#include "transfer/VLXML_Data.h"

#include <QFile>
#include <QFileInfo>

#include "document/RawTextPool.h"
#include "document/VLClassVitrineData.h"
#include "document/VLMain.h"
#include "platform/Environment.h"
#include "platform/Exception.h"
#include "platform/Format.h"
#include "platform/Paths.h"
#include "platform/TextFile.h"
#include "platform/Ui.h"
#include "settings/LibraryFolders.h"
#include "settings/VLConfigurationData.h"
#include "settings/VLErrorManagement.h"

namespace {

const QString kOldFileVersion = QStringLiteral("1.3.4.2");

// A damaged value: the whole read fails, nothing is handed over.
[[noreturn]] void Damaged(const QString& element, const QString& text) {
    throw kvx::ConvertError(
        QStringLiteral("Der Wert \"%1\" des Elements %2 ist ungültig.").arg(text, element));
}

// The numbers that the pages and posters compute with are read only within
// what they can draw; the others only show as they are, or the pages set
// them anew (grid rows and columns, lengths), and take any integer.
struct Range {
    int min;
    int max;
};
// The first formation column: the grid has 100 columns, formations start
// at column 7, and the mover may push one a shift (at most 99 columns)
// beyond the last; far below where a column plus an item's index would
// overflow.
constexpr Range kBeginIndexRange{0, 999};
// Print sizes of a showcase in millimetres: the poster height is computed
// from their ratio.
constexpr Range kPrintSizeRange{0, 99999};

int InRange(const QString& element, int value, Range range) {
    if (value < range.min || value > range.max) {
        throw kvx::ConvertError(
            QStringLiteral("Der Wert %1 des Elements %2 liegt außerhalb des Bereichs von %3 bis %4.")
                .arg(value)
                .arg(element)
                .arg(range.min)
                .arg(range.max));
    }
    return value;
}

// An element's text. The texts of a transfer file repeat by the thousand
// ("2", "false", "Montag", the destinations): each is made once and shared.
QString SharedText(kvx::XmlNode node) {
    const QUtf8StringView utf8 = node.SingleText();
    if (utf8.isEmpty())
        return node.Text();
    constexpr qsizetype kShort = 64;
    if (utf8.size() <= kShort) {
        char16_t wide[kShort];
        bool ascii = true;
        for (qsizetype i = 0; i < utf8.size(); ++i) {
            const auto c = static_cast<unsigned char>(utf8.data()[i]);
            ascii = ascii && c < 0x80;
            wide[i] = c;
        }
        if (ascii)
            return PooledText(QStringView(wide, utf8.size()));
    }
    const QString text = QString::fromUtf8(utf8.data(), utf8.size());
    return text.size() <= kShort ? PooledText(text) : text;
}

// Values of one element's children, which are walked once. "Absent" means
// missing or without text.
class Children {
public:
    explicit Children(kvx::XmlNode parent) : index_(parent) {}

    kvx::XmlNode Node(const QString& name) const { return index_.Child(name); }
    bool Present(const QString& name) const { return !Node(name).IsNull(); }
    bool Has(const QString& name) const { return !Text(name).isEmpty(); }
    QString Text(const QString& name) const { return SharedText(Node(name)); }

    // The number, or the value for an absent one.
    int Int(const QString& name, int absent) const {
        const QString text = Text(name);
        return text.isEmpty() ? absent : StrictInt(name, text);
    }
    // Numbers that must be there when their element is: an element without
    // text is damaged too. A missing element gives 0.
    int PresentInt(const QString& name) const {
        const kvx::XmlNode node = Node(name);
        return node.IsNull() ? 0 : StrictInt(name, SharedText(node));
    }
    double PresentReal(const QString& name) const {
        const kvx::XmlNode node = Node(name);
        if (node.IsNull())
            return 0;
        const QString text = SharedText(node);
        double value = 0;
        if (!kvx::Format::TryStrToFloat(text, value))
            Damaged(name, text);
        return value;
    }
    // "true"/"false" in any case, or a whole number (0 false).
    bool Bool(const QString& name, bool absent) const {
        const QString text = Text(name).trimmed();
        if (text.isEmpty())
            return absent;
        if (text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
            return true;
        if (text.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
            return false;
        int value = 0;
        if (!kvx::Format::TryStrToInt(text, value))
            Damaged(name, text);
        return value != 0;
    }

private:
    static int StrictInt(const QString& name, const QString& text) {
        int value = 0;
        if (!kvx::Format::TryStrToInt(text, value))
            Damaged(name, text);
        return value;
    }

    kvx::XmlChildIndex index_;
};

QString NumberOf(const QString& text) {
    return TVLMain::TrainNumberOf(text);
}

QString CategoryOf(const QString& text) {
    return TVLMain::TrainTypeOf(text);
}

// Files before 1.3.4.2 could hold a category and a number, and a second one
// after "/", in each of Type, No and LH.
void SplitOldFileTrainTypes(TVLTrain::Values& v) {
    struct Part {
        QString cat, num, rest;
    };
    auto beforeSlash = [](const QString& t) { return t.left(t.indexOf(u'/')).trimmed(); };
    auto afterSlash = [](const QString& t) { return t.mid(t.indexOf(u'/') + 1).trimmed(); };

    Part p1, p2, p3;
    const QString type = v.Type.trimmed();
    const QString no = v.No.trimmed();
    const QString lh = v.LH.trimmed();

    // A text with "/": the number before it and the rest after it.
    auto splitAtSlash = [&](const QString& text, Part& part) {
        if (!text.contains(u'/'))
            return false;
        part.num = NumberOf(beforeSlash(text));
        part.rest = afterSlash(text);
        return true;
    };

    p1.cat = CategoryOf(type);
    if (!splitAtSlash(type, p1))
        p1.num = NumberOf(type);

    p2.cat = CategoryOf(no);
    if (!splitAtSlash(no, p2)) {
        if (p2.cat.isEmpty() && p1.num.isEmpty())
            p1.num = NumberOf(no);
        else
            p2.num = NumberOf(no);
    }

    p3.cat = CategoryOf(lh);
    if (!splitAtSlash(lh, p3)) {
        if (p2.cat.isEmpty() && p1.num.isEmpty())
            p1.num = NumberOf(lh);
        else if (p3.cat.isEmpty() && p1.rest.isEmpty())
            p1.rest = NumberOf(lh);
        else
            p3.num = NumberOf(lh);
    }

    if (!p1.cat.isEmpty() || !p1.num.isEmpty()) {
        v.Type = p1.cat;
        v.No = p1.num;
        if (!p1.rest.isEmpty())
            v.No2 = p1.rest;
    }
    if (!p2.cat.isEmpty() || !p2.num.isEmpty()) {
        if (v.Type2.isEmpty() && v.No2.isEmpty()) {
            if (p2.cat.isEmpty() && v.No.isEmpty()) {
                v.No = p2.num;
                if (!p2.rest.isEmpty())
                    v.No2 = p2.rest;
            } else {
                v.Type2 = p2.cat;
                v.No2 = p2.num;
                if (!p2.rest.isEmpty())
                    v.No3 = p2.rest;
            }
        } else {
            v.Type3 = p2.cat;
            v.No3 = p2.num;
            if (!p2.rest.isEmpty())
                v.No4 = p2.rest;
        }
    }
    if (!p3.cat.isEmpty() || !p3.num.isEmpty()) {
        struct Pair {
            QString* type;
            QString* no;
        };
        const Pair pairs[] = {{&v.Type2, &v.No2}, {&v.Type3, &v.No3}, {&v.Type4, &v.No4}};
        for (int i = 0; i < 3; ++i) {
            if (!pairs[i].type->isEmpty() || !pairs[i].no->isEmpty())
                continue;
            *pairs[i].type = p3.cat;
            *pairs[i].no = p3.num;
            if (!p3.rest.isEmpty() && i < 2)
                *pairs[i + 1].no = p3.rest;
            break;
        }
    }
}

// The width of an item from the settings by its length and width variant.
void SetWidthFromSettings(TVLWaggon& item) {
    const VLConfigurationData* settings = VLConfigurationData::Instance();
    if (settings == nullptr)
        return;
    if (item.Length == 1)
        item.SizeWagonShortWidth =
            item.DiffWidthIndex != 0 ? settings->SIZE_Wagon_Short_WIDTH_1 : settings->SIZE_Wagon_Short_WIDTH;
    else
        item.SizeWagonLongWidth =
            item.DiffWidthIndex != 0 ? settings->SIZE_Wagon_Long_WIDTH_1 : settings->SIZE_Wagon_Long_WIDTH;
}

// "7.5" -> "07.05"; a text without "." is all minutes ("730" -> "0.730").
QString PaddedTime(const QString& text) {
    const qsizetype dot = text.indexOf(u'.');
    QString hours = dot < 0 ? QString() : text.left(dot);
    QString minutes = text.mid(dot + 1);
    auto pad = [](const QString& part) {
        const QString trimmed = part.trimmed();
        return trimmed.size() < 2 ? QStringLiteral("0") + trimmed : part;
    };
    return pad(hours) + u'.' + pad(minutes);
}

std::unique_ptr<TVLWaggon> ReadWaggon(kvx::XmlNode element, bool& missingWidthIndex) {
    const Children c(element);
    TVLWaggon::Values v;
    // An element without text is absent: "<IsWaggon/>" is no car.
    v.IsWaggon = c.Has(QStringLiteral("IsWaggon")) && c.Text(QStringLiteral("IsWaggon")) != u"false";
    v.No = c.Text(QStringLiteral("No"));
    v.Type = c.Text(QStringLiteral("Type"));
    v.Symbols = c.Text(QStringLiteral("Symbols"));
    v.SymbolsRegio = c.Text(QStringLiteral("SymbolsRegio"));
    v.DiffDest = c.Text(QStringLiteral("DiffDest"));
    v.Length = c.Int(QStringLiteral("Length"), 0);
    v.GridCol = c.Int(QStringLiteral("GridCol"), 0);
    v.GridRow = c.Int(QStringLiteral("GridRow"), 0);
    auto item = std::make_unique<TVLWaggon>(v);

    const Children limit(c.Node(QStringLiteral("TrainLimit")));
    if (limit.Has(QStringLiteral("From")))
        item->SetLimitFrom(limit.Text(QStringLiteral("From")));
    if (limit.Has(QStringLiteral("AndOr")))
        item->SetAndOr(limit.Text(QStringLiteral("AndOr")));
    if (limit.Has(QStringLiteral("To")))
        item->SetLimitTo(limit.Text(QStringLiteral("To")));
    if (limit.Has(QStringLiteral("Placeholder")))
        item->SetPlaceholder(limit.Text(QStringLiteral("Placeholder")));
    item->SetUseLimitation(limit.Bool(QStringLiteral("UseLimitation"), false));

    item->WaggonAlign = c.Int(QStringLiteral("WaggonAlign"), item->WaggonAlign);
    if (c.Has(QStringLiteral("DiffWidthIndex"))) {
        item->DiffWidthIndex = c.Int(QStringLiteral("DiffWidthIndex"), 0);
    } else {
        item->DiffWidthIndex = -1;
        missingWidthIndex = true;
    }
    if (item->DiffWidthIndex != -1)
        SetWidthFromSettings(*item);
    if (c.Has(QStringLiteral("ImageFile")))
        item->SetImageFile(c.Text(QStringLiteral("ImageFile")));
    return item;
}

std::unique_ptr<TVLTrain> ReadTrain(kvx::XmlNode element, WaggonList items, bool oldFile,
                                    bool missingWidthIndex) {
    const Children c(element);
    TVLTrain::Values v;
    // An empty time element is a train without time, like "99.99".
    const QString time = c.Text(QStringLiteral("Time"));
    const QString trimmedTime = time.trimmed();
    if (!trimmedTime.isEmpty() && trimmedTime != u"99.99")
        v.Time = PaddedTime(time);
    v.Type = c.Text(QStringLiteral("Type"));
    v.No = c.Text(QStringLiteral("No"));
    v.Name = c.Text(QStringLiteral("Name"));
    v.Anno = c.Text(QStringLiteral("Anno"));
    v.AnnoRawData = c.Text(QStringLiteral("AnnoRawData"));
    v.Dest = c.Text(QStringLiteral("Dest"));
    v.DestVia = c.Text(QStringLiteral("DestVia"));
    v.LH = c.Text(QStringLiteral("LH"));
    v.Type2 = c.Text(QStringLiteral("Type2"));
    v.No2 = c.Text(QStringLiteral("No2"));
    v.Type3 = c.Text(QStringLiteral("Type3"));
    v.No3 = c.Text(QStringLiteral("No3"));
    v.Type4 = c.Text(QStringLiteral("Type4"));
    v.No4 = c.Text(QStringLiteral("No4"));
    v.GridRow = c.Int(QStringLiteral("GridRow"), 0);
    // -1 stands for the first formation column, as when it is absent.
    v.TrainBeginIndex = c.Int(QStringLiteral("TrainBeginIndex"), -1);
    if (v.TrainBeginIndex != -1)
        InRange(QStringLiteral("TrainBeginIndex"), v.TrainBeginIndex, kBeginIndexRange);
    v.TrainTypeIndex = c.Int(QStringLiteral("TrainTypeIndex"), -1);
    v.TrainAlignment = c.Int(QStringLiteral("TrainAlignment"), -1);
    v.SecondDestination = c.Bool(QStringLiteral("SecondDestination"), false);
    v.ThirdFourthDestination = c.Bool(QStringLiteral("ThirdFourthDestination"), false);

    try {
        const TVLTrain::CategorySizes sizes = TVLTrain::SizesOfCategory(v.Type);
        v.SizeWagonLongWidth = sizes.SizeWagonLongWidth;
        v.SizeWagonShortWidth = sizes.SizeWagonShortWidth;
        v.TrainSplitterShort = sizes.TrainSplitterShort;
        v.TrainSplitterLong = sizes.TrainSplitterLong;
    } catch (const std::exception& e) {
        VL_LOG_EXCEPTION(nullptr, "Code\\ClassXMLData", "TVLXML_Data::ReadTrain", &e);
        v.SizeWagonLongWidth = v.SizeWagonShortWidth = v.TrainSplitterShort = v.TrainSplitterLong = 0;
    }

    if (oldFile)
        SplitOldFileTrainTypes(v);

    auto train = std::make_unique<TVLTrain>(v, std::move(items));
    if (missingWidthIndex) {
        // Files without width variants: TGV cars have the narrow ones.
        for (const auto& item : train->Waggons) {
            if (item->DiffWidthIndex != -1)
                continue;
            item->DiffWidthIndex = train->Type == u"TGV" ? 1 : 0;
            SetWidthFromSettings(*item);
        }
    }
    return train;
}

std::unique_ptr<TVLTrack> ReadTrack(kvx::XmlNode element, TrainList trains) {
    const Children c(element);
    TVLTrack::Values v;
    v.Row1 = c.Text(QStringLiteral("Row1"));
    v.Row2 = c.Text(QStringLiteral("Row2"));
    v.No = c.Text(QStringLiteral("No"));
    v.Annotation = c.Text(QStringLiteral("Annotation"));
    v.Reference = c.Text(QStringLiteral("Reference"));
    return std::make_unique<TVLTrack>(v, std::move(trains));
}

std::unique_ptr<TVLShowCase> ReadShowcaseHeader(kvx::XmlNode element) {
    const Children c(element);
    TVLShowCase::Values v;
    v.StationName = c.Text(QStringLiteral("StationName"));
    v.StationShortName = c.Text(QStringLiteral("StationShortName"));
    v.OrderRangeFrom = c.Text(QStringLiteral("OrderRangeFrom"));
    v.OrderRangeTo = c.Text(QStringLiteral("OrderRangeTo"));
    if (c.Present(QStringLiteral("OrderOccasion"))) {
        v.OrderOccasion = c.Text(QStringLiteral("OrderOccasion"));
        if (v.OrderOccasion.isEmpty())
            v.OrderOccasion = QStringLiteral("Fahrplanwechsel");
    }
    v.Specimens = c.Int(QStringLiteral("Specimens"), 0);
    v.ShowCaseCount = c.Int(QStringLiteral("ShowCaseCount"), 0);
    v.PaperFormat_Height = c.PresentReal(QStringLiteral("PaperFormat_Height"));
    v.PaperFormat_Width = c.PresentReal(QStringLiteral("PaperFormat_Width"));
    v.VisiblePaperFormat_Height = c.PresentReal(QStringLiteral("VisiblePaperFormat_Height"));
    v.VisiblePaperFormat_Width = c.PresentReal(QStringLiteral("VisiblePaperFormat_Width"));
    v.PartNumber = c.Text(QStringLiteral("PartNumber"));
    v.OrderKind = c.Text(QStringLiteral("OrderKind"));
    v.ExtraOrder = c.Bool(QStringLiteral("ExtraOrder"), false);
    return std::make_unique<TVLShowCase>(v);
}

// A size or count that cannot be read (an element without text included)
// throws kvx::ConvertError before the row is made: the row is left out.
void ReadShowcaseRow(kvx::XmlNode element, TVLShowCase& header) {
    const Children c(element);
    TVLShowCaseRows::Values v;
    v.Gleis = c.Text(QStringLiteral("Gleis"));
    v.PaperFormat_Height = c.PresentReal(QStringLiteral("PaperFormat_Height"));
    v.PaperFormat_Width = c.PresentReal(QStringLiteral("PaperFormat_Width"));
    v.ShownPaperFormat_Height = c.PresentReal(QStringLiteral("ShownPaperFormat_Height"));
    v.ShownPaperFormat_Width = c.PresentReal(QStringLiteral("ShownPaperFormat_Width"));
    v.ShowCaseType = c.PresentInt(QStringLiteral("ShowCaseType"));
    v.CountTrackIndicator = c.PresentInt(QStringLiteral("CountTrackIndicator"));
    auto textWithDefault = [&c](const QString& name, const QString& fallback) {
        if (!c.Present(name))
            return QString();
        const QString text = c.Text(name);
        return text.isEmpty() ? fallback : text;
    };
    v.Material = textWithDefault(QStringLiteral("Material"), QStringLiteral("BLF"));
    v.Order = c.Has(QStringLiteral("Order")) && c.Text(QStringLiteral("Order")) != u"0";
    v.CompleteTrack = c.Text(QStringLiteral("CompleteTrack")).trimmed() == u"1";
    v.Language = textWithDefault(QStringLiteral("Language"), QStringLiteral("DE"));
    TVLShowCaseRows* row = TVLShowCaseRows::Create(header, v);
    row->Reprint = c.Text(QStringLiteral("Reprint")).trimmed() == u"1";
}

std::unique_ptr<VLClassVitrineData> ReadVitrine(kvx::XmlNode element) {
    const Children c(element);
    if (!c.Has(QStringLiteral("VitrineName")))
        return nullptr;
    auto vitrine = std::make_unique<VLClassVitrineData>(c.Text(QStringLiteral("VitrineName")));
    if (c.Has(QStringLiteral("VitrineStyle")))
        vitrine->SetVitrineStyle(c.Text(QStringLiteral("VitrineStyle")));
    if (c.Has(QStringLiteral("Illuminated")))
        vitrine->SetIlluminated(c.Text(QStringLiteral("Illuminated")).toUpper() == u"TRUE");
    if (c.Has(QStringLiteral("PositionLineWidth")))
        vitrine->SetPositionLineWidth(c.Int(QStringLiteral("PositionLineWidth"), 0));
    if (c.Has(QStringLiteral("PositionLineColor")))
        vitrine->SetPositionLineColor(c.Text(QStringLiteral("PositionLineColor")));
    if (c.Has(QStringLiteral("SectionLetter")))
        vitrine->SectionLetter = c.Text(QStringLiteral("SectionLetter"));
    if (c.Has(QStringLiteral("SectionPercentage")))
        vitrine->SectionPercentage = c.Int(QStringLiteral("SectionPercentage"), 0);
    if (c.Has(QStringLiteral("PrintHeight")))
        vitrine->SetPrintHeight(
            InRange(QStringLiteral("PrintHeight"), c.Int(QStringLiteral("PrintHeight"), 0), kPrintSizeRange));
    if (c.Has(QStringLiteral("PrintWidth")))
        vitrine->SetPrintWidth(
            InRange(QStringLiteral("PrintWidth"), c.Int(QStringLiteral("PrintWidth"), 0), kPrintSizeRange));
    if (c.Has(QStringLiteral("PaperHeight")))
        vitrine->SetPaperHeight(c.Int(QStringLiteral("PaperHeight"), 0));
    if (c.Has(QStringLiteral("PaperWidth")))
        vitrine->SetPaperWidth(c.Int(QStringLiteral("PaperWidth"), 0));
    if (c.Has(QStringLiteral("Language")))
        vitrine->Language = c.Text(QStringLiteral("Language"));
    if (c.Has(QStringLiteral("AUX")))
        vitrine->AUX = c.Text(QStringLiteral("AUX"));
    if (c.Has(QStringLiteral("Track")))
        vitrine->Track = c.Text(QStringLiteral("Track"));
    if (c.Has(QStringLiteral("MaxTrainCountPerPage")))
        vitrine->MaxTrainCountPerPage = c.Int(QStringLiteral("MaxTrainCountPerPage"), 0);
    return vitrine;
}

// A copy "BACKUP_" + name beside a file that holds no showcases, replacing
// an older copy; a failed copy is of no concern to the read.
void CopyToBackup(const QString& fileName) {
    const QFileInfo info(fileName);
    const QString backup = info.absolutePath() + QStringLiteral("/BACKUP_") + info.fileName();
    // Written beside the old copy and renamed over it, which needs no right
    // to write into a read-only copy.
    kvx::TextFile::CopyFile(fileName, backup);
}

} // namespace

bool TVLXML_Data::ReadData(ReadResult& result) {
    MissingWidthIndex = false;
    FailureReason.clear();
    bool oldFile = false;
    ReadResult read;
    read.Tracks = std::make_unique<TrackList>();
    const auto damaged = [this](const QString& what) {
        FailureReason = QStringLiteral("Die Datei \"%1\" ist beschädigt: %2").arg(FileName, what);
        return false;
    };
    try {
        const kvx::XmlDocument& document = TransferDocument();
        if (document.IsNull() && !QFileInfo::exists(FileName)) {
            FailureReason = QStringLiteral("Die Datei \"%1\" wurde nicht gefunden.").arg(FileName);
            return false;
        }
        const kvx::XmlNode root = document.Root();
        const kvx::XmlNode structure = root.ChildElement(QStringLiteral("STRUCTUREDATEN_0"));
        if (structure.IsNull()) {
            FailureReason = QStringLiteral("Die Datei \"%1\" ist keine Transferdatei: ihr fehlt das Element "
                                           "STRUCTUREDATEN_0.")
                                .arg(FileName);
            return false;
        }

        const kvx::XmlNode version = structure.ChildElement(QStringLiteral("Version"));
        if (!version.IsNull()) {
            const QString text = version.Text();
            if (text.isEmpty())
                return damaged(QStringLiteral("das Element Version ist leer."));
            if (TVLMain::CompareVersions(kOldFileVersion, text) < 0)
                oldFile = true;
            if (TVLMain::CompareWithProgramVersion(text) < 0) {
                kvx::ui().Error(
                    QStringLiteral("Die Datei benötigt eine aktuellere Version des KVX um bearbeitet "
                                   "werden zu können !"));
                FailureReason = QStringLiteral("Die Datei \"%1\" ist mit der Programmversion %2 geschrieben; "
                                               "dieses Programm hat die Version %3.")
                                    .arg(FileName, text, kvx::Environment::ProgramVersion());
                return false;
            }
        }

        const kvx::XmlNode library = structure.ChildElement(QStringLiteral("GrafikBiblio"));
        if (!library.IsNull()) {
            const QString text = library.Text();
            if (text.isEmpty())
                return damaged(QStringLiteral("das Element GrafikBiblio ist leer."));
            const QString inUse = LibraryFolders::LibraryVersion();
            if (text != inUse) {
                kvx::ui().Information(QStringLiteral("Aktuellste KVX-Bibliothek: [ ") + inUse +
                                      QStringLiteral(" ]"));
                kvx::ui().Information(QStringLiteral("Verwendete KVX-Bibliothek: [ ") + text +
                                      QStringLiteral(" ]"));
            }
        }

        // Every track becomes a page: a file with more than a station can
        // have is refused before anything of it is made.
        int trackCount = 0;
        for (const kvx::XmlNode part : root.ChildElements()) {
            for (const kvx::XmlNode element : part.ChildElements())
                trackCount += element.NameIs(u"TRACK") ? 1 : 0;
        }
        if (trackCount > MaxTracks()) {
            FailureReason =
                QStringLiteral("Die Datei \"%1\" enthält %2 Gleise; so viele hat kein Bahnhof. Eine "
                               "Transferdatei kann höchstens %3 Gleise enthalten.")
                    .arg(FileName)
                    .arg(trackCount)
                    .arg(MaxTracks());
            return false;
        }

        for (const kvx::XmlNode part : root.ChildElements()) {
            for (const kvx::XmlNode element : part.ChildElements()) {
                if (element.NameIs(u"TRACK")) {
                    TrainList trains;
                    for (const kvx::XmlNode trainNode : element.ChildElements()) {
                        if (!trainNode.NameIs(u"TRAIN"))
                            continue;
                        WaggonList items;
                        for (const kvx::XmlNode itemNode : trainNode.ChildElements()) {
                            if (itemNode.NameIs(u"WAGGON"))
                                items.push_back(ReadWaggon(itemNode, MissingWidthIndex));
                        }
                        trains.push_back(ReadTrain(trainNode, std::move(items), oldFile, MissingWidthIndex));
                    }
                    read.Tracks->push_back(ReadTrack(element, std::move(trains)));
                } else if (element.NameIs(u"Showcase")) {
                    // The first order header counts.
                    if (read.OrderHeader)
                        continue;
                    read.OrderHeader = ReadShowcaseHeader(element);
                    int rowNumber = 0;
                    for (const kvx::XmlNode rowNode : element.ChildElements()) {
                        if (!rowNode.NameIs(u"ShowcaseRows"))
                            continue;
                        ++rowNumber;
                        // One damaged row costs that row, not the station.
                        try {
                            ReadShowcaseRow(rowNode, *read.OrderHeader);
                        } catch (const kvx::ConvertError& e) {
                            read.SkippedShowcaseRows
                                << QStringLiteral("Zeile %1 (Gleis \"%2\"): %3")
                                       .arg(rowNumber)
                                       .arg(Children(rowNode).Text(QStringLiteral("Gleis")), e.Message());
                        }
                    }
                } else if (element.NameIs(u"ShowcaseNew")) {
                    read.HasShowcaseNew = true;
                    for (const kvx::XmlNode node : element.ChildElements()) {
                        if (!node.NameIs(u"ShowcaseNewRows"))
                            continue;
                        // A damaged showcase costs that showcase, as a
                        // damaged order-sheet row costs its row.
                        try {
                            if (auto vitrine = ReadVitrine(node))
                                read.Vitrines.push_back(std::move(vitrine));
                        } catch (const kvx::ConvertError& e) {
                            read.SkippedShowcaseRows
                                << QStringLiteral("Vitrine \"%1\": %2")
                                       .arg(Children(node).Text(QStringLiteral("VitrineName")), e.Message());
                        }
                    }
                }
            }
        }

        if (!read.HasShowcaseNew)
            CopyToBackup(FileName);
    } catch (const std::exception& e) {
        return damaged(kvx::UserMessage(e));
    }
    result = std::move(read);
    return true;
}
