/*
 * Feeds hand-written train blocks to TVLTrack and compares what comes out at two stages. A block
 * of text lines first becomes a flat token list (key, time, type and number, name, destination,
 * formation items, index of the end line), and ParseTrainBlock or ParseTokens then turns such a
 * list into a train owned by the track. Many tests repeat their input in forward, backward and
 * forward order through one RawImportMemo, because a token or line that is already known has to
 * give the same result as one read for the first time. Expected values record exact behaviour, odd
 * edge cases included, so a changed expectation means changed import results.
 */
#include <gtest/gtest.h>

#include <initializer_list>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "DocumentTestSupport.h"
#include "document/RawImportMemo.h"
#include "document/RawTrainTokens.h"
#include "document/VLTrack.h"

namespace {

// Empty parts are kept, so the position in the list is the line index the tokenizer reports:
// "a\n\nb" gives three lines with b at index 2. A block ending in '\n' gets one more, empty line.
QStringList Lines(const char* block) {
    return QString::fromUtf8(block).split(QLatin1Char('\n'));
}

// Decodes as UTF-8 like Lines does, so umlauts in expected and parsed texts compare equal. A ""
// entry also matches a null QString, since Qt's comparison does not tell them apart; TextsOf below
// is used where that difference matters.
QStringList Texts(std::initializer_list<const char*> texts) {
    QStringList list;
    for (const char* text : texts)
        list.append(QString::fromUtf8(text));
    return list;
}

// Holds the track of the last ParseOne call, because the returned train is owned by that track. A
// train pointer is valid until the next ParseOne call or until track_ is replaced, so a test that
// needs two trains at once must move track_ out first.
class RawTokenizerTest : public kvxtest::DocumentTest {
protected:
    // Parses one block (from line 0, so its end line is 0 too for a block of
    // one line) into a fresh track and returns its only train.
    TVLTrain* ParseOne(const char* block) {
        // The number of lines is needed again below: the parser returns the index of the block's
        // end line, which must be the last line given here, 1 for a block of two lines.
        const QStringList lines = Lines(block);
        const QStringList tokens = TVLTrack::TokenizeTrainBlock(0, lines);
        // Replacing the track destroys the previous one together with its trains. Any pointer from
        // an earlier call dangles from here on.
        track_ = std::make_unique<TVLTrack>();
        // Both conditions are needed. A failed parse returns 0, which is also the right end line
        // of a one-line block, so for those blocks just the number of trains shows the failure.
        if (track_->ParseTrainBlock(tokens) != lines.size() - 1 || track_->Trains.size() != 1)
            return nullptr;
        // Non-owning; callers check for nullptr with ASSERT_NE before they read any field.
        return track_->Trains.front().get();
    }
    // Keeps the parsed train alive after ParseOne returns, and gives tests access to track state
    // such as CurrentTrain.
    std::unique_ptr<TVLTrack> track_;
};

} // namespace

