/*
 * Maintains the inspection items of a project category and kind in a list with an edit panel
 * floating over it. Choosing a category clears the kind and the list, and pressing a kind then
 * reads the items; the two choices together decide what is listed and where a new item is stored.
 * The grid's lines keep the texts as read from the database, while the panel works on a copy with
 * plain line feeds. A save hands the line as read to the store, which refuses when the row has
 * changed meanwhile, and the list is then read again.
 */
#include "projects/settings/settings_inspection.h"
#include "app/db_errors.h"
#include "platform/clock.h"
#include "platform/flexgrid.h"
#include "platform/fonts.h"
#include "platform/keys.h"
#include "platform/msgbox.h"
#include "projects/settings/settings_refusals.h"
#include "platform/treeview.h"
#include "widgets/grid_cells.h"
#include "widgets/mdi_window.h"
#include <QButtonGroup>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <cmath>

using projects::InspectionItem;
using projects::kInspectionKinds;

namespace {
// These numbers are the positions in the column list given to LineGrid in the constructor; a
// column moved there has to move here too, since clicks, colours and widths go by them.
enum { colNo = 0, colCode = 1, colName = 2, colGuidance = 3, colIndicators = 4, colEdit = 5, colEnd = 6, colId = 7 };
const QColor kBand(166, 193, 236);
const QColor kBlue(0, 0, 255), kRed(255, 0, 0), kGreen(0, 192, 0);
const QString kItemTable = QStringLiteral("零星工程检查内容");

// Stored lines are separated by CR LF; the boxes and cells use LF.
QString shown(const QString& stored) { return QString(stored).replace("\r\n", "\n"); }
// CR LF is first brought down to LF, so that a text already holding it does not end up with a
// doubled CR: "a\r\nb" becomes "a\nb" and then "a\r\nb" again, and a typed "a\nb" gives the same
// result.
QString storedText(const QString& typed) { return QString(typed).replace("\r\n", "\n").replace("\n", "\r\n"); }
}

