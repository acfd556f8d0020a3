/*
 * Edits the repair item categories one at a time; m_editor holds both the mode and the category on
 * show, and the mode decides which controls are enabled. Choosing a row reads that category from
 * the store into the fields, "添加" starts an empty one, and "保存" inserts or updates according to
 * the mode. Handlers that select a row themselves do so with the list's signals blocked and then
 * call List1_Click directly, so the fields are loaded once.
 */
#include "repair/settings_item_categories.h"
#include "app/common.h"
#include "platform/db.h"
#include "platform/msgbox.h"
#include "repair/settings_common.h"
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
const QString kCategoryTable = QStringLiteral("维修项目类别");
}

using namespace repairsettings;

frm维修项目类别设置::frm维修项目类别设置()
{
    setObjectName("frm维修项目类别设置");
    setWindowTitle("维修项目类别设置");

    List1 = new QListWidget;
    QGroupBox* listBox = framed("维修项目类别", List1);

    Text1 = new QLineEdit;
    Text2 = new QLineEdit;
    Text3 = new QPlainTextEdit;
    Text3->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // One table shows a category and reads it back: box, member, column, rules.
    using settingsstore::Category;
    // Code and name each carry the message for being left empty; the remark may be empty and is
    // kept untrimmed.
    m_editor.fields()
        .bind(Text1, &Category::code, {.label = "类别编号", .table = kCategoryTable, .column = "编号",
                                       .required = "类别编号不能为空，请输入编号！"})
        .bind(Text2, &Category::name, {.label = "类别名称", .table = kCategoryTable, .column = "名称",
                                       .required = "类别名称不能为空，请输入名称！"})
        .bind(Text3, &Category::remark, {.label = "说明", .table = kCategoryTable, .column = "说明", .trimmed = false});
    auto* fields = new QGridLayout;
    fields->addWidget(new QLabel("类别编号"), 0, 0);
    fields->addWidget(Text1, 0, 1);
    fields->addWidget(new QLabel("类别名称"), 1, 0);
    fields->addWidget(Text2, 1, 1);
    fields->addWidget(new QLabel("说    明"), 2, 0, Qt::AlignTop);
    fields->addWidget(Text3, 2, 1);
    fields->setRowStretch(2, 1);

    Command1 = new QPushButton("添加");
    Command2 = new QPushButton("保存");
    Command3 = new QPushButton("删除");
    Command4 = new QPushButton("退出");
    auto* right = new QVBoxLayout;
    right->addLayout(fields, 1);
    right->addLayout(buttonRow({Command1, Command2, Command3, Command4}));
    auto* top = new QHBoxLayout(this);
    top->addWidget(listBox, 2);
    top->addLayout(right, 3);

    // updateActions touches Text1 and the buttons, so both must exist by now. The direct call sets
    // them for the starting Idle mode.
    m_editor.onChange([this] { updateActions(); });
    updateActions();

    onListChoice(List1, this, [this] { List1_Click(); });
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
    connect(Command3, &QPushButton::clicked, this, [this] { Command3_Click(); });
    connect(Command4, &QPushButton::clicked, this, [this] { Command4_Click(); });
}

void frm维修项目类别设置::updateActions()
{
    const Mode mode = m_editor.mode();
    Command1->setText(mode == Mode::Adding ? "取消添加" : "添加");
    // A saved category keeps its code; a new one always needs its code typed.
    Text1->setEnabled(mode == Mode::Adding || mode == Mode::Idle);
    // After a delete "保存" stays enabled although no category is open; pressing it then ends in
    // "保存失败".
    Command2->setEnabled(mode != Mode::Idle);
    Command3->setEnabled(mode == Mode::Editing);
}

// 0 stands for no choice. A row that is current without being selected counts as none, as focus
// alone can make a row current.
qint64 frm维修项目类别设置::selectedId() const
{
    const QListWidgetItem* item = List1->currentItem();
    return item && item->isSelected() ? item->data(Qt::UserRole).toLongLong() : 0;
}

void frm维修项目类别设置::Form_Load()
{
    CenterForm(this);
    try {
        const QList<settingsstore::Category> all = settingsstore::categories(gConn);
        const QSignalBlocker block(List1);
        for (const settingsstore::Category& c : all) {
            auto* item = new QListWidgetItem(c.code + " " + c.name);
            item->setData(Qt::UserRole, c.id);
            List1->addItem(item);
        }
    } catch (const DbError& e) {
        reportDbError(e);
    }
    // An empty table opens straight on a new category; so does a failed read, once its error has
    // been reported.
    if (List1->count() == 0) {
        m_editor.showNew(Mode::Adding);
        return;
    }
    {
        const QSignalBlocker block(List1);
        List1->setCurrentRow(0);
    }
    List1_Click();
}

void frm维修项目类别设置::TextCls() { m_editor.fields().clear(); }

