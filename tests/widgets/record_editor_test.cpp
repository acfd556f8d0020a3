#include "platform/input_limits.h"
#include "support/db_fixture.h"
#include "support/ui_actions.h"
#include "widgets/record_editor.h"
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <memory>

namespace {

struct Item {
    qint64 id = 0;
    QString code, name, remark;
    double hours = 0;
    bool active = false;
    QString untouched;   // no field shows it
};

enum class Mode { Idle, Editing, Adding };

// An editor of items: code and name kept to 维修项目类别's columns, hours a number, a flag.
class RecordEditorTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        window = std::make_unique<QWidget>();
        code = new QLineEdit(window.get());
        name = new QLineEdit(window.get());
        hours = new QLineEdit(window.get());
        remark = new QPlainTextEdit(window.get());
        active = new QCheckBox(window.get());
        editor.fields()
            .bind(code, &Item::code, {.label = "编号", .table = "维修项目类别", .column = "编号",
                                      .required = "编号不能为空！"})
            .bind(name, &Item::name, {.label = "名称", .table = "维修项目类别", .column = "名称",
                                      .required = "名称不能为空！"})
            .bind(
                hours, [](const Item& i) { return i.hours == 0 ? QString() : QString::number(i.hours); },
                [](Item& i, const QString& t) { i.hours = t.toDouble(); },
                {.label = "工时", .required = "工时不能为空！", .number = true, .invalid = "工时不是数字！"})
            .bind(remark, &Item::remark, {.label = "说明", .table = "维修项目类别", .column = "说明", .trimmed = false})
            .bind(active, &Item::active);
        editor.onChange([this] { ++actionsUpdated; });
        window->show();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }
    std::unique_ptr<QWidget> window;
    QLineEdit *code, *name, *hours;
    QPlainTextEdit* remark;
    QCheckBox* active;
    RecordEditor<Mode, Item> editor{Mode::Idle};
    int actionsUpdated = 0;
};

}

TEST_F(RecordEditorTest, ShowsARecordAndReadsItBackThroughOneTable)
{
    const Item stored{7, "W01", "更换水龙头", " 含拆装 ", 1.5, true, "kept"};
    editor.show(Mode::Editing, stored);
    EXPECT_EQ(actionsUpdated, 1);
    EXPECT_EQ(editor.mode(), Mode::Editing);
    EXPECT_EQ(code->text(), "W01");
    EXPECT_EQ(hours->text(), "1.5");
    EXPECT_EQ(remark->toPlainText(), " 含拆装 ");
    EXPECT_TRUE(active->isChecked());

    ui::retype(name, "  更换龙头 ");
    ui::retype(hours, "2");
    active->click();
    const Item edited = editor.edited();
    EXPECT_EQ(edited.id, 7);
    EXPECT_EQ(edited.name, "更换龙头");            // trimmed
    EXPECT_EQ(edited.remark, " 含拆装 ");          // kept as typed
    EXPECT_DOUBLE_EQ(edited.hours, 2);
    EXPECT_FALSE(edited.active);
    EXPECT_EQ(edited.untouched, "kept");
    // The state still holds the record shown, not the edits.
    EXPECT_EQ(editor.record().name, "更换水龙头");

    editor.showNew(Mode::Adding);
    EXPECT_EQ(actionsUpdated, 2);
    for (QLineEdit* box : {code, name, hours})
        EXPECT_TRUE(box->text().isEmpty());
    EXPECT_TRUE(remark->toPlainText().isEmpty());
    EXPECT_FALSE(active->isChecked());
    EXPECT_EQ(editor.record().id, 0);
    editor.setMode(Mode::Idle);
    EXPECT_EQ(actionsUpdated, 3);
}