InspectionSettingsWindow::InspectionSettingsWindow()
{
    setObjectName("frm工程项目施工检查内容设置");
    setWindowTitle("工程项目施工检查内容设置");
    setFont(makeFont("微软雅黑", 9));

    titleLabel = new QLabel("工程施工检查内容设置");
    QFont big = font();
    big.setPointSize(14);
    big.setBold(true);
    titleLabel->setFont(big);
    exitButton = new QPushButton("退出");
    exitButton->setFlat(true);
    categoryTree = new TreeView;

    kindGroup = new QButtonGroup(this);
    static const char* kShort[] = {"进度", "质量", "安全", "环境", "其他"};
    // The button's id in the group is its index in kInspectionKinds, which is what chosenKind()
    // returns; kShort therefore has to keep the order of that table.
    for (int i = 0; i < 5; ++i) {
        kindButtons[i] = new QToolButton;
        kindButtons[i]->setText(kShort[i]);
        kindButtons[i]->setToolTip(kInspectionKinds[i].name);
        kindButtons[i]->setCheckable(true);
        kindButtons[i]->setFixedSize(73, 27);
        kindGroup->addButton(kindButtons[i], i);
    }
    statusLabel = new QLabel;

    itemGrid = new FlexGrid;
    // The two 操作 columns hold words that act as buttons: cellClicked() tells them apart by column.
    // The second names the action, not the state, so a running item shows 终止 and an ended one 启用.
    // The 0 wide column carries the id.
    m_lines = new LineGrid<InspectionItem>(itemGrid, {
        {.header = "序", .width = 450},
        {.header = "编号", .width = 1700, .text = [](const InspectionItem& i) { return i.code; }},
        {.header = "内容名称", .width = 2300, .text = [](const InspectionItem& i) { return i.name; }},
        {.header = "指导", .width = 4400, .text = [](const InspectionItem& i) { return shown(i.guidance); }},
        {.header = "主要指标和参数", .width = 1900, .text = [](const InspectionItem& i) { return shown(i.indicators); }},
        {.header = "操作", .width = 600, .align = flexAlignCenterCenter,
         .text = [](const InspectionItem&) { return QStringLiteral("编辑"); }},
        {.header = "操作", .width = 550, .align = flexAlignCenterCenter,
         .text = [](const InspectionItem& i) { return i.ended.isValid() ? QStringLiteral("启用") : QStringLiteral("终止"); }},
        {.header = "", .width = 0, .text = [](const InspectionItem& i) { return QString::number(i.id); }},
    });
    m_lines->setDecoration([this](int row, const InspectionItem& i) { decorate(row, i); });

    codeBox = new QLineEdit;
    codeBox->setReadOnly(true);
    nameBox = new QLineEdit;
    guidanceBox = new QPlainTextEdit;
    indicatorsBox = new QPlainTextEdit;
    okButton = new QPushButton("确定");
    cancelButton = new QPushButton("取消");
    // The bindings carry values between the boxes and an InspectionItem in both directions.
    // Guidance and indicators are bound with trimming off, so blanks and line breaks at their ends
    // count as part of the text.
    m_editor.fields()
        .bind(codeBox, &InspectionItem::code)
        .bind(nameBox, &InspectionItem::name, {.label = "名称", .table = kItemTable, .column = "内容名称"})
        .bind(guidanceBox, &InspectionItem::guidance, {.label = "指导", .table = kItemTable, .column = "作业指导", .trimmed = false})
        .bind(indicatorsBox, &InspectionItem::indicators,
              {.label = "指标参数", .table = kItemTable, .column = "指标参数", .trimmed = false});
    editPanel = new QGroupBox;
    editPanel->setAutoFillBackground(true);
    auto* panel = new QGridLayout(editPanel);
    auto* panelTitle = new QLabel("工程施工检查内容编辑");
    panelTitle->setFont(big);
    panel->addWidget(panelTitle, 0, 0, 1, 2);
    panel->addWidget(new QLabel("编号"), 1, 0);
    panel->addWidget(codeBox, 1, 1);
    panel->addWidget(new QLabel("名称"), 2, 0);
    panel->addWidget(nameBox, 2, 1);
    panel->addWidget(new QLabel("指导"), 3, 0, Qt::AlignTop);
    panel->addWidget(guidanceBox, 3, 1);
    panel->addWidget(new QLabel("指标参数"), 4, 0, Qt::AlignTop);
    panel->addWidget(indicatorsBox, 4, 1);
    panel->addLayout(buttonRow({okButton, cancelButton}), 5, 0, 1, 2);
    // The panel is in none of the window's layouts, so its size is set here and its position in
    // updateActions().
    editPanel->resize(560, 420);

    auto* topBar = new QHBoxLayout;
    topBar->addWidget(titleLabel);
    topBar->addStretch();
    topBar->addWidget(exitButton);
    auto* left = new QVBoxLayout;
    left->addWidget(new QLabel("工程类别选择"));
    left->addWidget(categoryTree, 1);
    auto* leftPane = new QWidget;
    leftPane->setLayout(left);
    leftPane->setFixedWidth(189);   // 2835 twips
    auto* band = new QWidget;
    band->setAutoFillBackground(true);
    QPalette bandColours = band->palette();
    bandColours.setColor(QPalette::Window, kBand);
    band->setPalette(bandColours);
    auto* bandRow = new QHBoxLayout(band);
    bandRow->addWidget(new QLabel("内容类别选择 -->"));
    for (QToolButton* b : kindButtons)
        bandRow->addWidget(b);
    bandRow->addSpacing(12);
    bandRow->addWidget(statusLabel, 1);
    auto* work = new QVBoxLayout;
    work->addWidget(band);
    work->addWidget(itemGrid, 1);
    auto* body = new QHBoxLayout;
    body->addWidget(leftPane);
    body->addLayout(work, 1);
    auto* top = new QVBoxLayout(this);
    top->addLayout(topBar);
    top->addLayout(body, 1);
    editPanel->setParent(this);
    // An explicit hide keeps Qt from showing the panel along with its parent window.
    editPanel->hide();
    // Known as a panel over the window before it first opens; shown through Keys::showPanel().
    Keys::markOverlay(editPanel, cancelButton);

    // Opening, closing and switching the panel all go through the editor's mode, and this hook
    // brings the widgets in line with it.
    m_editor.onChange([this] { updateActions(); });
    updateActions();
    widgets::maximiseWhenActivated(this);

    connect(exitButton, &QPushButton::clicked, this, [this] { Unload(); });
    connect(categoryTree, &TreeView::NodeClick, this, [this] { chooseCategory(); });
    // The arrow keys choose the category as a click does.
    connect(categoryTree, &TreeView::KeyNodeChange, this, [this] { chooseCategory(); });
    connect(kindGroup, &QButtonGroup::buttonClicked, this, [this](QAbstractButton* b) { chooseKind(b); });
    connect(itemGrid, &FlexGrid::Click, this, [this] { cellClicked(); });
    connect(itemGrid, &FlexGrid::DblClick, this, [this] { openRow(dataRow(itemGrid)); });
    connect(okButton, &QPushButton::clicked, this, [this] { saveItem(); });
    connect(cancelButton, &QPushButton::clicked, this, [this] { m_editor.setMode(Mode::Closed); });
}

