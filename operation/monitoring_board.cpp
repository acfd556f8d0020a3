/*
 * Shows a department's monitored items as rows of hourly lamps and lets the user set a lamp or
 * report a red one for repair. fill loads two parallel lists, m_items and m_days, and the grid
 * fetches its lamps from m_days through a callback, so a change goes into m_days first and the
 * cell is then told to look again. The open panel and the cell it works on are held in m_editor;
 * updateActions makes the widgets match. Writes go through the operation store, which refuses them
 * when another user was faster.
 */
#include "operation/monitoring_board.h"
#include "app/db_errors.h"
#include "app/globals.h"
#include "operation/lamps.h"
#include "platform/clock.h"
#include "platform/flexgrid.h"
#include "platform/keys.h"
#include "platform/msgbox.h"
#include "widgets/box_look.h"
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace operation;

REGISTER_MENU_WINDOW("设备监控", MonitoringBoard);

namespace {
// Both lists are indexed by the state number, so their order has to match lampColor. report also
// names a lamp from kLegendNames.
const char* const kStateCaptions[4] = {"未开机", "正  常", "故  障", "修理中"};
const char* const kLegendNames[4] = {"未运行", "正常", "故障", "修理中"};

const QPixmap& lamp(int state)
{
    // Built on the first call and not at program start, because a QPixmap needs a running
    // QApplication. The clamp keeps the index valid: 7 shows the picture of 3, -1 that of 0.
    static const std::array<QPixmap, 4> pictures{lampPicture(0), lampPicture(1), lampPicture(2), lampPicture(3)};
    return pictures[std::clamp(state, 0, 3)];
}
}

