/*
 * Keeps the material prices of one management office: the user picks an office, its prices fill a
 * grid, and one row at a time is added, changed, ended or deleted. showOffice reads the prices
 * into m_lines, which the grid shows, and into m_asRead, which keeps them as they were read. A
 * click goes through openClickedCell, which sets m_state and then puts a picker button or a cell
 * editor on the cell; what is picked goes back into the row at once. Storing acts on the marked
 * row and hands the as-read copy to the store, and any answer but Saved leads to showStoredPrice,
 * which reads the prices again. Open editors have to be committed by hideEditors before a row is
 * read or left.
 */
#include "repair/settings/settings_material_prices.h"
#include "app/common.h"
#include "app/globals.h"
#include "platform/clock.h"
#include "platform/db.h"
#include "platform/flexgrid.h"
#include "platform/listitems.h"
#include "platform/whole_amount.h"
#include "platform/msgbox.h"
#include "platform/treeview.h"
#include "repair/settings/settings_common.h"
#include "services/account_picker.h"
#include "widgets/money_box.h"
#include "widgets/picker_panel.h"
#include <QComboBox>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

using namespace repairsettings;
using settingsstore::MaterialPrice;

namespace {
// The method is held in a price as this very text. The column's choices and the drop-down list
// share the two constants, and takeMethod copies the list item's text into the price, so the
// wording has to stay the same in all three.
const QString kFixed = QStringLiteral("固定牌价");
const QString kRatio = QStringLiteral("按采购价*比例");
const QColor kStripe(246, 244, 251);
// The numbers are positions in the column table given to LineGrid in the constructor, so both have
// to change together. colUnit is also a border: openClickedCell treats the columns up to it as the
// material's own.
enum {
    colNo = 0, colCategory = 1, colCode = 2, colName = 3, colModel = 4, colUnit = 5,
    colMethod = 6, colPrice = 7, colDate = 8, colAccount = 9, colId = 10
};

// The column keeps four decimals on every database: a price or ratio holds no more.
constexpr int kPriceDecimals = 4;
// Counts the characters after the first point: "12.3456" has 7 - 2 - 1 = 4 and passes, "12.34567"
// has 5 and does not. A number without a point passes. A trailing space would count as a decimal,
// so save trims the text first.
bool tooManyDecimals(const QString& number)
{
    const qsizetype point = number.indexOf('.');
    return point >= 0 && number.size() - point - 1 > kPriceDecimals;
}

}