void InspectionSettingsWindow::updateActions()
{
    const Mode mode = m_editor.mode();
    if (mode == Mode::Closed) {
        editPanel->hide();
    } else {
        // The grid and the panel are both direct children of the window, so the grid's geometry
        // can be used as it is. For a 900 by 500 grid at (200, 50) the centre is (649, 299), and
        // the 560 by 420 panel goes to (369, 89).
        const QRect area = itemGrid->geometry();
        editPanel->move(area.center() - QPoint(editPanel->width() / 2, editPanel->height() / 2));
        // Opened over the list: it takes the keys, Esc is 取消.
        if (editPanel->isHidden())
            Keys::showPanel(editPanel, cancelButton);
        editPanel->raise();
    }
    // The name of a stored item stays as it was named.
    nameBox->setReadOnly(mode != Mode::Adding);
}

void InspectionSettingsWindow::Form_Load()
{
    m_lines->setLines({});
    listCategories();
}

void InspectionSettingsWindow::listCategories()
{
    categoryTree->clearNodes();
    try {
        for (const projects::Category& k : projects::categories(gConn)) {
            QTreeWidgetItem* node = categoryTree->addNode({}, "G" + k.name, k.name);
            // The letters travel with the node as its tag, so chooseCategory() has them for the
            // code prefix without another query.
            if (node)
                TreeView::setTag(node, k.letters);
        }
    } catch (const DbError& e) {
        reportDbError(e);
    }
}

void InspectionSettingsWindow::releaseKinds()
{
    // An exclusive group does not let its checked button be unchecked, so exclusivity is lifted
    // while the buttons are released and then restored.
    kindGroup->setExclusive(false);
    for (QToolButton* b : kindButtons)
        b->setChecked(false);
    kindGroup->setExclusive(true);
}

int InspectionSettingsWindow::chosenKind() const { return kindGroup->checkedId(); }

void InspectionSettingsWindow::chooseCategory()
{
    QTreeWidgetItem* node = categoryTree->currentItem();
    if (!node)
        return;
    // The kind is released along with the category, so the list stays empty and nothing can be
    // added until a kind is pressed for the new category.
    releaseKinds();
    m_lines->setLines({});
    // The chosen category stays marked.
    for (int i = 0; i < categoryTree->topLevelItemCount(); ++i)
        categoryTree->topLevelItem(i)->setBackground(0, QBrush());
    node->setBackground(0, kBand);
    // The name selects the items and the letters begin the codes of new ones; both are kept here
    // so that later steps do not depend on the tree's current node.
    m_category = CategoryNode{node->text(0), TreeView::tag(node).toString()};
    statusLabel->setText("选择编辑 【" + m_category->name + "】\\");
    m_editor.setMode(Mode::Closed);
}

void InspectionSettingsWindow::chooseKind(QAbstractButton*)
{
    // The click has already checked the button, so without a category it is released again and no
    // kind stays pressed with nothing behind it.
    if (!m_category) {
        releaseKinds();
        return;
    }
    m_editor.setMode(Mode::Closed);
    // The clicked button is checked by now, which makes chosenKind() a valid index here.
    statusLabel->setText("选择编辑 【" + m_category->name + "】\\【" + kInspectionKinds[chosenKind()].name + "】的检查内容");
    listItems();
}

