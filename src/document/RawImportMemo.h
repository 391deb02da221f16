#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

#include <algorithm>
#include <array>
#include <cstdint>
#include <utility>
#include <vector>

#include "document/RawTextPool.h"
#include "document/RawTrainTokens.h"
#include "document/VLTrain.h"
#include "document/VLWaggon.h"

// What one raw import remembers while it reads: the texts, lines, tokens,
// formations and categories it has met, so that what a station repeats from
// train to train is read once. Made where the import starts and freed when
// it ends: nothing of one file (no item text, no string of it) stays alive
// after its import, and the next import starts clean. Each memo keeps two
// slots a key: a key found in neither takes the first, whose key moves to
// the second, so that two keys that meet in one place do not push each
// other out train by train. Large (a few hundred kilobytes): made on the
// heap.

// What an item token gives an item. The same tokens recur from train to
// train ("Ak;2.Kl10"), so each one is read once and its texts shared.
struct ItemOfToken {
    size_t hash = 0;
    // The token itself beside its hash when it is short, as nearly all are:
    // finding it then reads no memory elsewhere. A longer one (a car with a
    // long destination of its own) is kept as a string.
    static constexpr qsizetype kMostChars = 24;
    qsizetype size = -1;
    char16_t chars[kMostChars];
    QString longToken;

    bool Holds(QStringView token) const {
        if (size != token.size())
            return false;
        const char16_t* kept =
            size <= kMostChars ? chars : reinterpret_cast<const char16_t*>(longToken.constData());
        return std::equal(token.utf16(), token.utf16() + token.size(), kept);
    }
    // The fields the token sets; the rest as a new item has them.
    TVLWaggon::Values read;
};

// What a train's formation tokens give its items. A station runs the same
// formations train after train (the trains of a line are made up alike), so
// a formation read once is taken whole the next time: one look-up for the
// train instead of one for each of its items.
struct FormationOfTokens {
    size_t hash = 0;
    // Whether the field in front of the first item names an ICE 3 head (see
    // ReadFormation), then each token's length and the tokens' characters,
    // or, where the formation was found by its lines, those lines' numbers
    // (RawTrainTokens::FormationLines) instead.
    std::vector<char16_t> key;
    std::vector<std::uint64_t> lines;
    // The values of the items; the sizes come from the train.
    std::vector<TVLWaggon::Values> items;
};

// What a line gives the tokens when it begins with no text gathered and the
// tokens closing alike (TokenCloser::Settled): the characters it writes, the
// tokens it closes (from the line's beginning) and how it leaves the token
// it opens. That hangs on nothing but the line's text, and a station writes
// the same formation lines train after train, so a line read once is taken
// whole the next time.
struct LineOfTokens {
    size_t hash = 0;
    // Which keeping of a line this is: a number of the import's own, never
    // given twice.
    std::uint64_t serial = 0;
    std::vector<char16_t> line;
    std::vector<char16_t> written;
    // Each token closed.
    std::vector<RawTrainTokens::Span> closed;
    qsizetype open = 0;
    int quotes = 0;
    bool gatheredText = false;
    bool ended = false;
    // Whether the line ends with a field closed as a token of its own.
    bool lastClosed = false;
};

// What all the formation lines of a train give the tokens at once, when
// the first begins with nothing of the key line left open and each of them
// came through the line memo: the lines (their characters back to back and
// each one's length), the characters written, the tokens closed (from the
// first line's beginning) and the numbers the line memo gave the lines. A
// station writes the same formations train after train, so a train's
// formation lines read once are taken whole the next time, without a look
// at each line.
struct BlockOfLines {
    size_t hash = 0;
    std::vector<char16_t> lines;
    std::vector<qsizetype> lengths;
    std::vector<char16_t> written;
    std::vector<RawTrainTokens::Span> closed;
    std::vector<std::uint64_t> numbers;
};

// A train token and the fields read from it. Trains of one route repeat
// their name and remarks, and their destination and via stations, token for
// token: a token read once is taken whole the next time.
template <typename Fields> struct KnownToken {
    size_t hash = 0;
    QString token;
    Fields fields;
};

// The name and remark lines of a name token, handed to every train that
// has the token.
struct NameAndRemarks {
    PrepaidText name;
    PrepaidText anno;
};

// The destination and via lines of a destination token, handed on alike.
struct DestinationAndVia {
    PrepaidText dest;
    QStringList via;
};

// A train category met before: its text as the trains share it, and what it
// gives them (looked up in the settings once an import: they do not change
// while a file is read).
struct KnownCategory {
    PrepaidText type;
    TVLTrain::CategorySizes sizes;
};

struct RawImportMemo {
    RawTextPool Texts;
    // A station's trains repeat a handful of categories: few enough to be
    // told apart by their characters alone. The last one found is looked at
    // first, for the trains of one category that follow each other.
    std::vector<KnownCategory> Categories;
    std::size_t LastCategory = 0;
    std::array<KnownToken<NameAndRemarks>, 256> Names;
    std::array<KnownToken<DestinationAndVia>, 256> Destinations;
    // Each train's own texts.
    RawTextBlock Own;
    std::array<LineOfTokens, 256> Lines;
    // The number of the line kept last.
    std::uint64_t LinesKept = 0;
    std::array<BlockOfLines, 128> Blocks;
    std::array<ItemOfToken, 256> Items;
    std::array<FormationOfTokens, 128> Formations;
    // The slot of the formation found last; it may hold another by now.
    FormationOfTokens* LastFormation = nullptr;
    // The items of a formation too long to be kept.
    std::vector<TVLWaggon::Values> Unkept;
};
