/*
 * Lets the user pick a category in a tree, see its repair items in a grid, and add, change or
 * delete them through the fields below. Choosing a category reads its items into m_lines; the grid
 * row then marked is copied into m_editor, which fills the fields. Saving takes the opposite path:
 * the fields are read back and checked, written to the store, read again and put back into both
 * the grid and the editor. Grid and editor can drift apart, so a saved item is written or deleted
 * only while the marked row carries the code of the editor's record.
 */
#include "repair/settings/settings_item_hours.h"
#include "app/common.h"
#include "app/text_values.h"
#include "platform/clock.h"
#include "platform/db.h"
#include "platform/flexgrid.h"
#include "platform/msgbox.h"
#include "platform/refuse.h"
#include "platform/treeview.h"
#include "repair/settings/settings_common.h"
#include "widgets/number_text.h"
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QItemSelectionModel>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

using namespace repairsettings;
using settingsstore::RepairItem;

namespace {
const QString kTitle = QStringLiteral("提示");
const QString kItemTable = QStringLiteral("维修项目工时设置");
const QColor kStripe(245, 245, 159);
const QColor kEnded(255, 0, 0);
// Positions in the column list given to LineGrid in the constructor, counted from 0. The row
// decoration finds the date cells through colStart and colEnd, so a column added or moved there
// must be moved here too.
enum { colNo = 0, colCode = 1, colName = 2, colHours = 3, colStart = 4, colEnd = 5, colRemark = 6 };

// Messages of the save: information icon, title 提示, then the field gets the focus.
void refuse(const QString& text, QWidget* focus = nullptr)
{
    Refuse(focus, text, vbInformation, kTitle);
}

// Two decimals as the list shows hours, and every further digit a stored value holds, so that
// the box shows what is stored and a save without a change stores it again.
QString hoursText(double hours) { return widgets::storedNumberText(hours, 2); }
}

