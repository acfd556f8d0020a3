#include "platform/db.h"
#include "support/db_fixture.h"
#include "support/local_zone.h"
#include "platform/vb.h"
#include <QSqlQuery>
#include <QSqlRecord>

class DbValuesTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        gConn.execute(gConn.dialect().ddl("CREATE TABLE 取值表 (ID AUTOID, 名称 VARCHAR(20), 文本 TEXT, 整数 INTEGER,"
                                          " 金额 MONEY, 时间 DATETIME, 内容 BLOB)"));
    }
};

// The program's own read of either database must hand out what the driver hands out: the same
// names, types, nulls and values.
TEST_F(DbValuesTest, ReadsAsTheDriverDoes)
{
    gConn.execute("INSERT INTO 取值表 (名称, 文本, 整数, 金额, 时间, 内容) VALUES (?, ?, ?, ?, ?, ?)",
                  {"甲", "", -7, 12.3, QDateTime(QDate(2026, 12, 1), QTime(8, 30)), QByteArray("\x00\xff\x10", 3)});
    gConn.execute("INSERT INTO 取值表 (名称) VALUES (?)", {"乙"});
    // Texts repeated from the row above, one too long to be shared, and characters of every
    // length in UTF-8 (two bytes, three from U+0800 to full-width signs, four).
    for (const QString& text : {QString(""), QString("工程部"), QString("工程部"), QString("楼道灯不亮，").repeated(20),
                                QString("Café ü A座1201室（东侧）\u0800\uFFFD"), QString("𠀋号楼")})
        gConn.execute("INSERT INTO 取值表 (名称, 文本) VALUES (?, ?)", {"甲", text});
    const QString selects[] = {
        "SELECT * FROM 取值表 WHERE ID > ? ORDER BY ID",
        "SELECT 取值表.名称, 整数 * 2 AS 双倍, 金额 / 4 AS \"四分之一\", NULL AS 空, 'a😀b' AS 文字 FROM 取值表 WHERE ID > ?",
        "SELECT COUNT(*), MAX(时间), 9223372036854775807, -0.5 FROM 取值表 WHERE ID > ?",
        "SELECT 名称 FROM 取值表 WHERE ID < ?",
    };
    for (const QString& sql : selects) {
        SCOPED_TRACE(sql.toStdString());
        const RecordSet rs = gConn.query(sql, {0});
        QSqlQuery q(gConn.database());
        ASSERT_TRUE(q.prepare(sql));
        q.addBindValue(0);
        ASSERT_TRUE(q.exec());
        const QSqlRecord rec = q.record();
        ASSERT_EQ(rs.columns.size(), rec.count());
        for (int c = 0; c < rec.count(); ++c)
            EXPECT_EQ(rs.columns[c], rec.fieldName(c));
        int row = 0;
        while (q.next()) {
            ASSERT_LT(row, rs.count());
            for (int c = 0; c < rec.count(); ++c) {
                const QVariant theirs = q.value(c);
                const QVariant ours = rs.value(row, c);
                EXPECT_EQ(ours.typeId(), theirs.typeId()) << row << "/" << c;
                EXPECT_EQ(ours.isNull(), theirs.isNull()) << row << "/" << c;
                EXPECT_EQ(ours, theirs) << row << "/" << c;
                EXPECT_EQ(ours.toString().isNull(), theirs.toString().isNull()) << row << "/" << c;
            }
            ++row;
        }
        EXPECT_EQ(row, rs.count());
    }
}