// Pins the token list itself, before any train is built. In the first case 'ICE$595' gives
// "ICE;595" because $ becomes ;, the fourth token gets a leading ;, the end word is cut from
// '2.Kl12Zugende', and "0" is appended as the index of the line where the block ended. The leading
// ; goes by position and not by content: with an extra field after the time, the empty fourth
// field becomes ";" and '|' stays "|".
TEST_F(RawTokenizerTest, BlocksBecomeTheirTokens) {
    // Pair rules may change letters as well as order. The codes s v t s v r q t r v are taken as
    // s, (v t), s, (v r), (q t), (r v) and give s, t v, s, r t, v q, r t. Unquoted codes are first
    // moved behind the next car and only then go through these rules, so t;q before a car follows
    // it as q t and ends as v q. A separator inside a time or car field vanishes: 'a;b$2.Kl3'
    // gives "ab;2.Kl3".
    const struct {
        const char* what;
        const char* block;
        // The whole list in order, with the end line's index as its last entry. An empty entry
        // before it is a real formation item, not padding.
        QStringList tokens;
    } cases[] = {
        {"one line: key, $ sub-fields, the name token keeps its separator",
         "\"4711\";'07.05';'ICE$595';'Rheingold|täglich';'Lumetra "
         "Hbf|LUM$Ostvik|OST';'e$1.Kl11';'2.Kl12Zugende'",
         Texts({"4711", "07.05", "ICE;595", ";Rheingold|täglich", "Lumetra Hbf|LUM;Ostvik|OST", "e;1.Kl11",
                "2.Kl12", "0"})},
        {"a key field without digits gives 0", "\"\";'07.05';'IC$1';'|';'Ostvik|OST';'2.Kl1Zugende'",
         Texts({"0", "07.05", "IC;1", ";|", "Ostvik|OST", "2.Kl1", "0"})},
        {"double quote and apostrophe count alike, also within one field",
         "\"12\";'08.00\";\"IC$2023\";'|';\"Brenna|BRN';'2.Kl5Zugende\"",
         Texts({"12", "08.00", "IC;2023", ";|", "Brenna|BRN", "2.Kl5", "0"})},
        {"fields broken over lines: $ at the break, the line index last",
         "\"5\";'08.15';'RE$4711';'|Mo - Fr\nnicht 24.12.';'Ostvik|OST'\n;'h$2.Kl7Zugende'",
         Texts({"5", "08.15", "RE;4711", ";|Mo - Fr;nicht 24.12.", "Ostvik|OST;", "h;2.Kl7", "2"})},
        {"a bare head code leaves the car token after it and follows that car",
         "\"1\";'09.00';'IC$1';'|';'Ostvik|OST';'1.Kl1';q;'2.Kl2';'2.Kl3Zugende'",
         Texts({"1", "09.00", "IC;1", ";|", "Ostvik|OST", "1.Kl1", "2.Kl2", "q", "2.Kl3", "0"})},
        {"two bare codes in one token follow as q, t, which the pair rule then turns into v, q",
         "\"1\";'09.00';'IC$1';'|';'Ostvik|OST';t;q;'2.Kl2Zugende'",
         Texts({"1", "09.00", "IC;1", ";|", "Ostvik|OST", "2.Kl2", "v", "q", "0"})},
        {"bare codes s and r keep the order s, r", "\"1\";'09.00';'IC$1';'|';'Ostvik|OST';r;s;'2.Kl2Zugende'",
         Texts({"1", "09.00", "IC;1", ";|", "Ostvik|OST", "2.Kl2", "s", "r", "0"})},
        {"head pair t v becomes v t", "\"1\";'09.00';'ICE$1';'|';'Ostvik|OST';'t';'v';'2.Kl2Zugende'",
         Texts({"1", "09.00", "ICE;1", ";|", "Ostvik|OST", "v", "t", "2.Kl2", "0"})},
        {"q v r becomes v q r: a turned pair is skipped",
         "\"1\";'09.00';'ICE$1';'|';'Ostvik|OST';'q';'v';'r';'2.Kl2Zugende'",
         Texts({"1", "09.00", "ICE;1", ";|", "Ostvik|OST", "v", "q", "r", "2.Kl2", "0"})},
        {"the other pair rules",
         "\"1\";'09.00';'ICE$1';'|';'Ostvik|OST';'s';'v';'t';'s';'v';'r';'q';'t';'r';'v';'1.Kl1Zugende'",
         Texts({"1", "09.00", "ICE;1", ";|", "Ostvik|OST", "s", "t", "v", "s", "r", "t", "v", "q", "r", "t",
                "1.Kl1", "0"})},
        {"a field holding only Zugende leaves an empty item token",
         "\"1\";'09.00';'IC$1';'|';'Ostvik|OST';'2.Kl2';'Zugende'",
         Texts({"1", "09.00", "IC;1", ";|", "Ostvik|OST", "2.Kl2", "", "0"})},
        {"quotes inside a text that neither open nor close a field are text",
         "\"3\";'10.00';'IC$3';'|Zug \"Rheingold\" ab 'Ostvik''\n;'Ostvik|OST';'2.Kl2Zugende'",
         Texts({"3", "10.00", "IC;3", ";|Zug \"Rheingold\" ab 'Ostvik';", "Ostvik|OST", "2.Kl2", "1"})},
        {"a closing quote may have blanks before the separator; they go to the next field",
         "\"3\";'10.00' ;'IC$3';'|';'Ostvik|OST'  \n;'2.Kl2Zugende'",
         Texts({"3", "10.00", " IC;3", ";|", "Ostvik|OST", "  2.Kl2", "1"})},
        {"an apostrophe inside a word is text",
         "\"3\";'10.00';'IC$3';'|über Ostvik's Brücke';'Ostvik|OST';'2.Kl2Zugende'",
         Texts({"3", "10.00", "IC;3", ";|über Ostvik's Brücke", "Ostvik|OST", "2.Kl2", "0"})},
        // Fields longer than a few characters, letters of the end word in
        // fields of their own, a separator inside a field.
        {"sub-fields on both sides of a long field's eighth character, a Z that begins no end word",
         "\"1\";'09.00';'IC$1';'|';'Zürich|ZUE$Brenna|BRN';'Brenna|BRN$ABCDEFG$2.Kl123456';'Zh$h.Kl1';"
         "'2.Kl2Zugende'",
         Texts({"1", "09.00", "IC;1", ";|", "Zürich|ZUE;Brenna|BRN", "Brenna|BRN;ABCDEFG;2.Kl123456",
                "Zh;h.Kl1", "2.Kl2", "0"})},
        {"a bare code after a long field, a separator inside a field, the end word cut by a line break",
         "\"1\";'09.00';'IC$1';'|';'Ostvik|OST';'ABCDEFGHIJ$2.Kl1';q;'2.Kl2';'a;b$2.Kl3';'2.Kl4';'Zug'\n"
         ";'ende';'2.Kl5Zugende'",
         Texts({"1", "09.00", "IC;1", ";|", "Ostvik|OST", "ABCDEFGHIJ;2.Kl1", "2.Kl2", "q", "ab;2.Kl3",
                "2.Kl4", "Zug;", "ende", "2.Kl5", "1"})},
        {"the end word's letters in two fields end nothing",
         "\"1\";'09.00';'IC$1';'|';'Ostvik|OST';'2.Kl1';'Zu';'gende';'2.Kl2';'Zugende'",
         Texts({"1", "09.00", "IC;1", ";|", "Ostvik|OST", "2.Kl1", "Zu", "gende", "2.Kl2", "", "0"})},
        {"half the end word ends nothing",
         "\"1\";'09.00';'IC$1';'|';'Ostvik|OST';'2.Kl1Zug';'2.Kl2';'X';'2.Kl3Zugende'",
         Texts({"1", "09.00", "IC;1", ";|", "Ostvik|OST", "2.Kl1Zug", "2.Kl2", "X", "2.Kl3", "0"})},
        // The field right after the key, and the first field of a block
        // without a key line, read like any other.
        {"the field after the key: a sub-field mark, an apostrophe inside a word, then the name token empty",
         "\"2\";'07$05';'Ostvik's';'';'IC$2';'|';'Ostvik|OST';'2.Kl1Zugende'",
         Texts({"2", "07;05", "Ostvik's", ";", "IC;2", "|", "Ostvik|OST", "2.Kl1", "0"})},
        {"a block without a key line keeps its first field as gathered",
         "'a$b';'07.05';'IC$3';'|';'Ostvik|OST';'2.Kl1Zugende'",
         Texts({"a$b", "07.05", "IC;3", ";|", "Ostvik|OST", "2.Kl1", "0"})},
        {"a Z or a separator in the field after the key",
         "\"3\";'Zeit;1';'IC$3';'|';'Ostvik|OST';'2.Kl1Zugende'",
         Texts({"3", "Zeit1", "IC;3", ";|", "Ostvik|OST", "2.Kl1", "0"})},
        {"an empty field, a field of sixteen letters and two sub-field marks in double quotes",
         "\"1\";'09.00';'IC$1';'|';'Ostvik|OST';'2.Kl1';'';'2.Kl2';\"ABCDEFGHIJKLMNOP$$1.Kl9\";"
         "'2.Kl3Zugende'",
         Texts({"1", "09.00", "IC;1", ";|", "Ostvik|OST", "2.Kl1", "", "2.Kl2", "ABCDEFGHIJKLMNOP;;1.Kl9",
                "2.Kl3", "0"})},
    };
    // EXPECT and not ASSERT, so one wrong case does not hide the others; the label names the case
    // that failed.
    for (const auto& c : cases)
        EXPECT_EQ(TVLTrack::TokenizeTrainBlock(0, Lines(c.block)), c.tokens) << c.what;
}

TEST_F(RawTokenizerTest, ABlockStartsAtItsFirstLineAndAnUnfinishedOneGivesNoTokens) {
    const QStringList lines =
        Lines("header 1\nheader 2\n\"7\";'11.00';'IC$7';'|';'Ostvik|OST'\n;'2.Kl1Zugende'\n"
              "\"8\";'12.00';'IC$8';'|';'Brenna|BRN'");
    const QStringList tokens = TVLTrack::TokenizeTrainBlock(2, lines);
    // front() and back() must not be called on an empty list, so the test stops here if nothing
    // was read.
    ASSERT_FALSE(tokens.isEmpty());
    EXPECT_EQ(tokens.front(), QStringLiteral("7"));
    EXPECT_EQ(tokens.back(), QStringLiteral("3"));
    // Reaching the end of the list without the end word gives an empty list and not a partial one,
    // so callers can take empty as "no train here".
    EXPECT_TRUE(TVLTrack::TokenizeTrainBlock(4, lines).isEmpty());
    // Index 9 lies beyond the five lines; a start out of range gives the same empty result and is
    // not an error.
    EXPECT_TRUE(TVLTrack::TokenizeTrainBlock(9, lines).isEmpty());
}

