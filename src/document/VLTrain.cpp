#include "document/VLTrain.h"

#include "document/RawImportMemo.h"

#include "platform/ShortTextHash.h"
#include "settings/VLConfigurationData.h"
#include "settings/VLErrorManagement.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <exception>
#include <stdexcept>

TVLTrain::TVLTrain(const Values& v, WaggonList items) : Waggons(std::move(items)) {
#define KVX_TRAIN_FIELD(kind, name, init, element, absent, copy, copyTo, values, raw, exported)              \
    KVX_FIELD_IF_##values(kvx::field::kind::FromFile(name, v.name);)
#include "document/TrainFields.def"
#undef KVX_TRAIN_FIELD
    if (TrainBeginIndex == -1)
        TrainBeginIndex = 7;
}

TVLTrain::TVLTrain(const TVLTrain& o) {
#define KVX_TRAIN_FIELD(kind, name, init, element, absent, copy, copyTo, values, raw, exported)              \
    KVX_FIELD_IF_##copy(name = o.name;)
#include "document/TrainFields.def"
#undef KVX_TRAIN_FIELD
}

std::unique_ptr<TVLTrain> TVLTrain::CopyTo() const {
    try {
        auto copy = std::make_unique<TVLTrain>();
#define KVX_TRAIN_FIELD(kind, name, init, element, absent, copy_, copyTo, values, raw, exported)             \
    KVX_FIELD_IF_##copyTo(copy->name = name;)
#include "document/TrainFields.def"
#undef KVX_TRAIN_FIELD
        for (const auto& item : Waggons) {
            auto clone = item->Clone();
            if (!clone)
                return nullptr;
            copy->Waggons.push_back(std::move(clone));
        }
        return copy;
    } catch (const std::exception& e) {
        VL_LOG_EXCEPTION(this, "Code\\ClassTrain", "TVLTrain::CopyTo", &e);
        return nullptr;
    }
}

void TVLTrain::CleanAnnotation() {
    QStringList lines = Anno.split(QLatin1Char('\n'));
    for (QString& line : lines) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
    }
    for (int i = lines.size() - 1; i >= 0; --i) {
        if (lines[i].trimmed().isEmpty())
            lines.removeAt(i);
    }
    if (!Name.trimmed().isEmpty()) {
        while (lines.size() > 4)
            lines.removeLast();
    }
    QString result;
    for (const QString& line : lines) {
        result += line.trimmed();
        result += QLatin1Char('\n');
    }
    Anno = result;
}

TVLWaggon* TVLTrain::ItemAtColumn(int column) const {
    for (const auto& item : Waggons) {
        if (item->GridCol == column)
            return item.get();
        if (item->GridCol > column)
            return nullptr;
    }
    return nullptr;
}

int TVLTrain::CountSemicolons(QStringView text) {
    int count = 0;
    for (int i = 0; i + 1 < text.size(); ++i) {
        if (text[i] == QLatin1Char(';'))
            ++count;
    }
    return count;
}

TVLTrain::TVLTrain(RawValues&& v) {
#define KVX_TRAIN_FIELD(kind, name, init, element, absent, copy, copyTo, values, raw, exported)              \
    KVX_FIELD_IF_##raw(name = std::move(v.name);)
#include "document/TrainFields.def"
#undef KVX_TRAIN_FIELD
}