TEST_F(DbValuesTest, ValuesComeBackAsStored)
{
    QByteArray blob(3 * 1024 * 1024 + 7, '\0');
    for (int i = 0; i < blob.size(); ++i)
        blob[i] = char((i * 131) % 256);
    const QString longText = QString("地址：翠湖花园3幢1201室\r\n第二行 ✓ 😀\t").repeated(2000);
    struct Case {
        const char* name;
        QString text;   // bound to 文本
        QVariant number;   // bound to 整数
        QVariant money;
        bool textNull;
        const char* moneyText;
    };
    const Case cases[] = {
        {"空文本", QString(""), 0, 0.0, false, "0"},
        {"无值", QString(), QVariant(QMetaType(QMetaType::Int)), QVariant(QMetaType(QMetaType::Double)), true, ""},
        {"长文本", longText, 2147483647, 12.3, false, "12.3"},
        {"负数", QString("x'); DROP TABLE 取值表; --"), -2147483647, -0.05, false, "-0.05"},
    };
    const QDateTime when(QDate(2026, 2, 28), QTime(23, 59, 59));
    for (const Case& c : cases)
        gConn.insert("取值表", {{"名称", QString::fromUtf8(c.name)}, {"文本", c.text}, {"整数", c.number}, {"金额", c.money},
                              {"时间", when}, {"内容", blob}});
    const RecordSet rs = gConn.query("SELECT 名称, 文本, 整数, 金额, 时间, 内容 FROM 取值表 WHERE 时间 >= ? ORDER BY ID",
                                     {QDate(2026, 2, 28)});
    ASSERT_EQ(rs.count(), 4);
    for (int r = 0; r < rs.count(); ++r) {
        const Case& c = cases[r];
        SCOPED_TRACE(c.name);
        EXPECT_EQ(rs.text(r, "名称"), QString::fromUtf8(c.name));
        EXPECT_EQ(rs.isNull(r, "文本"), c.textNull);
        EXPECT_EQ(rs.text(r, "文本"), c.text.isNull() ? QString("") : c.text);
        EXPECT_EQ(rs.isNull(r, "整数"), c.number.isNull());
        EXPECT_EQ(rs.toInt(r, "整数"), c.number.toInt());
        EXPECT_EQ(rs.text(r, "金额"), QString(c.moneyText));
        EXPECT_EQ(rs.dateTime(r, "时间"), when);
        EXPECT_EQ(rs.text(r, "时间"), "2026-02-28 23:59:59");
        EXPECT_TRUE(rs.value(r, "内容").toByteArray() == blob);
    }
}

TEST_F(DbValuesTest, AFailureWhileReadingLeavesTheConnectionReadingAfresh)
{
    const QString json = testingOnPostgres() ? "CAST(文本 AS json)" : "json(文本)";
    const QString read = "SELECT 名称, " + json + " AS 值 FROM 取值表 WHERE 名称 LIKE ? ORDER BY 名称";
    for (const char* name : {"a1", "a2", "b1", "a3"})
        gConn.execute("INSERT INTO 取值表 (名称, 文本) VALUES (?, ?)", {name, QString("{\"n\": 1}")});
    gConn.execute("UPDATE 取值表 SET 文本 = ? WHERE 名称 = ?", {"{broken", "a2"});
    try {
        gConn.query(read, {"a%"});
        FAIL() << "a broken value was read";
    } catch (const DbError& e) {
        EXPECT_TRUE(e.duringRead());
        EXPECT_TRUE(e.message().contains("json", Qt::CaseInsensitive)) << e.message().toStdString();
    }
    // Another workstation writes; this one sees it, so no read was left open.
    std::unique_ptr<Connection> other = secondConnection();
    other->execute("INSERT INTO 取值表 (名称, 文本) VALUES (?, ?)", {"b2", "[]"});
    const RecordSet rs = gConn.query(read, {"b%"});
    ASSERT_EQ(rs.count(), 2);
    EXPECT_EQ(rs.text(1, "名称"), "b2");
    // Values that do not match the statement's marks are refused, not half bound.
    EXPECT_THROW(gConn.query(read, {"a%", "b%"}), DbError);
    EXPECT_EQ(gConn.query(read, {"b1"}).count(), 1);
}

TEST(StoredDates, ReadFromEveryFormTheDatabasesGive)
{
    const QDateTime morning(QDate(2026, 12, 13), QTime(8, 5, 9));
    const struct {
        QVariant stored;
        QDateTime read;
    } cases[] = {
        {QString("2026-12-13 08:05:09"), morning},
        {QString("2026-12-13 08:05"), QDateTime(QDate(2026, 12, 13), QTime(8, 5))},
        {QString("2026-12-13"), QDateTime(QDate(2026, 12, 13), QTime(0, 0))},
        {QString("2026-12-13T08:05:09"), morning},
        {QString(" 2026/12/13 08:05:09 "), morning},
        {QString("2026-12-13 08:05:09.250"), QDateTime(QDate(2026, 12, 13), QTime(8, 5, 9, 250))},
        {QString("2026-2-3 8:05"), QDateTime(QDate(2026, 2, 3), QTime(8, 5))},
        {morning, morning},
        {QDate(2026, 12, 13), QDateTime(QDate(2026, 12, 13), QTime(0, 0))},
        {QString("2026-02-30 10:00:00"), QDateTime()},
        {QString("2026-12-13 24:00:00"), QDateTime()},
        {QString("2026-12-1x 08:05:09"), QDateTime()},
        {QString(""), QDateTime()},
        {QVariant(QMetaType(QMetaType::QString)), QDateTime()},
    };
    for (const auto& c : cases)
        EXPECT_EQ(toDateTime(c.stored), c.read) << c.stored.toString().toStdString();
}

