/*
 * Maintains, per office, the prices charged for materials in paid services, one price to a grid
 * row. Choosing an office loads its list, and MSFlexGrid1_Click is the hub: it works out the mode
 * from the row and opens the editor, button or picker that the column needs. Each finished cell
 * leads to the next, from material to method, price, date and account, by moving the current cell
 * and calling that handler again. 确定 checks the row, asks for confirmation and inserts or updates
 * it. An office without prices gets a blank new row at once.
 */
#include "repair/settings_material_prices.h"
#include "app/common.h"
#include "app/globals.h"
#include "platform/clock.h"
#include "platform/db.h"
#include "platform/flexgrid.h"
#include "platform/listitems.h"
#include "platform/msgbox.h"
#include "platform/treeview.h"
#include "repair/settings_common.h"
#include "services/account_picker.h"
#include "widgets/material_picker.h"
#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

using namespace repairsettings;

namespace {
// These two texts are the entries of List1, the choices the kit accepts and the value handed to
// the store. A changed wording would no longer match prices saved with the old one.
const QString kFixed = QStringLiteral("固定牌价");
const QString kRatio = QStringLiteral("按采购价*比例");
const QColor kStripe(246, 244, 251);
const QColor kEndedMaterial(0x83, 0x83, 0x83);
// The order matches the titles given to initGrid and the cell lists given to fillRow, so a new
// column has to be added in all three places.
enum {
    colNo = 0, colCategory = 1, colCode = 2, colName = 3, colModel = 4, colUnit = 5,
    colMethod = 6, colPrice = 7, colDate = 8, colAccount = 9, colId = 10
};

// Twelve significant digits without padding zeros: 12.50 shows as 12.5, and a binary remainder
// such as 0.30000000000000004 shows as 0.3.
QString numberText(double v) { return QString::number(v, 'g', 12); }
}

frm有偿服务材料牌价设置::frm有偿服务材料牌价设置()
{
    setObjectName("frm有偿服务材料牌价设置");
    setWindowTitle("有偿服务修材料牌价设置");

    Combo1 = new QComboBox;

    MSFlexGrid1 = new FlexGrid;
    initGrid(MSFlexGrid1,
             {"序", "材料类别", "材料编号", "材料名称", "规格型号", "单位", "计价方式", "牌价（比例）", "执行日期",
              "毛利对应科目", ""},
             {450, 1300, 1100, 1500, 1200, 600, 1500, 1200, 1200, 2200, 0});
    MSFlexGrid1->setColAlignment(colUnit, flexAlignCenterCenter);
    MSFlexGrid1->setColAlignment(colPrice, flexAlignRightCenter);

    Command1 = cellButton();
    Command2 = cellButton();
    Command10 = cellButton();
    // List1 belongs to the window but to no layout, so Command2_Click can place it over the grid.
    List1 = new QListWidget(this);
    List1->addItems({kFixed, kRatio});
    List1->hide();
    Text1 = new QLineEdit;
    Text1->setAlignment(Qt::AlignRight);
    DTPicker1 = dateBox();
    // These rules are what 确定 checks. The account column is not among them, so a price can be
    // saved without an account.
    m_kit = new GridEditKit(MSFlexGrid1, {
        {colCode, CellKind::Fixed, "请确定材料"},
        {colMethod, CellKind::Choice, "请确定计价方式", {}, false, {kFixed, kRatio}},
        {colPrice, CellKind::Number, "请确定牌价（比例）"},
        {colDate, CellKind::Date, "请输入开始执行日期"},
    });
    m_kit->setTextEditor(Text1);
    m_kit->setDateEditor(DTPicker1);
    installNumericKeyFilter(Text1);

    // The material picker floats over the window, under the material cell's button.
    Picture1 = new MaterialPicker(this);
    TreeView1 = Picture1->tree;
    Command3 = Picture1->chooseButton;
    Command4 = Picture1->cancelButton;

    Command5 = new QPushButton("添加");
    Command6 = new QPushButton("确定");
    Command7 = new QPushButton("终止");
    Command8 = new QPushButton("删除");
    Command9 = new QPushButton("退出");

    auto* top = new QVBoxLayout(this);
    top->addLayout(officeRow(Combo1));
    top->addWidget(MSFlexGrid1, 1);
    top->addLayout(buttonRow({Command5, Command6, Command7, Command8, Command9}));

    // Nothing to act on before an office is chosen.
    updateActions();

    connect(Combo1, &QComboBox::activated, this, [this] { Combo1_Click(); });
    connect(MSFlexGrid1, &FlexGrid::Click, this, [this] { MSFlexGrid1_Click(); });
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(Picture1, &MaterialPicker::picked, this, [this](const MaterialPick& m) { materialPicked(m); });
    connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
    connect(List1, &QListWidget::itemClicked, this, [this] { List1_Click(); });
    connect(m_kit->textEditor(), &GridCellEditor::returnPressed, this, [this](int r, int c) { editorEnter(r, c); });
    connect(m_kit->dateEditor(), &GridCellEditor::returnPressed, this, [this](int r, int c) { editorEnter(r, c); });
    connect(Command10, &QPushButton::clicked, this, [this] { Command10_Click(); });
    connect(Command5, &QPushButton::clicked, this, [this] { Command5_Click(); });
    connect(Command6, &QPushButton::clicked, this, [this] { Command6_Click(); });
    connect(Command7, &QPushButton::clicked, this, [this] { Command7_Click(); });
    connect(Command8, &QPushButton::clicked, this, [this] { Command8_Click(); });
    connect(Command9, &QPushButton::clicked, this, [this] { Command9_Click(); });
}

