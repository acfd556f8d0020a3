#include "../reception_fixture.h"
#include <QScrollBar>
#include "repair/order_list.h"
#include "platform/vb.h"
#include <QListWidget>
#include <QToolTip>

// 陈静 (0105) works for both offices of the department.
TEST_F(ReceptionTest, PickListTellsApartAWorkerOfTwoOffices)
{
    open();
    QStringList entries;
    for (int i = 0; i < w->repairmanPicker->list->count(); ++i)
        entries << w->repairmanPicker->list->item(i)->text();
    EXPECT_EQ(entries, QStringList({"维保单位", "0103 张伟\t派工调度员", "0104 刘洋\t维修工",
                                    "0105 陈静（翠湖花园管理处）\t维修工", "0105 陈静（锦江苑管理处）\t维修工"}));

    // Either entry dispatches to the same employee number.
    click("00000008");
    chooseStaff("0105 陈静（锦江苑管理处）");
    EXPECT_EQ(w->requestPanel->repairmanBox->text(), "0105 陈静（锦江苑管理处）\t维修工");
    ui::press(w->requestPanel->dispatchButton);
    EXPECT_EQ(order("00000008").text(0, "维修人"), "0105");
}

TEST(OrderListTime, ReusedStringHoldsOnlyTheLastTime)
{
    QString s;
    const struct {
        QDateTime t;
        const char* text;
    } cases[] = {
        {QDateTime(QDate(2026, 12, 1), QTime(8, 5), Qt::UTC), "2026/12/01 08:05"},
        {QDateTime(), ""},
        {QDateTime(QDate(999, 1, 9), QTime(23, 59), Qt::UTC), "0999/01/09 23:59"},
        {QDateTime(QDate(2026, 1, 31), QTime(0, 0), Qt::UTC), "2026/01/31 00:00"},
        // Around the ends of months, leap days and centuries, before 1970 and in local time.
        {QDateTime(QDate(2024, 2, 29), QTime(23, 59, 59), Qt::UTC), "2024/02/29 23:59"},
        {QDateTime(QDate(2000, 3, 1), QTime(0, 0), Qt::UTC), "2000/03/01 00:00"},
        {QDateTime(QDate(1900, 2, 28), QTime(12, 30), Qt::UTC), "1900/02/28 12:30"},
        {QDateTime(QDate(1969, 12, 31), QTime(23, 1), Qt::UTC), "1969/12/31 23:01"},
        {QDateTime(QDate(1, 1, 1), QTime(6, 0), Qt::UTC), "0001/01/01 06:00"},
        {QDateTime(QDate(9999, 12, 31), QTime(18, 45), Qt::UTC), "9999/12/31 18:45"},
        {QDateTime(QDate(2026, 12, 14), QTime(9, 7)), "2026/12/14 09:07"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        writeOrderListTime(s, c.t);
        EXPECT_EQ(s, QString::fromLatin1(c.text));
        EXPECT_EQ(orderListTime(c.t), QString::fromLatin1(c.text));
    }
}

TEST(OrderListTime, EveryDayOfFourCenturiesAsTheCalendarWritesIt)
{
    QString s;
    for (QDate d(1899, 12, 25); d < QDate(2301, 1, 5); d = d.addDays(1)) {
        const QDateTime t(d, QTime(d.day() % 24, d.month()), Qt::UTC);
        writeOrderListTime(s, t);
        ASSERT_EQ(s, t.toString("yyyy/MM/dd HH:mm"));
    }
}

// The confirmation list writes its times with dashes, as FormatDate's "yyyy-mm-dd hh:mm" does.
TEST(OrderListTime, DashedAsFormatDateWritesIt)
{
    QString s;
    for (QDate d(1899, 12, 25); d < QDate(2101, 1, 5); d = d.addDays(3)) {
        const QDateTime t(d, QTime(d.day() % 24, d.month() * 4), Qt::UTC);
        ASSERT_TRUE(writeMinuteTime(s, t, u'-'));
        ASSERT_EQ(s, vb::FormatDate(t, "yyyy-mm-dd hh:mm"));
    }
    const QDateTime local(QDate(2026, 12, 14), QTime(9, 7));
    ASSERT_TRUE(writeMinuteTime(s, local, u'-'));
    EXPECT_EQ(s, vb::FormatDate(local, "yyyy-mm-dd hh:mm"));
    // A year the writer leaves alone: nothing written, the caller formats it.
    EXPECT_FALSE(writeMinuteTime(s, QDateTime(QDate(10000, 1, 1), QTime(0, 0), Qt::UTC), u'-'));
    EXPECT_TRUE(s.isEmpty());
    EXPECT_TRUE(writeMinuteTime(s, QDateTime(), u'-'));
    EXPECT_TRUE(s.isEmpty());
}

// The database gone while the desk is open (the server down, the connection closed): 确定 tells
// the user what failed through the one reporter, and the click goes no further.
TEST_F(ReceptionTest, ListingAgainWithoutTheDatabaseIsToldNotPassedOn)
{
    open();
    const QStringList before = listedNumbers();
    ASSERT_FALSE(before.isEmpty());
    gConn.close();
    dialogs->clear();
    EXPECT_NO_THROW(ui::press(w->filterBar->okButton));
    ASSERT_EQ(dialogs->messages.size(), 1) << dialogs->texts().join("|").toStdString();
    EXPECT_TRUE(dialogs->last().startsWith("列表未能读取。\n错误描述：")) << dialogs->last().toStdString();

    // Back again: the same click lists anew.
    QString error;
    ASSERT_TRUE(gConn.open(settings, &error)) << error.toStdString();
    dialogs->clear();
    ui::press(w->filterBar->okButton);
    EXPECT_TRUE(dialogs->messages.isEmpty()) << dialogs->texts().join("|").toStdString();
    EXPECT_EQ(listedNumbers(), before);
}

// A requester of 100 characters or an address of 300 (or both) does not push the request's
// time, content, place, appointment and receptionist out of the list: the long cell gives way
// and shows whole on hover.
TEST_F(ReceptionTest, ALongRequesterOrAddressLeavesTheTimesInView)
{
    const QString requester = QString("翠湖花园业主委员会代表张某某及其委托代理人").repeated(5).left(100);
    const QString address = QString("翠湖花园一幢至十幢屋面及地下车库入口周边区域").repeated(14).left(300);
    const QList<int> shown = {OrderCol::Time, OrderCol::Content, OrderCol::Place, OrderCol::Appointment,
                              OrderCol::Receptionist};
    open();
    FlexGrid* g = w->workList;
    const auto inView = [&g](int row, int col) { return g->cellRect(row, col).right() <= g->viewport()->width(); };
    for (int col : shown)
        ASSERT_TRUE(inView(rowOf("00000008"), col)) << g->TextMatrix(0, col).toStdString() << " with ordinary texts";

    const struct {
        QString requester, address;
    } cases[] = {{requester, "翠湖花园1幢201室"}, {"王海涛", address}, {requester, address}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.requester.size() + c.address.size());
        Forms::unloadAll();
        gConn.execute("UPDATE PG派工单 SET 报修人 = ?, 地址 = ? WHERE 编号 = '00000008'", {c.requester, c.address});
        open();
        g = w->workList;
        const int row = rowOf("00000008");
        ASSERT_GT(row, 0);
        for (int col : shown)
            EXPECT_TRUE(inView(row, col)) << g->TextMatrix(0, col).toStdString() << " was pushed out of view";
        for (int col : {int(OrderCol::Requester), int(OrderCol::Address)}) {
            bool cut = false;
            g->shownText(row, col, &cut);
            if (!cut)
                continue;
            ui::hover(g->viewport(), g->cellRect(row, col).center());
            EXPECT_EQ(QToolTip::text(), g->TextMatrix(row, col));
        }
    }
}