// Rows read one at a time give what the kept rows give, on every database.
TEST_F(DbValuesTest, ACursorReadsWhatTheRowsHold)
{
    // More different texts than a column compares before it stops sharing, then repeats.
    for (int i = 0; i < 150; ++i)
        gConn.execute("INSERT INTO 取值表 (名称, 文本, 整数, 金额, 时间) VALUES (?, ?, ?, ?, ?)",
                      {QString("名%1").arg(i < 100 ? i : 7), i % 3 ? QVariant(QString("第%1行").arg(i)) : QVariant(QMetaType(QMetaType::QString)),
                       i - 75, i / 4.0 + 0.1, QDateTime(QDate(2026, 1, 1).addDays(i), QTime(i % 24, i % 60))});
    const QString sql = "SELECT ID, 名称, 文本, 整数, 金额, 时间 FROM 取值表 WHERE 整数 > ? ORDER BY ID";
    const RecordSet kept = gConn.query(sql, {-1000});
    RowCursor r = gConn.rows(sql, {-1000});
    ASSERT_EQ(r.columns(), kept.columns);
    EXPECT_EQ(r.column(u"文本"), 2);
    EXPECT_EQ(r.column(u"取值表.名称"), 1);
    EXPECT_EQ(r.column(u"没有"), -1);
    int row = 0;
    while (r.next()) {
        ASSERT_LT(row, kept.count());
        for (int c = 0; c < kept.columns.size(); ++c) {
            SCOPED_TRACE(QString("%1/%2").arg(row).arg(c).toStdString());
            EXPECT_EQ(r.value(c), kept.rows[row][c]);
            EXPECT_EQ(r.isNull(c), kept.rows[row][c].isNull());
            EXPECT_EQ(r.text(c), kept.text(row, c));
        }
        EXPECT_EQ(r.text(1), QString("名%1").arg(row < 100 ? row : 7));
        EXPECT_EQ(r.text(2), row % 3 ? QString("第%1行").arg(row) : QString());
        EXPECT_EQ(r.isNull(2), row % 3 == 0);
        EXPECT_EQ(r.text(3), QString::number(row - 75));
        EXPECT_EQ(r.toLongLong(3), row - 75);
        EXPECT_DOUBLE_EQ(r.toDouble(4), row / 4.0 + 0.1);
        EXPECT_TRUE(r.isNull(-1));
        EXPECT_EQ(r.text(-1), QString());
        // The stored bytes of texts only.
        QByteArrayView bytes;
        ASSERT_TRUE(r.utf8(1, bytes));
        EXPECT_EQ(QString::fromUtf8(bytes), r.text(1));
        EXPECT_EQ(r.utf8(2, bytes), row % 3 != 0);
        if (row % 3) {
            EXPECT_EQ(QString::fromUtf8(bytes), r.text(2));
        }
        EXPECT_FALSE(r.utf8(3, bytes));
        EXPECT_FALSE(r.utf8(-1, bytes));
        QDate d;
        QTime t;
        // Read from the stored text on SQLite, from the server's text of its timestamp on PostgreSQL.
        EXPECT_TRUE(r.storedDateTime(5, d, t));
        EXPECT_EQ(d, QDate(2026, 1, 1).addDays(row));
        EXPECT_EQ(t, QTime(row % 24, row % 60));
        EXPECT_FALSE(r.storedDateTime(1, d, t));
        ++row;
    }
    EXPECT_EQ(row, 150);
    EXPECT_FALSE(r.next());
}