MonitoringBoard::MonitoringBoard()
{
    setObjectName("frm设备监控");
    setWindowTitle("监控");
    auto* outer = new QVBoxLayout(this);
    buildTop();

    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel("选择部门", this));
    top->addWidget(departmentBox, 1);
    top->addWidget(new QLabel("日期", this));
    top->addWidget(dayBox);
    top->addSpacing(12);
    auto* hints = new QVBoxLayout;
    hints->addWidget(entryHint);
    hints->addWidget(repairHint);
    top->addLayout(hints, 2);
    top->addWidget(repairButton);
    top->addWidget(exitButton);
    outer->addLayout(top);

    lampGrid = new FlexGrid(this);
    lampGrid->setCols(27);
    lampGrid->setRows(2);
    lampGrid->setFixedRows(2);
    lampGrid->setFixedCols(2);
    lampGrid->setTextMatrix(0, 0, "时间段");
    lampGrid->setTextMatrix(0, 1, "时间段");
    lampGrid->setTextMatrix(1, 0, "设备名称");
    lampGrid->setTextMatrix(1, 1, "监控项目");
    lampGrid->setColWidth(0, 2100);
    lampGrid->setColWidth(1, 1400);
    for (int h = 0; h < 24; ++h) {
        const QString title = QString::number(h) + ":00";
        // The same title in both header rows lets the column merge join them into one cell. Hour 0
        // lands in column 2 and hour 23 in column 25, right before PlaceCol.
        lampGrid->setTextMatrix(0, FirstHourCol + h, title);
        lampGrid->setTextMatrix(1, FirstHourCol + h, title);
        lampGrid->setColWidth(FirstHourCol + h, 720);
    }
    lampGrid->setTextMatrix(0, PlaceCol, "安放地点");
    lampGrid->setTextMatrix(1, PlaceCol, "安放地点");
    lampGrid->setColWidth(PlaceCol, 1800);
    for (int c = 0; c < 27; ++c) {
        lampGrid->setColAlignment(c, flexAlignCenterCenter);
        lampGrid->setFixedAlignment(c, flexAlignCenterCenter);
        if (c >= FirstHourCol)
            lampGrid->setMergeCol(c, true);
    }
    // Row 0 merges its two 时间段 cells, column 0 the name cells of neighbouring items of one
    // equipment. Column 1 is left out, so equal item names stay apart.
    lampGrid->setMergeRow(0, true);
    lampGrid->setMergeCol(0, true);
    lampGrid->setMergeCells(true);
    outer->addWidget(lampGrid, 1);

    legend = new QWidget(this);
    auto* legendRow = new QHBoxLayout(legend);
    legendRow->addWidget(new QLabel("[状态灯]", legend));
    for (int s = 0; s < 4; ++s) {
        auto* picture = new QLabel(legend);
        picture->setPixmap(lamp(s));
        legendRow->addWidget(picture);
        legendRow->addWidget(new QLabel(kLegendNames[s], legend));
    }
    legendRow->addWidget(new QLabel("无灯表示未输入状态", legend));
    legendRow->addStretch(1);
    outer->addWidget(legend);

    // The lamps come from the day rows kept beside the grid.
    lampGrid->setCellLookSource([this](int row, int col) {
        // Grid row 5, column 11 is item 3 at hour 9. Header rows give a negative index, the name
        // columns a negative hour and the place column hour 24; these get a plain look, as does an
        // hour without an entry.
        const int i = row - FirstItemRow, hour = hourAt(col);
        if (i < 0 || i >= m_days.size() || hour < 0 || hour > 23 || !m_days[i].hours[hour])
            return FlexGrid::CellLook{};
        return FlexGrid::CellLook{QColor(), lamp(*m_days[i].hours[hour])};
    });
    // The binding and updateActions below use the panels' widgets, so both panels have to exist by
    // then.
    buildPalette();
    buildRepairPanel();

    // activated comes from a user's choice alone, so Form_Load can set the index without loading
    // anything. The code is the text before the first space, so it must not contain one itself.
    connect(departmentBox, &QComboBox::activated, this, [this](int index) {
        m_dept = departmentBox->itemText(index).section(' ', 0, 0);
        fill();
    });
    connect(dayBox, &QDateEdit::dateChanged, this, [this] {
        if (!m_dept.isEmpty())
            fill();
    });
    connect(lampGrid, &FlexGrid::DblClick, this, &MonitoringBoard::cellDoubleClicked);
    connect(lampGrid, &FlexGrid::Click, this, &MonitoringBoard::cellClicked);
    // Enter or Space on an hour cell opens the palette as a double click does (the click the
    // grid then reports finds the palette open); the arrows choose the cell they reach as a
    // click does, a red lamp for 报修处理 among them.
    connect(lampGrid, &FlexGrid::KeyPress, this, [this](int key) {
        if ((key == 13 || key == ' ') && m_editor.mode() == Mode::Shown)
            cellDoubleClicked();
    });
    connect(lampGrid, &FlexGrid::KeyCellChange, this, &MonitoringBoard::cellClicked);
    connect(repairButton, &QPushButton::clicked, this, &MonitoringBoard::openRepairPanel);
    connect(exitButton, &QPushButton::clicked, this, &Form::Unload);

    m_editor.fields()
        .bind(equipmentBox, &Cell::equipment, {.label = "设备名称"})
        .bind(reportTimeBox, &Cell::reportTime, {.label = "报修时间"})
        .bind(addressBox, &Cell::address, {.label = "报修地址", .table = "PG派工单", .column = "地址"})
        .bind(partBox, &Cell::part, {.label = "报修部位", .table = "PG派工单", .column = "报修部位", .required = "请输入部位"})
        .bind(contentBox, &Cell::content,
              {.label = "报修内容", .table = "PG派工单", .column = "报修内容", .required = "请输入报修内容", .trimmed = false});
    m_editor.onChange([this] { updateActions(); });
    updateActions();
}

void MonitoringBoard::buildTop()
{
    departmentBox = new QComboBox(this);
    dayBox = new QDateEdit(this);
    dayBox->setDisplayFormat("yyyy-MM-dd");
    dayBox->setCalendarPopup(true);
    entryHint = new QLabel("鼠标双击当前时间单元格可输入状态", this);
    repairHint = new QLabel("鼠标单击红灯状态单元格可报修处理", this);
    repairButton = new QPushButton("报修处理", this);
    exitButton = new QPushButton("退出", this);
}

