#include <gtest/gtest.h>

#include <QStringList>

#include "platform/Environment.h"

TEST(Environment, ProgramVersionHasFourNumbers) {
    const QStringList parts = kvx::Environment::ProgramVersion().split('.');
    ASSERT_EQ(parts.size(), 4);
    for (const QString& p : parts) {
        bool ok = false;
        p.toInt(&ok);
        EXPECT_TRUE(ok) << p.toStdString();
    }
}
