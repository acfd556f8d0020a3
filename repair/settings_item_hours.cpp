/*
 * Keeps repair items and their labour hours by category, in a window with a category tree, a grid
 * and edit fields below it. Choosing a category reloads the grid from settingsstore, opening a
 * grid row copies its cells into the fields, and saving checks the fields, writes the item and
 * then updates that one row. The mode and item code in m_state decide which buttons work, whether
 * the code can be typed and whether a save inserts or updates, so a change of mode goes through
 * setState. Form_Load fills the tree and opens the first category, which brings up the first list.
 */
#include "repair/settings_item_hours.h"
#include "app/text_values.h"
#include "platform/input_limits.h"
#include "app/common.h"
#include "platform/clock.h"
#include "platform/db.h"
#include "platform/flexgrid.h"
#include "platform/msgbox.h"
#include "platform/treeview.h"
#include "platform/vb.h"
#include "repair/settings_common.h"
#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

using namespace repairsettings;

namespace {
const QString kTitle = QStringLiteral("提示");
// Both the limits on typing and the check at save name their columns in this table, so the two
// have to stay in step.
const QString kItemTable = QStringLiteral("维修项目工时设置");
const QColor kStripe(245, 245, 159);
const QColor kEnded(255, 0, 0);

// Messages of the save: information icon, title 提示, then the field gets the focus.
void refuse(const QString& text, QLineEdit* focus = nullptr)
{
    MsgBox(text, vbInformation, kTitle);
    // The focus is optional because a refusal such as the missing category does not belong to one
    // of the fields.
    if (focus)
        focus->setFocus();
}
}

// Builds the widgets and sets the buttons for the starting mode before connecting the signals. No
// data is read here; that waits for Form_Load.
frm维修项目工时设置::frm维修项目工时设置()
{
    setObjectName("frm维修项目工时设置");
    setWindowTitle("维修项目工时设置");

    TreeView1 = new TreeView;
    TreeView1->setHeaderHidden(true);
    QGroupBox* treeBox = framed("维修项目类别", TreeView1);

    MSFlexGrid1 = new FlexGrid;
    // The column numbers used further down (1 code, 2 name, 3 hours, 4 start, 5 end, 6 remark)
    // follow the order of these titles. The eighth column has no title and no width.
    initGrid(MSFlexGrid1, {"序", "项目编号", "项目名称", "工时", "设置日期", "终止日期", "备注", ""},
             {450, 1000, 2400, 800, 1200, 1200, 2000, 0});
    MSFlexGrid1->setColAlignment(3, flexAlignRightCenter);
    Check1 = new QCheckBox("显示已终止项目");
    QGroupBox* gridBox = gridWithCheck("维修项目工时列表", MSFlexGrid1, Check1);

    Text1 = new QLineEdit;
    Text2 = new QLineEdit;
    Text3 = new QLineEdit;
    Text4 = new QLineEdit;
    Text5 = new QLineEdit;
    Text6 = new QLineEdit;
    limitToColumn(Text1, kItemTable, "编号");
    limitToColumn(Text2, kItemTable, "名称");
    limitToColumn(Text6, kItemTable, "备注");
    for (QLineEdit* t : {Text3, Text4, Text5})   // dates and hours, read as typed
        dropControlChars(t);
    selectAllOnFocus(Text1);
    selectAllOnFocus(Text2);
    auto* fields = new QGridLayout;
    fields->addWidget(new QLabel("项目编号"), 0, 0);
    fields->addWidget(Text1, 0, 1);
    fields->addWidget(new QLabel("项目名称"), 0, 2);
    fields->addWidget(Text2, 0, 3);
    fields->addWidget(new QLabel("设置日期"), 1, 0);
    fields->addWidget(Text3, 1, 1);
    fields->addWidget(new QLabel("工    时"), 1, 2);
    fields->addWidget(Text4, 1, 3);
    fields->addWidget(new QLabel("终止日期"), 2, 0);
    fields->addWidget(Text5, 2, 1);
    fields->addWidget(new QLabel("备    注"), 3, 0);
    fields->addWidget(Text6, 3, 1, 1, 3);
    fields->setColumnStretch(1, 1);
    fields->setColumnStretch(3, 2);

    Command1 = new QPushButton("新增");
    Command2 = new QPushButton("保存");
    Command3 = new QPushButton("删除");
    Command4 = new QPushButton("退出");

    auto* right = new QVBoxLayout;
    right->addWidget(gridBox, 1);
    right->addLayout(fields);
    right->addLayout(buttonRow({Command1, Command2, Command3, Command4}));
    auto* top = new QHBoxLayout(this);
    top->addWidget(treeBox, 1);
    top->addLayout(right, 3);

    // m_state starts as Idle, so this switches save and delete off and locks the code box until a
    // row is opened or 新增 is pressed.
    updateActions();

    connect(TreeView1, &TreeView::NodeClick, this, [this](QTreeWidgetItem* n) { TreeView1_NodeClick(n); });
    connect(Check1, &QCheckBox::toggled, this, [this] { Check1_Click(); });
    connect(MSFlexGrid1, &FlexGrid::Click, this, [this] { MSFlexGrid1_Click(); });
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
    connect(Command3, &QPushButton::clicked, this, [this] { Command3_Click(); });
    connect(Command4, &QPushButton::clicked, this, [this] { Command4_Click(); });
}

