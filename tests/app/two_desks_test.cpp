// The table's one test; its rows are instantiated by the two_desks_<area>_test.cpp files.
#include "support/two_desks.h"
#include "support/stored_rows.h"

// Each DeskEditor row goes through two scenarios. In the first, desk B reads, a second connection
// saves, and desk B's own save must give the row's refusal and leave desk A's rows standing. In
// the second no other desk saves: desk B changes one thing over oddly formatted values, and the
// columns it did not touch must come back exactly as stored. Both judge by rows read from the
// database before and after, and by the messages gathered in `dialogs`.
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
    // A statement of desk A that matched no row would make the comparison at the end meaningless,
    // so the test stops here.
    ASSERT_NE(afterA, before) << "desk A's save changed nothing";
    dialogs->clear();
    e.saveAtB(*this);
    EXPECT_TRUE(dialogs->saw(e.refusal)) << "desk B was told: " << dialogs->texts().join('\n').toStdString();
    EXPECT_EQ(rows().join('\n').toStdString(), afterA.join('\n').toStdString()) << "desk B's save wrote over desk A's";
}

// Without this, GoogleTest reports a failure in a program that links this file but none of the
// instantiating ones.
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(TwoDesksTest);

namespace {
// The rows of `stored` without the columns in `changed` ("col=value | col=value").
QStringList keptColumns(const QStringList& rows, const QStringList& changed)
{
    QStringList out;
    for (const QString& row : rows) {
        QStringList cells;
        // The name is the text before the first '=', so "备注=a=b" counts as 备注.
        for (const QString& cell : row.split(QStringLiteral(" | ")))
            if (!changed.contains(cell.section('=', 0, 0), Qt::CaseInsensitive))
                cells << cell;
        out << cells.join(QStringLiteral(" | "));
    }
    return out;
}

// The cells that differ, readable: "row 1: 说明=a\r\nb → 说明=a\nb".
QString writtenOver(const QStringList& before, const QStringList& after)
{
    const auto shown = [](QString cell) { return cell.replace('\r', QStringLiteral("\\r")).replace('\n', QStringLiteral("\\n")); };
    QString out;
    for (int r = 0; r < qMax(before.size(), after.size()); ++r) {
        // value(r) gives an empty string past the end, so a missing row shows up as emptied cells.
        const QStringList b = before.value(r).split(QStringLiteral(" | ")), a = after.value(r).split(QStringLiteral(" | "));
        for (int c = 0; c < qMax(b.size(), a.size()); ++c)
            if (b.value(c) != a.value(c))
                out += QStringLiteral("row %1: %2 → %3\n").arg(r + 1).arg(shown(b.value(c)), shown(a.value(c)));
    }
    return out;
}
}

TEST_P(TwoDesksTest, AValueNobodyTouchedIsStoredAsItWas)
{
    const DeskEditor& e = GetParam();
    if (e.odd.isEmpty())
        GTEST_SKIP() << "no column of this editor takes an odd value (keys and whole numbers only)";
    e.arrange(*this);
    // Run as written: the fixture's statement splitter would join lines with LF, and the CR LF
    // inside a value is the point.
    for (const QString& statement : e.odd.split(QStringLiteral(";\n")))
        gConn.execute(statement);
    const auto rows = [](const QStringList& statements) {
        QStringList out;
        for (const QString& sql : statements)
            out << storedRows(sql);
        return out;
    };
    // `kept` is usually a SELECT *, wider than `stored`, so columns the editor does not show are
    // compared too.
    const QStringList& kept = e.kept.isEmpty() ? e.stored : e.kept;
    const QStringList before = rows(e.stored), keptBefore = rows(kept);
    e.openAtB(*this);
    dialogs->clear();
    (e.changeAtB ? e.changeAtB : e.saveAtB)(*this);
    EXPECT_EQ(dialogs->texts(), e.told) << "desk B was refused or told otherwise: " << dialogs->texts().join(" / ").toStdString();
    // A save that wrote nothing would pass the comparison below without proving anything.
    EXPECT_NE(rows(e.stored), before) << "desk B's save changed nothing";
    const QStringList keptAfter = keptColumns(rows(kept), e.changes), keptAsStored = keptColumns(keptBefore, e.changes);
    EXPECT_EQ(keptAfter, keptAsStored) << "a value desk B did not touch was written over:\n"
                                       << writtenOver(keptAsStored, keptAfter).toStdString();
}
