#include "repair/settings/settings_labour_prices.h"
#include "app/common.h"
#include "app/money.h"
#include "platform/clock.h"
#include "platform/db.h"
#include "platform/flexgrid.h"
#include "platform/msgbox.h"
#include "platform/treeview.h"
#include "platform/vb.h"
#include "repair/settings/settings_common.h"
#include "repair/unsaved_question.h"
#include "widgets/number_text.h"
#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>

using namespace repairsettings;

namespace {
const QColor kStripe(245, 245, 159);
const QColor kEnded(255, 0, 0);
enum { colNo = 0, colPrice = 1, colStart = 2, colEnd = 3, colRemark = 4, colId = 5 };

QString priceText(const settingsstore::LabourPrice& p)
{
    return p.storedPrice.isValid() ? widgets::exactAmountText(p.storedPrice) : widgets::storedAmountText(p.price);
}
}

LabourPriceSettingsWindow::LabourPriceSettingsWindow()
{
    setObjectName("frm维修工时标准设置");
    setWindowTitle("工时收费标准设置");

    officeTree = new TreeView;
    officeTree->setHeaderHidden(true);
    officeTree->setRootIsDecorated(false);
    QGroupBox* treeBox = framed("管理项目", officeTree);

    priceGrid = new FlexGrid;
    using settingsstore::LabourPrice;
    // One table: what each cell shows of a price, how a typed cell reads back, the cell's rules.
    m_lines = new LineGrid<LabourPrice>(priceGrid, {
        {.header = "序", .width = 450},
        {.header = "工时单价（元）", .width = 1600, .align = flexAlignRightCenter,
         .text = [](const LabourPrice& p) { return priceText(p); },
         .read = [](LabourPrice& p, const QString& t) {
             p.price = double(Money::cents(t).value_or(0)) / 100;
             p.storedPrice = QVariant();
         },
         .amount = AmountKind::Money, .required = "工时单价不能为空，请输入工时单价！", .nonZero = true},
        {.header = "执行日期", .width = 1500, .text = [](const LabourPrice& p) { return dateText(p.start); },
         .kind = CellKind::Date,
         .read = [](LabourPrice& p, const QString& t) {
             p.start = parseDate(t);
             p.impossibleTimes.remove("设置日期");
         },
         .required = "设置日期不能为空，请输入设置日期！", .invalid = "设置日期不是有效的日期！"},
        {.header = "终止日期", .width = 1500, .text = [](const LabourPrice& p) { return dateText(p.end); },
         .kind = CellKind::Date,
         .read = [](LabourPrice& p, const QString& t) {
             p.end = parseDate(t);
             if (p.end.isValid())
                 p.impossibleTimes.remove("终止日期");
         },
         .invalid = "终止日期不是有效的日期！"},
        {.header = "备注", .width = 3000, .text = [](const LabourPrice& p) { return p.remark; },
         .kind = CellKind::Text, .read = [](LabourPrice& p, const QString& t) { p.remark = t; },
         .table = "PG维修工时收费标准设置", .column = "备注"},
        {.header = "", .width = 0, .text = [](const LabourPrice& p) { return QString::number(p.id); }},
    });
    priceGrid->setFixedAlignment(colPrice, flexAlignRightCenter);
    // The keys act on a cell (Enter or F2 opens it): the cell is what shows chosen.
    priceGrid->setSelectionBehavior(QAbstractItemView::SelectItems);
    m_lines->setDecoration([this](int row, const LabourPrice& p) {
        tipStoredTimes(priceGrid, row, p.impossibleTimes, {{colStart, "设置日期"}, {colEnd, "终止日期"}});
        setCellColor(priceGrid, row, colEnd, p.end.isValid() ? kEnded : QColor());
        if (row % 2 == 0)
            priceGrid->setRowBackColor(row, kStripe);
    });
    m_kit = m_lines->kit();

    cellTextBox = new QLineEdit;
    cellDateBox = new QLineEdit;
    // Only the price takes the number keys; the remark takes every key.
    m_lines->setTextEditor(cellTextBox);
    m_lines->setDateEditor(cellDateBox);
    // Seen before the editors' own handling: the arrows of the new row.
    cellTextBox->installEventFilter(this);
    cellDateBox->installEventFilter(this);

    showEndedCheck = new QCheckBox("显示已终止设置");
    QGroupBox* gridBox = gridWithCheck("维修工时单价", priceGrid, showEndedCheck);

    addButton = new QPushButton("新增");
    saveButton = new QPushButton("保存");
    deleteButton = new QPushButton("删除");
    endButton = new QPushButton("终止");
    exitButton = new QPushButton("退出");

    auto* right = new QVBoxLayout;
    right->addWidget(gridBox, 1);
    right->addLayout(buttonRow({addButton, saveButton, deleteButton, endButton, exitButton}));
    auto* top = new QHBoxLayout(this);
    top->addWidget(treeBox, 1);
    top->addLayout(right, 2);

    updateActions();

    connect(officeTree, &TreeView::NodeClick, this, [this](QTreeWidgetItem* n) { showOffice(n); });
    // The arrow keys choose the office shown as a click does.
    connect(officeTree, &TreeView::KeyNodeChange, this, [this](QTreeWidgetItem* n) { showOffice(n); });
    connect(showEndedCheck, &QCheckBox::toggled, this, [this](bool on) {
        // What the grid shows unsaved is asked about first; kept, the tick goes back.
        if (!mayLeaveShownRow()) {
            const QSignalBlocker quiet(showEndedCheck);
            showEndedCheck->setChecked(!on);
            backToShownRow();
            return;
        }
        relistOffice();
    });
    connect(priceGrid, &FlexGrid::Click, this, [this] { openClickedCell(); });
    // The keys choose the price they highlight as a click does; Enter or F2 opens its cell.
    connect(priceGrid, &FlexGrid::KeyRowChange, this, [this] { chooseCurrentRow(); });
    // A row the grid comes to mark by itself (its focus, a row taken out) is the one acted on.
    connect(priceGrid->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] { followMark(); });
    connect(priceGrid->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] { followMark(); });
    connect(m_kit->textEditor(), &GridCellEditor::returnPressed, this, [this](int r, int c) { textEnter(r, c); });
    // Tab out of the new row's price goes on to its start date, as Enter does (once the focus has
    // moved): the row is not left without the date it needs.
    connect(m_kit->textEditor(), &GridCellEditor::leftByTab, this, [this](int row, int col) {
        if (m_state.mode == Mode::Adding && col == colPrice)
            QTimer::singleShot(0, this, [this, row] { priceLeftByTab(row); });
    });
    connect(addButton, &QPushButton::clicked, this, [this] { addOrCancel(); });
    connect(saveButton, &QPushButton::clicked, this, [this] { save(); });
    connect(deleteButton, &QPushButton::clicked, this, [this] { deleteShownPrice(); });
    connect(endButton, &QPushButton::clicked, this, [this] { endShownPrice(); });
    connect(exitButton, &QPushButton::clicked, this, [this] { Unload(); });
}