ItemHoursSettingsWindow::ItemHoursSettingsWindow()
{
    setObjectName("frm维修项目工时设置");
    setWindowTitle("维修项目工时设置");

    categoryTree = new TreeView;
    categoryTree->setHeaderHidden(true);
    QGroupBox* treeBox = framed("维修项目类别", categoryTree);

    itemGrid = new FlexGrid;
    // The grid shows the items; it is not typed into.
    m_lines = new LineGrid<RepairItem>(itemGrid, {
        {.header = "序", .width = 450},
        {.header = "项目编号", .width = 1000, .text = [](const RepairItem& i) { return i.code; }},
        {.header = "项目名称", .width = 2400, .text = [](const RepairItem& i) { return i.name; }},
        {.header = "工时", .width = 800, .align = flexAlignRightCenter,
         .text = [](const RepairItem& i) { return hoursText(i.hours); }},
        {.header = "设置日期", .width = 1200, .text = [](const RepairItem& i) { return dateText(i.start); }},
        {.header = "终止日期", .width = 1200, .text = [](const RepairItem& i) { return dateText(i.end); }},
        {.header = "备注", .width = 2000, .text = [](const RepairItem& i) { return i.remark; }},
        {.header = "", .width = 0},
    });
    // Row 0 holds the headers, so the first item is row 1 and the stripe falls on rows 2, 4, 6. An
    // item without an end date passes an empty QColor, so the red goes only to items that have
    // one.
    m_lines->setDecoration([this](int row, const RepairItem& i) {
        tipStoredTimes(itemGrid, row, i.impossibleTimes, {{colStart, "设置日期"}, {colEnd, "终止日期"}});
        setCellColor(itemGrid, row, colEnd, i.end.isValid() ? kEnded : QColor());
        if (row % 2 == 0)
            itemGrid->setRowBackColor(row, kStripe);
    });
    showEndedCheck = new QCheckBox("显示已终止项目");
    QGroupBox* gridBox = gridWithCheck("维修项目工时列表", itemGrid, showEndedCheck);

    codeBox = new QLineEdit;
    nameBox = new QLineEdit;
    startDateBox = new QLineEdit;
    hoursBox = new QLineEdit;
    endDateBox = new QLineEdit;
    remarkBox = new QLineEdit;
    selectAllOnFocus(codeBox);
    selectAllOnFocus(nameBox);
    // One table shows an item and reads it back. Dates and hours are read as typed; the save
    // tells a date or a number that does not read.
    m_editor.fields()
        .bind(codeBox, &RepairItem::code, {.label = "项目编号", .table = kItemTable, .column = "编号",
                                           .required = "维修项目编号不能为空，请输入编号！"})
        .bind(nameBox, &RepairItem::name, {.label = "项目名称", .table = kItemTable, .column = "名称",
                                           .required = "维修项目名称不能为空，请输入名称！"})
        .bind(
            startDateBox, [](const RepairItem& i) { return dateText(i.start); },
            [](RepairItem& i, const QString& t) {
                // Text that does not read leaves an invalid date, which checkedItem refuses later.
                // The entry for this date can therefore be dropped whatever was typed: no item
                // gets to the save without a valid start.
                i.start = parseDate(t);
                i.impossibleTimes.remove("设置日期");
            },
            {.label = "设置日期", .required = "设置日期不能为空，请输入设置日期！"})
        .bind(
            // A blank item (no code yet) shows no hours rather than 0.00.
            hoursBox, [](const RepairItem& i) { return i.code.isEmpty() ? QString() : hoursText(i.hours); },
            [](RepairItem& i, const QString& t) { parseNumber(t, &i.hours); },
            {.label = "工时", .required = "工时不能为空，请输入工时！"})
        .bind(
            endDateBox, [](const RepairItem& i) { return dateText(i.end); },
            [](RepairItem& i, const QString& t) {
                // Unlike the start date, this one may stay blank. The entry in impossibleTimes
                // goes only when a valid date replaces it, so a blank box keeps what is known
                // about the stored value.
                i.end = parseDate(t);
                if (i.end.isValid())
                    i.impossibleTimes.remove("终止日期");
            },
            {.label = "终止日期"})
        .bind(remarkBox, &RepairItem::remark, {.label = "备注", .table = kItemTable, .column = "备注"});

    auto* fields = new QGridLayout;
    fields->addWidget(new QLabel("项目编号"), 0, 0);
    fields->addWidget(codeBox, 0, 1);
    fields->addWidget(new QLabel("项目名称"), 0, 2);
    fields->addWidget(nameBox, 0, 3);
    fields->addWidget(new QLabel("设置日期"), 1, 0);
    fields->addWidget(startDateBox, 1, 1);
    fields->addWidget(new QLabel("工    时"), 1, 2);
    fields->addWidget(hoursBox, 1, 3);
    fields->addWidget(new QLabel("终止日期"), 2, 0);
    fields->addWidget(endDateBox, 2, 1);
    fields->addWidget(new QLabel("备    注"), 3, 0);
    fields->addWidget(remarkBox, 3, 1, 1, 3);
    fields->setColumnStretch(1, 1);
    fields->setColumnStretch(3, 2);

    addButton = new QPushButton("新增");
    saveButton = new QPushButton("保存");
    deleteButton = new QPushButton("删除");
    exitButton = new QPushButton("退出");

    auto* right = new QVBoxLayout;
    right->addWidget(gridBox, 1);
    right->addLayout(fields);
    right->addLayout(buttonRow({addButton, saveButton, deleteButton, exitButton}));
    // Setting the layout on the window also makes the window the Qt parent of the widgets placed
    // in it and in the nested layouts. They are created without a parent, so this ties their
    // lifetime to the window.
    auto* top = new QHBoxLayout(this);
    top->addWidget(treeBox, 1);
    top->addLayout(right, 3);

    // updateActions reads the grid, m_lines, the code box and the buttons, so it can run only once
    // all of these exist. The direct call sets the buttons for the Idle state the editor starts
    // in.
    m_editor.onChange([this] { updateActions(); });
    updateActions();

    connect(categoryTree, &TreeView::NodeClick, this, [this](QTreeWidgetItem* n) { showCategory(n); });
    connect(categoryTree, &TreeView::KeyNodeChange, this, [this](QTreeWidgetItem* n) { showCategory(n); });
    // Ended items are left out or included when the category is read, not hidden in the grid, so a
    // change of the tick needs a new read.
    connect(showEndedCheck, &QCheckBox::toggled, this, [this] {
        if (QTreeWidgetItem* n = categoryTree->currentItem())
            showCategory(n);
    });
    connect(itemGrid, &FlexGrid::Click, this, [this] { showClickedItem(); });
    connect(itemGrid, &FlexGrid::KeyRowChange, this, [this] { showClickedItem(); });
    // A row the grid comes to mark by itself (its focus, a row taken out) is the one acted on.
    connect(itemGrid->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] { followMark(); });
    connect(itemGrid->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] { followMark(); });
    connect(addButton, &QPushButton::clicked, this, [this] { addOrCancel(); });
    connect(saveButton, &QPushButton::clicked, this, [this] { save(); });
    connect(deleteButton, &QPushButton::clicked, this, [this] { deleteShownItem(); });
    connect(exitButton, &QPushButton::clicked, this, [this] { Unload(); });
}