MaterialPriceSettingsWindow::MaterialPriceSettingsWindow()
{
    setObjectName("frm有偿服务材料牌价设置");
    setWindowTitle("有偿服务修材料牌价设置");

    officeBox = new QComboBox;
    // The material picker floats over the window, under the material cell's button; its tree
    // files the materials under their categories.
    materialPicker = new MaterialPicker(this);
    accountPicker = new AccountBrowser(this);

    priceGrid = new FlexGrid;
    // One table: what each cell shows of a price, how a typed cell reads back, the cell's rules.
    // The material and the account come from their pickers, not from typing.
    m_lines = new LineGrid<MaterialPrice>(priceGrid, {
        {.header = "序", .width = 450},
        {.header = "材料类别", .width = 1300,
         .text = [this](const MaterialPrice& p) { return materialCategory(p.code); }},
        {.header = "材料编号", .width = 1100, .text = [](const MaterialPrice& p) { return p.code; },
         .required = "请确定材料"},
        {.header = "材料名称", .width = 1500, .text = [](const MaterialPrice& p) { return p.name; }},
        {.header = "规格型号", .width = 1200, .text = [](const MaterialPrice& p) { return p.model; }},
        {.header = "单位", .width = 600, .align = flexAlignCenterCenter,
         .text = [](const MaterialPrice& p) { return p.unit; }},
        {.header = "计价方式", .width = 1500, .text = [](const MaterialPrice& p) { return p.method; },
         .kind = CellKind::Choice, .read = [](MaterialPrice& p, const QString& t) { p.method = t; },
         .required = "请确定计价方式", .choices = {kFixed, kRatio}},
        {.header = settingsstore::kMaterialPriceLabel, .width = 1200, .align = flexAlignRightCenter,
         .text = [](const MaterialPrice& p) { return p.price; },
         .kind = CellKind::Number, .read = [](MaterialPrice& p, const QString& t) { p.price = t.trimmed(); },
         .required = "请确定牌价（比例）"},
        {.header = "执行日期", .width = 1200, .text = [](const MaterialPrice& p) { return dateText(p.date); },
         .kind = CellKind::Date,
         .read = [](MaterialPrice& p, const QString& t) {
             p.date = parseDate(t);
             // The note belongs to the date that was read; once another is typed it no longer
             // applies. The key has to be the one the row decoration below looks up.
             p.impossibleTimes.remove("执行日期");
         },
         .required = "请输入开始执行日期", .invalid = "执行日期不是有效的日期！"},
        {.header = "毛利对应科目", .width = 2200, .text = [](const MaterialPrice& p) { return p.account; }},
        {.header = "", .width = 0,
         .text = [](const MaterialPrice& p) { return p.id ? QString::number(p.id) : QString(); }},
    });
    // A row's colour depends on its number, not on its price, so rows that move up after a removal
    // have to be striped again, as removeShownRow does.
    m_lines->setDecoration([this](int row, const MaterialPrice& p) {
        tipStoredTimes(priceGrid, row, p.impossibleTimes, {{colDate, "执行日期"}});
        stripe(row);
    });
    m_kit = m_lines->kit();

    materialButton = cellButton(priceGrid);
    methodButton = cellButton(priceGrid);
    accountButton = cellButton(priceGrid);
    methodList = new QListWidget(this);
    methodList->addItems({kFixed, kRatio});
    methodList->hide();
    priceBox = new QLineEdit;
    priceBox->setAlignment(Qt::AlignRight);
    effectiveDateBox = new QLineEdit;
    // The price cell takes the number keys.
    m_lines->setTextEditor(priceBox);
    m_lines->setDateEditor(effectiveDateBox);
    // The filter sees a key before the box does, which lets eventFilter stop a digit before it is
    // in the text.
    priceBox->installEventFilter(this);

    layOutOfficeList(this, officeBox, priceGrid, "添加");

    // Nothing to act on before an office is chosen.
    updateActions();

    // QComboBox sends activated only for a choice made by the user, not for setCurrentIndex. That
    // is why chooseTheOnlyOffice calls showOffice itself.
    connect(officeBox, &QComboBox::activated, this, [this] { showOffice(); });
    connect(priceGrid, &FlexGrid::Click, this, [this] { openClickedCell(); });
    // Moving by keys chooses the price on the new row but opens no editor, so the arrow keys can
    // go on through the list.
    connect(priceGrid, &FlexGrid::KeyRowChange, this, [this] { openClickedCell(false); });
    // A row the grid comes to mark by itself (its focus, a row taken out) is the one acted on.
    connect(priceGrid->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] { followMark(); });
    // In Qt the selection and the current row can change one without the other, so both signals
    // are followed.
    connect(priceGrid->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] { followMark(); });
    connect(materialButton, &QPushButton::clicked, this, [this] { materialPicker->openUnder(materialButton); });
    connect(materialPicker, &MaterialPicker::picked, this, [this](const MaterialPick& m) { takeMaterial(m); });
    opensByButtonAndKeys(nullptr, methodButton, [this] { openMethodList(); });
    pickFromDropDown(methodList, methodButton, [this] { return takeMethod(); });
    connect(m_kit->textEditor(), &GridCellEditor::returnPressed, this, [this](int r, int c) { cellEntered(r, c); });
    connect(m_kit->dateEditor(), &GridCellEditor::returnPressed, this, [this](int r, int c) { cellEntered(r, c); });
    connect(accountButton, &QPushButton::clicked, this, [this] { openAccountPicker(); });
    connect(accountPicker, &AccountBrowser::picked, this, [this](const AccountPick& a) { takeAccount(a); });
    connect(addButton, &QPushButton::clicked, this, [this] { addOrCancel(); });
    connect(confirmButton, &QPushButton::clicked, this, [this] { save(); });
    connect(endButton, &QPushButton::clicked, this, [this] { endShownPrice(); });
    connect(deleteButton, &QPushButton::clicked, this, [this] { deleteShownPrice(); });
    connect(exitButton, &QPushButton::clicked, this, [this] { Unload(); });
}