// Follows one two-line block through both stages into the fields of the train. The type and number
// come from one token, "ICE;595", and the name and remarks from another, parted at the first |.
TEST_F(RawTokenizerTest, TrainFieldsFromTheTokens) {
    TVLTrain* train = ParseOne("\"4711\";'07.05';'ICE$595';'Rheingold|a;  b; c';"
                               "'Lumetra Hbf|LUM$Ostvik|OST$Brenna|BRN$Tessaro'\n;'2.Kl1Zugende'");
    ASSERT_NE(train, nullptr);
    EXPECT_EQ(train->RawKey, QStringLiteral("4711"));
    EXPECT_EQ(train->Time, QStringLiteral("07.05"));
    EXPECT_EQ(train->Type, QStringLiteral("ICE"));
    EXPECT_EQ(train->No, QStringLiteral("595"));
    // 0 belongs to ICE. The cases of the next test show 1 for IC, 2 for TGV and -1 for types
    // without an index, such as RE and EC.
    EXPECT_EQ(train->TrainTypeIndex, 0);
    EXPECT_EQ(train->Name, QStringLiteral("Rheingold"));
    // Each ; in the remarks starts a new line and the blanks after it go, so "a;  b; c" becomes
    // three lines of one letter.
    EXPECT_EQ(train->Anno, QStringLiteral("a\nb\nc"));
    EXPECT_EQ(train->AnnoRawData, train->Anno);
    // Just the part before | is kept: "Lumetra Hbf|LUM" loses its short code, and the entries
    // after the first become the via stations.
    EXPECT_EQ(train->Dest, QStringLiteral("Lumetra Hbf"));
    // The trailing line break closes the last via entry, so it keeps all of
    // its name.
    EXPECT_EQ(train->DestVia, Texts({"Ostvik", "Brenna", "Tessaro"}));
    // The parser leaves its two cursors on what it read last: the track's on the new train and the
    // train's on its last item. Both are plain pointers into objects owned elsewhere.
    EXPECT_EQ(track_->CurrentTrain, train);
    EXPECT_EQ(train->CurrentWaggon, train->Waggons.back().get());
    // An ICE has width index 0 and so the wider measures. The splitter is 0.4 longer than the car
    // here, just as the short splitter of a TGV (9.8) is 0.4 longer than its short car (9.4).
    EXPECT_DOUBLE_EQ(train->SizeWagonLongWidth, 26.4);
    EXPECT_DOUBLE_EQ(train->TrainSplitterLong, 26.8);
}

// Most cases turn on one rule: the last character of the destination token is not read. In
// "Brenna|BRN" that costs a letter of the code and the name survives, whereas a closing "Tessaro"
// without | becomes "Tessar" and a lone "Ostvik" becomes "Ostvi". A line break after the field
// adds a ; that takes the loss instead, which is also why a destination at the end of its line has
// no via entry while the same text in mid-line is listed as its own.
TEST_F(RawTokenizerTest, RemarksViaAndCategoryEdgeCases) {
    const struct {
        const char* what;
        const char* block;
        const char* name;
        const char* anno;
        const char* dest;
        // With several entries the first is the destination and is left out here; with a single
        // one the list depends on whether the field ended its line.
        QStringList via;
        const char* type;
        const char* no;
        // -1 stands for a type the parser has no index for; the train is still made and keeps its
        // type text.
        int typeIndex;
    } cases[] = {
        {"the last via entry without | loses its last character",
         "\"1\";'09.00';'RE$12';'|';'Ostvik|OST$Brenna|BRN$Tessaro';'2.Kl1Zugende'", "", "", "Ostvik",
         Texts({"Brenna", "Tessar"}), "RE", "12", -1},
        {"a remark text of only ; is empty; blanks after the name go",
         "\"1\";'09.00';'IC$12';'Lumetra-Express  |$';'Ostvik|OST';'2.Kl1Zugende'", "Lumetra-Express", "",
         "Ostvik", Texts({"Ostvik"}), "IC", "12", 1},
        {"a destination without via in the middle of a line is its own via line",
         "\"1\";'09.00';'IC$12';'|';'Ostvik|OST';'2.Kl1Zugende'", "", "", "Ostvik", Texts({"Ostvik"}), "IC",
         "12", 1},
        {"a destination without via at the end of its line has none",
         "\"1\";'09.00';'IC$12';'|';'Ostvik|OST'\n;'2.Kl1Zugende'",
         "",
         "",
         "Ostvik",
         {},
         "IC",
         "12",
         1},
        {"a destination without | is no destination", "\"1\";'09.00';'TGV$9';'|';'Ostvik';'2.Kl1Zugende'", "",
         "", "", Texts({"Ostvi"}), "TGV", "9", 2},
        {"the number loses the ; of a line break behind it",
         "\"1\";'09.00';'EC$34'\n;'|';'Ostvik|OST';'2.Kl1Zugende'", "", "", "Ostvik", Texts({"Ostvik"}), "EC",
         "34", -1},
    };
    for (const auto& c : cases) {
        // The pointer is good for this round of the loop only, since the next ParseOne destroys
        // the track behind it.
        TVLTrain* train = ParseOne(c.block);
        ASSERT_NE(train, nullptr) << c.what;
        // An expected "" accepts both an empty and a null text here, as QString's == treats them
        // alike.
        EXPECT_EQ(train->Name, QString::fromUtf8(c.name)) << c.what;
        EXPECT_EQ(train->Anno, QString::fromUtf8(c.anno)) << c.what;
        EXPECT_EQ(train->Dest, QString::fromUtf8(c.dest)) << c.what;
        EXPECT_EQ(train->DestVia, c.via) << c.what;
        EXPECT_EQ(train->Type, QString::fromUtf8(c.type)) << c.what;
        EXPECT_EQ(train->No, QString::fromUtf8(c.no)) << c.what;
        EXPECT_EQ(train->TrainTypeIndex, c.typeIndex) << c.what;
    }
}

// Trains of one route repeat their via text: read again, in any order, a
// via text gives its own lines, and each train's list stays its own when
// another's is edited.
TEST_F(RawTokenizerTest, ViaLinesReadAgainAreTheirOwnInEveryTrain) {
    // The texts are close to each other on purpose. The first two differ in their last character
    // alone, some are the beginning of others, and one has the same two stations in reverse order,
    // so a lookup that compares less than the whole text would return the wrong lines. The entry
    // of blanks between Brenna and Querbach is dropped and leaves no empty line.
    const struct {
        const char* destination;
        QStringList via;
    } cases[] = {
        {"Ostvik|OST$Brenna|BRN$Tessaro|TSR", Texts({"Brenna", "Tessaro"})},
        {"Ostvik|OST$Brenna|BRN$Tessaro|TSQ", Texts({"Brenna", "Tessaro"})},
        {"Ostvik|OST$Brenna|BRN$  $Querbach|QBH", Texts({"Brenna", "Querbach"})},
        {"Ostvik|OST$Brenna|BRN", Texts({"Brenna"})},
        {"Ostvik|OST", Texts({"Ostvik"})},
        {"Brenna|BRN$Ostvik|OST", Texts({"Ostvik"})},
        {"Vallmora Süd|VMS$Brücke|BRÜ$Tessaro|TSR", Texts({"Brücke", "Tessaro"})},
    };
    // Returns a std::string by value. The callers' c_str() stays valid because the temporary lives
    // until the ParseOne call is finished, by which time the text has been converted to QString.
    const auto block = [](const char* destination) {
        return "\"1\";'09.00';'IC$12';'|';'" + std::string(destination) + "';'2.Kl1Zugende'";
    };
    // The second round runs backwards: with seven cases, k = 0 reads case 6. Each text is thereby
    // read again after a different predecessor, so a result that leaks from the text read just
    // before would show.
    for (int round = 0; round < 3; ++round) {
        for (size_t k = 0; k < std::size(cases); ++k) {
            const auto& c = cases[round == 1 ? std::size(cases) - 1 - k : k];
            TVLTrain* train = ParseOne(block(c.destination).c_str());
            ASSERT_NE(train, nullptr) << c.destination;
            EXPECT_EQ(train->DestVia, c.via) << c.destination << " (round " << round << ")";
        }
    }
    ASSERT_NE(ParseOne(block(cases[0].destination).c_str()), nullptr);
    // Moving the track out keeps its train alive, as ParseOne would otherwise destroy it when it
    // makes the next track. Two trains with equal via text then exist side by side.
    std::unique_ptr<TVLTrack> first = std::move(track_);
    // Overwrites "Brenna" in the first train. If the parser handed out lines that are shared
    // without a copy on writing, the train read next would start with "Ostvik" instead.
    first->Trains.front()->DestVia[0] = QStringLiteral("Ostvik");
    TVLTrain* again = ParseOne(block(cases[0].destination).c_str());
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->DestVia, cases[0].via);
}