// A new item can be saved whatever the grid marks, since it has no row yet. With nothing shown,
// both save and delete are off and the code box is read-only.
void ItemHoursSettingsWindow::updateActions()
{
    const Mode mode = m_editor.mode();
    addButton->setText(mode == Mode::Adding ? "取消" : "新增");
    // A saved item keeps its code: editing must never reach another item's row.
    codeBox->setReadOnly(mode != Mode::Adding);
    // A saved item is acted on only while the grid marks its row.
    const bool marked = mode == Mode::Editing && markedRow() >= 1;
    saveButton->setEnabled(mode == Mode::Adding || marked);
    deleteButton->setEnabled(marked);
}

// Compares codes rather than trusting the row alone. If the fields show A01 and the grid moves by
// itself to the row of A02, the result is -1 and A01 can be neither saved nor deleted until its
// row is marked again.
int ItemHoursSettingsWindow::markedRow() const
{
    const int row = dataRow(itemGrid);
    const RepairItem* item = m_lines->lineAt(row);
    return item && item->code == m_editor.record().code ? row : -1;
}

// Only the Idle mode takes over the marked row. While an item is edited or added, a moving mark
// must not replace what is typed, so just the buttons are set again.
void ItemHoursSettingsWindow::followMark()
{
    if (m_editor.mode() == Mode::Idle)
        if (const RepairItem* item = m_lines->lineAt(dataRow(itemGrid))) {
            m_editor.show(Mode::Editing, *item);
            return;
        }
    updateActions();
}

void ItemHoursSettingsWindow::relistCategory()
{
    if (QTreeWidgetItem* n = categoryTree->currentItem())
        showCategory(n);
}

int ItemHoursSettingsWindow::rowOf(const QString& code) const
{
    // Lines count from 0 and grid rows from 1 below the header, so lines[0] is row 1. A found item
    // therefore gives at least 1.
    const QList<RepairItem>& lines = m_lines->lines();
    for (int i = 0; i < lines.size(); ++i)
        if (lines[i].code == code)
            return i + 1;
    return -1;
}

void ItemHoursSettingsWindow::Form_Load()
{
    CenterForm(this);
    listCategories();
}

void ItemHoursSettingsWindow::listCategories()
{
    const QIcon icon = style()->standardIcon(QStyle::SP_DirIcon);
    categoryTree->clearNodes();
    // Keys tell the node kinds apart: the root is "Z", a category is its code plus "H". Code 03
    // becomes "03H", and showCategory and save cut the last letter off to get 03 back. Changing
    // the suffix means changing all three places.
    categoryTree->addNode(QString(), "Z", "维修项目类别", icon);
    try {
        for (const settingsstore::Category& c : settingsstore::categoriesByCode(gConn))
            categoryTree->addNode("Z", c.code + "H", c.code + " " + c.name, icon);
    } catch (const DbError& e) {
        reportDbError(e);
    }
    categoryTree->expandAll();
    QTreeWidgetItem* root = categoryTree->node("Z");
    // With no categories, or after a failed read, the root is the only node. showCategory then
    // empties the fields and reads no items.
    QTreeWidgetItem* first = root->childCount() > 0 ? root->child(0) : root;
    categoryTree->setCurrentItem(first);
    showCategory(first);
}

