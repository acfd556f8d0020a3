#include "platform/flexgrid_texts.h"
#include <QList>
#include <functional>
#include <gtest/gtest.h>

namespace {
// Every cell of the store against the texts expected (rows × cols, missing ones empty), read both
// ways, each followed by a NUL.
void expectTexts(const FlexGridTexts& t, const QList<QStringList>& rows)
{
    ASSERT_EQ(t.rows(), rows.size());
    for (int r = 0; r < t.rows(); ++r)
        for (int c = 0; c < t.cols(); ++c) {
            const QString want = rows[r].value(c);
            EXPECT_EQ(t.text(r, c), want) << r << "," << c;
            const QByteArrayView u = t.utf8(r, c);
            EXPECT_EQ(u.toByteArray(), want.toUtf8()) << r << "," << c;
            EXPECT_EQ(u.data()[u.size()], '\0') << r << "," << c;
        }
}

void setRow(FlexGridTexts& t, int r, const QStringList& cells)
{
    QList<const QString*> at;
    for (const QString& s : cells)
        at << &s;
    t.setRow(r, at.constData(), int(at.size()));
}
}

// Rows written whole, from UTF-8, cell by cell and over each other, then reshaped: each cell
// reads back what was last written to it, a text with a NUL in it included.
TEST(FlexGridTexts, CellsReadBackWhateverTheWayTheyWereWritten)
{
    FlexGridTexts t;
    t.resize(4, 3);
    const QString nul = QString("a") + QChar(0) + "b";
    setRow(t, 0, {"00000001", "翠湖花园3幢101室", "2026/12/01 08:00"});
    t.setText(1, 1, u"kept apart");            // a row written cell by cell
    t.setText(1, 2, u"卫生间地漏堵塞\r\n地面积水");
    const QByteArray u[] = {"设备100000号", "", "\xF0\xA0\xAE\xB7\xF0\x9F\x98\x80"};
    const QByteArrayView views[] = {u[0], u[1], u[2]};
    t.setRowUtf8(2, views, 3);
    setRow(t, 3, {nul, "c"});
    setRow(t, 0, {"短"});                      // shorter over a longer row
    expectTexts(t, {{"短"}, {"", "kept apart", "卫生间地漏堵塞\r\n地面积水"},
                    {"设备100000号", "", QString::fromUtf8(u[2])}, {nul, "c"}});

    t.insertRow(1);
    t.removeRow(3);
    t.resize(4, 4);                             // a column more: empty
    t.setText(0, 3, u"末");
    expectTexts(t, {{"短", "", "", "末"}, {}, {"", "kept apart", "卫生间地漏堵塞\r\n地面积水"}, {nul, "c"}});
    t.resize(3, 2);                             // fewer rows and columns: the rest dropped
    expectTexts(t, {{"短"}, {}, {"", "kept apart"}});
    t.clear();
    expectTexts(t, {{}, {}, {}});
}

// A NUL at any place of a row's text, among ASCII runs read four at a time or beside Chinese
// characters, keeps the cells apart: each reads back whole.
TEST(FlexGridTexts, ANulAnywhereInARowsTextKeepsItsCellsApart)
{
    const QString ascii = QStringLiteral("2026-12-01 08:00");
    const QString chinese = QStringLiteral("卫生间地漏堵塞");
    for (const QString& base : {ascii, chinese})
        for (int at = 0; at <= base.size(); ++at) {
            QString text = base;
            text.insert(at, QChar(0));
            FlexGridTexts t;
            t.resize(1, 3);
            setRow(t, 0, {"00000001", text, "末"});
            expectTexts(t, {{"00000001", text, "末"}});
        }
}

// Every change counts: a reader that kept a text by its generation never sees a stale one.
TEST(FlexGridTexts, EveryChangeMovesTheGeneration)
{
    FlexGridTexts t;
    t.resize(2, 2);
    const std::function<void()> changes[] = {
        [&] { t.setText(0, 0, u"a"); },
        [&] { setRow(t, 1, {"b", "c"}); },
        [&] { t.insertRow(0); },
        [&] { t.removeRow(0); },
        [&] { t.resize(3, 2); },
        [&] { t.clear(); },
    };
    for (size_t i = 0; i < std::size(changes); ++i) {
        const quint64 before = t.generation();
        changes[i]();
        EXPECT_NE(t.generation(), before) << i;
    }
}

// A big list lies in chunks: its texts read back across their ends; filled again it writes into
// the room the lines before held, and rows written over and over leave no trail behind them.
TEST(FlexGridTexts, BigListsFillAgainInTheirRoomAndLeaveNoTrail)
{
    constexpr int kRows = 30000;   // several chunks
    auto text = [](int r, int pass) { return QString("%1 报修内容").arg(r) + QString(r % 53, QChar(u'甲' + pass)); };
    auto fill = [&](FlexGridTexts& t, int rows, int pass) {
        t.resize(0, 2);
        t.resize(rows, 2);
        for (int r = 0; r < rows; ++r)
            setRow(t, r, {QString::number(r), text(r, pass)});
    };
    auto wrong = [&](const FlexGridTexts& t, int rows, int pass) {
        int n = 0;
        for (int r = 0; r < rows; ++r)
            n += t.text(r, 1) != text(r, pass) || t.text(r, 0) != QString::number(r);
        return n;
    };
    FlexGridTexts t;
    fill(t, kRows, 0);
    EXPECT_EQ(wrong(t, kRows, 0), 0);
    const qint64 full = t.bytes();
    EXPECT_GT(full, qint64(4) << 20);

    t.keepRoom(true);
    fill(t, kRows, 1);
    EXPECT_EQ(wrong(t, kRows, 1), 0);
    EXPECT_LE(t.bytes(), full + (qint64(2) << 20));   // the room of the lines before, not beside it
    t.keepRoom(false);

    // Rows written again one by one leave no growing trail behind them.
    for (int pass = 2; pass < 8; ++pass)
        for (int r = 0; r < kRows; ++r)
            setRow(t, r, {QString::number(r), text(r, pass)});
    EXPECT_EQ(wrong(t, kRows, 7), 0);
    EXPECT_LT(t.bytes(), 3 * full);
}