// The one place that writes m_state, so the buttons and the code box follow the mode. Leaving out
// the code stores an empty one; the calls for Editing pass it.
void frm维修项目工时设置::setState(Mode mode, const QString& code)
{
    m_state = {mode, code};
    updateActions();
}

// Idle allows neither save nor delete, Adding allows save, Editing allows both. Command1 adds or
// cancels depending on the mode, and its caption has to match the branch Command1_Click will take.
void frm维修项目工时设置::updateActions()
{
    const Mode mode = m_state.mode;
    Command1->setText(mode == Mode::Adding ? "取消" : "新增");
    // A saved item keeps its code: editing must never reach another item's row.
    Text1->setReadOnly(mode != Mode::Adding);
    Command2->setEnabled(mode != Mode::Idle);
    Command3->setEnabled(mode == Mode::Editing);
}

int frm维修项目工时设置::shownRow() const
{
    if (m_state.mode != Mode::Editing)
        return -1;
    // The row is found by its code, not by the grid's current row. Row 0 holds the titles, so the
    // search starts at 1.
    for (int r = 1; r < MSFlexGrid1->Rows(); ++r)
        if (MSFlexGrid1->TextMatrix(r, 1) == m_state.code)
            return r;
    return -1;
}

void frm维修项目工时设置::Form_Load()
{
    CenterForm(this);
    MSFlexGrid1->setColWidth(7, 0);
    类别列表();
}

void frm维修项目工时设置::类别列表()
{
    const QIcon icon = style()->standardIcon(QStyle::SP_DirIcon);
    TreeView1->clearNodes();
    // The root's key is Z, and a category's key is its code plus H. Code 03 becomes key 03H; the
    // handlers test for the H to tell a category from the root and chop it off to get 03 back.
    TreeView1->addNode(QString(), "Z", "维修项目类别", icon);
    try {
        for (const settingsstore::Category& c : settingsstore::categoriesByCode(gConn))
            TreeView1->addNode("Z", c.code + "H", c.code + " " + c.name, icon);
    } catch (const DbError& e) {
        reportDbError(e);
    }
    TreeView1->expandAll();
    QTreeWidgetItem* root = TreeView1->node("Z");
    // This also runs after a failed load. The root was added before the query, so it can take the
    // selection when there are no categories.
    QTreeWidgetItem* first = root->childCount() > 0 ? root->child(0) : root;
    TreeView1->setCurrentItem(first);
    TreeView1_NodeClick(first);
}

void frm维修项目工时设置::TextCls()
{
    for (QLineEdit* t : {Text1, Text2, Text3, Text4, Text5, Text6})
        t->clear();
}

