#include <gtest/gtest.h>

#include <QSet>

#include "settings/FormationCodes.h"

TEST(FormationCodesTest, ThirtyPictogramsEachOnceInTheDefaultOrder) {
    const auto& table = FormationCodes::Pictograms();
    ASSERT_EQ(table.size(), 30u);
    QSet<QChar> letters;
    QSet<QString> names;
    for (const PictogramCode& p : table) {
        letters.insert(p.Letter);
        names.insert(p.Name);
        EXPECT_EQ(FormationCodes::PictogramLetter(p.Name), QString(p.Letter));
        EXPECT_EQ(FormationCodes::PictogramName(p.Letter), p.Name);
    }
    EXPECT_EQ(letters.size(), 30);
    EXPECT_EQ(names.size(), 30);
    const QString order = FormationCodes::DefaultPictogramOrder();
    EXPECT_EQ(order, QStringLiteral("enpADlymxhBoFECakbH{}cdfGgIJwZ"));
    EXPECT_EQ(QSet<QChar>(order.begin(), order.end()), letters);
    EXPECT_EQ(order.size(), 30);
}

TEST(FormationCodesTest, HeadCodesAndTheirCounterparts) {
    const struct {
        const char* code;
        const char* counterpart;
        const char* text;
    } cases[] = {
        {"s", "s", "normale Lok"},
        {"q", "r", "ICE - Triebkopf links"},
        {"r", "q", "ICE - Triebkopf rechts"},
        {"t", "v", "ICE 3-Kopf links"},
        {"v", "t", "ICE 3-Kopf rechts"},
        {"Ü", "Ä", "Regio-Kopf links"},
        {"Ä", "Ü", "Regio-Kopf rechts"},
        {">", "&lt;", ""},
        {"&lt;", ">", ""},
    };
    ASSERT_EQ(FormationCodes::HeadCodes().size(), 9u);
    for (const auto& c : cases) {
        const QString code = QString::fromUtf8(c.code);
        SCOPED_TRACE(c.code);
        EXPECT_EQ(FormationCodes::HeadCounterpart(code), QString::fromUtf8(c.counterpart));
        ASSERT_NE(FormationCodes::FindHeadCode(code), nullptr);
        EXPECT_EQ(FormationCodes::FindHeadCode(code)->Text, QString::fromUtf8(c.text));
        EXPECT_EQ(FormationCodes::FindHeadCode(code)->IsArrow, *c.text == 0);
        if (*c.text) {
            EXPECT_EQ(FormationCodes::HeadCodeOfText(QString::fromUtf8(c.text)), code);
        }
    }
    // Cars and anything else keep their code; "<" itself is not a stored code.
    for (const char* other : {"2", "2. Kl", "<", ""}) {
        EXPECT_EQ(FormationCodes::HeadCounterpart(QString::fromUtf8(other)), QString::fromUtf8(other));
        EXPECT_EQ(FormationCodes::FindHeadCode(QString::fromUtf8(other)), nullptr);
    }
    EXPECT_EQ(FormationCodes::HeadCodeOfText(QString()), QString());
    EXPECT_EQ(FormationCodes::HeadCodeOfText("Lok"), QString());
}
