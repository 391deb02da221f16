// The order in which the showcase editor lists the showcases: as a German
// reader looks for names.

#include <QListWidget>

#include "ShowcaseTestSupport.h"
#include "showcases/FormEditVitrineData.h"
#include "showcases/ShowcaseSupport.h"

namespace {

using namespace showcasetest;

class ShowcaseOrderTest : public ShowcaseTest {};

TEST_F(ShowcaseOrderTest, TheEditorListsTheShowcasesInGermanOrder) {
    Store(kFileOrder);
    TFormEditVitrineData editor(Controller(), nullptr, &pages, false, false);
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
    TFormEditVitrineData editor(Controller(), nullptr, &pages, false, false);
    EXPECT_EQ(editor.findChild<QListWidget*>(QStringLiteral("listBoxVitrines"))->count(), 3)
        << "both and the collective showcase";
}

} // namespace