// After a long list scrolled to its end, a shorter one asked for by its requester starts at its
// top, and the requester and address columns the long list widened keep their widths: a later
// fill widens a column, never narrows it.
TEST_F(ReceptionTest, ARefillStartsAtItsTopAndNarrowsNoColumn)
{
    const QString longRequester = "环球商务中心物业管理有限公司";
    const QString longAddress = "翠湖花园一幢至十幢屋面及地下车库入口";
    Transaction t(gConn);
    for (int i = 100; i < 400; ++i)
        add(QString("%1").arg(i, 8, 10, QChar('0')),
            {{"报修人", i % 3 ? QString("王海涛") : longRequester}, {"地址", i % 3 ? QString("翠湖花园1幢201室") : longAddress},
             {"报修时间", QDateTime(QDate(2020 + i % 7, 1 + i % 12, 10), QTime(9, 0))}});
    t.commit();
    open();
    w->resize(1900, 900);
    FlexGrid* g = w->workList;
    const auto width = [g](int col) { return g->columnWidth(col - g->FixedCols()); };
    ui::press(w->filterBar->options(1));
    w->filterBar->dates(0)->setDate(QDate(2020, 1, 1));
    w->filterBar->dates(1)->setDate(QDate(2026, 12, 31));
    ui::press(w->filterBar->okButton);
    QApplication::processEvents();
    ASSERT_GT(g->Rows(), 300);
    const int requester = width(OrderCol::Requester), address = width(OrderCol::Address);
    ASSERT_GT(requester, g->twipsToPixels(g->textWidthTwips("报修人   ")) + 10) << "widened to the long requesters";
    ui::clickCell(g, 1, 2);
    QTest::keyClick(g, Qt::Key_End, Qt::ControlModifier);
    QApplication::processEvents();
    ASSERT_GT(g->verticalScrollBar()->value(), 0);

    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass);
        ui::press(w->filterBar->options(3));
        typeInto(w->filterBar->requester, "王海涛");
        ui::press(w->filterBar->okButton);
        QApplication::processEvents();
        ASSERT_EQ(g->Rows(), 202);
        EXPECT_EQ(g->verticalScrollBar()->value(), 0);
        EXPECT_EQ(g->rowAt(0), 0) << "the first line first";
        EXPECT_GE(width(OrderCol::Requester), requester);
        EXPECT_GE(width(OrderCol::Address), address);
        QTest::keyClick(g, Qt::Key_End, Qt::ControlModifier);
        QApplication::processEvents();
    }
}

