/*
 * Checks the named sortings that the settings object keeps in the [ADV_SORTING] section of
 * "Lumetra.ini". A sorting is a name and a string of letters; names are shown with blanks and
 * stored as keys with underscores. The tests load a section, call SetUserSorting(),
 * GetUserSorting() or SetLastSorting(), and compare the resulting list, the boxes shown and the
 * file itself. The sorting "Vorgabe KVX" is special throughout: it is created when missing, listed
 * first and protected against changes.
 */
#include <gtest/gtest.h>

#include "SettingsTestSupport.h"
#include "platform/IniFile.h"

namespace {

// The letters expected for the default sorting. The braces are letters like the others:
// CreateSortingString() gives "{" for "Ski-Abteil".
const QString kDefaultLetters = QStringLiteral("enpADlymxhBoFECakbH{}cdfGgIJwZ");

class SortingsTest : public kvxtest::SettingsTest {
protected:
    // Puts a colour type in front, so that no colour boxes appear at start-up and the box log
    // shows only what the sortings cause.
    VLConfigurationData* LoadSortings(const QString& sections) {
        return Load(kvxtest::kColourType + sections);
    }
    static QStringList Names(const TextObjectList& list) {
        QStringList names;
        for (const TextWithObject& e : list)
            names.append(e.Text);
        return names;
    }
    // An entry may carry no object; "(none)" marks it, so that the comparison shows it instead of
    // following a null pointer.
    static QStringList Letters(const TextObjectList& list) {
        QStringList letters;
        for (const TextWithObject& e : list)
            letters.append(e.Object ? e.Object->Text : QStringLiteral("(none)"));
        return letters;
    }
};

} // namespace

// Starting without the section, both section and key appear in the file, and the lines written end
// in CR LF like the rest of it.
TEST_F(SortingsTest, TheDefaultSortingIsCreatedWhenMissing) {
    VLConfigurationData* s = LoadSortings(QString());
    ASSERT_NE(s, nullptr);
    TextObjectList list;
    EXPECT_TRUE(s->GetUserSorting(list));
    EXPECT_EQ(Names(list), QStringList({"Vorgabe KVX"}));
    EXPECT_EQ(Letters(list), QStringList({kDefaultLetters}));
    EXPECT_EQ(kvx::IniFile(IniPath()).ReadString("ADV_SORTING", "Vorgabe_KVX"), kDefaultLetters);
    EXPECT_TRUE(IniBytes().contains("[ADV_SORTING]\r\nVorgabe_KVX=enpADlymxhBoFECakbH{}cdfGgIJwZ\r\n"));
}

// The default sorting is last in the file here but must come out at the top, even before an entry
// the caller had already put in. The others are appended in file order.
TEST_F(SortingsTest, TheDefaultSortingComesFirstAndUnderscoresBecomeBlanks) {
    VLConfigurationData* s = LoadSortings("[ADV_SORTING]\n"
                                          "Meine_Sortierung=AB\n"
                                          "Nacht_zug_Folge=lm\n"
                                          "Vorgabe_KVX=" +
                                          kDefaultLetters + "\n");
    ASSERT_NE(s, nullptr);
    TextObjectList list;
    list.push_back({QStringLiteral("schon da"), nullptr});
    EXPECT_TRUE(s->GetUserSorting(list));
    // The list is not emptied first; the default sorting goes to the very top.
    EXPECT_EQ(Names(list), QStringList({"Vorgabe KVX", "schon da", "Meine Sortierung", "Nacht zug Folge"}));
    EXPECT_EQ(Letters(list), QStringList({kDefaultLetters, "(none)", "AB", "lm"}));
}

// A known name has its letters replaced where it stands, and a new one goes to the end of the
// section. The blanks in "Meine Folge" become underscores first, which is how it finds the key
// "Meine_Folge".
TEST_F(SortingsTest, StoringASorting) {
    VLConfigurationData* s =
        LoadSortings("[ADV_SORTING]\nVorgabe_KVX=" + kDefaultLetters + "\nMeine_Folge=ab\n");
    ASSERT_NE(s, nullptr);
    EXPECT_TRUE(s->SetUserSorting("Neue Folge", "Ae"));
    EXPECT_TRUE(s->SetUserSorting("Meine Folge", "ba"));
    kvx::IniFile ini(IniPath());
    EXPECT_EQ(ini.ReadSectionValues("ADV_SORTING"),
              QStringList({"Vorgabe_KVX=" + kDefaultLetters, "Meine_Folge=ba", "Neue_Folge=Ae"}));
    // A name with an underscore of its own comes back with a blank.
    EXPECT_TRUE(s->SetUserSorting("Folge_2", "e"));
    TextObjectList list;
    ASSERT_TRUE(s->GetUserSorting(list));
    EXPECT_EQ(Names(list), QStringList({"Vorgabe KVX", "Meine Folge", "Neue Folge", "Folge 2"}));
    EXPECT_TRUE(Ui().Boxes().empty());
}