void frm维修项目工时设置::TreeView1_NodeClick(QTreeWidgetItem* node)
{
    // The fields and the open item are dropped before the query, so a failed load leaves nothing
    // open that could be saved under the newly chosen category.
    TextCls();
    setState(Mode::Idle);
    const QString key = TreeView::key(node);
    if (!key.endsWith('H'))
        return;
    const QString category = key.chopped(1);
    try {
        const QList<settingsstore::RepairItem> items = settingsstore::repairItems(gConn, category, Check1->isChecked());
        MSFlexGrid1->setRedraw(false);
        MSFlexGrid1->setRows(1);
        for (const settingsstore::RepairItem& item : items) {
            // Rows() counts the title row and is therefore the index of the row about to be added:
            // with just the titles it is 1, and the first item gets row 1 and number 1.
            const int r = MSFlexGrid1->Rows();
            MSFlexGrid1->setRows(r + 1);
            MSFlexGrid1->setTextMatrix(r, 0, QString::number(r));
            MSFlexGrid1->setTextMatrix(r, 1, item.code);
            showRow(r, item.name, item.hours, item.start, item.end, item.remark);
            tipStoredTimes(MSFlexGrid1, r, item.impossibleTimes, {{4, "设置日期"}, {5, "终止日期"}});
            if (r % 2 == 0)
                MSFlexGrid1->setRowBackColor(r, kStripe);
        }
        MSFlexGrid1->setRedraw(true);
        // The last row becomes the current one, and the click handler below then opens it. With
        // five items Rows() is 6 and row 5 is opened.
        if (MSFlexGrid1->Rows() > 1)
            MSFlexGrid1->setRow(MSFlexGrid1->Rows() - 1);
    } catch (const DbError& e) {
        // The error may come after redrawing was switched off, so it is switched on again here
        // before the message appears.
        MSFlexGrid1->setRedraw(true);
        reportDbError(e);
        return;
    }
    MSFlexGrid1_Click();
}

// Fills columns 2 to 6 for both the list load and the save. The number and the code are written by
// the callers when they create the row, since neither changes afterwards.
void frm维修项目工时设置::showRow(int r, const QString& name, double hours, const QDate& start, const QDate& end,
                                 const QString& remark)
{
    MSFlexGrid1->setTextMatrix(r, 2, name);
    MSFlexGrid1->setTextMatrix(r, 3, vb::Format(hours, "0.00"));
    MSFlexGrid1->setTextMatrix(r, 4, start.isValid() ? start.toString("yyyy-MM-dd") : QString());
    MSFlexGrid1->setTextMatrix(r, 5, end.isValid() ? end.toString("yyyy-MM-dd") : QString());
    MSFlexGrid1->setTextMatrix(r, 6, remark);
    // The colour is set in both cases, because a save may have taken the end date out of a row
    // that had one.
    setCellColor(MSFlexGrid1, r, 5, end.isValid() ? kEnded : QColor());
}

// Reloads the current category with the new filter. It goes through the node handler, so an entry
// not yet saved is dropped.
void frm维修项目工时设置::Check1_Click()
{
    if (QTreeWidgetItem* n = TreeView1->currentItem())
        TreeView1_NodeClick(n);
}

// Opens the current row for editing. The list load and the cancel button call it too, so it relies
// on the grid's current row and not on a mouse event. What stood in the fields is replaced without
// asking.
void frm维修项目工时设置::MSFlexGrid1_Click()
{
    const int r = dataRow(MSFlexGrid1);
    if (r < 0)
        return;
    TextCls();
    setState(Mode::Editing, MSFlexGrid1->TextMatrix(r, 1));
    Text1->setText(MSFlexGrid1->TextMatrix(r, 1));
    Text2->setText(MSFlexGrid1->TextMatrix(r, 2));
    // Fields and columns cross here: column 3 holds the hours and goes to Text4, column 4 holds
    // the start date and goes to Text3.
    Text4->setText(MSFlexGrid1->TextMatrix(r, 3));
    Text3->setText(MSFlexGrid1->TextMatrix(r, 4));
    Text5->setText(MSFlexGrid1->TextMatrix(r, 5));
    Text6->setText(MSFlexGrid1->TextMatrix(r, 6));
}

void frm维修项目工时设置::Command1_Click()
{
    if (m_state.mode != Mode::Adding) {
        TextCls();
        setState(Mode::Adding);
        Text3->setText(Clock::today().toString("yyyy-MM-dd"));
        Text1->setFocus();
        return;
    }
    // A new item has no grid row until it is saved, so cancelling can simply reopen the row that
    // is still current.
    if (dataRow(MSFlexGrid1) >= 0) {
        MSFlexGrid1_Click();
        return;
    }
    // Nothing to go back to: saving now would have no item to write.
    TextCls();
    setState(Mode::Idle);
}

