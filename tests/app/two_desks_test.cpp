// The table's one test; its rows are instantiated by the two_desks_<area>_test.cpp files.
#include "support/two_desks.h"
#include "support/stored_rows.h"

TEST_P(TwoDesksTest, TheDeskThatReadBeforeAnotherSavedIsRefused)
{
    const DeskEditor& e = GetParam();
    e.arrange(*this);
    const auto rows = [&e] {
        QStringList out;
        for (const QString& sql : e.stored)
            out << storedRows(sql);
        return out;
    };
    const QStringList before = rows();
    ASSERT_FALSE(before.isEmpty());
    e.openAtB(*this);
    {
        std::unique_ptr<Connection> a = secondConnection();
        e.saveAtA(*a);
    }
    const QStringList afterA = rows();
    ASSERT_NE(afterA, before) << "desk A's save changed nothing";
    dialogs->clear();
    e.saveAtB(*this);
    EXPECT_TRUE(dialogs->saw(e.refusal)) << "desk B was told: " << dialogs->texts().join('\n').toStdString();
    EXPECT_EQ(rows().join('\n').toStdString(), afterA.join('\n').toStdString()) << "desk B's save wrote over desk A's";
}

GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(TwoDesksTest);