// Both kinds of refusal return false and leave the file's bytes alone; they differ only in the
// box. "vorgabe kvx" counts as the same key because blanks turn into underscores and case makes no
// difference.
TEST_F(SortingsTest, TheDefaultSortingCannotBeOverwritten) {
    VLConfigurationData* s = LoadSortings("[ADV_SORTING]\nVorgabe_KVX=" + kDefaultLetters + "\n");
    ASSERT_NE(s, nullptr);
    const QByteArray before = IniBytes();
    // Its own name is refused silently: the dialogs say so themselves.
    EXPECT_FALSE(s->SetUserSorting("Vorgabe KVX", "e"));
    EXPECT_TRUE(Ui().Boxes().empty());
    // Other spellings of the same key would replace it in the file.
    for (const char* name : {"Vorgabe_KVX", "vorgabe kvx", "VORGABE_kvx"}) {
        SCOPED_TRACE(name);
        Ui().Clear();
        EXPECT_FALSE(s->SetUserSorting(name, "e"));
        EXPECT_EQ(
            Ui().BoxLog(),
            QStringList(
                {"Information/Ok: Die vorgegebene Sortierung [Vorgabe KVX] kann nicht geändert werden"}));
    }
    EXPECT_EQ(IniBytes(), before);
}

TEST_F(SortingsTest, NamesThatWouldBreakTheFileAreRefused) {
    VLConfigurationData* s = LoadSortings("[ADV_SORTING]\nVorgabe_KVX=" + kDefaultLetters + "\n");
    ASSERT_NE(s, nullptr);
    // In an INI file "=" ends the key, a leading "[" opens a section, ";" starts a comment and a
    // line break cuts the entry in two. An empty or blank name would leave no usable key.
    for (const char* name : {"a=b", "[Abschnitt", "Abschnitt]", "; Kommentar", "eins;zwei", "zwei\nZeilen",
                             "Wagen\r", "", "   "}) {
        SCOPED_TRACE(name);
        Ui().Clear();
        const bool stored = s->SetUserSorting(QString::fromUtf8(name), "e");
        if (QByteArray(name) == "Abschnitt]") {
            // A "]" in a key harms nothing.
            EXPECT_TRUE(stored);
            continue;
        }
        EXPECT_FALSE(stored);
        ASSERT_EQ(Ui().Boxes().size(), 1u);
        EXPECT_EQ(Ui().Boxes()[0].kind, kvx::MsgKind::Information);
        EXPECT_TRUE(
            Ui().Boxes()[0].text.startsWith(QStringLiteral("Die Sortierung kann unter dem Namen \"")));
    }
    // Of all the names tried, only the harmless one may have reached the section.
    kvx::IniFile ini(IniPath());
    EXPECT_EQ(ini.ReadSection("ADV_SORTING"), QStringList({"Vorgabe_KVX", "Abschnitt]"}));
    EXPECT_TRUE(LogFiles().isEmpty());
}

// Three sortings are stored, so positions 0 to 2 are valid; -1 and 3 lie just outside and must not
// change the file.
TEST_F(SortingsTest, TheLastSortingIsStoredWhenItNamesAStoredOne) {
    VLConfigurationData* s = LoadSortings("[ADV_SORTING]\nVorgabe_KVX=" + kDefaultLetters + "\nA=ab\nB=ba\n");
    ASSERT_NE(s, nullptr);
    const QByteArray before = IniBytes();
    EXPECT_FALSE(s->SetLastSorting(-1));
    EXPECT_FALSE(s->SetLastSorting(3));
    EXPECT_EQ(IniBytes(), before);
    EXPECT_TRUE(s->SetLastSorting(2));
    EXPECT_EQ(kvx::IniFile(IniPath()).ReadString("ADV_LASTSORT", "lastsort"), QStringLiteral("2"));
}

TEST_F(SortingsTest, SortingStringsAndUnderlines) {
    VLConfigurationData* s = LoadSortings(QString());
    ASSERT_NE(s, nullptr);
    // The letters follow the order of the names. "unbekannt" has no letter and is skipped, and
    // "bordbistro" adds no second "A", which leaves "e", "A" and "{".
    EXPECT_EQ(
        s->CreateSortingString({"Rollstuhlgerecht", "BordBistro", "unbekannt", "bordbistro", "Ski-Abteil"}),
        QStringLiteral("eA{"));
    EXPECT_EQ(s->CreateSortingString({}), QString());
    // Blanks are replaced one for one, with no trimming or merging, so the two blanks before "c"
    // become two underscores and the way back restores the text exactly.
    EXPECT_EQ(s->setUnderLine(" a b  c "), QStringLiteral("_a_b__c_"));
    EXPECT_EQ(s->resetUnderLine("_a_b__c_"), QStringLiteral(" a b  c "));
    EXPECT_TRUE(Ui().Boxes().empty());
}