// Shows how an item token is taken apart. "ABC;2.Kl123" gives symbols ABC, type 2.Kl and number
// 123, and "Brenna|BRN;ek;1.Kl7" has a differing destination in front, of which the name alone is
// kept. "2Kl5" without the dot gives type 2K and number 5, with the l in neither.
TEST_F(RawTokenizerTest, FormationItemsFromTheTokens) {
    TVLTrain* train =
        ParseOne("\"1\";'09.00';'IC$1';'|';'Ostvik|OST';'s';'ABC$2.Kl123';'2Kl5';'Brenna|BRN$ek$1.Kl7';'t';"
                 "'2.Kl8';'Ü';'>';'<';'Zugende'");
    ASSERT_NE(train, nullptr);
    // One row per item in formation order. Items that are not cars have length 0. The last row
    // comes from the field that held just the end word: its empty token still makes a car, of
    // length 2. Of the two arrows < alone is stored escaped, as &lt;.
    const struct {
        bool isWaggon;
        const char* type;
        const char* no;
        const char* symbols;
        const char* diffDest;
        int length;
    } expected[] = {
        {false, "s", "", "", "", 0},    {true, "2.Kl", "123", "ABC", "", 2},
        {true, "2K", "5", "", "", 2},   {true, "1.Kl", "7", "ek", "Brenna", 2},
        {false, "t", "", "", "", 0},    {true, "2.Kl", "8", "", "", 1},
        {false, "Ü", "", "", "", 0},    {false, ">", "", "", "", 0},
        {false, "&lt;", "", "", "", 0}, {true, "", "", "", "", 2},
    };
    // ASSERT, since the loop indexes the train's items by the size of the expected table and would
    // read past the end of a shorter list.
    ASSERT_EQ(train->Waggons.size(), std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i) {
        const TVLWaggon& item = *train->Waggons[i];
        const auto& e = expected[i];
        EXPECT_EQ(item.IsWaggon, e.isWaggon) << i;
        EXPECT_EQ(item.Type, QString::fromUtf8(e.type)) << i;
        EXPECT_EQ(item.No, QString::fromUtf8(e.no)) << i;
        EXPECT_EQ(item.Symbols, QString::fromUtf8(e.symbols)) << i;
        // Empty when the token names no destination of its own.
        EXPECT_EQ(item.DiffDest(), QString::fromUtf8(e.diffDest)) << i;
        EXPECT_EQ(item.Length, e.length) << i;
        // Widths are set per item even for items that are not cars, so these checks run over the
        // whole list. For an IC they are the measures of index 0.
        EXPECT_EQ(item.DiffWidthIndex, 0) << i;
        EXPECT_EQ(item.GridCol, 0) << i;
        EXPECT_DOUBLE_EQ(item.SizeWagonLongWidth, 26.4) << i;
        EXPECT_DOUBLE_EQ(item.SizeWagonShortWidth, 13.2) << i;
    }
}

// The choice of width follows the train's type and not the item: the codes q and r at both ends
// take the same values as the two cars between them. This needs the type to be known by the time
// the items get their widths.
TEST_F(RawTokenizerTest, EveryItemOfATgvTakesTheSecondWidth) {
    TVLTrain* train = ParseOne("\"1\";'09.00';'TGV$9';'|';'Ostvik|OST';'q';'1.Kl1';'2.Kl2';'rZugende'");
    ASSERT_NE(train, nullptr);
    // Four items: the end word is cut from 'rZugende' and leaves the code r as an item of its own.
    ASSERT_EQ(train->Waggons.size(), 4u);
    for (const auto& item : train->Waggons) {
        EXPECT_EQ(item->DiffWidthIndex, 1) << item->Type.toStdString();
        EXPECT_DOUBLE_EQ(item->SizeWagonLongWidth, 18.7);
        EXPECT_DOUBLE_EQ(item->SizeWagonShortWidth, 9.4);
    }
    EXPECT_DOUBLE_EQ(train->TrainSplitterShort, 9.8);
}

// Five fields and the line index are the least a train needs. With fewer, or with a last token
// that is no number such as "x", ParseTrainBlock returns 0. That is also a valid end line, so
// callers cannot tell success by the return value alone.
TEST_F(RawTokenizerTest, TooFewTokensMakeNoTrain) {
    TVLTrack track;
    EXPECT_EQ(track.ParseTrainBlock(Texts({"1", "09.00", "IC;1", "3"})), 0);
    EXPECT_EQ(track.ParseTrainBlock({}), 0);
    EXPECT_EQ(track.ParseTrainBlock(Texts({"1", "09.00", "IC;1", ";|", "Ostvik|OST", "x"})), 0);
    // One check after three rejected lists: a failed parse must not leave a half-built train in
    // the track.
    EXPECT_TRUE(track.Trains.empty());
    // Six tokens are a train without items.
    EXPECT_EQ(track.ParseTrainBlock(Texts({"1", "09.00", "IC;1", ";|", "Ostvik|OST", "4"})), 4);
    ASSERT_EQ(track.Trains.size(), 1u);
    EXPECT_TRUE(track.Trains.front()->Waggons.empty());
}

// The texts of a train as the import gives them, empty and null told apart.
std::string TextsOf(const TVLTrain& train) {
    // One string for all texts lets a single comparison cover a whole train, and a failure prints
    // both trains in full.
    std::string out;
    const auto add = [&out](const char* name, const QString& text) {
        // isNull() is asked first because a null and an empty QString compare equal: null is
        // written as name=null and empty as name=''.
        out += std::string(name) + (text.isNull() ? "=null" : "='" + text.toStdString() + "'") + " ";
    };
    // The order of these calls is part of the contract with the test below, whose expected strings
    // are searched as one continuous piece starting at the key.
    add("key", train.RawKey);
    add("time", train.Time);
    add("no", train.No);
    add("type", train.Type);
    add("name", train.Name);
    add("anno", train.Anno);
    add("annoRaw", train.AnnoRawData);
    add("dest", train.Dest);
    // One entry per station and nothing for an empty list, so a missing via and an empty via text
    // look different.
    for (const QString& via : train.DestVia)
        add("via", via);
    return out + "index=" + std::to_string(train.TrainTypeIndex);
}