// Qt sends a show event each time the window is shown again, so m_activated limits the choice of
// the only office to the first one after Form_Load, which clears the flag.
void MaterialPriceSettingsWindow::showEvent(QShowEvent* e)
{
    Form::showEvent(e);
    // Once per opening, not at every return of the focus.
    if (!m_activated) {
        m_activated = true;
        chooseTheOnlyOffice();
    }
}

bool MaterialPriceSettingsWindow::eventFilter(QObject* o, QEvent* e)
{
    // A digit past the fourth decimal is refused as it is typed, by a message the user answers:
    // the price left is not the one typed.
    if (o == priceBox && e->type() == QEvent::KeyPress) {
        const auto* k = static_cast<QKeyEvent*>(e);
        const QString t = k->text();
        // Ctrl and Alt combinations pass, and so does whatever is not a single digit. The test is
        // on the text the box would hold: with 1.2345 in it, a 6 that makes 1.23456 is refused,
        // while one that makes 61.2345 goes in.
        if (!(k->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) && t.size() == 1 && t.at(0).isDigit()
            && tooManyDecimals(textWithKey(priceBox, t.at(0)))) {
            refuseAmountKey(priceBox, settingsstore::materialPriceDecimalsText());
            return true;
        }
    }
    return Form::eventFilter(o, e);
}

// Mode and id are replaced together and the buttons follow at once. They also depend on the row
// the grid marks, so a caller that moves the mark does that first, as showLastRow and startNewRow
// do.
void MaterialPriceSettingsWindow::setState(Mode mode, qint64 id)
{
    m_state = {mode, id};
    updateActions();
}

void MaterialPriceSettingsWindow::updateActions()
{
    const Mode mode = m_state.mode;
    addButton->setText(mode == Mode::Adding ? "取消添加" : "添加");
    addButton->setEnabled(mode != Mode::NoOffice);
    // The buttons act on the row the grid shows marked, never on one it no longer marks.
    const bool marked = markedRow() >= 0;
    // In Selected the click was on a material column, where nothing of a saved price can change,
    // so there is nothing to confirm. List allows confirming the row marked after listing, but not
    // ending or deleting it until it is clicked.
    confirmButton->setEnabled(marked && (mode == Mode::List || mode == Mode::Editing || mode == Mode::Adding));
    // Only a saved price opened by a click is ended or deleted.
    endButton->setEnabled(marked && (mode == Mode::Selected || mode == Mode::Editing));
    deleteButton->setEnabled(marked && (mode == Mode::Selected || mode == Mode::Editing));
}

void MaterialPriceSettingsWindow::followMark()
{
    // Only Idle lets the mark choose a price. In the other modes a moved mark must not replace the
    // row being added or edited, so just the buttons are worked out again.
    if (m_state.mode == Mode::Idle)
        if (const MaterialPrice* p = m_lines->lineAt(dataRow(priceGrid))) {
            setState(Mode::Selected, p->id);
            return;
        }
    updateActions();
}

// Row 0 is the header, so a price sits on row 1 or below. If the shown price is on row 3 while the
// grid marks row 5 the result is -1, and the buttons that act on a row go off.
int MaterialPriceSettingsWindow::markedRow() const
{
    const int row = shownRow();
    return row >= 1 && row == dataRow(priceGrid) ? row : -1;
}

// The row is looked up by id at each call and not remembered, because row numbers shift when a row
// is taken out. A new row has no id yet and is found as the pending one.
int MaterialPriceSettingsWindow::shownRow() const
{
    switch (m_state.mode) {
    case Mode::Adding:
        return m_lines->pendingRow();
    case Mode::List:
    case Mode::Selected:
    case Mode::Editing:
        return m_lines->rowOf(m_state.id);
    default:
        return -1;
    }
}