// Opens the office on the first show after Form_Load, which clears the flag.
void frm有偿服务材料牌价设置::showEvent(QShowEvent* e)
{
    Form::showEvent(e);
    // Once per opening, not at every return of the focus.
    if (!m_activated) {
        m_activated = true;
        Form_Activate();
    }
}

void frm有偿服务材料牌价设置::setState(Mode mode, qint64 id)
{
    m_state = {mode, id};
    updateActions();
}

// A click on the material part of a saved row (Selected) offers ending and deleting but no save,
// since nothing there can change. A freshly loaded list (List) is the reverse: save is on, while
// ending and deleting wait for a click.
void frm有偿服务材料牌价设置::updateActions()
{
    const Mode mode = m_state.mode;
    Command5->setText(mode == Mode::Adding ? "取消添加" : "添加");
    Command5->setEnabled(mode != Mode::NoOffice);
    Command6->setEnabled(mode == Mode::List || mode == Mode::Editing || mode == Mode::Adding);
    // Only a saved price opened by a click is ended or deleted.
    Command7->setEnabled(mode == Mode::Selected || mode == Mode::Editing);
    Command8->setEnabled(mode == Mode::Selected || mode == Mode::Editing);
}

// Finds the row the state refers to: the kit's pending row while adding, otherwise the row with
// the stored ID. The remaining modes have no row and give -1, on which the callers stop.
int frm有偿服务材料牌价设置::shownRow() const
{
    if (m_state.mode == Mode::Adding)
        return m_kit->pendingRow();
    if (m_state.mode != Mode::List && m_state.mode != Mode::Selected && m_state.mode != Mode::Editing)
        return -1;
    for (int r = 1; r < MSFlexGrid1->Rows(); ++r)
        if (rowId(r) == m_state.id)
            return r;
    return -1;
}

// Makes the last row current and derives the mode from it. The argument is the mode for a saved
// row: List after loading, Editing after a removal. A pending row means Adding, and a grid with
// just its titles means Idle.
void frm有偿服务材料牌价设置::showLastRow(Mode saved)
{
    const int last = MSFlexGrid1->Rows() - 1;
    MSFlexGrid1->setRow(last);
    if (last == m_kit->pendingRow())
        setState(Mode::Adding);
    else
        setState(last >= 1 ? saved : Mode::Idle, rowId(last));
}