void InspectionSettingsWindow::listItems()
{
    const int kind = chosenKind();
    if (!m_category || kind < 0)
        return;
    QList<InspectionItem> items;
    try {
        items = projects::inspectionItems(gConn, m_category->name, kInspectionKinds[kind].name);
    } catch (const DbError& e) {
        reportDbError(e);
        return;
    }
    // Hidden while it is filled, which would hand its focus on: the keys stay in the grid.
    const bool keys = itemGrid->hasFocus();
    itemGrid->setVisible(false);
    m_lines->setLines(items);
    // Row 0 is the heading. The heights are worked out from the cells' text, so this has to follow
    // setLines().
    for (int row = 1; row < itemGrid->Rows(); ++row)
        itemGrid->setRowHeight(row, rowHeightFor(row));
    // The last row adds an item.
    const int adding = m_lines->addPending(colEdit);
    itemGrid->setTextMatrix(adding, colEdit, "编辑");
    itemGrid->setCellForeColor(adding, colEdit, kBlue);
    itemGrid->setVisible(true);
    if (keys)
        itemGrid->setFocus(Qt::OtherFocusReason);
}

void InspectionSettingsWindow::decorate(int row, const InspectionItem& item)
{
    // Blue marks the edit word, red an item that can be ended and green one that can be taken up
    // again. The texts of an ended item, from 编号 to 主要指标和参数, take the palette's disabled colour;
    // those of a running one get an invalid QColor instead.
    itemGrid->setCellForeColor(row, colEdit, kBlue);
    itemGrid->setCellForeColor(row, colEnd, item.ended.isValid() ? kGreen : kRed);
    const QColor text = item.ended.isValid() ? palette().color(QPalette::Disabled, QPalette::Text) : QColor();
    for (int c = colCode; c <= colIndicators; ++c)
        itemGrid->setCellForeColor(row, c, text);
}

void InspectionSettingsWindow::cellClicked()
{
    const int row = dataRow(itemGrid);
    if (row < 0)
        return;
    // A single click acts in the two 操作 columns and does nothing elsewhere; a double click opens
    // the item from whichever column it falls on.
    if (itemGrid->Col() == colEdit)
        openRow(row);
    else if (itemGrid->Col() == colEnd)
        endOrRestart(row);
}

void InspectionSettingsWindow::openRow(int row)
{
    // Adding needs a category and a kind; the list holds rows only then.
    if (row < 0 || !m_category || chosenKind() < 0)
        return;
    if (const InspectionItem* item = m_lines->lineAt(row)) {
        // The panel gets a copy with LF line ends. The grid's line has to stay exactly as read,
        // because saveItem() passes it to the store for comparison with the database.
        InspectionItem i = *item;
        i.guidance = shown(i.guidance);
        i.indicators = shown(i.indicators);
        m_editor.show(Mode::Editing, i);
        return;
    }
    if (!m_lines->isPending(row))
        return;
    // Category and kind are fixed at this point from the current choice. The code is a placeholder
    // for display; addInspectionItem() replaces it with the generated one.
    InspectionItem fresh;
    fresh.category = m_category->name;
    fresh.kind = kInspectionKinds[chosenKind()].name;
    fresh.code = "<自动生成编号>";
    m_editor.showNew(Mode::Adding, fresh);
    nameBox->setFocus();
}

void InspectionSettingsWindow::saveItem()
{
    if (m_editor.mode() == Mode::Closed || !m_editor.accept())
        return;
    InspectionItem i = m_editor.edited();
    // The boxes yield LF, so the texts go back to CR LF before they are stored or put into the
    // grid's line.
    i.guidance = storedText(i.guidance);
    i.indicators = storedText(i.indicators);
    try {
        if (m_editor.mode() == Mode::Adding) {
            // The prefix joins the category's letters and the kind's: "A" and "B" make "AB", from
            // which the store builds codes such as AB-000001.
            const QString prefix = m_category->letters + kInspectionKinds[chosenKind()].letters;
            projects::addInspectionItem(gConn, i, prefix);
            m_editor.setMode(Mode::Closed);
            listItems();
            return;
        }
        // The line as it was read, not the edited one, goes to the store: it is the yardstick for
        // changes made at another desk.
        const InspectionItem* read = m_lines->lineAt(m_lines->rowOf(i.id));
        if (!read)
            return;
        if (const projects::LineSave saved = projects::updateInspectionTexts(gConn, *read, i.guidance, i.indicators);
            saved != projects::LineSave::Saved) {
            // The panel is closed and the typed texts are given up before the list is read again,
            // so the user starts the next edit from the stored version.
            m_editor.setMode(Mode::Closed);
            storedElsewhere(saved, *read);
            return;
        }
    } catch (const DbError& e) {
        reportDbError(e);
        return;
    }
    const int row = m_lines->rowOf(i.id);
    if (row > 0) {
        // The saved texts are put into the line without another query. They must be the stored CR
        // LF form, as this line is what the next save is compared with.
        InspectionItem stored = *m_lines->lineAt(row);
        stored.guidance = i.guidance;
        stored.indicators = i.indicators;
        m_lines->put(row, stored);
        itemGrid->setRowHeight(row, rowHeightFor(row));
    }
    m_editor.setMode(Mode::Closed);
}