namespace {

const TVLWaggon::Values& ReadItemToken(RawImportMemo& memo, QStringView token) {
    std::array<ItemOfToken, 256>& known = memo.Items;
    const size_t hash = kvx::ShortTextHash(token);
    ItemOfToken* slots = &known[(hash % known.size()) & ~size_t(1)];
    for (int way = 0; way < 2; ++way) {
        if (slots[way].hash == hash && slots[way].Holds(token))
            return slots[way].read;
    }
    slots[1] = std::move(slots[0]);
    ItemOfToken& slot = slots[0];

    TVLWaggon::RawValues raw;
    if (token.size() == 1) {
        // A head or an arrow.
        raw.ClassAndNumber = token;
    } else {
        raw.IsWaggon = true;
        const int semicolons = TVLTrain::CountSemicolons(token);
        if (semicolons == 0) {
            raw.ClassAndNumber = token;
        } else if (semicolons == 1) {
            const qsizetype at = RawFind(token, u';');
            raw.Symbols = token.left(at);
            raw.ClassAndNumber = token.mid(at + 1);
        } else {
            const qsizetype first = RawFind(token, u';');
            const qsizetype second = RawFind(token, u';', first + 1);
            const QStringView destination = token.left(first);
            const qsizetype bar = RawFind(destination, u'|');
            raw.DiffDest = bar >= 0 ? destination.left(bar) : destination;
            raw.Symbols = token.mid(first + 1, second - first - 1);
            raw.ClassAndNumber = token.mid(second + 1);
        }
    }
    TVLWaggon read;
    if (!read.SetRawValues(raw))
        throw std::runtime_error("item token");
    // The left arrow is kept in the escaped form in which the program stores
    // it everywhere (cell texts, transfer file).
    if (!raw.IsWaggon && token == u"<")
        read.Type = QStringLiteral("&lt;");
    slot.hash = hash;
    slot.size = token.size();
    if (token.size() <= ItemOfToken::kMostChars) {
        std::copy(token.utf16(), token.utf16() + token.size(), slot.chars);
        slot.longToken.clear();
    } else {
        slot.longToken = token.toString();
    }
    slot.read = TVLWaggon::Values();
    slot.read.IsWaggon = read.IsWaggon;
    slot.read.Symbols = read.Symbols;
    // Shared with the same texts of other tokens, as the import's other
    // texts (the item texts share themselves).
    slot.read.SymbolsRegio = memo.Texts.Text(read.SymbolsRegio());
    slot.read.Type = read.Type;
    slot.read.No = read.No;
    slot.read.DiffDest = read.DiffDest();
    return slot.read;
}

// Whether a text starts with an ICE 3 head code: the car after it takes one
// column.
bool AfterIce3Head(QStringView text) {
    return text.startsWith(u't') || text.startsWith(u'v');
}

// The items' values as the tokens give them, each token read (or found) on
// its own.
void ReadFormation(RawImportMemo& memo, const RawTrainTokens& tokens, std::vector<TVLWaggon::Values>& items) {
    items.clear();
    for (qsizetype i = RawTrainTokens::kFirstItem; i < tokens.size() - 1; ++i) {
        items.push_back(ReadItemToken(memo, tokens[i]));
        if (items.back().IsWaggon) {
            // A car behind an ICE 3 head takes one column.
            items.back().Length = AfterIce3Head(tokens[i - 1]) ? 1 : 2;
        }
    }
}

// The values of the formation's items, read or taken from a formation read
// before.
const std::vector<TVLWaggon::Values>& FormationValues(RawImportMemo& memo, const RawTrainTokens& tokens) {
    // The items are the tokens from 5 up to the last but one; they stand
    // back to back, so the formation is found by their text and lengths
    // where they stand, without a key of its own, or by the lines they were
    // read from where the tokenizer knows those. Formations too long for a
    // key are read item by item every time.
    constexpr qsizetype kFirst = RawTrainTokens::kFirstItem;
    constexpr std::size_t kMostKey = 4096;
    const qsizetype end = tokens.size() - 1;
    const qsizetype count = std::max<qsizetype>(end - kFirst, 0);
    const QStringView text = tokens.Run(kFirst, end);
    const std::size_t keySize = std::size_t(1 + count + text.size());
    if (keySize > kMostKey) {
        ReadFormation(memo, tokens, memo.Unkept);
        return memo.Unkept;
    }
    const char16_t head = tokens.size() > kFirst && AfterIce3Head(tokens[kFirst - 1]) ? u't' : u' ';
    const std::vector<std::uint64_t>& lines = tokens.FormationLines();
    const auto holds = [&](const FormationOfTokens& slot) {
        if (slot.key.empty() || slot.key[0] != head || slot.lines.size() != lines.size())
            return false;
        // A few numbers, compared in place.
        if (!lines.empty()) {
            for (std::size_t i = 0; i < lines.size(); ++i) {
                if (slot.lines[i] != lines[i])
                    return false;
            }
            return true;
        }
        // The characters first: formations that differ mostly differ in
        // their length or soon after their beginning.
        if (slot.key.size() != keySize ||
            !std::equal(text.utf16(), text.utf16() + text.size(), slot.key.data() + 1 + count))
            return false;
        for (qsizetype i = 0; i < count; ++i) {
            if (slot.key[size_t(1 + i)] != char16_t(tokens.Size(kFirst + i)))
                return false;
        }
        return true;
    };
    // A station runs the same formation train after train: the previous
    // train's is looked at before any hash.
    if (memo.LastFormation != nullptr && holds(*memo.LastFormation))
        return memo.LastFormation->items;
    std::size_t hash = 0;
    if (lines.empty()) {
        hash = kvx::LongTextHash(text);
    } else {
        for (const std::uint64_t line : lines)
            hash = (hash ^ line) * 0x9E3779B97F4A7C15ull;
        hash ^= hash >> 29;
    }
    hash ^= (size_t(count) << 1) ^ (head == u't' ? 1 : 0);
    std::array<FormationOfTokens, 128>& known = memo.Formations;
    FormationOfTokens* slots = &known[(hash % known.size()) & ~size_t(1)];
    for (int way = 0; way < 2; ++way) {
        if (slots[way].hash == hash && holds(slots[way])) {
            memo.LastFormation = &slots[way];
            return slots[way].items;
        }
    }
    std::swap(slots[0], slots[1]);
    FormationOfTokens& slot = slots[0];
    // Found by nothing until it is read whole.
    slot.hash = 0;
    slot.key.clear();
    slot.lines.clear();
    ReadFormation(memo, tokens, slot.items);
    if (lines.empty()) {
        slot.key.resize(keySize);
        char16_t* w = slot.key.data();
        *w++ = head;
        for (qsizetype i = 0; i < count; ++i)
            *w++ = char16_t(tokens[kFirst + i].size());
        std::copy(text.utf16(), text.utf16() + text.size(), w);
    } else {
        slot.key.assign(1, head);
        slot.lines = lines;
    }
    slot.hash = hash;
    memo.LastFormation = &slot;
    return slot.items;
}

} // namespace