// Reads the hidden ID column. The title row, a blank cell and unreadable text all give 0, which
// stands for a row that is not saved.
qint64 frm有偿服务材料牌价设置::rowId(int row) const
{
    bool ok = false;
    const qint64 id = row >= 1 ? MSFlexGrid1->TextMatrix(row, colId).toLongLong(&ok) : 0;
    return ok ? id : 0;
}

// Commits the open editor instead of discarding it, so what was typed is in the grid before a
// handler reads the row or moves on.
void frm有偿服务材料牌价设置::hideEditors()
{
    m_kit->commit();
    for (QWidget* w : {static_cast<QWidget*>(Picture1), static_cast<QWidget*>(List1), static_cast<QWidget*>(Command1),
                       static_cast<QWidget*>(Command2), static_cast<QWidget*>(Command10)})
        w->hide();
}

void frm有偿服务材料牌价设置::Form_Load()
{
    CenterForm(this);
    try {
        const QList<Office> offices = settingsstore::departmentOffices(gConn, gDeptCode);
        const QSignalBlocker block(Combo1);
        for (const Office& o : offices)
            Combo1->addItem(o.code + " " + o.name);
        // A combo box selects its first entry as soon as it is filled. This clears the selection,
        // so the user starts without an office; the blocker keeps the changes silent.
        Combo1->setCurrentIndex(-1);
    } catch (const DbError& e) {
        reportDbError(e);
    }
    // The picker's materials are loaded ahead of the prices, because filling a price row asks the
    // picker for the material's category.
    材料列表();
    MSFlexGrid1->setColWidth(colId, 0);
    MSFlexGrid1->setRows(1);
    m_activated = false;
}

// With a single office there is nothing to choose, so it is opened and the box is locked. With
// none or several the user starts from an empty choice.
void frm有偿服务材料牌价设置::Form_Activate()
{
    if (Combo1->count() != 1)
        return;
    Combo1->setCurrentIndex(0);
    // Setting the index in code does not emit activated, the signal this handler is connected to,
    // so it is called here.
    Combo1_Click();
    Combo1->setEnabled(false);
}

void frm有偿服务材料牌价设置::材料列表()
{
    try {
        Picture1->load(gConn);
    } catch (const DbError& e) {
        reportDbError(e);
    }
}

QString frm有偿服务材料牌价设置::获取材料类别(const QString& 材料编号) const { return Picture1->categoryOf(材料编号); }

// Writes the cells from column 0 on and leaves columns beyond the list untouched. materialPicked
// relies on this: its six cells end at the unit and keep method, price, date and account.
void frm有偿服务材料牌价设置::fillRow(int row, const QStringList& cells)
{
    for (int c = 0; c < cells.size(); ++c)
        MSFlexGrid1->setTextMatrix(row, c, cells[c]);
}

// Odd rows are set back to the plain colour too, because a removal moves rows up and changes which
// ones are even.
void frm有偿服务材料牌价设置::stripe(int row)
{
    MSFlexGrid1->setRowBackColor(row, row % 2 == 0 ? kStripe : QColor());
}