// Reads the category from the store again instead of taking it from the row, whose text has no
// remark and may be out of date.
void frm维修项目类别设置::List1_Click()
{
    const qint64 id = selectedId();
    if (id == 0)
        return;
    settingsstore::Category c;
    try {
        if (settingsstore::category(gConn, id, &c)) {
            m_editor.show(Mode::Editing, c);
            return;
        }
    } catch (const DbError& e) {
        reportDbError(e);
    }
    // Gone or unread: the fields stay as they are, and a save finds no category under this id.
    m_editor.setState(Mode::Editing, m_editor.fields().read(settingsstore::Category{id, {}, {}, {}}));
}

// Works as a toggle. Starting a new category leaves the list's selection alone, so cancelling can
// load the selected category again; with no row selected, as after a delete, the fields stay empty
// in Idle mode.
void frm维修项目类别设置::Command1_Click()
{
    if (m_editor.mode() != Mode::Adding) {
        m_editor.showNew(Mode::Adding);
        Text1->setFocus();
        return;
    }
    m_editor.showNew(Mode::Idle);
    if (selectedId() != 0)
        List1_Click();
}

void frm维修项目类别设置::Command2_Click()
{
    // The id comes from the category on show, not from the list's selection; it is 0 in every mode
    // but Editing.
    const bool isNew = m_editor.mode() == Mode::Adding;
    const qint64 id = m_editor.mode() == Mode::Editing ? m_editor.record().id : 0;
    // Editing writes only the category on show; with none selected there is nothing to write.
    if (!isNew && id == 0) {
        MsgBox("保存失败");
        return;
    }
    if (!m_editor.accept())
        return;
    settingsstore::Category c = m_editor.edited();
    try {
        // One lookup serves both cases: a new category needs its code to be free (0), an edited
        // one needs its code to lead back to its own id. With id 7 open, a result of 7 goes on,
        // while 0 (the category is gone) or 9 (the code now belongs to another) stops with "保存失败".
        const qint64 found = settingsstore::categoryIdByCode(gConn, c.code);
        if (isNew) {
            if (found != 0) {
                MsgBox("编号已经存在，请输入新的编号");
                return;
            }
            try {
                c.id = settingsstore::insertCategory(gConn, c);
            } catch (const DbError& e) {
                // Another workstation can take the code between the lookup and the insert; the
                // unique key then refuses the row and the user sees the same message as above.
                // Other errors go on to the outer handler.
                if (!e.isUniqueViolation())
                    throw;
                MsgBox("编号已经存在，请输入新的编号");
                return;
            }
            auto* item = new QListWidgetItem(c.code + " " + c.name);
            item->setData(Qt::UserRole, c.id);
            {
                const QSignalBlocker block(List1);
                List1->addItem(item);
                List1->setCurrentItem(item);
            }
            // Loads the stored row under its new id, which also turns the mode from Adding to
            // Editing; a second "保存" then updates instead of inserting.
            List1_Click();
            return;
        }
        if (found != id) {
            MsgBox("保存失败");
            return;
        }
        settingsstore::updateCategory(gConn, c);
        m_editor.setState(Mode::Editing, c);
        // The row's text is changed in place, so its position and the selection stay.
        for (int i = 0; i < List1->count(); ++i)
            if (List1->item(i)->data(Qt::UserRole).toLongLong() == id)
                List1->item(i)->setText(c.code + " " + c.name);
    } catch (const DbError& e) {
        reportDbError(e);
    }
}

void frm维修项目类别设置::Command3_Click()
{
    // Works on the category in the fields, so while a new one is being typed there is nothing to
    // delete, even with a row still selected.
    const qint64 id = m_editor.mode() == Mode::Editing ? m_editor.record().id : 0;
    if (id == 0)
        return;
    if (MsgBox("确认要删除 " + m_editor.record().name + " 类别？", vbYesNo) != vbYes)
        return;
    try {
        settingsstore::deleteCategory(gConn, id);
    } catch (const DbError& e) {
        reportDbError(e);
        return;
    }
    {
        const QSignalBlocker block(List1);
        // takeItem() hands the item over to the caller, hence the delete. Stepping i back keeps
        // the next row from being skipped: with row 2 taken, row 3 becomes row 2 and is looked at
        // next.
        for (int i = 0; i < List1->count(); ++i)
            if (List1->item(i)->data(Qt::UserRole).toLongLong() == id)
                delete List1->takeItem(i--);
        // Taking out the current row makes the list move on to a neighbour; clearing both current
        // row and selection keeps that neighbour from looking chosen beside empty fields.
        List1->setCurrentRow(-1);
        List1->clearSelection();
    }
    // An empty list goes on to a new category, "保存" live as it was.
    m_editor.showNew(List1->count() == 0 ? Mode::Adding : Mode::Deleted);
}

void frm维修项目类别设置::Command4_Click() { Unload(); }

REGISTER_MENU_WINDOW("维修项目类别设置", frm维修项目类别设置);
