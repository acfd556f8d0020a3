/*
 * Lists the confirmed projects of one office or of all, and opens the chosen one in a panel lying
 * over the list. Choosing an office or ticking the check box off sets the office filter, load
 * reads the projects in the wanted order, and drawList writes them to the grid, whose row r shows
 * m_projects[r - 1]. A new list closes the panel, so the panel is asked through mayLeave before
 * the list is replaced, and a refusal leaves everything as it was. In the other direction the
 * panel signals back when a project has changed or the list must be read again.
 */
#include "projects/transactions/transaction_window.h"
#include "app/db_errors.h"
#include "app/globals.h"
#include "platform/apppath.h"
#include "platform/flexgrid.h"
#include "platform/grid_edit.h"
#include "platform/keys.h"
#include "platform/vb.h"
#include "projects/transactions/transaction_panel.h"
#include "widgets/grid_columns.h"
#include "widgets/picker_panel.h"
#include "widgets/mdi_window.h"
#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

using namespace transactions;

REGISTER_MENU_WINDOW_HOURGLASS("事务处理", TransactionWindow);

namespace {

// The position of a caption is the numeric value of its SortKey, since keyOf casts the index.
// Reordering either one without the other would sort by the wrong field.
const char* const kSortKeys[] = {"按编号", "按工程名称", "按申报单位", "按确认日期"};

// Works from the caption and not from the box's index, because the lower boxes offer shortened
// lists: once 按编号 is taken at the first level, index 0 of the second box is 按工程名称, whose key is 1.
// An unknown caption falls back to Number.
SortKey keyOf(const QString& caption)
{
    for (int k = 0; k < 4; ++k)
        if (caption == QString::fromUtf8(kSortKeys[k]))
            return SortKey(k);
    return SortKey::Number;
}

QString barStyle() { return QStringLiteral("background: rgb(0,192,192);"); }
QString linkStyle() { return QStringLiteral("QPushButton { background: rgb(0,128,128); color: white; border: none; padding: 3px 12px; }"); }

struct ListColumn {
    const char* header;
    int blanks;   // the header's padding: its width in characters
};
// The headers padded as the list was designed; the padded length sets the width.
const ListColumn kColumns[] = {{"序", 2},        {"申报单位", 26}, {"工程编号", 27}, {"工程名称", 67},
                               {"工程地点", 10}, {"类别", 14},     {"工程预算", 12}, {"申报日期", 11},
                               {"确认日期", 11}, {"进度", 38},     {"操作", 14},     {"", 0}};
// Positions in kColumns, counted from 0; they also have to agree with the cells filled in
// drawList. Inserting a column means moving these, the array size and the column counts of 12
// together.
constexpr int kNameCol = 3, kProgressCol = 9, kLinkCol = 10, kIdCol = 11;

}

namespace transactions {

// Only the first box gets its keys here; the other three stay empty until keyChosen fills them
// from the level above.
SortPanel::SortPanel(QWidget* parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("sortPanel"));
    setFrameShape(QFrame::Box);
    setAutoFillBackground(true);
    auto* grid = new QGridLayout(this);
    grid->addWidget(new QLabel(QStringLiteral("排序方式"), this), 0, 0, 1, 3);
    const char* const levels[] = {"第一排序", "第二排序", "第三排序", "第四排序"};
    for (int k = 0; k < 4; ++k) {
        keyBoxes[k] = new QComboBox(this);
        descendingBoxes[k] = new QCheckBox(QStringLiteral("倒序"), this);
        grid->addWidget(new QLabel(QString::fromUtf8(levels[k]), this), k + 1, 0);
        grid->addWidget(keyBoxes[k], k + 1, 1);
        grid->addWidget(descendingBoxes[k], k + 1, 2);
        // The activated signal comes from the user's choice only, so the clearing and refilling in
        // keyChosen does not call it again for the lower boxes.
        connect(keyBoxes[k], &QComboBox::activated, this, [this, k] { keyChosen(k); });
    }
    for (const char* key : kSortKeys)
        keyBoxes[0]->addItem(QString::fromUtf8(key));
    // Qt selects the first item added to an empty combo box. Without this reset, levels would
    // report a sort key that nobody chose.
    keyBoxes[0]->setCurrentIndex(-1);
    okButton = new QPushButton(QStringLiteral("确定"), this);
    cancelButton = new QPushButton(QStringLiteral("取消"), this);
    grid->addWidget(okButton, 5, 1);
    grid->addWidget(cancelButton, 5, 2);
    hide();
}