void MonitoringBoard::buildPalette()
{
    palette = new QFrame(this);
    palette->setFrameShape(QFrame::Box);
    palette->setAutoFillBackground(true);
    auto* box = new QVBoxLayout(palette);
    for (int s = 0; s < 4; ++s) {
        stateButtons[s] = new QPushButton(QIcon(lamp(s)), kStateCaptions[s], palette);
        stateButtons[s]->setIconSize(lamp(s).size());
        box->addWidget(stateButtons[s]);
        connect(stateButtons[s], &QPushButton::clicked, this, [this, s] { stateChosen(s); });
    }
    box->addWidget(new QLabel("鼠标点击图标", palette));
    sameForAllBox = new QCheckBox("全部相同", palette);
    box->addWidget(sameForAllBox);
    paletteCancelButton = new QPushButton("取消", palette);
    box->addWidget(paletteCancelButton);
    connect(paletteCancelButton, &QPushButton::clicked, this, [this] { m_editor.setState(Mode::Shown, {}); });
    // Gives the hidden frame its real size, which updateActions needs to keep the palette inside
    // the window.
    palette->adjustSize();
    palette->hide();
}

void MonitoringBoard::buildRepairPanel()
{
    repairPanel = new QGroupBox("报修", this);
    repairPanel->setAutoFillBackground(true);
    auto* form = new QGridLayout(repairPanel);
    equipmentBox = new QLineEdit(repairPanel);
    lookReadOnly(equipmentBox);
    reportTimeBox = new QLineEdit(repairPanel);
    lookReadOnly(reportTimeBox);
    addressBox = new QLineEdit(repairPanel);
    partBox = new QLineEdit(repairPanel);
    contentBox = new QPlainTextEdit(repairPanel);
    contentBox->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    const QList<QPair<const char*, QWidget*>> rows{{"设备名称", equipmentBox}, {"报修时间", reportTimeBox},
                                                   {"报修地址", addressBox}, {"报修部位", partBox}, {"报修内容", contentBox}};
    for (int i = 0; i < rows.size(); ++i) {
        form->addWidget(new QLabel(rows[i].first, repairPanel), i, 0);
        form->addWidget(rows[i].second, i, 1, 1, 2);
    }
    reportButton = new QPushButton("报修", repairPanel);
    laterButton = new QPushButton("稍后再报修", repairPanel);
    form->addWidget(reportButton, rows.size(), 1);
    form->addWidget(laterButton, rows.size(), 2);
    connect(reportButton, &QPushButton::clicked, this, &MonitoringBoard::report);
    // Row and hour stay chosen, so 报修处理 stays enabled. On reopening, the content typed so far is
    // still there, while openRepairPanel proposes the other texts afresh.
    connect(laterButton, &QPushButton::clicked, this, [this] { m_editor.setState(Mode::Shown, m_editor.edited()); });
    repairPanel->resize(420, 320);
    repairPanel->hide();
}

void MonitoringBoard::Form_Load()
{
    dayBox->blockSignals(true);
    dayBox->setDate(Clock::today());
    dayBox->blockSignals(false);
    try {
        if (departmentHasMonitoring(gConn, gDeptCode, Clock::today()))
            departmentBox->addItem(gDeptCode + " " + gDeptName);
    } catch (const DbError& e) {
        reportDbError(e);
    }
    // A combo box makes its first added line current by itself; the reset leaves the board empty
    // until the user picks the department.
    departmentBox->setCurrentIndex(-1);
}

void MonitoringBoard::updateActions()
{
    const Mode mode = m_editor.mode();
    const Cell& cell = m_editor.record();
    // A panel opens before 报修处理 goes grey and closes once it is back, so that the focus goes
    // into the panel from what opened it and back there.
    if (mode == Mode::Palette && !palette->isVisible()) {
        const QRect r = lampGrid->cellRect(cell.row, FirstHourCol + cell.hour);
        QPoint at = lampGrid->viewport()->mapTo(this, r.topLeft());
        // Pushes the palette back inside the window: at width 1560, a palette 150 wide opened at x
        // 1500 moves to 1410. The inner max keeps the upper bound from falling below 0, which
        // std::clamp does not allow.
        at.setX(std::clamp(at.x(), 0, std::max(0, width() - palette->width())));
        at.setY(std::clamp(at.y(), 0, std::max(0, height() - palette->height())));
        palette->move(at);
        // The palette takes the keys from the grid; Esc is its 取消.
        Keys::showPanel(palette, paletteCancelButton);
    }
    if (mode == Mode::Repair && !repairPanel->isVisible()) {
        // In a window of 1560 by 760 the panel of 420 by 320 lands at 570, 220; a window smaller
        // than the panel gives 0.
        repairPanel->move(std::max(0, (width() - repairPanel->width()) / 2), std::max(0, (height() - repairPanel->height()) / 2));
        Keys::showPanel(repairPanel, laterButton);
    }
    // This condition guards openRepairPanel, which indexes m_items without a check of its own.
    // cellClicked stores a row and hour just for a red lamp that is still editable.
    repairButton->setEnabled(mode == Mode::Shown && cell.row >= FirstItemRow && cell.hour >= 0);
    if (mode != Mode::Palette)
        palette->hide();
    if (mode != Mode::Repair)
        repairPanel->hide();
}