// The argument is the mode for a saved price on the last row: List after an office is listed,
// Editing after a removal. Both callers make sure there is a row below the header; with 5 grid
// rows the last one is row 4.
void MaterialPriceSettingsWindow::showLastRow(Mode saved)
{
    const int last = priceGrid->Rows() - 1;
    priceGrid->setRow(last);
    if (m_lines->isPending(last))
        setState(Mode::Adding);
    else if (const MaterialPrice* p = m_lines->lineAt(last))
        setState(saved, p->id);
    else
        setState(Mode::Idle);
}

// The grid's row and column are set before openClickedCell, which works on the current cell: here
// it puts the material button on the new row.
void MaterialPriceSettingsWindow::startNewRow()
{
    const int row = m_lines->addPending(colName);
    stripe(row);
    priceGrid->setRow(row);
    priceGrid->setCol(colName);
    setState(Mode::Adding);
    openClickedCell();
}

void MaterialPriceSettingsWindow::hideEditors()
{
    // Commit comes first so that text still in an open editor reaches its row before anything is
    // hidden or read.
    m_kit->commit();
    for (QWidget* w : std::initializer_list<QWidget*>{materialPicker, accountPicker, methodList, materialButton, methodButton,
                                                      accountButton})
        w->hide();
}

void MaterialPriceSettingsWindow::Form_Load()
{
    CenterForm(this);
    try {
        const QList<Office> offices = settingsstore::departmentOffices(gConn, gDeptCode);
        // QComboBox makes the first item added its current one. The signals are held back
        // meanwhile, and the index is set to -1 afterwards, so that no office counts as chosen.
        const QSignalBlocker block(officeBox);
        for (const Office& o : offices)
            officeBox->addItem(o.code + " " + o.name);
        officeBox->setCurrentIndex(-1);
    } catch (const DbError& e) {
        reportDbError(e);
    }
    // Tried apart from the offices, so that a failure there does not keep the materials from
    // loading. They are needed before prices are listed, since the category column asks the
    // picker.
    try {
        materialPicker->load(gConn);
    } catch (const DbError& e) {
        reportDbError(e);
    }
    m_lines->setLines({});
    m_activated = false;
}

// With exactly one office there is nothing to choose: its prices are listed and the box is locked.
// With none or several the box stays as it is.
void MaterialPriceSettingsWindow::chooseTheOnlyOffice()
{
    if (officeBox->count() != 1)
        return;
    officeBox->setCurrentIndex(0);
    showOffice();
    officeBox->setEnabled(false);
}

// The category is not taken from the price: it is looked up from the material code among what the
// picker has loaded.
QString MaterialPriceSettingsWindow::materialCategory(const QString& code) const
{
    return materialPicker->categoryOf(code);
}

// Rows 2, 4, 6 and so on take the tint. The others are given an empty colour instead of being
// skipped, because a row may still carry the tint from an earlier position.
void MaterialPriceSettingsWindow::stripe(int row)
{
    priceGrid->setRowBackColor(row, row % 2 == 0 ? kStripe : QColor());
}

void MaterialPriceSettingsWindow::showOffice()
{
    // What is being typed is dropped here on purpose; otherwise the commit in hideEditors would
    // write it into the list that is about to be replaced.
    m_kit->cancel();
    hideEditors();
    if (officeBox->currentIndex() < 0)
        return;
    // The item text was put together in Form_Load as code, space, name; codeOf takes the code back
    // out, so the two have to agree on that form.
    m_office = codeOf(officeBox->currentText());
    QList<MaterialPrice> prices;
    try {
        prices = settingsstore::materialPrices(gConn, m_office);
    } catch (const DbError& e) {
        reportDbError(e);
        return;
    }
    m_lines->setLines(prices);
    // Edits go to m_lines and leave this copy alone. Saving, ending and deleting hand it to the
    // store as the state the user started from.
    m_asRead.set(prices);
    // An office without prices is ready for its first one.
    if (prices.isEmpty())
        startNewRow();
    else
        showLastRow(Mode::List);
}