TEST_F(RecordEditorTest, RefusalsComeInOrderWithTheFocusOnTheField)
{
    struct Case {
        const char* what;
        QString code, name, hours, remark;
        QString message;
        int focus;   // 0 code, 1 name, 2 hours, 3 remark; -1 none
    } cases[] = {
        {"all empty: the first required field", "", "", "", "", "编号不能为空！", 0},
        {"blanks are empty", "W1", "   ", "1", "", "名称不能为空！", 1},
        {"a number field holding no number", "W1", "x", "1.2.3", "", "工时不是数字！", 2},
        {"longer than the column", "W1", "x", "1", QString(501, 'x'), "“说明”最多可输入 500 个字，现有 501 个。",
         3},
        {"control characters", "W1", "x", "1", QString("a") + QChar(1), "“说明”含有不能保存的控制字符，请删除后再保存。",
         3},
        {"accepted", "W1", "x", "-1.5", "", "", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        dialogs->clear();
        code->setText(c.code);
        name->setText(c.name);
        hours->setText(c.hours);
        // Pasted past the box's filters, as another program could have stored it.
        QSignalBlocker block(remark);
        remark->setPlainText(c.remark);
        window->setFocus();
        EXPECT_EQ(editor.accept(), c.message.isEmpty());
        EXPECT_EQ(dialogs->texts(), c.message.isEmpty() ? QStringList{} : QStringList{c.message});
        if (c.focus >= 0) {
            EXPECT_EQ(QApplication::focusWidget(), (QList<QWidget*>{code, name, hours, remark}[c.focus]));
        }
    }
}

TEST_F(RecordEditorTest, BoxesTakeTheirColumnsSizeAndNumberFieldsTheNumberKeys)
{
    // Held to their columns under their labels, never cut by a maximum of their own.
    EXPECT_EQ(boxLimit(code), 20);
    EXPECT_EQ(boxLimit(name), 100);
    EXPECT_EQ(boxFieldName(name), "名称");
    EXPECT_EQ(name->maxLength(), 32767);
    EXPECT_EQ(boxLimit(hours), 0);
    hours->setFocus();
    ui::type(hours, "3a5.5");
    EXPECT_EQ(hours->text(), "35.5");
    EXPECT_EQ(dialogs->notices, QStringList{"只能输入数字和小数点"});
    EXPECT_TRUE(dialogs->texts().isEmpty());
    // A second point would make the digits after it whole ones: answered, the number selected.
    ui::type(hours, ".");
    EXPECT_EQ(dialogs->texts(), QStringList{"小数点已经存在"});
    EXPECT_EQ(hours->selectedText(), "35.5");
    // A paste is kept as it is and told: the save refuses it by name.
    dialogs->clear();
    hours->selectAll();
    ui::paste(hours, "1e20");
    EXPECT_EQ(hours->text(), "1e20");
    EXPECT_EQ(dialogs->notices, QStringList{"只能输入数字和小数点"});
    dialogs->clear();
    ui::type(name, "a.b.");
    EXPECT_EQ(name->text(), "a.b.");
    ui::paste(code, QString("W") + QChar(0) + "1");
    EXPECT_EQ(code->text(), "W1");
    EXPECT_TRUE(dialogs->messages.isEmpty());
}

TEST_F(RecordEditorTest, ANumberFieldWithoutItsOwnMessageIsNamed)
{
    QLineEdit rate;
    FieldBindings<Item> fields;
    fields.bind(&rate, [](const Item& i) { return QString::number(i.hours); },
                [](Item& i, const QString& t) { i.hours = t.toDouble(); }, {.label = "费率", .number = true});
    rate.setText("abc");
    EXPECT_EQ(fields.refusal(), "“费率”只能输入数字");
    rate.clear();
    EXPECT_EQ(fields.refusal(), "");
}

namespace {

// A record as a store reads it: a time behind a date box, texts with CR LF and trailing blanks,
// a Null, a number with more digits than its box shows.
struct Kept {
    QDateTime start;
    QString name, remark, note;
    double hours = 0;
};

class KeptValuesTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        window = std::make_unique<QWidget>();
        start = new QLineEdit(window.get());
        name = new QLineEdit(window.get());
        remark = new QPlainTextEdit(window.get());
        note = new QLineEdit(window.get());
        hours = new QLineEdit(window.get());
        editor.fields()
            .bind(
                start, [](const Kept& k) { return k.start.date().toString("yyyy-MM-dd"); },
                [](Kept& k, const QString& t) { k.start = QDateTime(QDate::fromString(t, "yyyy-MM-dd"), QTime(0, 0)); },
                {.label = "设置日期", .required = "设置日期不能为空！"})
            .bind(name, &Kept::name, {.label = "名称", .table = "维修项目类别", .column = "名称", .required = "名称不能为空！"})
            .bind(remark, &Kept::remark, {.label = "说明", .table = "维修项目类别", .column = "说明", .trimmed = false})
            .bind(note, &Kept::note, {.label = "备注", .table = "维修项目类别", .column = "说明"})
            .bind(
                hours, [](const Kept& k) { return QString::number(k.hours); },
                [](Kept& k, const QString& t) { k.hours = t.toDouble(); },
                {.label = "工时", .number = true, .invalid = "工时不是数字！"});
        window->show();
    }
    std::unique_ptr<QWidget> window;
    QLineEdit *start, *name, *note, *hours;
    QPlainTextEdit* remark;
    RecordEditor<Mode, Kept> editor{Mode::Idle};
    const Kept stored{QDateTime(QDate(2026, 12, 13), QTime(8, 15, 37)), "给排水  ", "第一行\r\n第二行 ", QString(), 1.23456789};
};

}