// Checks run from empty fields through number and dates to column limits, and stop at the first
// refusal with the focus on its field. The database is touched after they have passed, and the
// grid after the database has accepted the item.
void frm维修项目工时设置::Command2_Click()
{
    const QString key = TreeView1->selectedKey();
    if (!key.endsWith('H')) {
        refuse("请选择维修项目对应类别！");
        return;
    }
    const QString category = key.chopped(1);
    const QString code = Text1->text().trimmed();
    const QString name = Text2->text().trimmed();
    if (code.isEmpty())
        return refuse("维修项目编号不能为空，请输入编号！", Text1);
    if (name.isEmpty())
        return refuse("维修项目名称不能为空，请输入名称！", Text2);
    if (Text3->text().trimmed().isEmpty())
        return refuse("设置日期不能为空，请输入设置日期！", Text3);
    if (Text4->text().trimmed().isEmpty())
        return refuse("工时不能为空，请输入工时！", Text4);
    double hours = 0;
    if (!parseNumber(Text4->text(), &hours))
        return refuse("工时必须是数字，请重新输入工时！", Text4);
    const QDate start = parseDate(Text3->text());
    if (!start.isValid())
        return refuse("设置日期不是有效的日期，请按 YYYY-MM-DD 输入！", Text3);
    // Stays an invalid date when the box is empty. That is how an item without an end date is
    // passed on, and showRow turns it into an empty cell.
    QDate end;
    if (!Text5->text().trimmed().isEmpty()) {
        end = parseDate(Text5->text());
        if (!end.isValid())
            return refuse("终止日期不是有效的日期，请按 YYYY-MM-DD 输入！", Text5);
    }
    const QString remark = Text6->text().trimmed();
    int bad = -1;
    const QString tooLong = fieldCheckMessage({{"项目编号", code, kItemTable, "编号"},
                                               {"项目名称", name, kItemTable, "名称"},
                                               {"备注", remark, kItemTable, "备注"}},
                                              &bad);
    // bad is an index into the list checked above, so this list needs the same order: 0 is the
    // code, 1 the name, 2 the remark in Text6.
    if (bad >= 0)
        return refuse(tooLong, QList<QLineEdit*>{Text1, Text2, Text6}[bad]);

    const bool isNew = m_state.mode == Mode::Adding;
    if (m_state.mode == Mode::Idle)
        return;
    try {
        if (isNew) {
            if (settingsstore::repairItemExists(gConn, code))
                return refuse("已存在相同编号的维修项目，请重新设置维修项目编号！", Text1);
            try {
                settingsstore::insertRepairItem(gConn, category, {code, name, hours, start, end, remark});
            } catch (const DbError& e) {
                // Another user may have stored the same code since the check above, so a unique
                // violation gets the same answer as a code found there. Other errors go on to the
                // outer handler.
                if (!e.isUniqueViolation())
                    throw;
                return refuse("已存在相同编号的维修项目，请重新设置维修项目编号！", Text1);
            }
        } else {
            // The item shown keeps its own code, whatever the box says.
            const QString rowCode = m_state.code;
            const int n = settingsstore::updateRepairItem(gConn, rowCode, category,
                                                          {rowCode, name, hours, start, end, remark});
            // No row updated means the item is gone from the table. The fields stay filled and the
            // grid is left as it was.
            if (n == 0)
                return refuse("保存失败，该维修项目已不存在！");
        }
    } catch (const DbError& e) {
        reportDbError(e);
        return;
    }
    int row = shownRow();
    if (isNew) {
        // A new item goes to the end of the grid. With titles and three items Rows() is 4, so it
        // becomes row 4, is numbered 4 and, being even, gets the stripe.
        row = MSFlexGrid1->Rows();
        MSFlexGrid1->setRows(row + 1);
        MSFlexGrid1->setTextMatrix(row, 0, QString::number(row));
        MSFlexGrid1->setTextMatrix(row, 1, code);
        if (row % 2 == 0)
            MSFlexGrid1->setRowBackColor(row, kStripe);
        MSFlexGrid1->setRow(row);
    }
    // shownRow gives -1 when the edited item is not in the list; the save still counts, but there
    // is no row to update.
    if (row >= 1)
        showRow(row, name, hours, start, end, remark);
    const QString shown = isNew ? code : m_state.code;
    Text1->setText(shown);
    // After an insert the window is editing the new item, so pressing save again updates it
    // instead of inserting it a second time.
    setState(Mode::Editing, shown);
}

void frm维修项目工时设置::Command3_Click()
{
    if (m_state.mode != Mode::Editing)
        return;
    const QString code = m_state.code;
    if (MsgBox("确定要删除编号为 ［" + code + "］ 的维修项目吗？", vbYesNo | vbInformation, kTitle) != vbYes)
        return;
    try {
        settingsstore::deleteRepairItem(gConn, code);
    } catch (const DbError& e) {
        reportDbError(e);
    }
}

void frm维修项目工时设置::Command4_Click() { Unload(); }

REGISTER_MENU_WINDOW("维修项目工时设置", frm维修项目工时设置);
