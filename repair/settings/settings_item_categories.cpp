/*
 * Lets the user add, change and delete repair item categories, with a list on the left and the
 * fields of one category on the right. Choosing an entry reads that category from the database
 * into m_editor, whose mode decides which buttons are live. The record held there goes along with
 * an update or delete, and an outcome other than Saved leads to refuseStale(), which reads the
 * list again. Code that moves the list's current row blocks the list's signals first and then sets
 * the editor's state itself.
 */
#include "repair/settings/settings_item_categories.h"
#include "app/common.h"
#include "platform/db.h"
#include "platform/msgbox.h"
#include "repair/settings/settings_common.h"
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

ItemCategorySettingsWindow::ItemCategorySettingsWindow()
{
    setObjectName("frm维修项目类别设置");
    setWindowTitle("维修项目类别设置");

    categoryList = new QListWidget;
    QGroupBox* listBox = framed("维修项目类别", categoryList);

    codeBox = new QLineEdit;
    nameBox = new QLineEdit;
    remarkBox = new QPlainTextEdit;
    remarkBox->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // One table shows a category and reads it back: box, member, column, rules.
    using settingsstore::Category;
    // Code and name each carry a message for an empty box; the remark may stay empty and is read
    // untrimmed, so spaces the user typed around it are kept.
    m_editor.fields()
        .bind(codeBox, &Category::code, {.label = "类别编号", .table = kCategoryTable, .column = "编号",
                                       .required = "类别编号不能为空，请输入编号！"})
        .bind(nameBox, &Category::name, {.label = "类别名称", .table = kCategoryTable, .column = "名称",
                                       .required = "类别名称不能为空，请输入名称！"})
        .bind(remarkBox, &Category::remark, {.label = "说明", .table = kCategoryTable, .column = "说明", .trimmed = false});
    auto* fields = new QGridLayout;
    fields->addWidget(new QLabel("类别编号"), 0, 0);
    fields->addWidget(codeBox, 0, 1);
    fields->addWidget(new QLabel("类别名称"), 1, 0);
    fields->addWidget(nameBox, 1, 1);
    fields->addWidget(new QLabel("说    明"), 2, 0, Qt::AlignTop);
    fields->addWidget(remarkBox, 2, 1);
    fields->setRowStretch(2, 1);

    addButton = new QPushButton("添加");
    saveButton = new QPushButton("保存");
    deleteButton = new QPushButton("删除");
    exitButton = new QPushButton("退出");
    auto* right = new QVBoxLayout;
    right->addLayout(fields, 1);
    right->addLayout(buttonRow({addButton, saveButton, deleteButton, exitButton}));
    auto* top = new QHBoxLayout(this);
    top->addWidget(listBox, 2);
    top->addLayout(right, 3);

    // The direct call after registering sets the buttons for the starting mode, before the editor
    // has reported a change.
    m_editor.onChange([this] { updateActions(); });
    updateActions();

    onListChoice(categoryList, this, [this] { showSelectedCategory(); });
    connect(addButton, &QPushButton::clicked, this, [this] { addOrCancel(); });
    connect(saveButton, &QPushButton::clicked, this, [this] { save(); });
    connect(deleteButton, &QPushButton::clicked, this, [this] { deleteShownCategory(); });
    connect(exitButton, &QPushButton::clicked, this, [this] { Unload(); });
}

void ItemCategorySettingsWindow::updateActions()
{
    const Mode mode = m_editor.mode();
    addButton->setText(mode == Mode::Adding ? "取消添加" : "添加");
    // A saved category keeps its code; a new one always needs its code typed.
    codeBox->setEnabled(mode == Mode::Adding || mode == Mode::Idle);
    // Live in Deleted mode as well, where save() finds id 0 and stops with a message.
    saveButton->setEnabled(mode != Mode::Idle);
    deleteButton->setEnabled(mode == Mode::Editing);
}

// Returns 0 when nothing is chosen. Keyboard focus can make the first row current without
// selecting it, which also runs the choice handler; the isSelected() test keeps that from loading
// a category nobody picked, for instance right after a delete.
qint64 ItemCategorySettingsWindow::selectedId() const
{
    const QListWidgetItem* item = categoryList->currentItem();
    return item && item->isSelected() ? item->data(Qt::UserRole).toLongLong() : 0;
}

void ItemCategorySettingsWindow::Form_Load()
{
    CenterForm(this);
    listCategories(0);
}

// Rebuilds the list and shows the category with shownId; 0, or an id no longer listed, leaves row
// at 0 and so shows the first entry.
void ItemCategorySettingsWindow::listCategories(qint64 shownId)
{
    int row = 0;
    {
        // Without the block, clearing the list and setting the row would run the choice handler,
        // and the category would be loaded again by the call at the end.
        const QSignalBlocker block(categoryList);
        categoryList->clear();
        try {
            const QList<settingsstore::Category> all = settingsstore::categories(gConn);
            for (const settingsstore::Category& c : all) {
                auto* item = new QListWidgetItem(c.code + " " + c.name);
                item->setData(Qt::UserRole, c.id);
                // The count is taken before the item is added, so it equals the item's row: with
                // ids 5, 8, 9 and shownId 8 the count is 1, the second row.
                if (c.id == shownId)
                    row = categoryList->count();
                categoryList->addItem(item);
            }
        } catch (const DbError& e) {
            reportDbError(e);
        }
        if (categoryList->count() > 0)
            categoryList->setCurrentRow(row);
    }
    // Reached with an empty table and also after a failed read; both open on a blank new category.
    if (categoryList->count() == 0) {
        m_editor.showNew(Mode::Adding);
        return;
    }
    showSelectedCategory();
}