TEST_F(KeptValuesTest, WhatNobodyTouchedIsHandedBackAsItWasRead)
{
    editor.show(Mode::Editing, stored);
    ASSERT_EQ(remark->toPlainText(), "第一行\n第二行 ");
    ASSERT_EQ(hours->text(), "1.23457");
    // Nothing typed: every value as read, and no rule refuses it.
    EXPECT_TRUE(editor.accept());
    Kept k = editor.edited();
    EXPECT_EQ(k.start, stored.start);
    EXPECT_EQ(k.name, "给排水  ");
    EXPECT_EQ(k.remark, "第一行\r\n第二行 ");
    EXPECT_TRUE(k.note.isNull());
    EXPECT_EQ(k.hours, 1.23456789);
    EXPECT_TRUE(editor.fields().showsAsHeld(start));

    // One field typed: only that one is read back; the rest stay as read, also after the save
    // (the editor then holds the saved record, the boxes as they are).
    note->setFocus();
    ui::type(note, "新备注 ");
    EXPECT_FALSE(editor.fields().showsAsHeld(note));
    k = editor.edited();
    EXPECT_EQ(k.note, "新备注");
    EXPECT_EQ(k.remark, "第一行\r\n第二行 ");
    editor.setState(Mode::Editing, k);
    k = editor.edited();
    EXPECT_EQ(k.start, stored.start);
    EXPECT_EQ(k.name, "给排水  ");
    EXPECT_EQ(k.remark, "第一行\r\n第二行 ");
    EXPECT_EQ(k.hours, 1.23456789);
    EXPECT_EQ(k.note, "新备注");

    // Typed over, even to the same look: read back from the box and held to the rules.
    ui::retype(start, "2026-12-14");
    ui::retype(name, " 给水 ");
    remark->setFocus();
    remark->moveCursor(QTextCursor::End);
    ui::type(remark, "行");
    ui::retype(hours, "2");
    k = editor.edited();
    EXPECT_EQ(k.start, QDateTime(QDate(2026, 12, 14), QTime(0, 0)));
    EXPECT_EQ(k.name, "给水");
    // The text typed on keeps the line ends it was stored with.
    EXPECT_EQ(k.remark, "第一行\r\n第二行 行");
    EXPECT_EQ(k.hours, 2);
}

TEST_F(KeptValuesTest, OnlyTypedValuesAreHeldToTheRules)
{
    // Stored by another program past the boxes' rules: a number the box shows in a form its rule
    // refuses, a tab in a one-line text.
    Kept odd = stored;
    odd.name = QString("给排水") + QChar('\t');
    odd.hours = 1e20;
    editor.show(Mode::Editing, odd);
    ASSERT_EQ(hours->text(), "1e+20");
    EXPECT_TRUE(editor.accept());
    EXPECT_EQ(editor.edited().name, odd.name);
    EXPECT_EQ(editor.edited().hours, 1e20);
    // An empty value is still held to its required message; a loaded one typed over to the rule.
    ui::retype(start, "");
    EXPECT_FALSE(editor.accept());
    EXPECT_EQ(dialogs->texts(), QStringList{"设置日期不能为空！"});
    ui::retype(start, "2026-12-13");
    dialogs->clear();
    hours->selectAll();
    ui::paste(hours, "1e20");
    EXPECT_FALSE(editor.accept());
    EXPECT_EQ(dialogs->texts(), QStringList{"工时不是数字！"});
    // Every field, untouched too, is held to its column: a control character is named.
    odd.remark = QString("第一行") + QChar(1);
    editor.show(Mode::Editing, odd);
    dialogs->clear();
    EXPECT_FALSE(editor.accept());
    EXPECT_EQ(dialogs->texts(), QStringList{"“说明”含有不能保存的控制字符，请删除后再保存。"});
    // A new record's empty fields are held to `required` as before.
    editor.showNew(Mode::Adding);
    dialogs->clear();
    EXPECT_FALSE(editor.accept());
    EXPECT_EQ(dialogs->texts(), QStringList{"设置日期不能为空！"});
}