void frm有偿服务材料牌价设置::Combo1_Click()
{
    // Cancel comes before hideEditors, which would commit: an open entry is given up together with
    // the list it belongs to.
    m_kit->cancel();
    hideEditors();
    if (Combo1->currentIndex() < 0)
        return;
    m_office = codeOf(Combo1->currentText());
    QList<settingsstore::MaterialPrice> prices;
    try {
        prices = settingsstore::materialPrices(gConn, m_office);
    } catch (const DbError& e) {
        reportDbError(e);
        return;
    }
    // The kit lets go of its editors and pending row before the rows they refer to are cleared.
    m_kit->reset();
    MSFlexGrid1->setRedraw(false);
    MSFlexGrid1->setRows(1);
    for (const settingsstore::MaterialPrice& p : prices) {
        const int r = MSFlexGrid1->Rows();
        MSFlexGrid1->setRows(r + 1);
        fillRow(r, {QString::number(r), 获取材料类别(p.code), p.code, p.name, p.model, p.unit, p.method,
                    numberText(p.price), dateText(p.date), p.account, QString::number(p.id)});
        tipStoredTimes(MSFlexGrid1, r, p.impossibleTimes, {{colDate, "执行日期"}});
        stripe(r);
    }
    MSFlexGrid1->setRedraw(true);
    if (prices.isEmpty()) {
        // An office without prices is ready for its first one.
        m_kit->addPendingRow(colName);
        stripe(1);
        setState(Mode::Adding);
        // Opens the blank row as a click would, so the button for choosing the material is there
        // at once.
        MSFlexGrid1_Click();
        return;
    }
    showLastRow(Mode::List);
}

// Works out the mode from the current row and opens what its column needs. Other handlers set row
// and column and then call it, so the current cell has to be set first.
void frm有偿服务材料牌价设置::MSFlexGrid1_Click()
{
    hideEditors();
    const int row = dataRow(MSFlexGrid1);
    if (row < 0)
        return;
    int col = MSFlexGrid1->Col();
    // A nonzero ID marks a saved price. Columns up to the unit then just select the row, and later
    // columns go on to the editors below.
    if (const qint64 id = rowId(row)) {
        // The material of a saved price stays; its method, price, date and account change.
        setState(col <= colUnit ? Mode::Selected : Mode::Editing, id);
        if (col <= colUnit)
            return;
    } else {
        // A row without an ID is open for entry if it is the kit's pending row; otherwise nothing
        // is opened and the mode is Idle.
        setState(row == m_kit->pendingRow() ? Mode::Adding : Mode::Idle);
        if (m_state.mode != Mode::Adding)
            return;
    }
    if (col <= colUnit) {
        // In the new row the first columns are filled together by the material picker, so a click
        // on the unit, column 5, leads to the button in the name cell, column 3.
        col = colName;
        MSFlexGrid1->setCol(col);
    }
    switch (col) {
    case colName:
        placeCellButton(MSFlexGrid1, Command1, row, col);
        break;
    case colMethod:
        placeCellButton(MSFlexGrid1, Command2, row, col);
        break;
    case colPrice:
    case colDate:
        // The date cell holds the date the picker shows from the start.
        m_kit->edit(row, col);
        break;
    case colAccount:
        placeCellButton(MSFlexGrid1, Command10, row, col);
        break;
    default:
        break;
    }
}

void frm有偿服务材料牌价设置::Command1_Click() { Picture1->openUnder(Command1); }

void frm有偿服务材料牌价设置::materialPicked(const MaterialPick& m)
{
    // Only the new row takes a material.
    const int row = m_state.mode == Mode::Adding ? shownRow() : -1;
    if (row < 0)
        return;
    // The list starts at column 0, so the row's own number is passed back in to keep the
    // material's cells in their columns.
    fillRow(row, {MSFlexGrid1->TextMatrix(row, colNo), m.category, m.code, m.name, m.spec, m.unit});
    MSFlexGrid1->setRow(row);
    MSFlexGrid1->setCol(colMethod);
    MSFlexGrid1_Click();
}

void frm有偿服务材料牌价设置::Command2_Click()
{
    const int row = shownRow();
    if (row < 0)
        return;
    const QRect cell = MSFlexGrid1->cellRect(row, colMethod);
    // The cell rectangle is relative to the grid's viewport while List1 is placed relative to the
    // window, so the point is converted first.
    const QPoint at = MSFlexGrid1->viewport()->mapTo(this, cell.bottomLeft());
    // At least as wide as the cell, and wider if the text needs it. With a cell of 100, a text of
    // 110 and a frame of 1 the width is max(100, 110 + 2 + 4) = 116.
    const int width = qMax(cell.width(), List1->sizeHintForColumn(0) + 2 * List1->frameWidth() + 4);
    // The height is worked out for two entries, fixed price and ratio; a third would need a larger
    // factor.
    List1->setGeometry(at.x(), at.y() + 1, width, List1->sizeHintForRow(0) * 2 + 2 * List1->frameWidth() + 2);
    List1->show();
    List1->raise();
}