void ItemHoursSettingsWindow::showCategory(QTreeWidgetItem* node)
{
    // Comes before the key test and the read, so that neither the root node nor a failed read
    // leaves an item of the former category open in the fields.
    m_editor.showNew(Mode::Idle);
    const QString key = TreeView::key(node);
    if (!key.endsWith('H'))
        return;
    // The code is noted before setLines replaces the lines it comes from; it is what finds the
    // same item again in the new list.
    const RepairItem* marked = m_lines->lineAt(dataRow(itemGrid));
    const QString shown = marked ? marked->code : QString();
    try {
        m_lines->setLines(settingsstore::repairItems(gConn, key.chopped(1), showEndedCheck->isChecked()));
    } catch (const DbError& e) {
        reportDbError(e);
        return;
    }
    // The item shown stays where it is still listed (显示已终止项目 ticked or not), else the last
    // item opens.
    const int listed = shown.isEmpty() ? -1 : rowOf(shown);
    // With three items Rows() is 4, header included, so the last item is row 3. A category without
    // items has only the header and no row is set.
    if (listed > 0)
        itemGrid->setRow(listed);
    else if (itemGrid->Rows() > 1)
        itemGrid->setRow(itemGrid->Rows() - 1);
    // Marking rows above may already have opened one through followMark; this makes the row
    // finally marked the one shown. In an empty category there is no line and the editor stays
    // Idle.
    showClickedItem();
}

// Also ends adding: a click on a listed row puts the editor into Editing with that row's item.
void ItemHoursSettingsWindow::showClickedItem()
{
    if (const RepairItem* item = m_lines->lineAt(dataRow(itemGrid)))
        m_editor.show(Mode::Editing, *item);
}

void ItemHoursSettingsWindow::addOrCancel()
{
    if (m_editor.mode() != Mode::Adding) {
        // Only the start date is filled in. Hours stay blank because the item has no code yet, so
        // the user has to enter them before the required check lets the item through.
        RepairItem fresh;
        fresh.start = Clock::today();
        m_editor.showNew(Mode::Adding, fresh);
        codeBox->setFocus();
        return;
    }
    // Back to the item of the current row; with none, saving would have no item to write.
    if (const RepairItem* item = m_lines->lineAt(dataRow(itemGrid)))
        m_editor.show(Mode::Editing, *item);
    else
        m_editor.showNew(Mode::Idle);
}

// Stops at the first rule broken, so one message is shown at a time. Required fields come first,
// which lets the later checks assume that hours and start date hold some text.
std::optional<RepairItem> ItemHoursSettingsWindow::checkedItem()
{
    QWidget* at = nullptr;
    if (const QString refused = m_editor.fields().refusal(&at); !refused.isEmpty()) {
        refuse(refused, at);
        return std::nullopt;
    }
    RepairItem item = m_editor.edited();
    const FieldBindings<RepairItem>& fields = m_editor.fields();
    // The hours binding ignores whether parseNumber succeeded, so the text is parsed again here,
    // before the range checks rely on item.hours.
    if (!parseNumber(fields.text(hoursBox))) {
        refuse("工时必须是数字，请重新输入工时！", hoursBox);
        return std::nullopt;
    }
    // An item's hours price its labour: never below zero, never past what a charge can hold.
    if (!(item.hours >= 0)) {
        // The negated comparison also catches NaN, for which every ordered comparison is false; a
        // plain test for less than 0 would let it pass. Zero itself is accepted.
        refuse("工时不能小于 0，请重新输入工时！", hoursBox);
        return std::nullopt;
    }
    if (item.hours > settingsstore::kMaxItemHours) {
        refuse("工时不能大于 " + hoursText(settingsstore::kMaxItemHours) + "，请重新输入工时！", hoursBox);
        return std::nullopt;
    }
    if (!item.start.isValid()) {
        refuse("设置日期不是有效的日期，请按 YYYY-MM-DD 输入！", startDateBox);
        return std::nullopt;
    }
    // A blank end date means the item has not ended and passes. Only text that was typed and does
    // not read as a date is refused.
    if (!fields.text(endDateBox).isEmpty() && !item.end.isValid()) {
        refuse("终止日期不是有效的日期，请按 YYYY-MM-DD 输入！", endDateBox);
        return std::nullopt;
    }
    return item;
}