// Shown as stored, the item named marked while it is stored.
void InspectionSettingsWindow::storedElsewhere(projects::LineSave outcome, projects::InspectionItem read)
{
    // `read` is taken by value because the callers pass a line of the grid, and this call replaces
    // those lines.
    listItems();
    if (const int row = m_lines->rowOf(read.id); row > 0)
        itemGrid->setRow(row);
    MsgBox(projects::storedElsewhere(outcome, QStringLiteral("检查项目“%1 %2”").arg(read.code, read.name)), vbInformation);
}

void InspectionSettingsWindow::endOrRestart(int row)
{
    const InspectionItem* item = m_lines->lineAt(row);
    if (!item)
        return;
    InspectionItem changed = *item;
    // One method serves both directions: an item without a valid end time is ended now, and one
    // that has it gets an empty time, which the store writes as Null.
    const bool ending = !item->ended.isValid();
    const QString question = (ending ? "确认要终止" : "确认要重新启用") + item->name + "这个检查项目？";
    if (MsgBox(question, vbYesNo) != vbYes)
        return;
    changed.ended = ending ? Clock::now() : QDateTime();
    try {
        if (const projects::LineSave saved = projects::setInspectionItemEnded(gConn, *item, changed.ended);
            saved != projects::LineSave::Saved) {
            storedElsewhere(saved, *item);
            return;
        }
    } catch (const DbError& e) {
        reportDbError(e);
        return;
    }
    // Read back: the next change compares with the time as stored; the keys go on from the item.
    listItems();
    // The items are ordered by 流水号 and ID, neither of which changes here, so ending an item does
    // not itself move it to another row.
    itemGrid->setRow(row);
    itemGrid->setCol(colEnd);
}

int InspectionSettingsWindow::rowHeightFor(int row) const
{
    const QFontMetrics metrics(font());
    const int lineHeight = itemGrid->pixelsToTwips(metrics.boundingRect(QStringLiteral("隔")).height());
    int most = 0;
    for (int col : {colGuidance, colIndicators}) {
        const int width = qMax(1, itemGrid->ColWidth(col));
        int lines = 0;
        for (const QString& line : itemGrid->TextMatrix(row, col).split('\n')) {
            // Each line of the text is measured alone with 90 twips added. In a column of 4400, a
            // line of 9000 counts as 9090 / 4400 = 2.07, so three rows of text; an empty line
            // measures 90 and still counts as one.
            const double w = std::nearbyint(double(itemGrid->textWidthTwips(line, &font())) + 90);
            lines += w <= width ? 1 : int(std::ceil(w / width));
        }
        // The fuller of the two cells sets the height: three lines of guidance beside five of
        // indicators need five line heights.
        most = qMax(most, lines);
    }
    const int needed = lineHeight * most;
    return qMax(needed, itemGrid->RowHeight(row));
}

void InspectionSettingsWindow::resizeEvent(QResizeEvent* e)
{
    Form::resizeEvent(e);
    // 指导 takes the grid's width that the other columns leave.
    int others = 0;
    for (int c = 0; c < itemGrid->Cols(); ++c)
        if (c != colGuidance)
            others += itemGrid->ColWidth(c);
    // At 15 twips to the pixel an 800 pixel grid has 12000; with the declared widths the other
    // columns take 7500, and 12000 - 7500 - 270 leaves 4230. A 500 pixel grid would give -270, so
    // the floor of 1000 applies.
    const int rest = itemGrid->pixelsToTwips(itemGrid->width()) - others - 270;
    itemGrid->setColWidth(colGuidance, rest > 1000 ? rest : 1000);
    // An open panel is centred again over the grid's new area.
    if (m_editor.mode() != Mode::Closed)
        updateActions();
}

REGISTER_MENU_WINDOW("工程项目施工检查内容设置", InspectionSettingsWindow);
