// Times another program stored with "T" for the blank, milliseconds and a zone are written back as
// stored by every window that saves a record. Each date and time column the database itself lists
// holds its times in that form; each window the demo office's manager, then its dispatcher, may
// open is opened through the menu and the first row of its list chosen by the keys; each button in
// sight that saves or shows the record (保存, 确定, 查看, 销单, 回访记录, 详细 ...; none that
// deletes, voids, ends or adds) is pressed and Enter given on each cell of the chosen row, and the
// saving buttons of a sheet that opened are pressed; once as shown, once with another field of the
// record typed into (a name, a description). After each press every stored time must read as it
// did before it; a time a press writes as the moment it ran (who saved when, a step taken today)
// is the press's own.
#include "day_states.h"
#include "support/local_zone.h"
#include "support/over_window.h"
#include "support/ui_actions.h"
#include "app/globals.h"
#include "app/main_window.h"
#include "platform/clock.h"
#include "platform/flexgrid.h"
#include "platform/forms.h"
#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMap>
#include <QPlainTextEdit>
#include <QTest>
#include <QPointer>
#include <algorithm>
#include <functional>
#include <iostream>

namespace {

class StoredTimesTest : public day::DayTableTest {
protected:
    LocalZone utc{"UTC0"};
};

// The date and time columns of each table, as the database lists them.
QMap<QString, QStringList> timeColumns()
{
    QMap<QString, QStringList> out;
    if (testingOnPostgres()) {
        const RecordSet rs = gConn.query(
            "SELECT table_name, column_name FROM information_schema.columns WHERE table_schema = current_schema()"
            " AND (data_type LIKE 'timestamp%' OR data_type = 'date') ORDER BY table_name, ordinal_position");
        for (int i = 0; i < rs.count(); ++i)
            out[rs.text(i, 0)] << rs.text(i, 1);
        return out;
    }
    for (const QString& table : testTables(gConn)) {
        const RecordSet cols = gConn.query("SELECT name, type FROM pragma_table_info(?)", {table});
        for (int k = 0; k < cols.count(); ++k) {
            const QString type = cols.text(k, 1).toUpper();
            if (type.startsWith("DATE") || type.startsWith("TIME"))
                out[table] << cols.text(k, 0);
        }
    }
    return out;
}

// Every stored time written as another program writes it: "T", milliseconds and a zone. The
// server's timestamps hold none of the three; they keep what they hold.
void storeInAnotherProgramsForm(const QMap<QString, QStringList>& columns)
{
    if (testingOnPostgres())
        return;
    for (auto it = columns.begin(); it != columns.end(); ++it)
        for (const QString& c : *it) {
            gConn.execute(QString("UPDATE %1 SET %2 = replace(%2, ' ', 'T') || '.250+08:00' WHERE length(%2) = 19").arg(it.key(), c));
            gConn.execute(QString("UPDATE %1 SET %2 = %2 || 'T08:00:00.250+08:00' WHERE length(%2) = 10").arg(it.key(), c));
        }
}

// Each stored time as exact text, by "table[first column's value].column".
QMap<QString, QString> storedTimes(const QMap<QString, QStringList>& columns)
{
    QMap<QString, QString> out;
    for (auto it = columns.begin(); it != columns.end(); ++it) {
        const RecordSet rs = gConn.query(QString("SELECT * FROM %1 ORDER BY 1").arg(it.key()));
        QHash<QString, int> seen;
        for (int r = 0; r < rs.count(); ++r) {
            QString row = it.key() + "[" + rs.text(r, 0) + "]";
            if (const int n = seen[row]++)
                row += QString("#%1").arg(n);
            for (const QString& c : *it) {
                const QVariant v = rs.value(r, c);
                if (v.isNull())
                    continue;
                out[row + "." + c] = v.typeId() == QMetaType::QDateTime ? v.toDateTime().toString("yyyy-MM-dd HH:mm:ss.zzz")
                                                                        : v.toString();
            }
        }
    }
    return out;
}

// The stored times a press changed, other than to the moment it ran or to the day it ran on.
QStringList changedTimes(const QMap<QString, QString>& before, const QMap<QString, QString>& after)
{
    const QString now = Clock::now().toString("yyyy-MM-dd HH:mm:ss");
    const QString today = Clock::today().toString("yyyy-MM-dd") + " 00:00:00";
    QStringList out;
    for (auto it = before.begin(); it != before.end(); ++it) {
        const auto at = after.constFind(it.key());
        if (at == after.constEnd() || *at == *it || at->startsWith(now) || at->startsWith(today))
            continue;
        out << it.key() + ": " + *it + " -> " + *at;
    }
    return out;
}

bool captioned(const QAbstractButton* b, const QStringList& captions)
{
    const QString text = b->text().remove('&').trimmed();
    for (const QString& c : captions)
        if (text.startsWith(c))
            return true;
    return false;
}

// A caption that names a step other than saving what is shown, or a new record: such a button
// or link cell is left alone.
bool namesAStep(const QString& caption)
{
    static const QStringList words = {"删除", "作废", "报废", "终止", "派单", "派工", "同意", "审批", "撤销", "撤消", "提交",
                                      "打印", "输出", "导出", "新", "添加", "复制", "生成", "上传", "下载", "导入", "附件",
                                      "文档", "清除", "取消", "二维码", "请购", "领料", "退出", "关闭", "注销", "✕"};
    const QString text = QString(caption).remove('&').trimmed();
    return std::any_of(words.begin(), words.end(), [&text](const QString& w) { return text.contains(w); });
}

// A box in sight that holds a name or a description (no digit: not a date, a number or an amount),
// with a character typed at its end: another field of the record edited before its save.
void typeIntoAnotherField(QWidget* window)
{
    for (QWidget* w : window->findChildren<QWidget*>()) {
        auto* line = qobject_cast<QLineEdit*>(w);
        auto* plain = qobject_cast<QPlainTextEdit*>(w);
        if ((!line && !plain) || !day::inSight(w) || (line && line->isReadOnly()) || (plain && plain->isReadOnly()))
            continue;
        if (qobject_cast<QAbstractSpinBox*>(w->parentWidget()) || qobject_cast<QComboBox*>(w->parentWidget()))
            continue;
        const QString text = line ? line->text() : plain->toPlainText();
        if (text.trimmed().isEmpty() || std::any_of(text.begin(), text.end(), [](QChar c) { return c.isDigit(); }))
            continue;
        w->setFocus(Qt::TabFocusReason);
        QTest::keyClick(w, Qt::Key_End, plain ? Qt::ControlModifier : Qt::NoModifier);
        ui::type(w, QStringLiteral("甲"));
        QApplication::processEvents();
        return;
    }
}

// One walk of the menu's windows: each press by the keys, `check` after it, named by where it was;
// with `editOne`, a box of another field typed into before each saving press.
struct Walk {
    day::DayDialogs& answers;
    std::function<void(const QString&)> check;
    bool editOne = false;