// On a screen 1600 pixels wide, a long requester, address or telephone leaves every column through
// 销单时间 in view: the text columns share what the others leave (no more than a sixth of the
// list each), and a text cut there shows whole on hover.
TEST_F(ReceptionTest, AtSixteenHundredPixelsEveryColumnThroughTheClosingTimeIsInView)
{
    const QString requester = QString("环球商务中心物业管理有限公司工程部张大伟");
    const QString address = QString("杭州市西湖区文三路环球商务中心A座十八层1801室东侧走廊尽头");
    const QString phones = "0571-86001101 13905710001";
    const struct {
        QString requester, address, phone;
        bool givesWay;   // a text is cut to keep the others in view
    } cases[] = {{requester, "翠湖花园1幢201室", "0571-86001201", false},
                 {"王海涛", address, phones, true},
                 {requester, address, phones, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE((c.requester + " " + c.address + " " + c.phone).toStdString());
        Forms::unloadAll();
        gConn.execute("UPDATE PG派工单 SET 报修人 = ?, 地址 = ?, 联系电话 = ? WHERE 编号 = '00000008'",
                      {c.requester, c.address, c.phone});
        // A closed order: its closing time is a text of the row too.
        gConn.execute("UPDATE PG派工单 SET 报修人 = ?, 地址 = ? WHERE 编号 = '00000003'", {c.requester, c.address});
        open();
        w->resize(1600, 923);
        QApplication::processEvents();
        FlexGrid* g = w->workList;
        int hovered = 0;
        for (const QString& number : {QString("00000008"), QString("00000003")}) {
            const int row = rowOf(number);
            ASSERT_GT(row, 0);
            for (int col = OrderCol::State; col <= OrderCol::Closed; ++col)
                EXPECT_LE(g->cellRect(row, col).x() + g->cellRect(row, col).width(), g->viewport()->width())
                    << g->TextMatrix(0, col).toStdString() << " lies past the list's right edge";
            EXPECT_EQ(g->TextMatrix(row, OrderCol::Closed), number == "00000003" ? "2026/12/09 10:00" : "");
            for (int col : {int(OrderCol::Requester), int(OrderCol::Address), int(OrderCol::Phone)}) {
                EXPECT_LE(g->columnWidth(col - g->FixedCols()), g->twipsToPixels(g->textColumnLimit()) + 1);
                bool cut = false;
                g->shownText(row, col, &cut);
                if (!cut)
                    continue;
                ui::hover(g->viewport(), g->cellRect(row, col).center());
                EXPECT_EQ(QToolTip::text(), g->TextMatrix(row, col)) << "the whole text on hover";
                ++hovered;
            }
        }
        EXPECT_EQ(hovered > 0, c.givesWay);
    }
}

// 指定日期范围 lists what the two date boxes cover, each date typed as the keys type it, up to the
// last day the boxes take.
TEST_F(ReceptionTest, ADateRangeListsWhatItCoversUpToTheLastDayTheBoxesTake)
{
    add("00000010", {{"报修人", "钱江"}, {"报修时间", QDateTime(QDate(9999, 12, 31), QTime(23, 59, 59))}, {"报修内容", "远期检修"}});
    // The last day as another program writes it.
    add("00000011", {{"报修人", "钱塘"}, {"报修内容", "远期巡检"}});
    gConn.execute("UPDATE PG派工单 SET 报修时间 = ? WHERE 编号 = ?", {"9999-12-31T08:00:00.250", "00000011"});
    open();
    const auto typeDate = [](QDateEdit* box, const QString& digits) {
        box->setFocus(Qt::TabFocusReason);
        for (const QChar ch : digits)
            ui::keyOnFocus(Qt::Key_0 + ch.digitValue());
        ui::keyOnFocus(Qt::Key_Return);
    };
    const struct {
        const char* from;
        const char* to;
        QStringList listed;
    } cases[] = {
        {"20261101", "99991231", {"00000001", "00000002", "00000003", "00000004", "00000005", "00000006", "00000008", "00000009", "00000010",
                                  "00000011"}},
        {"99991201", "99991231", {"00000010", "00000011"}},
        {"20261201", "99991130", {"00000003", "00000004", "00000005", "00000006", "00000008", "00000009"}},
        {"20261101", "20261130", {"00000001", "00000002"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.from) + " … " + c.to);
        ui::press(w->filterBar->options(1));
        typeDate(w->filterBar->dates(0), c.from);
        typeDate(w->filterBar->dates(1), c.to);
        ASSERT_EQ(w->filterBar->dates(0)->date(), QDate::fromString(c.from, "yyyyMMdd"));
        ASSERT_EQ(w->filterBar->dates(1)->date(), QDate::fromString(c.to, "yyyyMMdd"));
        ui::press(w->filterBar->okButton);
        EXPECT_EQ(listedNumbers(), c.listed);
    }
    EXPECT_TRUE(dialogs->messages.isEmpty()) << dialogs->last().toStdString();
}