// Each level offers the keys of the level above but the one chosen there; a choice empties the
// levels below it.
void SortPanel::keyChosen(int level)
{
    // The fourth box (level 3) has none below it to fill.
    if (level >= 3)
        return;
    for (int k = level + 1; k < 4; ++k)
        keyBoxes[k]->clear();
    // The offer shrinks by one per level: four keys, then three, two and one. Choosing 按工程名称 first
    // leaves 按编号, 按申报单位 and 按确认日期 for the second box, so no key can be used twice.
    for (int i = 0; i < keyBoxes[level]->count(); ++i)
        if (i != keyBoxes[level]->currentIndex())
            keyBoxes[level + 1]->addItem(keyBoxes[level]->itemText(i));
    keyBoxes[level + 1]->setCurrentIndex(-1);
}

// Collects the choices from the top and stops at the first box without one. No gap can follow,
// because keyChosen empties everything below a changed level. With nothing chosen the list is
// empty.
QList<SortLevel> SortPanel::levels() const
{
    QList<SortLevel> out;
    for (int k = 0; k < 4 && keyBoxes[k]->currentIndex() >= 0; ++k)
        out << SortLevel{keyOf(keyBoxes[k]->currentText()), descendingBoxes[k]->isChecked()};
    return out;
}

}

TransactionWindow::TransactionWindow()
{
    widgets::maximiseWhenActivated(this);
    setObjectName(QStringLiteral("frm工程项目事务处理"));
    setWindowTitle(QStringLiteral("工程项目事务处理"));
    setFont(QFont(QStringLiteral("微软雅黑"), 9));

    auto* top = new QFrame(this);
    top->setStyleSheet(barStyle());
    auto* title = new QLabel(QStringLiteral("工程项目事务处理"), top);
    title->setFont(QFont(QStringLiteral("微软雅黑"), 15));
    officeCheck = new QCheckBox(QStringLiteral("选择管理项目"), top);
    officeCheck->setChecked(true);
    officeBox = new QLineEdit(top);
    officeBox->setReadOnly(true);
    officeBox->setStyleSheet(QStringLiteral("background: white;"));
    officeBox->setMinimumWidth(260);
    officeButton = new QPushButton(QStringLiteral("▾"), top);
    officeButton->setFixedWidth(24);
    sortButton = new QPushButton(QStringLiteral("排序"), top);
    exitButton = new QPushButton(QStringLiteral("退出"), top);
    for (QPushButton* b : {sortButton, exitButton})
        b->setStyleSheet(linkStyle());
    auto* topRow = new QHBoxLayout(top);
    topRow->addWidget(title);
    topRow->addSpacing(30);
    topRow->addWidget(officeCheck);
    topRow->addWidget(officeBox);
    topRow->addWidget(officeButton);
    topRow->addSpacing(20);
    topRow->addWidget(sortButton);
    topRow->addStretch(1);
    topRow->addWidget(exitButton);

    auto* listPanel = new QFrame(this);
    listPanel->setFrameShape(QFrame::Box);
    auto* listTitle = new QLabel(QStringLiteral("在建工程项目"), listPanel);
    listTitle->setFont(QFont(QStringLiteral("微软雅黑"), 12));
    listTitle->setStyleSheet(QStringLiteral("color: rgb(255,128,0)"));
    countLabel = new QLabel(listPanel);
    projectGrid = new FlexGrid(listPanel);
    projectGrid->setObjectName(QStringLiteral("projectGrid"));
    projectGrid->setCols(12);
    projectGrid->setRows(1);
    projectGrid->setFixedRows(1);
    projectGrid->setFixedCols(0);
    QList<int> designed;
    for (int c = 0; c < 12; ++c) {
        const QString header = QString::fromUtf8(kColumns[c].header);
        projectGrid->setTextMatrix(0, c, header);
        // The width is that of a run of zeros as long as the padded header, plus a margin of 120:
        // 申报单位 gets the width of 26 zeros and the margin. The id column is set to 0 explicitly,
        // since the margin alone would make it visible.
        designed << (c == kIdCol ? 0 : projectGrid->textWidthTwips(QString(kColumns[c].blanks, '0')) + 120);
        projectGrid->setColAlignment(c, flexAlignCenterCenter);
    }
    // The name takes the width the others leave; an address is never cut to read as another.
    widgets::keepColumnsFitted(projectGrid, designed, kNameCol);
    auto* titleRow = new QHBoxLayout;
    titleRow->addWidget(listTitle);
    titleRow->addStretch(1);
    titleRow->addWidget(countLabel);
    auto* listLayout = new QVBoxLayout(listPanel);
    listLayout->addLayout(titleRow);
    listLayout->addWidget(projectGrid, 1);

    auto* bottom = new QFrame(this);
    bottom->setStyleSheet(barStyle());
    bottom->setFixedHeight(16);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    outer->addWidget(top);
    outer->addWidget(listPanel, 1);
    outer->addWidget(bottom);

    // These are children of the window but in no layout, so they float over the list and have to
    // be positioned by code.
    officeList = new QListWidget(this);
    officeList->setStyleSheet(barStyle());
    officeList->hide();
    sortPanel = new SortPanel(this);
    panel = new TransactionPanel(this);
    panel->hide();

    connect(exitButton, &QPushButton::clicked, this, &Form::Unload);
    dropDownOf(officeList, officeBox, officeButton, {}, [] { return DropDownPlace{.minWidth = 300}; });
    pickFromDropDown(officeList, officeButton, [this] {
        if (officeList->currentRow() < 0)
            return false;
        chooseOffice(officeList->currentRow());
        return true;
    });
    // Bound to clicked, which setChecked does not emit; the handler can therefore put the tick
    // back without calling itself.
    connect(officeCheck, &QCheckBox::clicked, this, &TransactionWindow::officeCheckClicked);
    connect(sortButton, &QPushButton::clicked, this, [this] {
        // The button's lower left corner in window coordinates, so that the panel opens right
        // under it.
        const QPoint at = sortButton->mapTo(this, QPoint(0, sortButton->height()));
        sortPanel->adjustSize();
        sortPanel->move(at);
        Keys::showPanel(sortPanel, sortPanel->cancelButton);
    });
    connect(sortPanel->okButton, &QPushButton::clicked, this, [this] { load(sortPanel->levels()); });
    connect(sortPanel->cancelButton, &QPushButton::clicked, sortPanel, &QWidget::hide);
    connect(projectGrid, &FlexGrid::Click, this, &TransactionWindow::gridClicked);
    connect(projectGrid, &FlexGrid::DblClick, this, [this] { openRow(projectGrid->Row()); });
    // Enter anywhere on the project the arrow keys reached opens it as a click on its link does
    // (on the link, Enter is that click).
    connect(projectGrid, &FlexGrid::KeyPress, this, [this](int key) {
        if (key == 13 && !m_projects.isEmpty() && projectGrid->Col() != kLinkCol)
            openRow(projectGrid->Row());
    });
    connect(panel, &TransactionPanel::projectChanged, this, &TransactionWindow::projectChanged);
    // The second value of a sort level is its descending flag: the latest confirmed projects come
    // first. The same order is used whenever the office selection changes.
    connect(panel, &TransactionPanel::listReloadRequested, this, [this] { load({{SortKey::Confirmed, true}}); });
    updateActions();
}