    void press(QAbstractButton* b, const QString& at)
    {
        if (editOne && captioned(b, {"保存", "确定"}))
            typeIntoAnotherField(b->window());
        if (!b->isVisible())
            return;
        day::pressByKeys(b);
        check(at);
    }

    // Presses each button in sight the window did not have pressed yet and that saves or shows
    // something (a record's panel, its sheet), as the window stands after the press before; a
    // window a press opened has its saving buttons pressed, then is closed.
    void pressEach(Form* window, const QString& where, QSet<QAbstractButton*>& pressed)
    {
        QPointer<Form> form = window;
        for (int round = 0; round < 40 && form && form->isVisible(); ++round) {
            QPointer<QAbstractButton> next;
            for (const QPointer<QAbstractButton>& b : day::buttonsInSight(form))
                if (b && !pressed.contains(b) && !day::endsOrCloses(b) && !day::looksLikeOpener(b) && !namesAStep(b->text())) {
                    next = b;
                    break;
                }
            if (!next)
                return;
            pressed << next.data();
            const QSet<QWidget*> before = over::shownNow();
            answers.answer = vbYes;
            const QString at = where + " | " + over::named(next);
            press(next, at);
            QList<QPointer<QWidget>> shown;
            for (QWidget* n : over::newlyShown(before, over::shownNow()))
                shown << n;
            day::workInOpenedWindows(shown, form, [&](Form* sheet) {
                QPointer<Form> alive = sheet;
                for (const QPointer<QAbstractButton>& s : day::buttonsInSight(sheet))
                    if (alive && s && day::inSight(s) && captioned(s, {"保存", "确定"}))
                        press(s, at + " | " + over::named(s));
            });
            answers.answer = vbNo;
        }
    }