// Trains repeat their name and remarks, destination and via stations token
// for token, and an import reads such a token once: read again through the
// import's memo, in any order and after any other token, a token gives what
// it gives a train read alone. Key, time and number are each train's own:
// empty (a key without digits), null (no time, no number) or long.
TEST_F(RawTokenizerTest, TrainTokensReadAgainGiveWhatTheyGiveATrainReadAlone) {
    // 72 characters: seventy sevens, a ; and an 8. The ; is removed when the number is taken over,
    // as "RE;4;5" gives 45, so the stored text has 71 characters.
    const QString longNumber = QString(70, u'7') + u';' + u'8';
    // The first token fields cover the three states a text can have. "IC" without a ; has a null
    // number, "IC;" an empty one and "IC;12;" the text 12. An empty time token gives null, while
    // an empty key token stays empty.
    const struct {
        QStringList tokens;
        // What a train read alone has (at least the beginning).
        const char* texts;
    } cases[] = {
        {Texts({"4711", "07.05", "ICE;595", ";Rheingold|a;  b; c", "Lumetra Hbf|LUM;Ostvik|OST;Brenna|BRN",
                "5"}),
         "key='4711' time='07.05' no='595'"},
        {Texts({"", "", "IC", "", "", "5"}),
         "key='' time=null no=null type='IC' name='' anno='' annoRaw='' dest=null index=1"},
        {Texts({"0", "", "IC;", ";", ";", "5"}),
         "key='0' time=null no='' type='IC' name='' anno='' annoRaw='' dest=null index=1"},
        {Texts({"12", "08.00", "IC;12;", ";|", "Ostvik|OST", "5"}), "key='12' time='08.00' no='12'"},
        {Texts({"13", "08.10", "RE;4;5", "Name;Zusatz|Mo - Fr;nicht 24.12.", "Ostvik", "5"}),
         "key='13' time='08.10' no='45'"},
        {Texts({"14", "08.20", "TGV;9", "|;", "|;", "5"}), "key='14' time='08.20' no='9'"},
        {Texts({"15", "08.30", "EC;34", ";Lumetra-Express  |;", "Ostvik|OST;  ;Tessaro|TSR;Querbach", "5"}),
         "key='15' time='08.30' no='34'"},
        {QStringList{QStringLiteral("16"), QStringLiteral("08.40"), QStringLiteral("IC;") + longNumber,
                     QStringLiteral(";|"), QStringLiteral("Ostvik|OST"), QStringLiteral("5")},
         nullptr},
    };
    // The reference results: every case is parsed in a track of its own and without a memo, so
    // nothing read earlier can have influenced it.
    std::vector<std::string> alone;
    for (const auto& c : cases) {
        TVLTrack track;
        ASSERT_EQ(track.ParseTrainBlock(c.tokens), 5);
        ASSERT_EQ(track.Trains.size(), 1u);
        alone.push_back(TextsOf(*track.Trains.front()));
        // The long-number case has no written expectation; it is compared with its own first
        // reading and checked by its stored number at the end.
        if (c.texts != nullptr) {
            EXPECT_NE(alone.back().find(c.texts), std::string::npos) << alone.back();
        }
    }
    track_ = std::make_unique<TVLTrack>();
    auto memo = std::make_unique<RawImportMemo>();
    // Which case each train came from. The track appends its trains, so train k belongs to case
    // read[k] and can be compared again once all are read.
    std::vector<size_t> read;
    for (int round = 0; round < 3; ++round) {
        for (size_t k = 0; k < std::size(cases); ++k) {
            read.push_back(round == 1 ? std::size(cases) - 1 - k : k);
            // The token object is a temporary that is gone after this statement, so the train's
            // texts must not depend on it.
            ASSERT_EQ(track_->ParseTokens(RawTrainTokens(cases[read.back()].tokens), memo.get()), 5);
            EXPECT_EQ(TextsOf(*track_->Trains.back()), alone[read.back()]) << "round " << round;
        }
    }
    // The texts outlive the memo that made them.
    memo.reset();
    // Repeats the comparison for all 24 trains now that the memo is gone; texts that merely
    // pointed into it would be invalid by now.
    for (size_t k = 0; k < track_->Trains.size(); ++k)
        EXPECT_EQ(TextsOf(*track_->Trains[k]), alone[read[k]]);
    // The last round runs forwards, so the last train is the one with the long number.
    EXPECT_EQ(track_->Trains.back()->No, QString(70, u'7') + u'8');
}

// The keys, times and numbers of an import's trains are written one after
// the other into blocks the trains share: each train's texts stay its own
// when another train's are changed, while the import goes on and after it.
TEST_F(RawTokenizerTest, ATrainsOwnTextsStayItsOwnWhenAnotherChangesHis) {
    TVLTrack track;
    // Six digits and different for each train, so a text that slipped into a neighbour's place is
    // noticed at once.
    const auto key = [](int i) { return QString::number(100000 + i); };
    // From "0" to "4193", so texts of one to four characters lie next to each other and do not
    // fall on even steps.
    const auto number = [](int i) { return QString::number(i * 7); };
    // Padded to two digits: train 5 gets 07.05. Trains 5 and 65 have the same time, which repeats
    // every sixty trains.
    const auto time = [](int i) { return QStringLiteral("07.%1").arg(i % 60, 2, 10, QLatin1Char('0')); };
    const auto tokens = [&](int i) {
        return QStringList{key(i),
                           time(i),
                           QStringLiteral("IC;") + number(i),
                           QStringLiteral(";|"),
                           QStringLiteral("Ostvik|OST"),
                           QStringLiteral("5")};
    };
    const int kTrains = 600;
    auto memo = std::make_unique<RawImportMemo>();
    for (int i = 0; i < kTrains; ++i) {
        ASSERT_EQ(track.ParseTokens(RawTrainTokens(tokens(i)), memo.get()), 5);
        // By now trains 0 to 300 exist and 299 are still to be read. The edits grow a key, grow a
        // number and shorten a time, each in another train; growing in place would overwrite the
        // text stored behind it.
        if (i == kTrains / 2) {
            // While the import goes on: the texts written next lie behind
            // these.
            track.Trains[10]->RawKey += QStringLiteral("XXXX");
            track.Trains[11]->No.append(u'9');
            track.Trains[12]->Time.chop(1);
        }
    }
    memo.reset();
    // After it, and a train left alone with its texts.
    track.Trains[20]->RawKey.append(QStringLiteral("YYYYYYYY"));
    // Overwrites a character without changing the length, a case in which no reallocation would
    // help: 147 must become Z47 in this train and nowhere else.
    track.Trains[21]->No[0] = u'Z';
    // Every train is checked and not just the five edited ones, since damage would appear in a
    // neighbour.
    for (int i = 0; i < kTrains; ++i) {
        const TVLTrain& train = *track.Trains[size_t(i)];
        EXPECT_EQ(train.RawKey, key(i) + (i == 10   ? QStringLiteral("XXXX")
                                          : i == 20 ? QStringLiteral("YYYYYYYY")
                                                    : QString()))
            << i;
        // For train 11 the 77 has become 779, and for train 21 the first digit is replaced. All
        // others must equal what was put in.
        EXPECT_EQ(train.No, i == 11 ? number(i) + u'9' : i == 21 ? u'Z' + number(i).mid(1) : number(i)) << i;
        EXPECT_EQ(train.Time, i == 12 ? time(i).chopped(1) : time(i)) << i;
        // Ended by a '\0', as every string's characters are.
        for (const QString* text : {&train.RawKey, &train.No, &train.Time})
            EXPECT_EQ(qsizetype(std::char_traits<char16_t>::length(
                          reinterpret_cast<const char16_t*>(text->utf16()))),
                      text->size())
                << i;
    }
    // Takes the train out and leaves a null pointer in the list, which the clear() below removes
    // along with all other trains. What the shared blocks still hold for this one train has to
    // survive that.
    std::unique_ptr<TVLTrain> last = std::move(track.Trains.back());
    track.Trains.clear();
    // Growing the texts now must work although the track's other trains and the memo are gone; the
    // time is left alone to show that an unedited text survives too.
    last->RawKey += QStringLiteral("ZZZZZZZZ");
    last->No += QStringLiteral("ZZZZZZZZ");
    EXPECT_EQ(last->RawKey, key(kTrains - 1) + QStringLiteral("ZZZZZZZZ"));
    EXPECT_EQ(last->No, number(kTrains - 1) + QStringLiteral("ZZZZZZZZ"));
    EXPECT_EQ(last->Time, time(kTrains - 1));
}

