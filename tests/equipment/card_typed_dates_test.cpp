// Dates typed into the equipment card's calendars, on the workstation's Chinese short date, are
// stored as the boxes show them: 制造日期 typed "2027/3/15", 购买日期 "20270316", and a year
// alone typed into 报废日期 refused with the box as it was.
#include "ledger_fixture.h"
#include "support/local_zone.h"
#include "support/menu_windows.h"
#include "support/stored_rows.h"
#include "support/ui_actions.h"
#include <QTest>

namespace {
class ChineseShortDate {
public:
    ChineseShortDate() { QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China)); }
    ~ChineseShortDate() { QLocale::setDefault(QLocale::c()); }
};

// F4 in the box opens its calendar; the keys typed there, then Enter.
void typeIntoCalendar(QLineEdit* box, const QString& typed)
{
    box->setFocus(Qt::TabFocusReason);
    QTest::keyClick(box, Qt::Key_F4);
    QApplication::processEvents();
    for (const QChar c : typed)
        QTest::keyClick(QApplication::focusWidget(), c.toLatin1());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QApplication::processEvents();
}
}

TEST_F(LedgerTest, DatesTypedIntoTheCardsCalendarsAreStoredAsShown)
{
    ChineseShortDate desk;
    onPieceCard("SE1", [&](EquipmentCardWindow* c) {
        typeIntoCalendar(c->madeBox, "2027/3/15");
        EXPECT_EQ(c->madeBox->text(), "2027-03-15");
        typeIntoCalendar(c->boughtBox, "20270316");
        EXPECT_EQ(c->boughtBox->text(), "2027-03-16");
        const QString scrapped = c->scrappedBox->text();
        typeIntoCalendar(c->scrappedBox, "2021");
        EXPECT_TRUE(c->datePicker->isVisible()) << "a year alone was taken";
        for (int i = 0; i < 2 && c->datePicker->isVisible(); ++i)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        EXPECT_EQ(c->scrappedBox->text(), scrapped);
        PRESS(c->saveButton);
    });
    EXPECT_TRUE(dialogs->messages.isEmpty()) << dialogs->last().toStdString();
    const RecordSet stored = piece("E1");
    ASSERT_EQ(stored.count(), 1);
    EXPECT_EQ(stored.dateTime(0, "制造日期").date(), QDate(2027, 3, 15));
    EXPECT_EQ(stored.dateTime(0, "购买日期").date(), QDate(2027, 3, 16));
}

// Dates another program stored with a zone, milliseconds and "T" are written back as stored when
// the card is saved with nothing changed, or with another field typed (名称, another date): a
// desk of another zone reads the same day.
TEST_F(LedgerTest, DatesTheCardShowsUntouchedAreWrittenBackAsStored)
{
    LocalZone utc("UTC0");
    const struct {
        const char* name;
        const char* box;   // the box typed into, "" for none
        const char* typed;
    } cases[] = {
        {"nothing changed", "", ""},
        {"名称 typed", "名称", "客梯（西）"},
        {"制造日期 typed", "制造日期", "20180506"},
    };
    const QString kept = "SELECT 保修截止日期, 购买日期, 启用日期 FROM 设备 WHERE 编号 = 'E1'";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        gConn.execute("UPDATE 设备 SET 保修截止日期 = ?, 购买日期 = ?, 启用日期 = ? WHERE 编号 = 'E1'",
                      {"2030-06-30T00:00:00+08", "2019-04-01 08:00:00.250Z", "2019-05-01T08:30:00"});
        const QStringList before = storedRows(kept);
        onPieceCard("SE1", [&](EquipmentCardWindow* card) {
            const QString box = QString::fromUtf8(c.box);
            if (box == "名称")
                ui::replaceText(card->nameBox, QString::fromUtf8(c.typed));
            else if (box == "制造日期")
                typeIntoCalendar(card->madeBox, QString::fromUtf8(c.typed));
            PRESS(card->saveButton);
        });
        EXPECT_TRUE(dialogs->messages.isEmpty()) << dialogs->last().toStdString();
        EXPECT_EQ(storedRows(kept), before);
        const RecordSet stored = piece("E1");
        if (QString::fromUtf8(c.box) == "名称") {
            EXPECT_EQ(stored.text(0, "名称"), QString::fromUtf8(c.typed));
        }
        if (QString::fromUtf8(c.box) == "制造日期") {
            EXPECT_EQ(stored.dateTime(0, "制造日期").date(), QDate(2018, 5, 6));
        }
        closeForm(ledger);
    }
}

// A day refused at the save gives the keys back to its box with the refused text selected: the
// correction typed replaces it.
TEST_F(LedgerTest, ARefusedDayIsSelectedSoThatTheCorrectionReplacesIt)
{
    onPieceCard("SE1", [&](EquipmentCardWindow* c) {
        for (QLineEdit* box : {c->warrantyEndBox, c->boughtBox}) {
            SCOPED_TRACE(box->objectName().toStdString());
            dialogs->clear();
            box->setFocus(Qt::TabFocusReason);
            box->selectAll();
            ui::key(box, Qt::Key_Delete);
            ui::type(box, "2026-12-32");
            PRESS(c->saveButton);
            ASSERT_EQ(dialogs->messages.size(), 1);
            EXPECT_TRUE(dialogs->last().startsWith("请输入合法")) << dialogs->last().toStdString();
            ASSERT_EQ(QApplication::focusWidget(), box);
            ui::type(box, "2027-03-15");
            EXPECT_EQ(box->text(), "2027-03-15");
        }
        dialogs->clear();
        PRESS(c->saveButton);
    });
    EXPECT_TRUE(dialogs->messages.isEmpty()) << dialogs->last().toStdString();
    const RecordSet stored = piece("E1");
    ASSERT_EQ(stored.count(), 1);
    EXPECT_EQ(stored.dateTime(0, "保修截止日期").date(), QDate(2027, 3, 15));
    EXPECT_EQ(stored.dateTime(0, "购买日期").date(), QDate(2027, 3, 15));
}
