/*
 * Takes running records for one piece of equipment by day and clock time and writes them to the
 * database. Choosing runs one way: equipment and month first, then a day, then a listed record or
 * a new one, and a change further up drops whatever was chosen below it. The editor holds the
 * current Mode and Entry, and updateActions() derives from the mode which buttons work. A picked
 * record is kept as it was read, so that save() can tell whether another desk has changed it
 * since. The window outside hears of saves only when the panel is closed.
 */
#include "operation/record_entry_panel.h"
#include "app/db_errors.h"
#include "app/globals.h"
#include "operation/day_calendar.h"
#include "operation/equipment_chooser.h"
#include "operation/period_lists.h"
#include "platform/clock.h"
#include "platform/keys.h"
#include "platform/msgbox.h"
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTime>
#include <QVBoxLayout>

namespace operation {

namespace {
// Indexed by the state number as stored, so the order must match stateOptions and the colours
// m_stateColor gives.
const char* const kStateNames[4] = {"停机", "运行", "故障但运行", "故障待修"};

// dayOfWeek() runs from 1 for Monday to 7 for Sunday; the remainder by 7 turns Sunday into 0 and
// leaves the others, so a Wednesday reads 星期3.
QString todayLine(const QDate& d)
{
    // Sunday in words, the other days by their number from Monday (the paper sheets' form).
    const int w = d.dayOfWeek() % 7;
    return "今天：" + d.toString("yyyy年MM月dd日") + " " + (w == 0 ? QString("星期日") : "星期" + QString::number(w));
}
}

RecordEntryPanel::RecordEntryPanel(QWidget* parent, const std::function<QColor(int)>& stateColor)
    : QFrame(parent), m_stateColor(stateColor)
{
    setObjectName("recordEntryPanel");
    setFrameShape(QFrame::Panel);
    setFrameShadow(QFrame::Raised);
    setAutoFillBackground(true);
    auto* outer = new QVBoxLayout(this);
    todayLabel = new QLabel(this);
    outer->addWidget(todayLabel);

    auto* pick = new QGridLayout;
    equipment = new EquipmentTree(this, this);
    monthBox = new QComboBox(this);
    pick->addWidget(new QLabel("设备", this), 0, 0);
    pick->addWidget(equipment, 0, 1);
    pick->addWidget(new QLabel("月份", this), 1, 0);
    pick->addWidget(monthBox, 1, 1, Qt::AlignLeft);
    outer->addLayout(pick);
    calendar = new DayCalendar(this);
    calendar->setChoosing(false);
    outer->addWidget(calendar);

    auto* entry = new QGridLayout;
    dayRecordsBox = new QComboBox(this);
    dayRecordsBox->setMinimumWidth(120);
    entry->addWidget(new QLabel("已有记录", this), 0, 0);
    entry->addWidget(dayRecordsBox, 0, 1, Qt::AlignLeft);
    auto* time = new QHBoxLayout;
    hourBox = timeBox(this);
    minuteBox = timeBox(this);
    time->addWidget(hourBox);
    time->addWidget(new QLabel("时", this));
    time->addWidget(minuteBox);
    time->addWidget(new QLabel("分", this));
    time->addStretch(1);
    entry->addWidget(new QLabel("开始时间：", this), 1, 0);
    entry->addLayout(time, 1, 1);
    auto* states = new QGridLayout;
    // The loop index is the state number: the same s picks the colour, the name and the button,
    // and checkedState() hands it back for storing.
    for (int s = 0; s < 4; ++s) {
        auto* swatch = new QLabel(this);
        swatch->setFixedSize(40, 12);
        swatch->setAutoFillBackground(true);
        swatch->setFrameShape(QFrame::Box);
        QPalette p = swatch->palette();
        p.setColor(QPalette::Window, m_stateColor(s));
        swatch->setPalette(p);
        stateOptions[s] = new QRadioButton(kStateNames[s], this);
        states->addWidget(swatch, 0, s, Qt::AlignCenter);
        states->addWidget(stateOptions[s], 1, s);
    }
    stateOptions[Running]->setChecked(true);
    entry->addWidget(new QLabel("状态", this), 2, 0);
    entry->addLayout(states, 2, 1);
    noteBox = new QPlainTextEdit(this);
    noteBox->setFixedHeight(56);
    entry->addWidget(new QLabel("说明", this), 3, 0, Qt::AlignTop);
    entry->addWidget(noteBox, 3, 1);
    recorderBox = new QLineEdit(gUserName, this);
    entry->addWidget(new QLabel("记录人", this), 4, 0);
    entry->addWidget(recorderBox, 4, 1);
    outer->addLayout(entry);

    auto* buttons = new QHBoxLayout;
    addModeButton = new QPushButton(this);
    saveButton = new QPushButton("保存", this);
    exitButton = new QPushButton("退出", this);
    buttons->addWidget(addModeButton);
    buttons->addStretch(1);
    buttons->addWidget(saveButton);
    buttons->addWidget(exitButton);
    outer->addLayout(buttons);
    setFixedSize(sizeHint().expandedTo(QSize(400, 0)));

    // Hour and minute are bound without a table column because save() joins them into one time
    // text. The note alone is bound untrimmed.
    m_editor.fields()
        .bind(hourBox, &Entry::hour, {.label = "开始时间"})
        .bind(minuteBox, &Entry::minute, {.label = "开始时间"})
        .bind(noteBox, &Entry::note, {.label = "说明", .table = "设备运行记录", .column = "状态说明", .trimmed = false})
        .bind(recorderBox, &Entry::recorder, {.label = "记录人", .table = "设备运行记录", .column = "记录人"});
    m_editor.onChange([this] { updateActions(); });

    // The listed records and the chosen day belong to the former equipment, so picking another
    // drops both; the month stays.
    connect(equipment, &EquipmentTree::picked, this, [this] { dropDay(Mode::NoDay); });
    // activated comes only from the user's own choice, not from setCurrentIndex(), which is why
    // open() has to call monthChosen() itself.
    connect(monthBox, &QComboBox::activated, this, &RecordEntryPanel::monthChosen);
    connect(calendar, &DayCalendar::dayPicked, this, &RecordEntryPanel::dayPicked);
    connect(dayRecordsBox, &QComboBox::activated, this, &RecordEntryPanel::recordPicked);
    connect(addModeButton, &QPushButton::clicked, this, &RecordEntryPanel::toggleAddMode);
    connect(saveButton, &QPushButton::clicked, this, &RecordEntryPanel::save);
    // This is the panel's own close(), which hides QWidget::close(); it hides the panel and
    // reports saves.
    connect(exitButton, &QPushButton::clicked, this, &RecordEntryPanel::close);
    updateActions();
}

// Saving needs a picked record or a new one under way. The calendar waits for both equipment and
// month, since dayPicked() builds its date and its query from them.
void RecordEntryPanel::updateActions()
{
    const Mode mode = m_editor.mode();
    const bool ready = !equipment->code().isEmpty() && month() > 0;
    addModeButton->setText(mode == Mode::Adding ? "取消新增" : "新增记录");
    addModeButton->setEnabled(mode == Mode::Listed || mode == Mode::Picked || mode == Mode::Adding);
    saveButton->setEnabled(mode == Mode::Picked || mode == Mode::Adding);
    calendar->setEnabled(ready);
}

// 0 stands for no month chosen; the items are bare month numbers, so "8" gives 8.
int RecordEntryPanel::month() const { return monthBox->currentIndex() < 0 ? 0 : monthBox->currentText().toInt(); }

QIcon RecordEntryPanel::stateIcon(int state) const
{
    QPixmap p(16, 12);
    p.fill(Qt::transparent);
    QPainter painter(&p);
    painter.setPen(Qt::black);
    painter.setBrush(m_stateColor(state));
    // With a one-pixel pen drawRect covers one pixel more than the size given each way, so 15 by
    // 11 just fills the 16 by 12 pixmap.
    painter.drawRect(0, 0, 15, 11);
    return QIcon(p);
}

int RecordEntryPanel::checkedState() const
{
    for (int s = 0; s < 4; ++s)
        if (stateOptions[s]->isChecked())
            return s;
    return Running;
}

// Forgets the day and the picked record but starts from edited(), so a typed time, note and
// recorder survive, as does the saved flag that close() needs.
void RecordEntryPanel::dropDay(Mode mode)
{
    dayRecordsBox->clear();
    calendar->setAllFree();
    Entry e = m_editor.edited();
    e.day = 0;
    e.record = 0;
    m_editor.setState(mode, e);
}

void RecordEntryPanel::setPeriod(int year, const QStringList& months)
{
    m_year = year;
    monthBox->clear();
    monthBox->addItems(months);
    // A combo box selects its first item when filled from empty; -1 undoes that, so month() is 0
    // until a month is chosen.
    monthBox->setCurrentIndex(-1);
    // The day chosen belonged to the month dropped.
    dropDay(Mode::NoDay);
}

void RecordEntryPanel::open(const QString& equipmentCode, int month)
{
    Keys::showPanel(this, exitButton);
    if (!equipmentCode.isEmpty() && equipmentCode != equipment->code())
        equipment->choose(equipmentCode);
    todayLabel->setText(todayLine(Clock::today()));
    const int asked = monthBox->findText(QString::number(month));
    // With months 7, 8 and 9, asking for 8 gives index 1, while 0 or 12 is not found and falls
    // back to index 0. An empty list stays at -1, and monthChosen() then does nothing.
    monthBox->setCurrentIndex(asked >= 0 ? asked : monthBox->count() ? 0 : -1);
    monthChosen();
    Entry e = m_editor.edited();
    // Cleared at each opening, so that close() reports only saves made since; the mode
    // monthChosen() left is kept.
    e.saved = false;
    m_editor.setState(m_editor.mode(), e);
}

void RecordEntryPanel::monthChosen()
{
    if (month() == 0)
        return;
    calendar->setMonth(m_year, month());
    dropDay(Mode::NoDay);
}

void RecordEntryPanel::dayPicked(int day)
{
    // Frees the day marked before, so that at most the new one shows as chosen.
    calendar->setAllFree();
    const QDate date(m_year, month(), day);
    // Whole dates are compared: today passes, and no hour is held against the clock, so a record
    // for later today can be entered.
    if (date > Clock::today()) {
        MsgBox("不能输入大于今天的记录");
        dropDay(Mode::Refused);
        return;
    }
    calendar->setDayState(day, DayCalendar::DayState::Chosen);
    QList<RunRecord> records;
    try {
        records = dayRecords(gConn, equipment->code(), date);
    } catch (const DbError& e) {
        reportDbError(e);
        return;
    }
    dayRecordsBox->clear();
    for (const RunRecord& r : records)
        dayRecordsBox->addItem(stateIcon(r.state), r.time, r.id);
    // Undoes the selection of the first item that filling the list makes; no record is picked yet.
    dayRecordsBox->setCurrentIndex(-1);
    Entry e = m_editor.edited();
    e.day = day;
    e.record = 0;
    // A day without records goes straight to entering one; otherwise the user first picks from the
    // list or presses 新增记录.
    m_editor.setState(records.isEmpty() ? Mode::Adding : Mode::Listed, e);
}

// Reads the record afresh by the id held in the list item, not from the list filled earlier, so
// that asRead is as recent as the picking.
void RecordEntryPanel::recordPicked(int index)
{
    std::optional<RunRecord> r;
    try {
        r = recordById(gConn, dayRecordsBox->itemData(index).toLongLong());
    } catch (const DbError& e) {
        reportDbError(e);
        return;
    }
    if (!r)
        return;
    Entry e = m_editor.edited();
    // A stored time that is a time shows as that time ("8:30", another program's 08:30, as 08
    // and 30); anything else shows as it is split.
    const QStringList parts = r->time.trimmed().split(u':');
    bool hourRead = false, minuteRead = false;
    const int hour = parts.size() == 2 ? parts[0].toInt(&hourRead) : -1;
    const int minute = parts.size() == 2 ? parts[1].toInt(&minuteRead) : -1;
    // "8:30" passes and shows as 08 and 30. "24:00" is no QTime and is cut into its first and last
    // two characters, 24 and 00, as is any text without exactly one colon.
    if (hourRead && minuteRead && parts[1].size() == 2 && QTime(hour, minute).isValid()) {
        e.hour = twoDigits(QString::number(hour));
        e.minute = parts[1];
    } else {
        e.hour = r->time.left(2);
        e.minute = r->time.right(2);
    }
    e.note = r->note;
    e.recorder = r->recorder;
    e.record = r->id;
    e.asRead = *r;
    // Keeps the index within the four buttons: a stored 7 would check the last one.
    stateOptions[std::clamp(r->state, 0, 3)]->setChecked(true);
    m_editor.show(Mode::Picked, e);
}

// Cancelling returns to the day's list with no record picked; what was typed stays in the boxes.
// Starting from a picked record leaves its values as a basis for the new one.
void RecordEntryPanel::toggleAddMode()
{
    if (m_editor.mode() == Mode::Adding) {
        Entry e = m_editor.edited();
        e.record = 0;
        m_editor.setState(Mode::Listed, e);
        return;
    }
    m_editor.setMode(Mode::Adding);
    hourBox->setFocus();
}

// The mode decides between changing and adding. Each refusal returns before the editor's state is
// set, so the user can correct the entry and press 保存 again.
void RecordEntryPanel::save()
{
    if (m_editor.record().day == 0 || month() == 0) {
        MsgBox("请选择日期");
        return;
    }
    // Padded before the checks, because "HH:mm" wants two digits, and so that an 8 typed over a
    // held 08 still counts as unchanged.
    for (QLineEdit* b : {hourBox, minuteBox})
        b->setText(twoDigits(b->text()));
    if (!m_editor.accept())
        return;
    Entry e = m_editor.edited();
    RunRecord r;
    // A time nobody typed over is stored as it was read; only typed hours and minutes are held
    // to the rule.
    const bool timeAsRead = m_editor.mode() == Mode::Picked && m_editor.fields().showsAsHeld(hourBox)
                            && m_editor.fields().showsAsHeld(minuteBox);
    // A record stored as "8:30" whose note alone changes is written back as "8:30", not "08:30".
    // Likewise a stored "24:00" survives, while a typed 24:00 fails the check below.
    r.time = timeAsRead ? e.asRead.time : e.hour + ":" + e.minute;
    if (!timeAsRead && !QTime::fromString(r.time, "HH:mm").isValid()) {
        MsgBox("时间非法");
        return;
    }
    r.equipment = equipment->code();
    r.year = m_year;
    r.month = month();
    r.day = e.day;
    r.state = checkedState();
    r.note = e.note;
    r.recorder = e.recorder;
    r.recordedAt = Clock::now();
    RunRecord written;
    try {
        if (m_editor.mode() == Mode::Picked) {
            r.id = e.record;
            const SaveOutcome outcome = changeRecord(gConn, e.asRead, r, &written);
            if (outcome == SaveOutcome::Gone) {
                MsgBox("该运行记录已被删除，请重新选择日期");
                return;
            }
            if (outcome == SaveOutcome::ChangedElsewhere) {
                MsgBox("这条运行记录刚被其他用户保存过，已重新读入，请核对后再修改。", vbInformation);
                // Picking the record again renews asRead; with the old copy the next save would be
                // compared against a state no longer stored.
                recordPicked(dayRecordsBox->findData(r.id));
                return;
            }
            const int i = dayRecordsBox->findData(r.id);
            dayRecordsBox->setItemText(i, r.time);
            dayRecordsBox->setItemIcon(i, stateIcon(r.state));
        } else {
            r.id = addRecord(gConn, r, &written);
            if (r.id == 0) {
                MsgBox("您想新增的运行记录已经存在，请核对");
                return;
            }
            // Appended whatever its time; picking the day again reads the list anew. Selecting it
            // here does not run recordPicked(), as activated is not emitted.
            dayRecordsBox->addItem(stateIcon(r.state), r.time, r.id);
            dayRecordsBox->setCurrentIndex(dayRecordsBox->count() - 1);
        }
    } catch (const DbError& err) {
        reportDbError(err);
        return;
    }
    e.record = r.id;
    e.saved = true;
    // What this desk wrote and still shows, read back within its own write: read again now,
    // another desk's change meanwhile would pass for what this desk read.
    e.asRead = written;
    // A record just added becomes the picked one, so a second 保存 changes it instead of adding
    // another.
    m_editor.setState(Mode::Picked, e);
}

void RecordEntryPanel::close()
{
    hide();
    if (m_editor.record().saved) {
        Entry e = m_editor.record();
        // Cleared before the signal goes out, so that one round of saves is reported once.
        e.saved = false;
        m_editor.setState(m_editor.mode(), e);
        emit closedAfterSaving();
    }
}

}