// The final character is neither tested as a separator nor returned. "b|2" comes back as "b|", and
// in "a;" the ; is dropped without opening another field. ";;" gives two fields and not three, and
// a null string gives one empty field, so callers can count on at least one entry for these
// inputs.
TEST(RawFieldsTest, SplitFieldsNeverLooksAtTheLastCharacter) {
    EXPECT_EQ(TVLTrack::SplitFields(QStringLiteral(";a|1;b|2")), Texts({"", "a|1", "b|"}));
    EXPECT_EQ(TVLTrack::SplitFields(QStringLiteral("a;")), Texts({"a"}));
    EXPECT_EQ(TVLTrack::SplitFields(QStringLiteral(";;")), Texts({"", ""}));
    EXPECT_EQ(TVLTrack::SplitFields(QString()), Texts({""}));
}

// A formation line gives the same tokens however often it was read before
// and whatever line stood before it: after a closed field, after a field
// left open, before the name token, at another line index, with the end word
// inside it, cut in the middle of a field.
TEST_F(RawTokenizerTest, ALineReadBeforeGivesTheSameTokensInEveryBlock) {
    // Starts with a line break so that it forms a complete line wherever it is put in. The
    // unquoted s follows the car behind it, so the line's own tokens come out as s, Ak;1.Kl10,
    // ef;2.Kl11, s.
    const char* const formation = "\n;'s';'Ak$1.Kl10';s;'ef$2.Kl11'";
    // The line is the same, but the state in front of it is not. After an open field its first
    // quote is plain text, which gives "Ostvik|OST;'s". As the fourth token its s becomes ";s",
    // and after blanks it becomes "  ;s", where the ; stands for the line break. What is
    // remembered about a line must therefore not include how the line before it ended.
    const struct {
        const char* what;
        // A QString and not a literal, because the blocks are put together from the shared
        // formation line.
        QString block;
        QStringList tokens;
    } cases[] = {
        {"after a closed field",
         QString::fromUtf8("\"1\";'09.00';'IC$1';'|';'Ostvik|OST'") + formation + "\n;'2.Kl12Zugende'",
         Texts({"1", "09.00", "IC;1", ";|", "Ostvik|OST;", "s", "Ak;1.Kl10", "ef;2.Kl11;", "s", "2.Kl12",
                "2"})},
        {"after a field left open",
         QString::fromUtf8("\"2\";'09.00';'IC$2';'|';'Ostvik|OST") + formation + "\n;'2.Kl12Zugende'",
         Texts({"2", "09.00", "IC;2", ";|", "Ostvik|OST;'s", "Ak;1.Kl10", "ef;2.Kl11;", "s", "2.Kl12", "2"})},
        {"before the name token",
         QString::fromUtf8("\"3\";'09.00';'IC$3'") + formation + "\n;'Ostvik|OST';'2.Kl12Zugende'",
         Texts({"3", "09.00", "IC;3;", ";s", "Ak;1.Kl10", "ef;2.Kl11;", "s", "Ostvik|OST", "2.Kl12", "2"})},
        {"after blanks behind a closed field",
         QString::fromUtf8("\"4\";'09.00';'IC$4';'|';'Ostvik|OST';  ") + formation + "\n;'2.Kl12Zugende'",
         Texts({"4", "09.00", "IC;4", ";|", "Ostvik|OST", "  ;s", "Ak;1.Kl10", "ef;2.Kl11;", "s", "2.Kl12",
                "2"})},
        {"twice, an empty line and a line of blanks between them, the end line one further",
         QString::fromUtf8("\"5\";'09.00';'IC$5';'|';'Ostvik|OST'") + formation + "\n\n  " + formation +
             "\n;'2.Kl12Zugende'",
         Texts({"5", "09.00", "IC;5", ";|", "Ostvik|OST;", "s", "Ak;1.Kl10", "ef;2.Kl11;;", "s", "  s",
                "Ak;1.Kl10", "ef;2.Kl11;", "s", "2.Kl12", "5"})},
        {"the end word inside the line, text behind it unread",
         QString::fromUtf8("\"6\";'09.00';'IC$6';'|';'Ostvik|OST'\n;'Ak$1.Kl10';'2.Kl12Zugende';'x'"),
         Texts({"6", "09.00", "IC;6", ";|", "Ostvik|OST;", "Ak;1.Kl10", "2.Kl12", "1"})},
        {"a field cut by the line's end and finished on the next",
         QString::fromUtf8(
             "\"7\";'09.00';'IC$7';'|';'Ostvik|OST'\n;'Ak$1.Kl10';'ef$2.\nKl11';'2.Kl12Zugende'"),
         Texts({"7", "09.00", "IC;7", ";|", "Ostvik|OST;", "Ak;1.Kl10", "ef;2.;Kl11", "2.Kl12", "2"})},
        {"a bare code first on the line, umlauts and a quote inside a word",
         QString::fromUtf8(
             "\"8\";'09.00';'IC$8';'|';'Ostvik|OST'\n;s;'Brücke|BRÜ$e$2.Kl19';'Ostvik's';'i.Kl20'\n"
             ";'2.Kl12Zugende'"),
         Texts({"8", "09.00", "IC;8", ";|", "Ostvik|OST;", "Brücke|BRÜ;e;2.Kl19", "s", "Ostvik's", "i.Kl20;",
                "2.Kl12", "2"})},
    };
    // In order, backwards and in order again, through one memo as the
    // import reads them: every line is read fresh once and then as known.
    // Each block read without a memo gives the same.
    const auto memo = std::make_unique<RawImportMemo>();
    // One token object for all blocks, as it is refilled by each call; tokens left over from a
    // longer block would show up in the comparison.
    RawTrainTokens tokens;
    for (int round = 0; round < 3; ++round) {
        for (size_t k = 0; k < std::size(cases); ++k) {
            const auto& c = cases[round == 1 ? std::size(cases) - 1 - k : k];
            const QStringList lines = c.block.split(QLatin1Char('\n'));
            // The overload without a memo returns the list itself and serves as the reference in
            // every round.
            EXPECT_EQ(TVLTrack::TokenizeTrainBlock(0, lines), c.tokens)
                << c.what << " (round " << round << ")";
            // This overload fills the token object and reports by its result whether the block was
            // complete. nullptr means that the start of a following block is not wanted.
            ASSERT_TRUE(TVLTrack::TokenizeTrainBlock(0, lines, tokens, nullptr, memo.get())) << c.what;
            EXPECT_EQ(tokens.ToList(), c.tokens) << c.what << " (round " << round << ", with the memo)";
        }
    }
}