    void everyWindow(MainWindow* w)
    {
        for (QAction* item : day::windowItems(w)) {
            const QString caption = item->objectName();
            SCOPED_TRACE(caption.toStdString());
            QPointer<Form> form = day::openAfresh(w, item);
            if (!form)
                continue;
            day::chooseRowByKeys(form);
            check(caption + " | a row chosen");
            QSet<QAbstractButton*> pressed;
            pressEach(form, caption, pressed);
            // Enter on each cell of the chosen row opens what the cell leads to (a record's
            // panel, its sheet), whose buttons are pressed in turn.
            if (form)
                day::forEachCurrentCell(form, caption, [&](const QPointer<FlexGrid>& g, int row, int col, const QString& cell) {
                    if (!g || namesAStep(g->TextMatrix(row, col)))
                        return;
                    const QSet<QWidget*> before = over::shownNow();
                    answers.answer = vbYes;
                    over::keyOnFocus(g, Qt::Key_Return);
                    answers.answer = vbNo;
                    check(cell + " | Enter");
                    QList<QPointer<QWidget>> shown;
                    for (QWidget* n : over::newlyShown(before, over::shownNow()))
                        shown << n;
                    day::workInOpenedWindows(shown, form, [&](Form* sheet) {
                        QSet<QAbstractButton*> inSheet;
                        answers.answer = vbYes;
                        pressEach(sheet, cell, inSheet);
                    });
                    if (form)
                        pressEach(form, cell, pressed);
                });
            // What was typed is given up.
            answers.answer = vbYes;
            day::closeAllWindows();
            answers.answer = vbNo;
        }
    }
};

// The walks of the windows of the menu of the user logged in: what each press changed of the
// stored times.
QStringList timesChangedBySaves(MainWindow* w, day::DayDialogs& answers)
{
    day::showModalWindows();
    const QMap<QString, QStringList> columns = timeColumns();
    QStringList faults;
    QMap<QString, QString> stored = storedTimes(columns);
    int presses = 0;
    QString pass;
    const auto check = [&](const QString& where) {
        ++presses;
        const QMap<QString, QString> now = storedTimes(columns);
        for (const QString& change : changedTimes(stored, now))
            faults << pass + where + ": " + change;
        stored = now;
    };
    // Saved as shown, then with another field of the record typed into.
    for (const bool editOne : {false, true}) {
        pass = editOne ? "another field typed | " : "";
        Walk{answers, check, editOne}.everyWindow(w);
    }
    std::cout << "  " << presses << " presses\n";
    return faults;
}

}

// The manager's menu, then the dispatcher's, which holds 派工处理 with its 预约时间.
TEST_F(StoredTimesTest, EveryWindowThatSavesWritesTheTimesItLeftAsStored)
{
    MainWindow* w = managerInFront();
    ASSERT_NE(w, nullptr);
    ASSERT_FALSE(timeColumns().isEmpty());
    storeInAnotherProgramsForm(timeColumns());
    QStringList faults = timesChangedBySaves(w, *answers);
    logOutAndInAs(w, "0103", "123456");
    ASSERT_EQ(gPostCode, "P0103");
    day::bringToFront(w);
    faults += timesChangedBySaves(w, *answers);
    EXPECT_TRUE(faults.isEmpty()) << faults.join("\n").toStdString();
}