bool TVLTrain::ParseFormation(const RawTrainTokens& tokens, RawImportMemo& memo) {
    try {
        AppendItems(FormationValues(memo, tokens));
        return true;
    } catch (const std::exception& e) {
        VL_LOG_EXCEPTION(this, "Code\\ClassTrain", "TVLTrain::ParseFormation", &e);
        return false;
    }
}

void TVLTrain::AppendItems(const std::vector<TVLWaggon::Values>& items) {
    if (items.empty())
        return;
    // The length first: a category text is compared with "TGV" once a train.
    const bool tgv = Type.size() == 3 && Type == QLatin1String("TGV");
    // The train's widths, looked up once for all its items.
    TVLWaggon::AppendNew(items.data(), items.size(), ItemWidth(SizeWagonLongWidth),
                         ItemWidth(SizeWagonShortWidth), tgv ? 1 : 0, Waggons);
    CurrentWaggon = Waggons.back().get();
}

TVLTrain::CategorySizes TVLTrain::SizesOfCategory(const QString& type) {
    CategorySizes sizes;
    const VLConfigurationData* settings = VLConfigurationData::Instance();
    if (!settings)
        return sizes;
    if (const TTrainType* category = settings->findTrainType(type)) {
        sizes.TrainTypeIndex = category->Index;
        sizes.SizeWagonLongWidth = category->SizeWagonLongWidth;
        sizes.SizeWagonShortWidth = category->SizeWagonShortWidth;
        sizes.TrainSplitterShort = category->TrainSplitterShort;
        sizes.TrainSplitterLong = category->TrainSplitterLong;
    } else {
        sizes.SizeWagonLongWidth = settings->SIZE_Wagon_Long_WIDTH;
        sizes.SizeWagonShortWidth = settings->SIZE_Wagon_Short_WIDTH;
        sizes.TrainSplitterShort = settings->TRAINSPLITTER_SHORT;
        sizes.TrainSplitterLong = settings->TRAINSPLITTER_LONG;
    }
    return sizes;
}