bool MonitoringBoard::isEditableHour(int hour) const
{
    // At 14:20 today, hours 14 and 13 are open. Just after midnight the hour before is -1, which
    // matches no column. A board left open past midnight becomes read only, as m_day is then no
    // longer today.
    const int now = Clock::now().time().hour();
    return m_day == Clock::today() && (hour == now || hour == now - 1);
}

void MonitoringBoard::fill()
{
    m_day = dayBox->date();
    // The panel's texts stay for the next order; a refill closes the palette and the panel.
    Cell keep = m_editor.edited();
    // The old row number points into lists that are about to be replaced, so it is dropped before
    // they are cleared.
    keep.row = 0;
    keep.hour = -1;
    m_editor.setState(Mode::Shown, keep);
    WaitCursor wait;
    m_items.clear();
    m_days.clear();
    try {
        m_items = monitoredItems(gConn, m_dept);
        // One query brings the department's day, and the hash hands out the rows without a query
        // per item. Where an item has several rows, the first one read is kept.
        QHash<qint64, DayRow> stored;
        for (const DayRow& d : departmentDayRows(gConn, m_dept, m_day))
            if (!stored.contains(d.item))
                stored.insert(d.item, d);
        const bool today = m_day == Clock::today();
        const int hour = Clock::now().time().hour();
        for (const MonitoredItem& item : m_items) {
            DayRow d = stored.value(item.id, DayRow{0, item.id, m_day, {}});
            // carryForward writes to the database, so it runs for today's board alone, and there
            // just for items with no row or no lamp in the current hour. Other days are shown as
            // stored.
            if (today && (d.id == 0 || !d.hours[hour]))
                d = carryForward(gConn, item.id, m_day, hour);
            m_days << d;
        }
    } catch (const DbError& e) {
        // Both lists are emptied together because a grid row indexes them alike; the grid then
        // shrinks to its header.
        m_items.clear();
        m_days.clear();
        reportDbError(e);
    }
    lampGrid->setRedraw(false);
    lampGrid->setRows(FirstItemRow + m_items.size());
    for (int i = 0; i < m_items.size(); ++i) {
        const int row = FirstItemRow + i;
        const MonitoredItem& item = m_items[i];
        const QString equipment = item.equipment + " " + item.equipmentName;
        static const QString none;
        const QString* cells[PlaceCol + 1];
        std::fill(std::begin(cells), std::end(cells), &none);
        cells[0] = &equipment;
        cells[1] = &item.item;
        cells[PlaceCol] = &item.place;
        lampGrid->setRowTexts(row, cells, PlaceCol + 1);
        lampGrid->setRowData(row, item.id);
    }
    lampGrid->setRedraw(true);
}

void MonitoringBoard::paintRow(int row)
{
    // The grid asks the look callback again for these cells, so m_days must hold the new states
    // before this is called.
    for (int h = 0; h < 24; ++h)
        lampGrid->lookChanged(row, FirstHourCol + h);
}

void MonitoringBoard::cellDoubleClicked()
{
    const int row = lampGrid->Row(), hour = hourAt(lampGrid->Col());
    if (row < FirstItemRow || hour < 0 || hour > 23 || !isEditableHour(hour))
        return;
    Cell cell = m_editor.edited();
    cell.row = row;
    cell.hour = hour;
    m_editor.setState(Mode::Palette, cell);
}

void MonitoringBoard::cellClicked()
{
    if (m_editor.mode() != Mode::Shown)
        return;
    const int row = lampGrid->Row(), hour = hourAt(lampGrid->Col());
    Cell cell = m_editor.edited();
    // The bounds come first because they guard the index into m_days. A red lamp outside the
    // editable hours does not count: a fault at hour 9 can be reported until 10:59.
    const bool red = row >= FirstItemRow && hour >= 0 && hour < 24 && isEditableHour(hour) &&
                     m_days[row - FirstItemRow].hours[hour] == std::optional<int>(Fault);
    cell.row = red ? row : 0;
    cell.hour = red ? hour : -1;
    m_editor.setState(Mode::Shown, cell);
}