TEST_F(DbValuesTest, TextsTakenInTurnShareTheirStrings)
{
    const QStringList staff = {"0104 刘洋", "维保单位", "0105 陈静"};
    for (int i = 0; i < 40; ++i)
        gConn.execute("INSERT INTO 取值表 (名称, 文本) VALUES (?, ?)", {staff[i % 3], QString("第%1类").arg(i % 12)});
    RowCursor r = gConn.rows("SELECT 名称, 文本 FROM 取值表 ORDER BY ID", {});
    QList<QString> names;
    int row = 0;
    while (r.next()) {
        // Twelve texts in turn are more than a column keeps: each still reads as stored.
        EXPECT_EQ(r.text(1), QString("第%1类").arg(row % 12));
        names << r.text(0);
        EXPECT_EQ(names.last(), staff[row % 3]);
        if (row >= 3) {
            EXPECT_EQ(names.last().constData(), names[row - 3].constData()) << row;
        }
        ++row;
    }
    EXPECT_EQ(row, 40);
}

namespace {
// 300 rows of a 100-character text: their cross join is a list of 90,000 lines (about 9 MB), more
// than the connection's buffers hold.
const QString kBigList = "SELECT A.整数 AS 甲, B.整数 AS 乙, A.文本 FROM 取值表 A CROSS JOIN 取值表 B";

void fillBigListRows(const QString& broken = QString())
{
    Transaction t(gConn);
    for (int i = 0; i < 300; ++i)
        gConn.execute("INSERT INTO 取值表 (名称, 文本, 整数) VALUES (?, ?, ?)",
                      {QString("行%1").arg(i), i == 280 && !broken.isEmpty() ? broken : QString(100, QChar(u'a' + i % 26)), i});
    t.commit();
}

// Reads the rest of a big list's lines: their number, and whether each line was as stored.
int readRest(RowCursor& r, bool& whole)
{
    int n = 0;
    while (r.next()) {
        const qint64 a = r.toLongLong(0);
        whole = whole && r.toLongLong(1) >= 0 && r.text(2) == QString(100, QChar(u'a' + int(a % 26)));
        ++n;
    }
    return n;
}
}

// A big list's lines are read while the server still sends them; whatever else runs on the
// connection meanwhile (reads, writes, another list, a transaction) leaves the list whole.
TEST_F(DbValuesTest, StatementsRunWhileAListIsReadLeaveItWhole)
{
    fillBigListRows();
    const qint64 backend = testingOnPostgres() ? gConn.scalar("SELECT pg_backend_pid()").toLongLong() : 0;
    RowCursor r = gConn.rows(kBigList);
    bool whole = true;
    int read = 0;
    while (read < 10 && r.next())
        ++read;
    if (testingOnPostgres()) {
        // The program does not wait for (and hold) the whole result before the first line.
        std::unique_ptr<Connection> other = secondConnection();
        EXPECT_EQ(other->scalar("SELECT state FROM pg_stat_activity WHERE pid = ?", {backend}).toString(), "active");
    }
    gConn.execute("UPDATE 取值表 SET 名称 = ? WHERE 整数 = ?", {"改", 5});
    EXPECT_EQ(gConn.scalar("SELECT COUNT(*) FROM 取值表 WHERE 名称 = ?", {"改"}).toInt(), 1);
    EXPECT_EQ(mapRows(gConn, "SELECT 名称 FROM 取值表 WHERE 整数 < ? ORDER BY 整数", {3},
                      [](const RowCursor& c) { return c.text(0); }),
              QList<QString>({"行0", "行1", "行2"}));
    {
        Transaction t(gConn);
        gConn.execute("UPDATE 取值表 SET 名称 = ? WHERE 整数 = ?", {"再改", 6});
        t.commit();
    }
    read += readRest(r, whole);
    EXPECT_EQ(read, 300 * 300);
    EXPECT_TRUE(whole);
    EXPECT_FALSE(r.next());
    EXPECT_EQ(gConn.scalar("SELECT COUNT(*) FROM 取值表 WHERE 名称 LIKE ?", {"%改"}).toInt(), 2);
}