// A field that ends its line is closed with the first line after it that
// holds anything: every line up to there adds a ";" to it. That holds
// whatever the field holds, whatever follows it (empty lines, blanks, a bare
// code, the next train's key line, the end of the file), for a line read
// fresh and for one the import's memo knows.
TEST_F(RawTokenizerTest, AFieldEndingItsLineClosesWithTheNextLineThatHoldsAnything) {
    // The common first line. It ends with a closed field, so each case decides by what it appends
    // how that field is finished.
    const QString key = QString::fromUtf8("\"1\";'09.00';'IC$1';'|';'Ostvik|OST'");
    // The number of added ; equals the line breaks up to the next line that holds something. With
    // two empty lines and then one of blanks, "Ostvik|OST" gets three, the blanks go to the next
    // token as "  2.Kl12", and the break after the blanks adds none. An empty token list marks a
    // block that was not completed, either because another key line came first or because the
    // lines ran out.
    const struct {
        const char* what;
        QString block;
        QStringList tokens;
        // The line of the key that cut the block short, or -1.
        qsizetype nextBlock;
    } cases[] = {
        {"a plain field, then a formation line", key + "\n;'Ak$1.Kl10'\n;'2.Kl12Zugende'",
         Texts({"1", "09.00", "IC;1", ";|", "Ostvik|OST;", "Ak;1.Kl10;", "2.Kl12", "2"}), -1},
        {"empty lines and a line of blanks after it", key + "\n\n\n  \n;'2.Kl12Zugende'",
         Texts({"1", "09.00", "IC;1", ";|", "Ostvik|OST;;;", "  2.Kl12", "4"}), -1},
        {"an empty line, then blanks before the next field", key + "\n\n  ;'2.Kl12Zugende'",
         Texts({"1", "09.00", "IC;1", ";|", "Ostvik|OST;;", "  2.Kl12", "2"}), -1},
        {"sub-field marks, a bare code after it",
         key + ";'Ostvik|OST$Brenna|BRN'\n;s;'Ak$1.Kl10'\n;'2.Kl12Zugende'",
         Texts({"1", "09.00", "IC;1", ";|", "Ostvik|OST", "Ostvik|OST;Brenna|BRN;", "Ak;1.Kl10;", "s",
                "2.Kl12", "2"}),
         -1},
        {"a separator inside it, a bare code at its beginning",
         key + "\n;'Ak$1.Kl10';'s;b'\n;'a;b'\n;'2.Kl12Zugende'",
         Texts({"1", "09.00", "IC;1", ";|", "Ostvik|OST;", "Ak;1.Kl10", "b;", "s", "ab;", "2.Kl12", "3"}),
         -1},
        {"a Z that begins no end word", key + "\n;'Zh$1.Kl10'\n;'2.Kl12Zugende'",
         Texts({"1", "09.00", "IC;1", ";|", "Ostvik|OST;", "Zh;1.Kl10;", "2.Kl12", "2"}), -1},
        {"an empty field and one of blanks", key + "\n;''\n;'  '\n;'2.Kl12Zugende'",
         Texts({"1", "09.00", "IC;1", ";|", "Ostvik|OST;", ";", "  ;", "2.Kl12", "3"}), -1},
        {"a field closed by a double quote, one without a separator in front",
         key + "\n;'Ak$1.Kl10\"\n'ef$2.Kl11'\n;'2.Kl12Zugende'",
         Texts({"1", "09.00", "IC;1", ";|", "Ostvik|OST;", "Ak;1.Kl10;", "ef;2.Kl11;", "2.Kl12", "3"}), -1},
        {"the name token", "\"1\";'09.00';'IC$1';'Rheingold|täglich'\n;'Ostvik|OST';'2.Kl12Zugende'",
         Texts({"1", "09.00", "IC;1", ";Rheingold|täglich;", "Ostvik|OST", "2.Kl12", "1"}), -1},
        {"a line too long to be kept", key + "\n;'" + QString(300, u'x') + "'\n;'2.Kl12Zugende'",
         Texts({"1", "09.00", "IC;1", ";|", "Ostvik|OST;"})
             << QString(300, u'x') + ";" << Texts({"2.Kl12", "2"}),
         -1},
        {"the end word on the line after it", key + "\n;'Ak$1.Kl10'\nZugende",
         Texts({"1", "09.00", "IC;1", ";|", "Ostvik|OST;", "Ak;1.Kl10;", "", "2"}), -1},
        {"the next train's key line", key + "\n;'Ak$1.Kl10'\n\"2\";'10.00';'IC$2';'|';'Ostvik|OST'", {}, 2},
        {"the end of the file", key + "\n;'Ak$1.Kl10'\n", {}, -1},
        {"a block without a key line: the key line's digits join the field",
         QString::fromUtf8("'a$b';'07.05';'IC$3';'|';'Ostvik|OST'\n\"9\";'1.Kl1Zugende'"),
         Texts({"a$b", "07.05", "IC;3", ";|", "Ostvik|OST;9", "", "1.Kl1", "1"}), -1},
    };
    // First without a memo, where an incomplete block shows as an empty list.
    for (const auto& c : cases)
        EXPECT_EQ(TVLTrack::TokenizeTrainBlock(0, c.block.split(QLatin1Char('\n'))), c.tokens) << c.what;
    // As the import reads them: one token list and one memo for all blocks,
    // every line read fresh once and then known, in order, backwards and in
    // order again.
    RawTrainTokens tokens;
    const auto memo = std::make_unique<RawImportMemo>();
    for (int round = 0; round < 3; ++round) {
        for (size_t k = 0; k < std::size(cases); ++k) {
            const auto& c = cases[round == 1 ? std::size(cases) - 1 - k : k];
            const QStringList lines = c.block.split(QLatin1Char('\n'));
            // Starts at 0, a value no case expects, so a call that leaves it unset fails the check
            // below.
            qsizetype nextBlock = 0;
            const bool read = TVLTrack::TokenizeTrainBlock(0, lines, tokens, &nextBlock, memo.get());
            EXPECT_EQ(read, !c.tokens.isEmpty()) << c.what << " (round " << round << ")";
            // After an unsuccessful read the contents of the token object are not looked at; an
            // empty list stands in for them.
            EXPECT_EQ(read ? tokens.ToList() : QStringList(), c.tokens)
                << c.what << " (round " << round << ")";
            // Lets the import continue at the right place: 2 when train 2's key line cut the block
            // short, and -1 when the block was completed or the file ended.
            EXPECT_EQ(nextBlock, c.nextBlock) << c.what << " (round " << round << ")";
        }
    }
}

