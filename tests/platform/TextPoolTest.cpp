#include "platform/TextPool.h"

#include <gtest/gtest.h>

#include <vector>

using kvx::TextPool;

// Holders of the same text share one id; the last to let go frees it, and a
// new text may take the freed id, but never reads as the text before it.
TEST(TextPool, EqualTextsShareAnIdUntilTheLastHolderLetsGo) {
    TextPool pool;
    const std::uint32_t one = pool.Intern(QStringLiteral("1"));
    // Equal, but made apart and as a view.
    const std::uint32_t again = pool.Intern(QString::number(1));
    EXPECT_EQ(pool.Intern(QStringView(u"1")), one);
    EXPECT_EQ(again, one);
    EXPECT_EQ(pool.Intern(QString()), 0u);
    EXPECT_EQ(pool.Intern(QStringLiteral("")), 0u);
    EXPECT_EQ(pool.Live(), 1u);

    pool.Release(one);
    pool.Release(one);
    EXPECT_EQ(pool.Text(one), "1");
    pool.Release(one);
    EXPECT_EQ(pool.Live(), 0u);
    const std::uint32_t two = pool.Intern(QStringLiteral("2"));
    EXPECT_EQ(pool.Text(two), "2");
    EXPECT_EQ(pool.Intern(QStringLiteral("1")) == two, false);
}

// A writer hands the same string to many holders and makes new strings
// whose characters may land where a freed text's were: each reads as
// itself.
TEST(TextPool, AStringMadeWhereAFreedOneWasReadsAsItself) {
    TextPool pool;
    std::vector<std::uint32_t> ids;
    for (int round = 0; round < 200; ++round) {
        QString text = QStringLiteral("Wagen %1").arg(round);
        const std::uint32_t id = pool.Intern(text);
        EXPECT_EQ(pool.Intern(text), id);
        EXPECT_EQ(pool.Text(id), text);
        pool.Release(id);
        pool.Release(id);
        text = QString(); // its characters go back to the heap
    }
    EXPECT_EQ(pool.Live(), 0u);
    // Many texts at once, then every other one freed and taken anew.
    for (int i = 0; i < 5000; ++i)
        ids.push_back(pool.Intern(QString::number(i)));
    for (int i = 0; i < 5000; i += 2)
        pool.Release(ids[size_t(i)]);
    for (int i = 0; i < 5000; i += 2)
        ids[size_t(i)] = pool.Intern(QStringLiteral("neu %1").arg(i));
    for (int i = 0; i < 5000; ++i)
        ASSERT_EQ(pool.Text(ids[size_t(i)]), i % 2 ? QString::number(i) : QStringLiteral("neu %1").arg(i));
    EXPECT_EQ(pool.Live(), 5000u);
}

// Each text counts its own holders, whichever chunk of the pool its id lies
// in (the ids here run across several), and a pool cleared counts afresh.
TEST(TextPool, HoldersAreCountedPerTextAcrossTheWholePool) {
    TextPool pool;
    for (int round = 0; round < 2; ++round) {
        std::vector<std::uint32_t> ids;
        for (int i = 0; i < 1500; ++i) {
            ids.push_back(pool.Intern(QStringLiteral("Text %1").arg(i)));
            for (int more = 0; more < i % 3; ++more)
                pool.Retain(ids.back());
        }
        EXPECT_EQ(pool.Live(), 1500u);
        // One holder each lets go: the texts held once are gone, the others
        // read as themselves.
        for (std::uint32_t id : ids)
            pool.Release(id);
        EXPECT_EQ(pool.Live(), 1000u);
        for (int i = 0; i < 1500; ++i) {
            if (i % 3 != 0) {
                ASSERT_EQ(pool.Text(ids[size_t(i)]), QStringLiteral("Text %1").arg(i)) << i;
            }
        }
        // A text still held is found again and counted once more.
        EXPECT_EQ(pool.Intern(QStringLiteral("Text 1")), ids[1]);
        pool.Release(ids[1]);
        pool.Release(ids[1]);
        EXPECT_EQ(pool.Live(), 999u);
        pool.Clear();
        EXPECT_EQ(pool.Live(), 0u);
    }
}