// Commits the old cell, sets the state from the current row, then opens what belongs to the
// column. On a saved price a click on column 2 gives Selected and no editor, while column 7 gives
// Editing and the price editor. With open false it stops after the state.
void MaterialPriceSettingsWindow::openClickedCell(bool open)
{
    hideEditors();
    const int row = dataRow(priceGrid);
    if (row < 0)
        return;
    int col = priceGrid->Col();
    if (const MaterialPrice* p = m_lines->lineAt(row)) {
        // The material of a saved price stays; its method, price, date and account change.
        setState(col <= colUnit ? Mode::Selected : Mode::Editing, p->id);
        if (col <= colUnit)
            return;
    } else {
        // No line behind the row means either the new row, which may be edited, or nothing that
        // can be.
        setState(m_lines->isPending(row) ? Mode::Adding : Mode::Idle);
        if (m_state.mode != Mode::Adding)
            return;
    }
    if (!open)
        return;
    // Only the new row gets this far with a material column. Code, name, model and unit come from
    // one pick, so a click on any of them goes to the name cell, where the button sits.
    if (col <= colUnit) {
        col = colName;
        priceGrid->setCol(col);
    }
    switch (col) {
    case colName:
        placeCellButton(priceGrid, materialButton, row, col);
        break;
    case colMethod:
        placeCellButton(priceGrid, methodButton, row, col);
        break;
    case colPrice:
    case colDate:
        // The date cell holds the date the picker shows from the start.
        m_kit->edit(row, col);
        break;
    case colAccount:
        placeCellButton(priceGrid, accountButton, row, col);
        break;
    default:
        break;
    }
}

void MaterialPriceSettingsWindow::takeMaterial(const MaterialPick& m)
{
    // Only the new row takes a material.
    const int row = m_state.mode == Mode::Adding ? shownRow() : -1;
    if (row < 0)
        return;
    // Starts from the row as it stands and not from a blank price, so that a method, price or date
    // already entered outlasts a change of material.
    MaterialPrice p = m_lines->edited(row);
    p.code = m.code;
    p.name = m.name;
    p.model = m.spec;
    p.unit = m.unit;
    m_lines->update(row, p);
    priceGrid->setRow(row);
    // Each filled cell leads to the next: material, method, price, date, account. A new row can be
    // entered without choosing cells by hand.
    priceGrid->setCol(colMethod);
    openClickedCell();
}

void MaterialPriceSettingsWindow::openMethodList()
{
    const int row = shownRow();
    if (row < 0)
        return;
    // cellRect is measured within the viewport, so the viewport is handed over as the widget the
    // cell belongs to.
    showDropDown(methodList, priceGrid->viewport(), {.cell = priceGrid->cellRect(row, colMethod)});
}

// Returns false, changing nothing, when there is no shown row or no current item. Otherwise the
// method is written to the row before openClickedCell moves on to the price.
bool MaterialPriceSettingsWindow::takeMethod()
{
    const int row = shownRow();
    QListWidgetItem* item = methodList->currentItem();
    if (row < 0 || !item)
        return false;
    MaterialPrice p = m_lines->edited(row);
    p.method = item->text();
    m_lines->update(row, p);
    methodList->hide();
    priceGrid->setRow(row);
    priceGrid->setCol(colPrice);
    openClickedCell();
    return true;
}

void MaterialPriceSettingsWindow::cellEntered(int row, int col)
{
    priceGrid->setRow(row);
    // Only the price and date editors report here, so a column other than the price is the date,
    // and Enter there leads to the account.
    priceGrid->setCol(col == colPrice ? colDate : colAccount);
    openClickedCell();
}

void MaterialPriceSettingsWindow::openAccountPicker()
{
    const int row = shownRow();
    if (row < 0)
        return;
    // The picker opens on the row's account; the row takes the account it hands back.
    const QString account = m_lines->edited(row).account;
    // The cell holds code and name as one text, written by codeNameText in takeAccount; it is
    // split again here to find the account in the picker.
    accountPicker->open(accountButton, codeOf(account), nameOf(account));
}