void MonitoringBoard::stateChosen(int state)
{
    const Cell cell = m_editor.record();
    if (m_editor.mode() != Mode::Palette || cell.row < FirstItemRow)
        return;
    // "全部相同": every item whose lamp of that hour is lit; otherwise the cell opened on.
    QList<int> rows;
    // Index i is grid row i + 2. An item without a lamp in that hour is left out, even the one the
    // palette was opened on.
    if (sameForAllBox->isChecked()) {
        for (int i = 0; i < m_days.size(); ++i)
            if (m_days[i].hours[cell.hour])
                rows << FirstItemRow + i;
    } else {
        rows << cell.row;
    }
    QList<DayRow> asRead;
    // setLamps compares these copies with the database to notice a change made since they were
    // loaded.
    for (int row : rows)
        asRead << m_days[row - FirstItemRow];
    SaveOutcome outcome = SaveOutcome::Saved;
    try {
        outcome = setLamps(gConn, asRead, m_day, cell.hour, state);
    } catch (const DbError& e) {
        reportDbError(e);
        return;
    }
    // Gone and ChangedElsewhere are treated alike: setLamps has then committed nothing, even for
    // rows that matched, and fill loads what is stored now.
    if (outcome != SaveOutcome::Saved) {
        MsgBox("这个监控项目的状态刚被其他用户修改过，已重新读入，请核对后再修改。", vbInformation);
        m_editor.setState(Mode::Shown, {});
        fill();
        return;
    }
    for (int row : rows) {
        m_days[row - FirstItemRow].hours[cell.hour] = state;
        lampGrid->lookChanged(row, FirstHourCol + cell.hour);
    }
    Cell closed = cell;
    closed.row = 0;
    closed.hour = -1;
    m_editor.setState(Mode::Shown, closed);
}

void MonitoringBoard::openRepairPanel()
{
    Cell cell = m_editor.edited();
    const int row = cell.row;
    const MonitoredItem& item = m_items[row - FirstItemRow];
    cell.equipment = lampGrid->TextMatrix(row, 0);
    // The equipment name is a proposal the user can type over. content is not touched, so an
    // earlier text is still there.
    cell.part = cell.equipment;
    cell.address = item.place;
    cell.reportTime = Clock::now().toString("yyyy-MM-dd HH:mm:ss");
    m_editor.show(Mode::Repair, cell);
}

void MonitoringBoard::report()
{
    if (!m_editor.accept())
        return;
    const Cell cell = m_editor.edited();
    const int i = cell.row - FirstItemRow;
    // The order carries the moment of sending; the 报修时间 shown in the panel dates from its opening.
    InternalOrder order{m_items[i].id, m_day, cell.hour, gDeptCode, gDeptName, gUserName,
                        cell.address, cell.part, cell.content, Clock::now()};
    RaisedOrder raised;
    try {
        raised = raiseInternalOrder(gConn, order);
        // An empty number means the lamp was no longer a fault in the database. The row is read
        // again in the same try, so an error in either step leaves the panel open with its texts.
        if (raised.number.isEmpty())
            m_days[i] = dayRow(gConn, m_items[i].id, m_day);
    } catch (const DbError& e) {
        reportDbError(e, DbErrorStyle::NumberLines, "报修单未能保存。");
        return;
    }
    if (raised.number.isEmpty()) {
        // Refused: what the lamp is now says why (reported already, or no longer a fault).
        const int now = m_days[i].id ? m_days[i].hours[cell.hour].value_or(-1) : -1;
        if (now == UnderRepair)
            MsgBox("该故障已经报修，不能重复报修");
        else
            MsgBox(QString("这个监控项目的故障已被其他用户改为“%1”，不再需要报修，已重新读入。")
                       .arg(now >= 0 && now < 4 ? kLegendNames[now] : "无记录"));
    } else {
        m_days[i].hours[cell.hour] = UnderRepair;
    }
    // The whole row is repainted because a refusal may have brought in other hours changed
    // elsewhere.
    paintRow(cell.row);
    Cell done = cell;
    done.row = 0;
    done.hour = -1;
    m_editor.setState(Mode::Shown, done);
}