// Writes the chosen method into the shown row, then moves to the price cell and opens its editor.
void frm有偿服务材料牌价设置::List1_Click()
{
    const int row = shownRow();
    QListWidgetItem* item = List1->currentItem();
    if (row < 0 || !item)
        return;
    MSFlexGrid1->setTextMatrix(row, colMethod, item->text());
    List1->hide();
    MSFlexGrid1->setRow(row);
    MSFlexGrid1->setCol(colPrice);
    MSFlexGrid1_Click();
}

// Enter in the price leads to the date, and Enter in the date leads to the account button.
void frm有偿服务材料牌价设置::editorEnter(int row, int col)
{
    MSFlexGrid1->setRow(row);
    MSFlexGrid1->setCol(col == colPrice ? colDate : colAccount);
    MSFlexGrid1_Click();
}

void frm有偿服务材料牌价设置::Command10_Click()
{
    const int row = shownRow();
    if (row < 0)
        return;
    // The picker opens on the row's account and writes the chosen one into the cell;
    // "确定" takes the cell as it then stands.
    frm财务科目浏览::pick("有偿服务材料毛利", {}, {}, MSFlexGrid1, row, colAccount, {}, Command10);
}

void frm有偿服务材料牌价设置::Command5_Click()
{
    if (m_office.isEmpty())
        return;
    if (m_state.mode != Mode::Adding) {
        // Runs before the new row exists, so a value still being typed is committed to the row it
        // was typed in.
        hideEditors();
        const int row = m_kit->addPendingRow(colName);
        stripe(row);
        MSFlexGrid1->setRow(row);
        MSFlexGrid1->setCol(colName);
        setState(Mode::Adding);
        MSFlexGrid1_Click();
        return;
    }
    // An office without prices keeps its one blank row.
    if (MSFlexGrid1->Rows() == 2)
        return;
    m_kit->dropPendingRow();
    hideEditors();
    // Cancelling opens no other row; save, end and delete stay off until one is clicked.
    setState(Mode::Idle);
}

void frm有偿服务材料牌价设置::Command6_Click()
{
    // What is still being typed counts: the user confirms what he sees.
    hideEditors();
    const int row = shownRow();
    if (row < 0 || m_office.isEmpty())
        return;
    const QString refused = m_kit->check(row);
    if (!refused.isEmpty()) {
        MsgBox(refused);
        return;
    }
    const QString summary = "请确认以下信息:\n\n材料        " + MSFlexGrid1->TextMatrix(row, colName) + "\n计价方式    "
        + MSFlexGrid1->TextMatrix(row, colMethod) + "\n牌价(比例)  " + MSFlexGrid1->TextMatrix(row, colPrice)
        + "\n\n\n是否继续保存？";
    if (MsgBox(summary, vbYesNo) != vbYes)
        return;
    auto cell = [&](int c) { return m_kit->text(row, c); };
    const double price = m_kit->number(row, colPrice);
    const QDate date = m_kit->date(row, colDate);
    // Read from the grid itself, since the account picker writes there and the column is not one
    // of the kit's.
    const QString account = MSFlexGrid1->TextMatrix(row, colAccount);
    const QDateTime now = Clock::now();
    try {
        if (m_state.mode != Mode::Adding) {
            // The update is found by its ID. The four empty values are code, name, model and unit,
            // in the order of the record's fields; the material of a saved price is not changed
            // here.
            settingsstore::updateMaterialPrice(gConn, {m_state.id, {}, {}, {}, {}, cell(colMethod), price, date, account},
                                               now, gUserCode);
        } else {
            const qint64 newId = settingsstore::insertMaterialPrice(
                gConn, m_office,
                {0, cell(colCode), MSFlexGrid1->TextMatrix(row, colName), MSFlexGrid1->TextMatrix(row, colModel),
                 MSFlexGrid1->TextMatrix(row, colUnit), cell(colMethod), price, date, account},
                now, gUserCode);
            // From here on rowId sees a saved price, so the number, the kit's pending row and the
            // mode are settled together. If the insert fails, none of this runs and the row is
            // still the pending one, ready for another try.
            MSFlexGrid1->setTextMatrix(row, colId, QString::number(newId));
            MSFlexGrid1->setTextMatrix(row, colNo, QString::number(row));
            stripe(row);
            m_kit->settlePendingRow();
            setState(Mode::Editing, newId);
        }
    } catch (const DbError& e) {
        reportDbError(e);
        return;
    }
}