void ItemCategorySettingsWindow::showSelectedCategory()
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
        // Control continues below the handler, so a failed read ends in the same state as a
        // missing category.
        reportDbError(e);
    }
    // Gone or unread: the fields stay as they are, and a save finds no category under this id.
    m_editor.setState(Mode::Editing, m_editor.fields().read(settingsstore::Category{id, {}, {}, {}}));
}

void ItemCategorySettingsWindow::addOrCancel()
{
    // One button serves both ways: from any other mode it starts a blank category, while in Adding
    // it cancels.
    if (m_editor.mode() != Mode::Adding) {
        m_editor.showNew(Mode::Adding);
        codeBox->setFocus();
        return;
    }
    // The list keeps its selection during adding, so cancelling returns to that category; with
    // nothing selected the window stays Idle.
    m_editor.showNew(Mode::Idle);
    if (selectedId() != 0)
        showSelectedCategory();
}

void ItemCategorySettingsWindow::save()
{
    const bool isNew = m_editor.mode() == Mode::Adding;
    const qint64 id = m_editor.mode() == Mode::Editing ? m_editor.record().id : 0;
    // Editing writes only the category on show; with none selected there is nothing to write.
    if (!isNew && id == 0) {
        MsgBox("保存失败");
        return;
    }
    if (!m_editor.accept())
        return;
    // The edited copy holds the typed values while record() keeps those read earlier; the update
    // below needs both.
    settingsstore::Category c = m_editor.edited();
    try {
        // 0 means the code is free. When editing id 7, a result of 7 or 0 goes on, while 9 means
        // that another category holds the code.
        const qint64 found = settingsstore::categoryIdByCode(gConn, c.code);
        if (isNew) {
            if (found != 0) {
                MsgBox("编号已经存在，请输入新的编号");
                return;
            }
            try {
                c.id = settingsstore::insertCategory(gConn, c);
            } catch (const DbError& e) {
                // Another desk can insert the same code between the lookup and the insert, so a
                // unique violation gets the same message as the lookup. Other errors are rethrown
                // to the outer handler.
                if (!e.isUniqueViolation())
                    throw;
                MsgBox("编号已经存在，请输入新的编号");
                return;
            }
            auto* item = new QListWidgetItem(c.code + " " + c.name);
            item->setData(Qt::UserRole, c.id);
            {
                const QSignalBlocker block(categoryList);
                categoryList->addItem(item);
                categoryList->setCurrentItem(item);
            }
            // The signals were blocked, so the new entry is loaded here; this moves the window
            // from Adding to Editing with the stored row as its record.
            showSelectedCategory();
            return;
        }
        // A saved category keeps its code: another one under it is no save; none is one deleted
        // meanwhile, which the guarded update finds and tells.
        if (found != 0 && found != id) {
            MsgBox("保存失败");
            return;
        }
        if (const DeskSave saved = settingsstore::updateCategory(gConn, m_editor.record(), c); saved != DeskSave::Saved) {
            refuseStale(saved);
            return;
        }
        // The saved values become the record, so the next save compares with them and not with the
        // older reading.
        m_editor.setState(Mode::Editing, c);
        for (int i = 0; i < categoryList->count(); ++i)
            if (categoryList->item(i)->data(Qt::UserRole).toLongLong() == id)
                categoryList->item(i)->setText(c.code + " " + c.name);
    } catch (const DbError& e) {
        reportDbError(e);
    }
}

void ItemCategorySettingsWindow::deleteShownCategory()
{
    const qint64 id = m_editor.mode() == Mode::Editing ? m_editor.record().id : 0;
    if (id == 0)
        return;
    if (MsgBox("确认要删除 " + m_editor.record().name + " 类别？", vbYesNo) != vbYes) {
        // Back on the list asked about, never on the button.
        categoryList->setFocus(Qt::OtherFocusReason);
        return;
    }
    try {
        if (const DeskSave done = settingsstore::deleteCategory(gConn, m_editor.record()); done != DeskSave::Saved) {
            refuseStale(done);
            return;
        }
    } catch (const DbError& e) {
        reportDbError(e);
        return;
    }
    {
        // Removing the current item makes a neighbour current, which would load that category
        // through the choice handler.
        const QSignalBlocker block(categoryList);
        // takeItem() hands over ownership, hence the delete, and moves later rows up, hence i--:
        // after row 2 goes, i drops to 1 and the loop looks at row 2 again, formerly row 3.
        for (int i = 0; i < categoryList->count(); ++i)
            if (categoryList->item(i)->data(Qt::UserRole).toLongLong() == id)
                delete categoryList->takeItem(i--);
        categoryList->setCurrentRow(-1);
        categoryList->clearSelection();
    }
    // An empty list goes on to a new category, "保存" live as it was.
    m_editor.showNew(categoryList->count() == 0 ? Mode::Adding : Mode::Deleted);
    categoryList->setFocus(Qt::OtherFocusReason);
}

void ItemCategorySettingsWindow::refuseStale(DeskSave outcome)
{
    // Copied first, because listCategories() replaces the editor's record.
    const qint64 id = m_editor.record().id;
    settingsstore::Category now;
    bool found = false;
    try {
        // A changed category is read again, since it may have been deleted in the meantime; found
        // then picks the message.
        found = outcome != DeskSave::Gone && settingsstore::category(gConn, id, &now);
    } catch (const DbError& e) {
        reportDbError(e);
        return;
    }
    MsgBox(found ? "这个维修项目类别刚被其他用户保存过，已重新读入，请核对后再修改。" : "这个维修项目类别已被其他用户删除。");
    // The list read again as stored: the category shown stays shown where still listed, else the
    // first is.
    listCategories(id);
    categoryList->setFocus(Qt::OtherFocusReason);
}

REGISTER_MENU_WINDOW("维修项目类别设置", ItemCategorySettingsWindow);