void MaterialPriceSettingsWindow::takeAccount(const AccountPick& a)
{
    const int row = shownRow();
    if (row < 0)
        return;
    MaterialPrice p = m_lines->edited(row);
    p.account = codeNameText(a.code, a.name);
    m_lines->update(row, p);
}

// One button with two jobs, told apart by the mode: it starts a new row, or in Adding gives that
// row up.
void MaterialPriceSettingsWindow::addOrCancel()
{
    if (m_office.isEmpty())
        return;
    if (m_state.mode != Mode::Adding) {
        // Done before the new row is added, so that what is being typed goes to the row it was
        // typed in and not to the new one.
        hideEditors();
        startNewRow();
        return;
    }
    // An office without prices keeps its one blank row.
    if (priceGrid->Rows() == 2)
        return;
    m_lines->dropPending();
    hideEditors();
    setState(Mode::Idle);
}

// Nothing is stored until the cell rules, the price limits and the user's yes have all been passed
// in that order. A refusal at any step leaves the row as typed.
void MaterialPriceSettingsWindow::save()
{
    // What is still being typed counts: the user confirms what he sees.
    hideEditors();
    // The marked row is required, not just the shown one, so that the price stored is the one the
    // user sees highlighted.
    const int row = markedRow();
    if (row < 0 || m_office.isEmpty())
        return;
    // Told, and the refused cell opened.
    if (!m_lines->accept(row))
        return;
    // A price or ratio typed stays within the program's limit; one stored before stays as it is.
    const MaterialPrice* shown = m_lines->lineAt(row);
    if (const QString typed = m_kit->text(row, colPrice);
        (!shown || typed != shown->price) && settingsstore::beyondMostMaterialPrice(typed)) {
        m_kit->tell(row, {colPrice, settingsstore::materialPriceBeyondText()});
        return;
    }
    // Needed besides the key filter, which looks at single digits: pasted text does not come
    // through it that way. Trimming matters, as "1.2345 " would otherwise count five decimals.
    if (const QString typed = m_kit->text(row, colPrice);
        (!shown || typed != shown->price) && tooManyDecimals(typed.trimmed())) {
        m_kit->tell(row, {colPrice, settingsstore::materialPriceDecimalsText()});
        return;
    }
    MaterialPrice p = m_lines->edited(row);
    const QString summary = "请确认以下信息:\n\n材料        " + p.name + "\n计价方式    " + p.method + "\n牌价(比例)  "
        + m_kit->text(row, colPrice) + "\n\n\n是否继续保存？";
    if (MsgBox(summary, vbYesNo) != vbYes)
        return;
    // Taken after the question is answered, so the store gets the time of saving and not the time
    // the question opened.
    const QDateTime now = Clock::now();
    try {
        if (m_state.mode == Mode::Adding) {
            p.id = settingsstore::insertMaterialPrice(gConn, m_office, p, now, gUserCode);
            // Read back so that the grid and m_asRead hold what the database kept. If the row is
            // not found, the price as typed stands in with its new id.
            p = settingsstore::materialPrice(gConn, p.id).value_or(p);
            m_asRead.put(p);
            m_lines->put(row, p);
            // The row is no longer pending, so shownRow has to find it by its id from now on;
            // staying in Adding would look for a new row.
            setState(Mode::Editing, p.id);
        } else {
            const MaterialPrice* read = m_asRead.find(p.id);
            // The store gets both the price as read and as edited. A missing as-read copy is
            // handled like a refusal: the prices are read again instead of written over.
            if (!read || settingsstore::updateMaterialPrice(gConn, *read, p, now, gUserCode) != DeskSave::Saved) {
                showStoredPrice();
                return;
            }
            // As stored, so that the next save compares with what is there.
            p = settingsstore::materialPrice(gConn, p.id).value_or(p);
            m_asRead.put(p);
            m_lines->put(row, p);
        }
    } catch (const DbError& e) {
        reportDbError(e);
    }
}