void LabourPriceSettingsWindow::setState(Mode mode, qint64 id)
{
    m_state = {mode, id};
    updateActions();
}

void LabourPriceSettingsWindow::updateActions()
{
    const Mode mode = m_state.mode;
    addButton->setText(mode == Mode::Adding ? "取消新增" : "新增");
    addButton->setEnabled(mode != Mode::NoOffice);
    // The buttons act on the row the grid shows marked, never on one it no longer marks.
    const bool marked = markedRow() >= 1;
    saveButton->setEnabled(marked && (mode == Mode::Editing || mode == Mode::Adding));
    // A row not yet saved can be neither deleted nor ended.
    deleteButton->setEnabled(marked && mode == Mode::Editing);
    endButton->setEnabled(marked && mode == Mode::Editing);
}

void LabourPriceSettingsWindow::followMark()
{
    if (m_state.mode == Mode::List)
        if (const settingsstore::LabourPrice* line = m_lines->lineAt(dataRow(priceGrid))) {
            setState(Mode::Editing, line->id);
            return;
        }
    updateActions();
}

int LabourPriceSettingsWindow::markedRow() const
{
    const int row = shownRow();
    return row >= 1 && row == dataRow(priceGrid) ? row : -1;
}

int LabourPriceSettingsWindow::shownRow() const
{
    if (m_state.mode == Mode::Adding)
        return m_kit->pendingRow();
    if (m_state.mode != Mode::Editing)
        return -1;
    return m_lines->rowOf(m_state.id);
}

void LabourPriceSettingsWindow::Form_Load()
{
    CenterForm(this);
    priceGrid->setColWidth(colId, 0);
    listOffices();
}

void LabourPriceSettingsWindow::listOffices()
{
    fillOfficeTree(officeTree);
    const QIcon icon = style()->standardIcon(QStyle::SP_DirHomeIcon);
    for (int i = 0; i < officeTree->topLevelItemCount(); ++i)
        officeTree->topLevelItem(i)->setIcon(0, icon);
}