void TransactionWindow::Form_Load()
{
    AppFolder(QStringLiteral("tu"));
    // If the read fails, the assignment does not take place; the error is reported and the window
    // goes on with the offices it already holds.
    try {
        m_offices = offices(gConn, currentIdentity());
    } catch (const DbError& e) {
        reportDbError(e);
    }
    officeList->clear();
    for (const application::Office& o : m_offices.offices)
        officeList->addItem(o.entry());
    // Without the right the user works in the first of his offices; with it he chooses.
    if (!m_offices.everyOffice) {
        officeCheck->setChecked(true);
        // With no office at all nothing is loaded and the list stays empty.
        if (!m_offices.offices.isEmpty())
            chooseOffice(0);
    }
    updateActions();
}

// The open project's unsaved lines are asked about before the window closes.
bool TransactionWindow::Form_QueryUnload() { return panel->mayLeave(); }

void TransactionWindow::updateActions()
{
    // Without the right to every office the box is locked, and as Form_Load has ticked it, the
    // user cannot switch to the list of all offices.
    officeCheck->setEnabled(m_offices.everyOffice);
    countLabel->setText(QStringLiteral("共 %1 个在建工程项目").arg(m_projects.size()));
}

// The index is checked before mayLeave, so an invalid one never raises the question about unsaved
// lines.
void TransactionWindow::chooseOffice(int index)
{
    if (index < 0 || index >= m_offices.offices.size() || !panel->mayLeave())
        return;
    // Needed when the call comes from Form_Load, where no entry was picked in the list. The box
    // shows the whole entry, while the filter takes the code alone.
    officeList->setCurrentRow(index);
    officeBox->setText(m_offices.offices[index].entry());
    m_officeFilter = m_offices.offices[index].code;
    officeList->hide();
    load({{SortKey::Confirmed, true}});
}

void TransactionWindow::officeCheckClicked()
{
    officeList->hide();
    // A new list closes the open project: what it holds unsaved is asked about first.
    if (!panel->mayLeave()) {
        // The click has already flipped the box by the time this runs, so a refusal flips it back
        // to match the list still on screen.
        officeCheck->setChecked(!officeCheck->isChecked());
        return;
    }
    if (officeCheck->isChecked()) {
        // One office again: the list stays empty until one is chosen.
        panel->hide();
        m_projects.clear();
        drawList();
        return;
    }
    // The cleared filter goes with 全部 in the box: projects are no longer limited to one office.
    m_officeFilter.clear();
    officeBox->setText(QStringLiteral("全部"));
    load({{SortKey::Confirmed, true}});
}