// The key's digits, the characters a line ends with and the line index
// written last are read a block of characters at a time: keys of up to
// sixteen digits and longer, digits not in one run, a key line too short for
// a block, fields whose text ends on or next to a block's last character,
// and characters beyond ASCII, each read with and without the import's memo.
TEST_F(RawTokenizerTest, KeysLineEndsAndLineIndexesOfEveryLength) {
    // What follows a quoted key on the same line, so the key cases can vary the key alone.
    const QString rest = QString::fromUtf8(";'09.00';'IC$1';'|';'Ostvik|OST';'2.Kl1Zugende'");
    // A complete first line with a plain key, for the cases that vary the lines after it.
    const QString head = QString::fromUtf8("\"1\";'09.00';'IC$1';'|';'Ostvik|OST'");
    // Lengths on both sides of eight and sixteen are what matters here. A mark at such a place
    // must be treated as anywhere else: 'abcdefg;h' loses its separator and gives "abcdefgh;", and
    // 'abcdefgh$$' gives three ;, two from the marks and one from the line break. In a key just
    // ASCII digits count, so "12a 34" gives 1234.
    const struct {
        const char* what;
        QString block;
        QStringList tokens;
    } cases[] = {
        {"a key of sixteen digits", "\"1234567890123456\"" + rest,
         Texts({"1234567890123456", "09.00", "IC;1", ";|", "Ostvik|OST", "2.Kl1", "0"})},
        {"a key of seventeen digits", "\"12345678901234567\"" + rest,
         Texts({"12345678901234567", "09.00", "IC;1", ";|", "Ostvik|OST", "2.Kl1", "0"})},
        {"a key with a letter and blanks among its digits", "\"12a 34\"" + rest,
         Texts({"1234", "09.00", "IC;1", ";|", "Ostvik|OST", "2.Kl1", "0"})},
        {"a key line without its opening quote", "4711\"" + rest,
         Texts({"4711", "09.00", "IC;1", ";|", "Ostvik|OST", "2.Kl1", "0"})},
        {"a key with digits beyond ASCII, which are none", QString::fromUtf8("\"1２3٤\"") + rest,
         Texts({"13", "09.00", "IC;1", ";|", "Ostvik|OST", "2.Kl1", "0"})},
        {"a key line shorter than a block",
         QString::fromUtf8("\"42\";'9'\n;'IC$1';'|';'Ostvik|OST';'2.Kl1Zugende'"),
         Texts({"42", "9;", "IC;1", ";|", "Ostvik|OST", "2.Kl1", "1"})},
        {"fields of seven, eight, nine and sixteen characters ending their lines",
         head + "\n;'abcdefg'\n;'abcdefgh'\n;'abcdefghi'\n;'abcdefghijklmnop'\n;'2.Kl1Zugende'",
         Texts({"1", "09.00", "IC;1", ";|", "Ostvik|OST;", "abcdefg;", "abcdefgh;", "abcdefghi;",
                "abcdefghijklmnop;", "2.Kl1", "5"})},
        {"sub-field marks in the characters a line's last block reads again",
         head + "\n;'ab$cdefghij'\n;'abcdefghi$'\n;'abcdefgh$$'\n;'2.Kl1Zugende'",
         Texts({"1", "09.00", "IC;1", ";|", "Ostvik|OST;", "ab;cdefghij;", "abcdefghi;;", "abcdefgh;;;",
                "2.Kl1", "4"})},
        {"a separator as a field's eighth and sixteenth character, a Z in the last block",
         head + "\n;'abcdefg;h'\n;'abcdefghijklmno;p'\n;'abcdefghZ'\n;'2.Kl1Zugende'",
         Texts({"1", "09.00", "IC;1", ";|", "Ostvik|OST;", "abcdefgh;", "abcdefghijklmnop;", "abcdefghZ;",
                "2.Kl1", "4"})},
        {"a quote as a block's first and last character",
         head + ";'abcd';'abcdefghijkl';'abcdefghijklmnopqrst'\n;'2.Kl1Zugende'",
         Texts({"1", "09.00", "IC;1", ";|", "Ostvik|OST", "abcd", "abcdefghijkl", "abcdefghijklmnopqrst;",
                "2.Kl1", "1"})},
        {"a field left open at a line's end runs on to the next line's quote, blanks after it",
         head + "\n;'abcdefghij\n;'abcdefghijk'  \n;'2.Kl1Zugende'",
         Texts({"1", "09.00", "IC;1", ";|", "Ostvik|OST;", "abcdefghij;'abcdefghijk", "  2.Kl1", "3"})},
        {"characters beyond ASCII in fields ending their lines",
         head + QString::fromUtf8("\n;'Brücke|BRÜ'\n;'駅$€'\n;'Ångström…✓'\n;'2.Kl1Zugende'"),
         Texts({"1", "09.00", "IC;1", ";|", "Ostvik|OST;", "Brücke|BRÜ;", "駅;€;", "Ångström…✓;", "2.Kl1",
                "4"})},
    };
    RawTrainTokens tokens;
    const auto memo = std::make_unique<RawImportMemo>();
    // Two rounds are enough: the first fills the memo and the second reads lines it has already
    // seen.
    for (int round = 0; round < 2; ++round) {
        for (const auto& c : cases) {
            const QStringList lines = c.block.split(QLatin1Char('\n'));
            EXPECT_EQ(TVLTrack::TokenizeTrainBlock(0, lines), c.tokens) << c.what;
            ASSERT_TRUE(TVLTrack::TokenizeTrainBlock(0, lines, tokens, nullptr, memo.get())) << c.what;
            EXPECT_EQ(tokens.ToList(), c.tokens) << c.what << " (round " << round << ", with the memo)";
        }
    }

    // The index of the line that ends the block, of one to five digits.
    for (const int end : {9, 10, 99, 100, 12345}) {
        // Fills the front with empty lines so that the block's last line lands on the index
        // wanted: for end = 10 there are nine empty lines, the key line is at index 9 and the end
        // word at 10.
        QStringList lines(end - 1, QString());
        lines << head << QStringLiteral(";'2.Kl1Zugende'");
        // Starts at the key line itself. The values 9, 10, 99 and 100 lie on both sides of a
        // change in the number of digits.
        const QStringList read = TVLTrack::TokenizeTrainBlock(end - 1, lines);
        ASSERT_FALSE(read.isEmpty()) << end;
        EXPECT_EQ(read.last(), QString::number(end));
    }
}

// Lines that differ only where the line hash does not look share their
// slots: each is still told apart by its text and gives its own tokens,
// however often they take each other's places.
TEST_F(RawTokenizerTest, LinesOfOneHashKeepTheirOwnTokens) {
    const QString head = QString::fromUtf8("\"1\";'09.00';'IC$1';'|';'Ostvik|OST'\n");
    // Forty characters; the nineteenth differs.
    const auto line = [](char16_t c) {
        // Eighteen characters stand before the varied one and twenty-one after it. Editing either
        // part moves the difference to another place in the line.
        return QStringLiteral(";'Ak$1.Kl10';'efgh") + QChar(c) + QStringLiteral("2.Kl11';'Ak$1.Kl1234'");
    };
    // Guards the construction: at another length the differing character could fall where the hash
    // does look, and the test would pass without two lines sharing a slot.
    ASSERT_EQ(line(u'$').size(), 40);
    RawTrainTokens tokens;
    const auto memo = std::make_unique<RawImportMemo>();
    for (int round = 0; round < 3; ++round) {
        // Each of these means something else to the tokenizer, so tokens taken from the wrong line
        // are visible: $ gives "efgh;2.Kl11", x gives "efghx2.Kl11" and ; gives "efgh2.Kl11". The
        // inner loop makes each line displace the one before, and the rounds bring it back after
        // the others.
        for (const char16_t c : {u'$', u'x', u';', u'Z', u'\''}) {
            const QStringList lines = (head + line(c) + QStringLiteral("\n;'2.Kl1Zugende'")).split(u'\n');
            // Read without the memo in every round, so the reference cannot be affected by what
            // the memo holds.
            const QStringList fresh = TVLTrack::TokenizeTrainBlock(0, lines);
            ASSERT_FALSE(fresh.isEmpty()) << char(c);
            // The cast for the message loses nothing, as all five characters are ASCII.
            ASSERT_TRUE(TVLTrack::TokenizeTrainBlock(0, lines, tokens, nullptr, memo.get())) << char(c);
            EXPECT_EQ(tokens.ToList(), fresh) << char(c) << " (round " << round << ")";
        }
    }
}
