#pragma once

#include <QString>

#include <memory>
#include <vector>

#include "document/RawTrainTokens.h"
#include "document/RecordFields.h"
#include "document/VLTrain.h"

struct TextFitFonts;
namespace kvx {
class StringGrid;
}

using TrainList = std::vector<std::unique_ptr<TVLTrain>>;

// One platform track: its header lines, name (the page caption), section
// letters and the trains of its poster in row order.
class TVLTrack {
public:
    // The values a transfer file gives for a track.
    struct Values {
#define KVX_TRACK_FIELD(kind, name, init, element, values, header, exported)                                 \
    KVX_FIELD_IF_##values(kvx::field::kind::File name = init;)
#include "document/TrackFields.def"
#undef KVX_TRACK_FIELD
    };

    // The section-letter line of a new track: letter p at column p + 6.
    static const QString DefaultReference;

    TVLTrack() = default;
    // Takes over the trains; no banner.
    TVLTrack(const Values& values, TrainList trains);
    ~TVLTrack() = default;
    TVLTrack(const TVLTrack&) = delete;
    TVLTrack& operator=(const TVLTrack&) = delete;

    // Sets the header lines and the name, drops the banner and sets the
    // default section letters; Annotation stays.
    bool SetHeader(const QString& row1, const QString& row2, const QString& no);
    void SetRow1(const QString& text) {
        Row1 = text;
    }
    void SetBannerText(const QString& text) {
        BannerText = text;
    }

    // The token list of the raw train block that starts at the line: the
    // key, time, category and number, name and remarks, destination and via
    // stations, one token per formation item, and last the index of the
    // line that holds "Zugende". Empty when the lines end before "Zugende".
    static QStringList TokenizeTrainBlock(int firstLine, const QStringList& lines);
    // Whether the line opens a train block: it holds the record key closed
    // by double quote, semicolon, apostrophe, or begins with a quoted key
    // that the end of the file cut short.
    static bool StartsTrainBlock(const QString& line);
    // The same into a token list that the caller reuses from block to block;
    // false (and no tokens) when the lines end before "Zugende", or when the
    // key line of another train comes first: then *nextBlock (if given) is
    // the index of that line, else -1.
    // Lines the import's memo (if given) knows are taken from it whole.
    static bool TokenizeTrainBlock(int firstLine, const QStringList& lines, RawTrainTokens& tokens,
                                   qsizetype* nextBlock = nullptr, RawImportMemo* memo = nullptr);
    // Makes one train of a block's tokens, appends it and returns the index
    // of the block's last line; 0 when the tokens make no train.
    int ParseTrainBlock(const QStringList& tokens);
    // The same for the tokens of the reused list; what the import has read
    // before (texts, via lists, formations, the sizes of the categories) is
    // taken from its memo when one is given.
    int ParseTokens(const RawTrainTokens& tokens, RawImportMemo* memo = nullptr);
    // The parts of a ";"-separated text as lines. The last character of the
    // text is never looked at.
    static QStringList SplitFields(const QString& text);

    // Measures the widest remark line and the widest destination or via
    // line of the trains in the fonts given (those of the poster's report,
    // by default the fonts of its layout) into TextWidthMaxAnno and
    // TextWidthMaxDest.
    void MeasureTextWidths();
    void MeasureTextWidths(const TextFitFonts& fonts);

    // The widest remark and destination lines of the trains in the poster's
    // fonts (pixels).
    int TextWidthMaxAnno = 0;
    int TextWidthMaxDest = 0;
    // Positions of the text-fit gauges.
    int LengthMarkAnno = 0;
    int LengthMarkDest = 0;
    // The grid must be rebuilt.
    bool Modified = false;
    // The grid of the track's page; not owned.
    kvx::StringGrid* Grid = nullptr;
    // The saved fields, declared in TrackFields.def.
#define KVX_TRACK_FIELD(kind, name, init, element, values, header, exported)                                 \
    kvx::field::kind::Member name = init;
#include "document/TrackFields.def"
#undef KVX_TRACK_FIELD
    // Banner picture text; not stored in the transfer file.
    QString BannerText;
    TrainList Trains;
    // The train being filled by the raw import.
    TVLTrain* CurrentTrain = nullptr;
};

using TrackList = std::vector<std::unique_ptr<TVLTrack>>;