// A list dropped after its first line, or failing after thousands, leaves the connection working,
// inside a transaction as outside; a failure is told when the reading reaches it, also after
// another statement had the rest read ahead.
TEST_F(DbValuesTest, AListLeftOrFailingMidwayLeavesTheConnectionWorking)
{
    fillBigListRows("{broken");
    {
        RowCursor r = gConn.rows(kBigList);
        ASSERT_TRUE(r.next());
    }
    EXPECT_EQ(gConn.scalar("SELECT COUNT(*) FROM 取值表").toInt(), 300);
    {
        Transaction t(gConn);
        {
            RowCursor r = gConn.rows(kBigList);
            ASSERT_TRUE(r.next());
        }
        gConn.execute("INSERT INTO 取值表 (名称, 整数) VALUES (?, ?)", {"新", -1});
        t.commit();
    }
    EXPECT_EQ(gConn.scalar("SELECT COUNT(*) FROM 取值表").toInt(), 301);

    const QString json = testingOnPostgres() ? "CAST(A.文本 AS json)" : "json(A.文本)";
    const QString failing = "SELECT A.整数, " + json + " FROM 取值表 A CROSS JOIN 取值表 B WHERE A.整数 >= 0";
    for (const bool readAhead : {false, true}) {
        SCOPED_TRACE(readAhead ? "read ahead" : "read as sent");
        int read = 0;
        try {
            RowCursor r = gConn.rows(failing);
            if (readAhead) {
                ASSERT_TRUE(r.next());
                ++read;
                EXPECT_EQ(gConn.scalar("SELECT COUNT(*) FROM 取值表").toInt(), 301);
            }
            while (r.next())
                ++read;
            FAIL() << "a broken value was read";
        } catch (const DbError& e) {
            EXPECT_TRUE(e.duringRead());
            EXPECT_TRUE(e.message().contains("json", Qt::CaseInsensitive)) << e.message().toStdString();
        }
        EXPECT_LE(read, 280 * 301);
        EXPECT_EQ(gConn.scalar("SELECT COUNT(*) FROM 取值表").toInt(), 301);
    }
}