// Every reading of the project list passes through here. When the user declines to leave the open
// project, the method returns before hiding anything, so the sort panel keeps its choices on
// screen.
void TransactionWindow::load(const QList<SortLevel>& order)
{
    if (!panel->mayLeave())
        return;
    sortPanel->hide();
    // The panel acts on the project it opened; a new list closes it.
    panel->hide();
    try {
        m_projects = confirmedProjects(gConn, m_officeFilter, order);
    } catch (const DbError& e) {
        reportDbError(e);
        // After a failed read the old projects are dropped as well; otherwise rows from the former
        // filter would stand under the newly chosen office.
        m_projects.clear();
    }
    drawList();
}

void TransactionWindow::drawList()
{
    const QColor blue(0, 0, 255), shade(171, 203, 239);
    projectGrid->setRedraw(false);
    projectGrid->setRows(int(m_projects.size()) + 1);
    // Reused for each row; since all twelve entries are assigned in every pass, no text carries
    // over from the project before.
    QString cells[12];
    for (int i = 0; i < m_projects.size(); ++i) {
        const ProjectRecord& p = m_projects[i];
        const int r = i + 1;
        cells[0] = QString::number(r);
        cells[1] = p.officeName;
        cells[2] = p.number;
        cells[3] = p.name;
        cells[4] = p.address;
        cells[5] = p.category;
        cells[6] = p.budgetText;
        cells[7] = gridedit::dateText(p.applied);
        cells[8] = gridedit::dateText(p.confirmed);
        cells[9] = p.progress;
        cells[10] = QStringLiteral("事务处理");
        cells[11] = QString::number(p.id);
        projectGrid->setRowTexts(r, cells, 12);
        projectGrid->setCellForeColor(r, kLinkCol, blue);
        // Even rows are shaded from 申报单位 to 申报日期 only; the running number and the columns from
        // 确认日期 on keep the plain background.
        if (r % 2 == 0)
            for (int c = 1; c <= 7; ++c)
                projectGrid->setCellBackColor(r, c, shade);
    }
    projectGrid->setRedraw(true);
    // Refreshes the project count, which has to follow each redraw.
    updateActions();
}

// A single click opens a project only in the 事务处理 column; elsewhere it merely selects. The first
// test covers an empty list and the header row.
void TransactionWindow::gridClicked()
{
    if (m_projects.isEmpty() || projectGrid->Row() < 1)
        return;
    if (projectGrid->Col() == kLinkCol)
        openRow(projectGrid->Row());
}

void TransactionWindow::openRow(int row)
{
    // Double clicks and Enter arrive here unchecked, so the header row and rows beyond the list
    // are refused at this point.
    if (row < 1 || row > m_projects.size())
        return;
    panel->open(m_projects[row - 1]);
    // Placed after the project is opened and before the panel is shown, so it appears at its final
    // size and position.
    placePanels();
    // The panel lies over the list: the keys go on in it, and back on the list's row as it closes.
    Keys::showPanel(panel, panel->closeButton);
}

// A page wrote to the open project: its row shows what is stored now.
void TransactionWindow::projectChanged(const ProjectRecord& p)
{
    // Matched by id, because the row depends on the current sort order. The stored record is
    // replaced too, so opening the row again hands the panel the new state. In the grid only the
    // progress cell is rewritten; the others keep what drawList put there.
    for (int i = 0; i < m_projects.size(); ++i)
        if (m_projects[i].id == p.id) {
            m_projects[i] = p;
            projectGrid->setTextMatrix(i + 1, kProgressCol, p.progress);
        }
}

void TransactionWindow::resizeEvent(QResizeEvent* e)
{
    // The base class handles the new size first; then the panel is fitted to it, so it stays
    // centred while the window is being resized.
    Form::resizeEvent(e);
    placePanels();
}

// The panel lies centred between the bars, at its own size (as large as the window allows).
void TransactionWindow::placePanels()
{
    // At least 1100 by 640, but never larger than the window. With a size hint of 900 by 600 in a
    // window of 1000 by 700, the panel becomes 1000 by 640 and sits at x 0, y 30. The window limit
    // is applied last, so it wins over the minimum.
    const QSize want = panel->sizeHint().expandedTo(QSize(1100, 640)).boundedTo(size());
    panel->resize(want);
    panel->move(std::max(0, (width() - want.width()) / 2), std::max(0, (height() - want.height()) / 2));
    panel->placeViews(this);
}
