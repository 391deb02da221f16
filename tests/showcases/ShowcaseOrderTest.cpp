// The order in which the showcase editor lists and the order wizard offers
// the showcases: as a German reader looks for names.

#include <QListWidget>
#include <QTableWidget>

#include "ShowcaseTestSupport.h"
#include "showcases/FormEditVitrineData.h"
#include "showcases/FormOrderingProcessVitrines.h"
#include "showcases/ShowcaseSupport.h"

namespace {

using namespace showcasetest;

class ShowcaseOrderTest : public ShowcaseTest {
protected:
    // The showcases as a transfer file hands them over, in file order.
    void Store(const QStringList& names) {
        for (const QString& name : names)
            VitrineList.append(new VLClassVitrineData(name));
    }
};

// Umlauts beside their letter, capitals beside small letters, whatever the
// order of the file.
const QStringList kFileOrder = {
    QStringLiteral("Gleis 1, Süd"),   QStringLiteral("Sammel-KVX"),     QStringLiteral("Gleis 1, nord"),
    QStringLiteral("Gleis 1, Ärzte"), QStringLiteral("Gleis 1, Ost"),   QStringLiteral("Gleis 1, Bahnsteig"),
    QStringLiteral("Gleis 1, Zoo"),   QStringLiteral("Gleis 1, Alpha"), QStringLiteral("Gleis 1, ostende"),
};
const QStringList kGermanOrder = {
    QStringLiteral("Gleis 1, Alpha"), QStringLiteral("Gleis 1, Ärzte"), QStringLiteral("Gleis 1, Bahnsteig"),
    QStringLiteral("Gleis 1, nord"),  QStringLiteral("Gleis 1, Ost"),   QStringLiteral("Gleis 1, ostende"),
    QStringLiteral("Gleis 1, Süd"),   QStringLiteral("Gleis 1, Zoo"),   QStringLiteral("Sammel-KVX"),
};

TEST_F(ShowcaseOrderTest, TheWizardOffersTheShowcasesInGermanOrder) {
    Store(kFileOrder);
    TFormOrderingProcessVitrines wizard(&pages);
    QStringList rows;
    for (int row = 0; row < wizard.StringGridVitrines->rowCount(); ++row)
        rows << wizard.StringGridVitrines->item(row, TFormOrderingProcessVitrines::ColName)->text();
    EXPECT_EQ(rows, kGermanOrder);
}

TEST_F(ShowcaseOrderTest, TheEditorListsTheShowcasesInGermanOrder) {
    Store(kFileOrder);
    TFormEditVitrineData editor(nullptr, &pages, false, false);
    const auto* list = editor.findChild<QListWidget*>(QStringLiteral("listBoxVitrines"));
    ASSERT_NE(list, nullptr);
    QStringList entries;
    for (int i = 0; i < list->count(); ++i)
        entries << list->item(i)->text();
    EXPECT_EQ(entries, kGermanOrder);
    // The last one is shown, as after every refresh.
    EXPECT_EQ(list->currentRow(), int(kGermanOrder.size()) - 1);
}

// Names that differ in case only are two names, in a fixed order.
TEST_F(ShowcaseOrderTest, NamesDifferingInCaseStayTwo) {
    EXPECT_TRUE(kvxshowcases::ShowcaseNameLess(QStringLiteral("Gleis 5, D"), QStringLiteral("Gleis 5, d")) !=
                kvxshowcases::ShowcaseNameLess(QStringLiteral("Gleis 5, d"), QStringLiteral("Gleis 5, D")));
    EXPECT_FALSE(kvxshowcases::ShowcaseNameLess(QStringLiteral("Gleis 5, D"), QStringLiteral("Gleis 5, D")));
    Store({QStringLiteral("Gleis 5, d"), QStringLiteral("Gleis 5, D")});
    TFormEditVitrineData editor(nullptr, &pages, false, false);
    EXPECT_EQ(editor.findChild<QListWidget*>(QStringLiteral("listBoxVitrines"))->count(), 3)
        << "both and the collective showcase";
}

} // namespace