void LabourPriceSettingsWindow::showOffice(QTreeWidgetItem* node)
{
    if (!mayLeaveShownRow()) {
        // The office shown stays chosen, with what was typed into it.
        if (QTreeWidgetItem* shown = officeTree->node(m_office + "G"))
            officeTree->setCurrentItem(shown);
        backToShownRow();
        return;
    }
    m_kit->reset();
    const QString key = TreeView::key(node);
    if (!key.endsWith('G')) {
        setState(Mode::NoOffice);
        return;
    }
    m_office = key.chopped(1);
    setState(Mode::List);
    readPrices();
}

void LabourPriceSettingsWindow::readPrices()
{
    try {
        m_lines->setLines(settingsstore::labourPrices(gConn, m_office, showEndedCheck->isChecked()));
    } catch (const DbError& e) {
        m_lines->setLines({});
        reportDbError(e);
    }
}

void LabourPriceSettingsWindow::relistOffice()
{
    if (QTreeWidgetItem* n = officeTree->currentItem())
        showOffice(n);
}

void LabourPriceSettingsWindow::openClickedCell()
{
    if (!chooseCurrentRow())
        return;
    const int row = priceGrid->Row();
    const int col = priceGrid->Col();
    // Ending goes through "终止"; only a set end date can be changed here.
    if (col != colEnd || !priceGrid->TextMatrix(row, col).isEmpty())
        m_kit->edit(row, col);
}

bool LabourPriceSettingsWindow::chooseCurrentRow()
{
    if (priceGrid->Rows() < 2)
        return false;
    const int row = priceGrid->Row();
    const int col = priceGrid->Col();
    m_kit->cancel();
    // Another row reached: what the row left holds unsaved is asked about (an empty new row just
    // goes); kept, the highlight goes back to it.
    if (const int shown = shownRow(); shown >= 1 && row != shown) {
        if (!mayLeaveShownRow()) {
            backToShownRow();
            return false;
        }
        priceGrid->setRow(row);
        priceGrid->setCol(col);
    }
    if (m_state.mode != Mode::Adding) {
        const settingsstore::LabourPrice* line = m_lines->lineAt(row);
        setState(line ? Mode::Editing : Mode::List, line ? line->id : 0);
    }
    return true;
}

bool LabourPriceSettingsWindow::shownRowTyped()
{
    const int row = shownRow();
    if (row < 1)
        return false;
    // What is still in an editor counts as typed.
    m_kit->commit();
    for (int c : {colPrice, colStart, colEnd, colRemark})
        if (m_state.mode == Mode::Adding ? !priceGrid->TextMatrix(row, c).trimmed().isEmpty() : !m_lines->showsLine(row, c))
            return true;
    return false;
}

bool LabourPriceSettingsWindow::mayLeaveShownRow()
{
    const int row = shownRow();
    if (row < 1)
        return true;
    const bool adding = m_state.mode == Mode::Adding;
    if (shownRowTyped()
        && !(adding ? dropUnsavedNew("新增的工时收费标准")
                    : dropUnsavedChanges(QString("第%1行工时收费标准").arg(row))))
        return false;
    m_kit->cancel();
    if (adding) {
        m_lines->dropPending();
        setState(Mode::List);
    } else if (const settingsstore::LabourPrice* line = m_lines->lineAt(row)) {
        m_lines->put(row, *line);   // as read
    }
    return true;
}

void LabourPriceSettingsWindow::backToShownRow()
{
    if (const int row = shownRow(); row >= 1)
        priceGrid->setRow(row);
    priceGrid->setFocus(Qt::OtherFocusReason);
}

bool LabourPriceSettingsWindow::Form_QueryUnload()
{
    if (mayLeaveShownRow())
        return true;
    backToShownRow();
    return false;
}