void frm有偿服务材料牌价设置::Command7_Click()
{
    // Ending applies to a saved price opened by a click; in other modes the row is -1 and nothing
    // happens.
    const int row = m_state.mode == Mode::Selected || m_state.mode == Mode::Editing ? shownRow() : -1;
    const qint64 id = m_state.id;
    if (row < 0)
        return;
    if (MsgBox("是否要终止 " + MSFlexGrid1->TextMatrix(row, colCode) + " " + MSFlexGrid1->TextMatrix(row, colName)
                   + " 的牌价设置？",
               vbYesNo)
        != vbYes)
        return;
    try {
        // Ends the price as of today. The row leaves the grid once the store has accepted it, so
        // an error keeps it in view.
        settingsstore::endMaterialPrice(gConn, id, Clock::today(), Clock::now(), gUserCode);
    } catch (const DbError& e) {
        reportDbError(e);
        return;
    }
    removeCurrentRow();
}

void frm有偿服务材料牌价设置::Command8_Click()
{
    const int row = m_state.mode == Mode::Selected || m_state.mode == Mode::Editing ? shownRow() : -1;
    const qint64 id = m_state.id;
    if (row < 0)
        return;
    if (MsgBox("是否要删除 " + MSFlexGrid1->TextMatrix(row, colCode) + " " + MSFlexGrid1->TextMatrix(row, colName)
                   + " 的牌价设置？",
               vbYesNo)
        != vbYes)
        return;
    try {
        // Unlike 终止, this deletes the price by its ID and passes neither date nor user. The row
        // goes after the delete has succeeded.
        settingsstore::deleteMaterialPrice(gConn, id);
    } catch (const DbError& e) {
        reportDbError(e);
        return;
    }
    removeCurrentRow();
}

// Shared by ending and deleting. It finds the row from the state, so the mode and ID have to be
// those of the price just handled when it is called.
void frm有偿服务材料牌价设置::removeCurrentRow()
{
    hideEditors();
    const int row = shownRow();
    if (row < 0)
        return;
    MSFlexGrid1->setRedraw(false);
    // Removed through the kit and not straight from the grid, because the kit keeps track of a
    // pending row that may stand further down.
    m_kit->removeRow(row, colNo);
    for (int r = 1; r < MSFlexGrid1->Rows(); ++r)
        stripe(r);
    MSFlexGrid1->setRedraw(true);
    if (MSFlexGrid1->Rows() > 1) {
        // The last row may be a new one without an ID: nothing to end or delete there.
        showLastRow(Mode::Editing);
        return;
    }
    // The last price is gone, so the office gets the same blank first row that Combo1_Click gives
    // to an empty list.
    m_kit->addPendingRow(colName);
    stripe(1);
    setState(Mode::Adding);
    MSFlexGrid1_Click();
}

void frm有偿服务材料牌价设置::Command9_Click() { Unload(); }

REGISTER_MENU_WINDOW("维修材料单价设置", frm有偿服务材料牌价设置);