void ItemHoursSettingsWindow::save()
{
    const QString key = categoryTree->selectedKey();
    if (!key.endsWith('H')) {
        refuse("请选择维修项目对应类别！");
        return;
    }
    const QString category = key.chopped(1);
    // The same condition under which updateActions disables the button, tested again so that no
    // other way into save can write an item the grid does not mark.
    if (m_editor.mode() == Mode::Idle || (m_editor.mode() == Mode::Editing && markedRow() < 1))
        return;
    std::optional<RepairItem> item = checkedItem();
    if (!item)
        return;
    const bool isNew = m_editor.mode() == Mode::Adding;
    try {
        if (isNew) {
            // Answers the usual duplicate before anything is written. Another desk can still
            // insert the same code between this check and the insert, which is why the unique
            // violation below gives the same message.
            if (settingsstore::repairItemExists(gConn, item->code))
                return refuse("已存在相同编号的维修项目，请重新设置维修项目编号！", codeBox);
            try {
                settingsstore::insertRepairItem(gConn, category, *item);
            } catch (const DbError& e) {
                // Any other database error goes on to the outer handler, which reports it.
                if (!e.isUniqueViolation())
                    throw;
                return refuse("已存在相同编号的维修项目，请重新设置维修项目编号！", codeBox);
            }
        } else {
            // The item shown keeps its own code, whatever the box says.
            item->code = m_editor.record().code;
            // The record as last read goes along with the edited item, so that the store can tell
            // whether the row has vanished or was changed by another desk in the meantime.
            const DeskSave saved = settingsstore::updateRepairItem(gConn, m_editor.record(), category, *item);
            if (saved == DeskSave::Gone)
                return relistAfter("保存失败，该维修项目已不存在！");
            if (saved == DeskSave::ChangedElsewhere)
                return relistAfter("这个维修项目刚被其他用户保存过，已重新读入，请核对后再修改。");
        }
        // Shown as stored, so that the next save compares with what is there.
        if (const auto stored = settingsstore::repairItem(gConn, item->code))
            *item = *stored;
    } catch (const DbError& e) {
        // The editor is left as it is, so what was typed stays in the fields and can be saved
        // again.
        reportDbError(e);
        return;
    }
    // Shown at once as saved, ended or not, until the category is listed again.
    if (isNew) {
        // The new item goes to the end of the list, whatever its code; the next read of the
        // category brings the store's order. The mode is still Adding here, so the moving mark
        // does not open another row.
        m_lines->setLines(m_lines->lines() + QList<RepairItem>{*item});
        itemGrid->setRow(itemGrid->Rows() - 1);
    } else if (const int row = rowOf(item->code); row >= 1) {
        m_lines->put(row, *item);
    }
    // Comes after the grid is brought up to date: the change runs updateActions, which finds the
    // item marked only if its row already carries this code. The record set here is also what the
    // next save or delete is compared with.
    m_editor.show(Mode::Editing, *item);
}

void ItemHoursSettingsWindow::deleteShownItem()
{
    if (m_editor.mode() != Mode::Editing || markedRow() < 1)
        return;
    // Taken from the record rather than the code box, so the question names the very item that is
    // passed to the delete.
    const QString code = m_editor.record().code;
    if (MsgBox("确定要删除编号为 ［" + code + "］ 的维修项目吗？", vbYesNo | vbInformation, kTitle) != vbYes)
        return;
    try {
        // The row stays listed until the category is listed again.
        switch (settingsstore::deleteRepairItem(gConn, m_editor.record())) {
        case DeskSave::Saved: break;
        case DeskSave::Gone:
            relistAfter("删除失败，该维修项目已不存在！");
            break;
        case DeskSave::ChangedElsewhere:
            relistAfter("这个维修项目刚被其他用户保存过，已重新读入，请核对后再删除。");
            break;
        }
    } catch (const DbError& e) {
        reportDbError(e);
    }
}

// Reading again replaces what was typed with the stored values. If the item is gone, showCategory
// opens the last one listed instead, or nothing when the category is empty.
void ItemHoursSettingsWindow::relistAfter(const QString& message)
{
    refuse(message);
    // The list shows what is stored, the item shown still shown where listed; the keys on it.
    relistCategory();
    itemGrid->setFocus(Qt::OtherFocusReason);
}

REGISTER_MENU_WINDOW("维修项目工时设置", ItemHoursSettingsWindow);