bool LabourPriceSettingsWindow::eventFilter(QObject* o, QEvent* e)
{
    if (o == cellTextBox || o == cellDateBox) {
        // The new row's editors keep the arrows: the row is left only by a click, 保存 or 取消新增.
        if (e->type() == QEvent::KeyPress && m_state.mode == Mode::Adding) {
            const auto* k = static_cast<QKeyEvent*>(e);
            const bool leaving = k->key() == Qt::Key_Up || k->key() == Qt::Key_Down || k->key() == Qt::Key_PageUp
                                 || k->key() == Qt::Key_PageDown;
            if (leaving && (k->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier)
                return true;
        }
    }
    return Form::eventFilter(o, e);
}

void LabourPriceSettingsWindow::priceLeftByTab(int row)
{
    // Not when the keys went on to another window (Ctrl+Tab): the price stays open for them.
    const QWidget* keys = QApplication::focusWidget();
    if (row != shownRow() || !keys || !isAncestorOf(keys))
        return;
    priceGrid->setRow(row);
    priceGrid->setCol(colStart);
    openClickedCell();
}

void LabourPriceSettingsWindow::textEnter(int row, int col)
{
    if (col == colPrice) {
        priceGrid->setRow(row);
        priceGrid->setCol(colStart);
        openClickedCell();
        return;
    }
    save();
}

void LabourPriceSettingsWindow::addOrCancel()
{
    if (m_state.mode == Mode::Adding) {
        m_lines->dropPending();
        setState(Mode::List);
        return;
    }
    if (!mayLeaveShownRow()) {
        backToShownRow();
        return;
    }
    m_lines->addPending(colPrice);
    setState(Mode::Adding);
    openClickedCell();
}

void LabourPriceSettingsWindow::save()
{
    m_kit->commit();
    const int row = markedRow();
    if (row < 1)
        return;
    if (!m_lines->accept(row, {}, vbInformation, "提示"))
        return;
    settingsstore::LabourPrice p = m_lines->edited(row);
    try {
        if (m_state.mode == Mode::Adding) {
            p.id = settingsstore::insertLabourPrice(gConn, m_office, p);
            m_lines->put(row, p);
            m_kit->cancel();
            setState(Mode::Editing, p.id);
        } else {
            const DeskSave saved = settingsstore::updateLabourPrice(gConn, *m_lines->lineAt(row), p);
            if (saved != DeskSave::Saved) {
                showStoredPrice();
                return;
            }
            // As stored, so that the next save compares with what is there.
            m_lines->put(row, settingsstore::labourPrice(gConn, p.id).value_or(p));
        }
    } catch (const DbError& e) {
        reportDbError(e);
    }
}

void LabourPriceSettingsWindow::showStoredPrice()
{
    m_kit->cancel();
    std::optional<settingsstore::LabourPrice> stored;
    try {
        stored = settingsstore::labourPrice(gConn, m_state.id);
    } catch (const DbError& e) {
        reportDbError(e);
        return;
    }
    relistAfterStoredLine(stored, "这条工时收费标准刚被其他用户保存过，已重新读入，请核对后再修改。",
                          "这条工时收费标准已被其他用户删除。", [this, shown = m_state.id] {
                              m_kit->reset();
                              setState(Mode::List);
                              readPrices();
                              if (m_lines->markShownOrFirst(shown) > 0)
                                  priceGrid->setFocus(Qt::OtherFocusReason);
                              followMark();
                          });
}

void LabourPriceSettingsWindow::endShownPrice()
{
    const int row = m_state.mode == Mode::Editing ? markedRow() : -1;
    if (row < 0)
        return;
    if (priceGrid->TextMatrix(row, colEnd).isEmpty() && MsgBox("是否要终止所选工时单价标准？", vbYesNo) != vbYes) {
        // Back on the price asked about, never on the button.
        priceGrid->setFocus(Qt::OtherFocusReason);
        return;
    }
    m_kit->cancel();
    priceGrid->setRow(row);
    priceGrid->setCol(colEnd);
    m_kit->edit(row, colEnd);
    MsgBox("终止确认请按保存按钮");
}

void LabourPriceSettingsWindow::deleteShownPrice()
{
    const int row = m_state.mode == Mode::Editing ? markedRow() : -1;
    if (row < 0)
        return;
    const settingsstore::LabourPrice* asked = m_lines->lineAt(row);
    if (!asked)
        return;
    // Named as stored: the price and the day it applies from.
    const QString question =
        QStringLiteral("确定要删除工时单价“%1”（执行日期%2）吗？").arg(priceText(*asked), dateText(asked->start));
    if (MsgBox(question, vbYesNo | vbInformation, "提示") != vbYes) {
        // Back on the price asked about, never on the button.
        priceGrid->setFocus(Qt::OtherFocusReason);
        return;
    }
    try {
        if (settingsstore::deleteLabourPrice(gConn, *m_lines->lineAt(row)) != DeskSave::Saved) {
            showStoredPrice();
            return;
        }
    } catch (const DbError& e) {
        reportDbError(e);
        return;
    }
    m_kit->cancel();
    m_lines->remove(row);
    setState(Mode::List);
    markInPlaceOf(row);
}

void LabourPriceSettingsWindow::markInPlaceOf(int row)
{
    // The row moving into the place of one taken out is marked and acted on next.
    priceGrid->setRow(qMin(row, priceGrid->Rows() - 1));
    priceGrid->setFocus(Qt::OtherFocusReason);
    followMark();
}

REGISTER_MENU_WINDOW("工时收费标准设置", LabourPriceSettingsWindow);