void MaterialPriceSettingsWindow::showStoredPrice()
{
    std::optional<MaterialPrice> stored;
    try {
        // No value means the price is no longer there, one means it was changed; the two messages
        // below are for these two cases.
        stored = settingsstore::materialPrice(gConn, m_state.id);
    } catch (const DbError& e) {
        reportDbError(e);
        return;
    }
    relistAfterStoredLine(stored, "这条材料单价刚被其他用户保存过，已重新读入，请核对后再修改。",
                          "这条材料单价已被其他用户终止或删除。", [this, shown = m_state.id] {
                              // showOffice sets m_state to the last row, so the id of the price
                              // shown is captured beforehand and used to find it again.
                              showOffice();
                              // The price shown marked again where still listed, else the first,
                              // as a click on it leaves it.
                              if (const int row = m_lines->markShownOrFirst(shown); row > 0)
                                  setState(Mode::Selected, m_lines->lineAt(row)->id);
                              priceGrid->setFocus(Qt::OtherFocusReason);
                          });
}

// Ends the price as of today and takes it off the list. Without a chosen, marked price the row is
// -1, and lineAt is relied on to give null for it.
void MaterialPriceSettingsWindow::endShownPrice()
{
    const int row = m_state.mode == Mode::Selected || m_state.mode == Mode::Editing ? markedRow() : -1;
    const MaterialPrice* p = m_lines->lineAt(row);
    if (!p)
        return;
    if (MsgBox("是否要终止 " + p->code + " " + p->name + " 的牌价设置？", vbYesNo) != vbYes) {
        // Back on the price asked about, never on the button.
        priceGrid->setFocus(Qt::OtherFocusReason);
        return;
    }
    try {
        const MaterialPrice* read = m_asRead.find(p->id);
        if (!read || settingsstore::endMaterialPrice(gConn, *read, Clock::today(), Clock::now(), gUserCode) != DeskSave::Saved) {
            showStoredPrice();
            return;
        }
    } catch (const DbError& e) {
        reportDbError(e);
        return;
    }
    removeShownRow();
}

// Goes the same way as endShownPrice, but the store gets no date, time or user, just the price as
// it was read.
void MaterialPriceSettingsWindow::deleteShownPrice()
{
    const int row = m_state.mode == Mode::Selected || m_state.mode == Mode::Editing ? markedRow() : -1;
    const MaterialPrice* p = m_lines->lineAt(row);
    if (!p)
        return;
    if (MsgBox("是否要删除 " + p->code + " " + p->name + " 的牌价设置？", vbYesNo) != vbYes) {
        priceGrid->setFocus(Qt::OtherFocusReason);
        return;
    }
    try {
        const MaterialPrice* read = m_asRead.find(p->id);
        if (!read || settingsstore::deleteMaterialPrice(gConn, *read) != DeskSave::Saved) {
            showStoredPrice();
            return;
        }
    } catch (const DbError& e) {
        reportDbError(e);
        return;
    }
    removeShownRow();
}

void MaterialPriceSettingsWindow::removeShownRow()
{
    // The focus goes to the grid before the row is taken out, since the button just pressed may be
    // disabled on the way and would lose it.
    priceGrid->setFocus(Qt::OtherFocusReason);
    hideEditors();
    const int row = shownRow();
    if (row < 0)
        return;
    priceGrid->setRedraw(false);
    m_lines->remove(row);
    // Taking out row 2 makes the former row 3 the new row 2, which now needs the tint, so the data
    // rows are coloured again.
    for (int r = 1; r < priceGrid->Rows(); ++r)
        stripe(r);
    priceGrid->setRedraw(true);
    if (priceGrid->Rows() > 1) {
        // The last row may be a new one without an ID: nothing to end or delete there.
        showLastRow(Mode::Editing);
        return;
    }
    // That was the last price: the office gets a blank first row, just as showOffice gives one
    // without prices.
    startNewRow();
}

REGISTER_MENU_WINDOW("维修材料单价设置", MaterialPriceSettingsWindow);