// Amounts and times as other programs store them, through the program's one reader on either
// database: every digit a NUMERIC keeps (the embedded database keeps what its number holds),
// never through a double; times with milliseconds, with "T" and with a zone (read as the local
// time of the moment named); a time read and written back stays as it was read.
TEST_F(DbValuesTest, StoredAmountsAndTimesReadAsStored)
{
    const bool server = testingOnPostgres();
    // Stored with four decimals, as the MONEY columns keep them; the server keeps them all.
    const struct {
        const char* stored;
        const char* embedded;          // shown on the embedded database: what its number kept
        const char* embeddedPrinted;   // printed there with four decimals
    } amounts[] = {
        {"9999999999999.9999", "10000000000000", "10000000000000.0000"},
        {"123456789012345.6789", "123456789012345.67", "123456789012345.6700"},
        {"999999999999999.9999", "1000000000000000", "1000000000000000.0000"},
        {"12345678901.2345", "12345678901.2345", "12345678901.2345"},
        {"3600.0000", "3600", "3600.0000"},
        {"40.1234", "40.1234", "40.1234"},
        {"-0.0500", "-0.05", "-0.0500"},
        {"0.0000", "0", "0.0000"},
    };
    for (const auto& a : amounts)
        gConn.execute("INSERT INTO 取值表 (名称, 金额) VALUES (?, ?)", {QString("金额"), QString::fromLatin1(a.stored)});
    const QString amountSql = "SELECT 金额 FROM 取值表 WHERE 名称 = ? ORDER BY ID";
    const RecordSet rs = gConn.query(amountSql, {QString("金额")});
    RowCursor cursor = gConn.rows(amountSql, {QString("金额")});
    ASSERT_EQ(rs.count(), int(std::size(amounts)));
    for (int i = 0; i < rs.count(); ++i) {
        const auto& a = amounts[i];
        SCOPED_TRACE(a.stored);
        // On the server: the stored digits without the zeros of the column's scale.
        QString shown = QString::fromLatin1(server ? a.stored : a.embedded);
        if (server) {
            while (shown.endsWith('0'))
                shown.chop(1);
            if (shown.endsWith('.'))
                shown.chop(1);
        }
        const QString printed = QString::fromLatin1(server ? a.stored : a.embeddedPrinted);
        ASSERT_TRUE(cursor.next());
        EXPECT_EQ(rs.text(i, "金额"), shown);
        EXPECT_EQ(cursor.text(0), shown);
        // Printed with four decimals: from the stored digits, not from a double's.
        EXPECT_EQ(vb::Format(rs.value(i, "金额"), "0.0000"), printed);
        EXPECT_EQ(vb::Format(cursor.value(0), "0.0000"), printed);
        EXPECT_DOUBLE_EQ(rs.toDouble(i, "金额"), QString::fromLatin1(a.stored).toDouble());
    }
    EXPECT_FALSE(cursor.next());

    const LocalZone china("CST-8");
    const struct {
        const char* stored;
        const char* read;   // empty: no real time
    } times[] = {
        {"2026-11-13 08:06:15.250", "2026-11-13 08:06:15.250"},
        {"2026-11-13 08:06:15.25", "2026-11-13 08:06:15.250"},
        {"2026-11-12T08:06:15+08:00", "2026-11-12 08:06:15.000"},
        {"2026-11-12T00:06:15Z", "2026-11-12 08:06:15.000"},
        {"2026-11-12T08:06:15.5+0800", "2026-11-12 08:06:15.500"},
        {"2026-11-12 08:06:15+08", "2026-11-12 08:06:15.000"},
        {"2026-12-31T19:30:00-05:00", "2027-01-01 08:30:00.000"},
        {"2026-11-12T08:06", "2026-11-12 08:06:00.000"},
        {"2026-12-32 10:00", ""},
        {"2026-11-12T08:06:15+8", ""},
        {"2026-11-12T08:06:15.", ""},
        // Plain times at the calendar's and the clock's edges.
        {"2024-02-29 23:59:59", "2024-02-29 23:59:59.000"},
        {"2000-02-29T00:00", "2000-02-29 00:00:00.000"},
        {"0001-01-01 00:00:00", "0001-01-01 00:00:00.000"},
        {"9999-12-31 23:59:59.9999", "9999-12-31 23:59:59.999"},
        {"1969-12-31 23:59:59.5", "1969-12-31 23:59:59.500"},
        {"2023-02-29 12:00:00", ""},
        {"1900-02-29 00:00:00", ""},
        {"0000-01-01 00:00", ""},
        {"2026-13-01 08:00", ""},
        {"2026-11-12 24:00", ""},
        {"2026-11-12 23:60", ""},
        {"2026-11-12 08:06:60", ""},
    };
    for (const auto& t : times)
        gConn.execute("INSERT INTO 取值表 (名称, 文本) VALUES (?, ?)", {QString("时间"), QString::fromLatin1(t.stored)});
    const QString timeSql = "SELECT ID, 文本 FROM 取值表 WHERE 名称 = ? ORDER BY ID";
    const RecordSet stored = gConn.query(timeSql, {QString("时间")});
    RowCursor timeCursor = gConn.rows(timeSql, {QString("时间")});
    ASSERT_EQ(stored.count(), int(std::size(times)));
    QList<QPair<qint64, QDateTime>> readTimes;
    for (int i = 0; i < stored.count(); ++i) {
        const auto& t = times[i];
        SCOPED_TRACE(t.stored);
        ASSERT_TRUE(timeCursor.next());
        const QDateTime fromValue = toDateTime(stored.value(i, "文本"));
        EXPECT_EQ(fromValue.toString("yyyy-MM-dd HH:mm:ss.zzz"), QString::fromLatin1(t.read));
        QDate date;
        QTime time;
        EXPECT_EQ(timeCursor.storedDateTime(1, date, time), *t.read != 0);
        QDateTime wall;
        EXPECT_EQ(timeCursor.storedWallTime(1, wall), *t.read != 0);
        if (*t.read) {
            EXPECT_EQ(QDateTime(date, time).toString("yyyy-MM-dd HH:mm:ss.zzz"), QString::fromLatin1(t.read));
            // The same reading as one value, tagged UTC.
            EXPECT_EQ(wall, QDateTime(date, time, Qt::UTC));
            EXPECT_EQ(wall.timeSpec(), Qt::UTC);
            EXPECT_EQ(wall.toString("yyyy-MM-dd HH:mm:ss.zzz"), QString::fromLatin1(t.read));
        }
        if (fromValue.isValid() && QByteArrayView(t.stored).size() == 23)
            readTimes << qMakePair(stored.value(i, "ID").toLongLong(), fromValue);
    }
    // Written back as read: the milliseconds stay.
    ASSERT_EQ(readTimes.size(), 1);
    gConn.execute("UPDATE 取值表 SET 文本 = ? WHERE ID = ?", {readTimes[0].second, readTimes[0].first});
    EXPECT_EQ(gConn.scalar("SELECT 文本 FROM 取值表 WHERE ID = ?", {readTimes[0].first}).toString(), "2026-11-13 08:06:15.250");
}
