/*
 * Lets the user pick an equipment, choose or enter a running time slot, mark days of a month and
 * save them as plan runs. Control follows the editor's mode: NoSlot until a slot is loaded, Chosen
 * while the boxes show the loaded slot's times, Edited once those times are touched. The draft
 * carries the slot that takenDays() and savePlanRuns() work on. setPeriod() has to come before
 * open(), which selects the first of the months it listed.
 */
#include "operation/plan_panel.h"
#include "app/db_errors.h"
#include "app/globals.h"
#include "operation/day_calendar.h"
#include "operation/equipment_chooser.h"
#include "operation/period_lists.h"
#include "platform/keys.h"
#include "platform/msgbox.h"
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTime>
#include <QVBoxLayout>

namespace operation {

// "22:00" and "00:30" give "22:00-次日00:30", while "08:00" and "17:00" give "08:00-17:00".
QString slotTimeText(const QString& start, const QString& end)
{
    return start + "-" + (end.startsWith("00") ? "次日" : "") + end;
}

namespace {
// Rejects hours above 23 and minutes above 59, so "24:00" fails and midnight has to be "00:00".
bool isClockTime(const QString& hhmm) { return QTime::fromString(hhmm, "HH:mm").isValid(); }
}

PlanPanel::PlanPanel(QWidget* parent) : QFrame(parent)
{
    setObjectName("planPanel");
    setFrameShape(QFrame::Panel);
    setFrameShadow(QFrame::Raised);
    setAutoFillBackground(true);
    auto* outer = new QVBoxLayout(this);

    auto* pick = new QGridLayout;
    equipment = new EquipmentTree(this, this);
    slotBox = new QComboBox(this);
    slotBox->setMinimumWidth(220);
    newSlotButton = new QPushButton(this);
    pick->addWidget(new QLabel("设备", this), 0, 0);
    pick->addWidget(equipment, 0, 1, 1, 2);
    pick->addWidget(new QLabel("时间段", this), 1, 0);
    pick->addWidget(slotBox, 1, 1);
    pick->addWidget(newSlotButton, 1, 2);
    outer->addLayout(pick);

    slotFrame = new QGroupBox("时间段设置", this);
    auto* entry = new QGridLayout(slotFrame);
    dailyOption = new QRadioButton(kDailyStartStop, slotFrame);
    continuousOption = new QRadioButton(kContinuous, slotFrame);
    dailyOption->setChecked(true);
    startHourBox = timeBox(slotFrame);
    startMinuteBox = timeBox(slotFrame);
    endHourBox = timeBox(slotFrame);
    endMinuteBox = timeBox(slotFrame);
    const auto timeRow = [&](const char* caption, QLineEdit* hour, QLineEdit* minute) {
        auto* row = new QHBoxLayout;
        row->addWidget(new QLabel(caption, slotFrame));
        row->addWidget(hour);
        row->addWidget(new QLabel("时", slotFrame));
        row->addWidget(minute);
        row->addWidget(new QLabel("分", slotFrame));
        row->addStretch(1);
        return row;
    };
    auto* kinds = new QHBoxLayout;
    kinds->addWidget(dailyOption);
    kinds->addWidget(continuousOption);
    kinds->addStretch(1);
    entry->addLayout(kinds, 0, 0);
    entry->addLayout(timeRow("开始时间：", startHourBox, startMinuteBox), 1, 0);
    entry->addLayout(timeRow("结束时间：", endHourBox, endMinuteBox), 2, 0);
    entry->addWidget(new QLabel("注：结束时间00时表示次日0点", slotFrame), 3, 0);
    confirmSlotButton = new QPushButton("时间段确定", slotFrame);
    entry->addWidget(confirmSlotButton, 4, 0, Qt::AlignRight);
    outer->addWidget(slotFrame);

    outer->addWidget(new QLabel("计划内容及运行要求", this));
    contentBox = new QPlainTextEdit(this);
    contentBox->setFixedHeight(56);
    outer->addWidget(contentBox);

    auto* monthRow = new QHBoxLayout;
    monthBox = new QComboBox(this);
    monthRow->addWidget(new QLabel("月份", this));
    monthRow->addWidget(monthBox);
    monthRow->addStretch(1);
    outer->addLayout(monthRow);
    calendar = new DayCalendar(this);
    calendar->setChoosing(true);
    outer->addWidget(calendar);

    auto* buttons = new QHBoxLayout;
    saveButton = new QPushButton("保存", this);
    exitButton = new QPushButton("退出", this);
    buttons->addStretch(1);
    buttons->addWidget(saveButton);
    buttons->addWidget(exitButton);
    outer->addLayout(buttons);
    setFixedSize(sizeHint().expandedTo(QSize(380, 0)));

    m_editor.fields()
        .bind(startHourBox, &Draft::startHour, {.label = "开始时间"})
        .bind(startMinuteBox, &Draft::startMinute, {.label = "开始时间"})
        .bind(endHourBox, &Draft::endHour, {.label = "结束时间"})
        .bind(endMinuteBox, &Draft::endMinute, {.label = "结束时间"})
        .bind(contentBox, &Draft::content, {.label = "计划内容及运行要求", .table = "设备运行时段设置", .column = "计划内容",
                                            .required = "请输入计划内容及运行要求"});
    m_editor.onChange([this] { updateActions(); });

    connect(equipment, &EquipmentTree::picked, this, [this](const QString& code) { equipmentPicked(code); });
    connect(newSlotButton, &QPushButton::clicked, this, &PlanPanel::toggleSlotEntry);
    connect(confirmSlotButton, &QPushButton::clicked, this, &PlanPanel::saveSlot);
    // clicked comes only from the user. slotChosen() also checks this button, and with toggled
    // that would wipe the times it has just loaded. setText() emits no textEdited, so the change
    // is reported by hand.
    connect(continuousOption, &QRadioButton::clicked, this, [this] {
        for (QLineEdit* b : {startHourBox, startMinuteBox, endHourBox, endMinuteBox})
            b->setText("00");
        timesEdited();
    });
    for (QLineEdit* b : {startHourBox, startMinuteBox, endHourBox, endMinuteBox})
        connect(b, &QLineEdit::textEdited, this, &PlanPanel::timesEdited);
    connect(monthBox, &QComboBox::activated, this, &PlanPanel::monthChosen);
    connect(slotBox, &QComboBox::activated, this, &PlanPanel::slotChosen);
    connect(saveButton, &QPushButton::clicked, this, &PlanPanel::save);
    connect(exitButton, &QPushButton::clicked, this, &QWidget::hide);
    updateActions();
}

// Days can be marked once a slot is loaded and a month is selected, but saving also needs mode
// Chosen. After a time is edited the boxes no longer match the stored slot, so saving stays off
// until a slot is loaded again.
void PlanPanel::updateActions()
{
    const Mode mode = m_editor.mode();
    const Draft& d = m_editor.record();
    newSlotButton->setText(d.entering ? "取消新增" : "新增时间段");
    slotFrame->setEnabled(d.entering);
    contentBox->setReadOnly(!d.entering);
    calendar->setEnabled(mode != Mode::NoSlot && month() > 0);
    saveButton->setEnabled(mode == Mode::Chosen && month() > 0);
    confirmSlotButton->setEnabled(d.entering);
}

// 0 stands for no month selected; callers test for it before using the number.
int PlanPanel::month() const { return monthBox->currentIndex() < 0 ? 0 : monthBox->currentText().toInt(); }

void PlanPanel::setPeriod(int year, const QStringList& months)
{
    m_year = year;
    monthBox->clear();
    monthBox->addItems(months);
    // A combo box selects the first item added to an empty list, so the selection is removed
    // explicitly.
    monthBox->setCurrentIndex(-1);
    updateActions();
}

void PlanPanel::open()
{
    Keys::showPanel(this, exitButton);
    // Selecting in code does not emit activated, so monthChosen() does not run and the calendar is
    // set here. With an empty month list the index stays -1 and month() is 0.
    monthBox->setCurrentIndex(0);
    if (month() > 0)
        calendar->setMonth(m_year, month());
    slotBox->clear();
    Draft d = m_editor.edited();
    d.entering = false;
    d.slot = {};
    m_editor.setState(Mode::NoSlot, d);
}

// Drops the previous equipment's slot from the draft along with its day marks, so save() cannot
// write runs for a slot of another equipment.
void PlanPanel::equipmentPicked(const QString& code)
{
    listSlots(code);
    calendar->setAllFree();
    Draft d = m_editor.edited();
    d.slot = {};
    d.entering = slotBox->count() == 0;   // an equipment without slots starts with its first
    m_editor.setState(Mode::NoSlot, d);
    if (d.entering)
        startHourBox->setFocus();
    else
        MsgBox("请选择时间段");
}

void PlanPanel::listSlots(const QString& code)
{
    slotBox->clear();
    try {
        for (const TimeSlot& s : slotsOf(gConn, code))
            slotBox->addItem(s.start + "-" + s.end + "(" + s.control + ")", s.id);
    } catch (const DbError& e) {
        reportDbError(e);
    }
    // Undoes the automatic selection of the first item, so the user has to choose a slot
    // deliberately.
    slotBox->setCurrentIndex(-1);
}

// The mode is kept, so opening and cancelling the entry leaves a loaded slot ready for saving as
// long as no time was changed.
void PlanPanel::toggleSlotEntry()
{
    Draft d = m_editor.edited();
    d.entering = !d.entering;
    m_editor.setState(m_editor.mode(), d);
    if (d.entering)
        startHourBox->setFocus();
}

// NoSlot stays as it is, since there is no loaded slot the times could differ from.
void PlanPanel::timesEdited()
{
    if (m_editor.mode() == Mode::Chosen)
        m_editor.setMode(Mode::Edited);
}

// Checks run from cheap to costly: equipment, bound fields, clock times, then the database. Each
// failure leaves the entry open for correction. On success the new slot is loaded through
// slotChosen(), just as if it had been picked from the list.
void PlanPanel::saveSlot()
{
    if (equipment->code().isEmpty()) {
        MsgBox("请选择设备");
        return;
    }
    if (!m_editor.accept())
        return;
    // Stored times are "HH:MM", so "7" and "5" become "07" and "05" before they are joined to
    // "07:05". setText() does not emit textEdited, hence the direct call of timesEdited()
    // afterwards.
    for (QLineEdit* b : {startHourBox, startMinuteBox, endHourBox, endMinuteBox})
        if (const QString t = twoDigits(b->text()); t != b->text())
            b->setText(t);
    timesEdited();
    // Read after the padding, so the draft holds the two-digit texts.
    const Draft d = m_editor.edited();
    TimeSlot s;
    s.equipment = equipment->code();
    s.start = d.startHour + ":" + d.startMinute;
    s.end = d.endHour + ":" + d.endMinute;
    s.content = d.content;
    s.control = dailyOption->isChecked() ? kDailyStartStop : kContinuous;
    if (!isClockTime(s.start)) {
        MsgBox("开始时间非法");
        return;
    }
    if (!isClockTime(s.end)) {
        MsgBox("结束时间非法");
        return;
    }
    try {
        // The control kind plays no part in this test: the same times and content under the other
        // kind are refused too.
        if (slotExists(gConn, s)) {
            MsgBox("该时间段已经设置");
            return;
        }
        s.id = insertSlot(gConn, s);
    } catch (const DbError& e) {
        reportDbError(e);
        return;
    }
    slotBox->addItem(s.start + "-" + s.end + "(" + s.control + ")", s.id);
    Draft after = m_editor.edited();
    // Closed before slotChosen() runs, because that copies the current draft and would carry the
    // open entry along.
    after.entering = false;
    m_editor.setState(m_editor.mode(), after);
    // The slot just entered is the one the days are planned for next.
    slotBox->setCurrentIndex(slotBox->count() - 1);
    // Called directly because setCurrentIndex() does not emit activated.
    slotChosen();
}

void PlanPanel::monthChosen()
{
    if (month() == 0)
        return;
    calendar->setMonth(m_year, month());
    // Taken days differ by month, so the slot is loaded and its days marked again. This also
    // replaces edited times with the stored ones and returns to Chosen. Without a slot only the
    // controls need updating.
    if (m_editor.mode() != Mode::NoSlot && !equipment->code().isEmpty())
        slotChosen();
    else
        updateActions();
}

// Reads the slot from the database by id, since the list text lacks the content. Loading it is
// what sets mode Chosen and so makes saving possible.
void PlanPanel::slotChosen()
{
    if (slotBox->currentIndex() < 0)
        return;
    std::optional<TimeSlot> slot;
    try {
        slot = slotById(gConn, slotBox->currentData().toLongLong());
    } catch (const DbError& e) {
        reportDbError(e);
        return;
    }
    if (!slot)
        return;
    Draft d = m_editor.edited();
    // Takes "08:30" apart into "08" and "30".
    d.startHour = slot->start.left(2);
    d.startMinute = slot->start.right(2);
    d.endHour = slot->end.left(2);
    d.endMinute = slot->end.right(2);
    d.content = slot->content;
    d.slot = *slot;
    (slot->control == kDailyStartStop ? dailyOption : continuousOption)->setChecked(true);
    m_editor.show(Mode::Chosen, d);
    // Has to follow the change of draft, because the slot is taken from the editor's record.
    markTakenDays();
}

// The marks only guide the choice. If reading them fails the days look free, but savePlanRuns()
// checks for conflicts itself when writing.
void PlanPanel::markTakenDays()
{
    calendar->setAllFree();
    try {
        for (int day : takenDays(gConn, m_editor.record().slot, m_year, month()))
            calendar->setDayState(day, DayCalendar::DayState::Taken);
    } catch (const DbError& e) {
        reportDbError(e);
    }
    // The month may have changed without any change to the draft, so the controls are updated here
    // as well.
    updateActions();
}

void PlanPanel::save()
{
    // The runs belong to the slot loaded into the draft, not to whatever the boxes show.
    const TimeSlot slot = m_editor.record().slot;
    if (m_editor.mode() != Mode::Chosen || slot.id == 0 || month() == 0)
        return;
    // Each pair is the first and last day of one run; a single day has both equal.
    const QList<QPair<int, int>> runs = runsOf(calendar->chosenDays());
    if (runs.isEmpty()) {
        MsgBox("请选择日期");
        calendar->setFocus(Qt::OtherFocusReason);
        return;
    }
    SaveResult saved;
    try {
        saved = savePlanRuns(gConn, slot, m_year, month(), runs);
    } catch (const DbError& e) {
        reportDbError(e);
        return;
    }
    // Saved days become taken, so a second 保存 cannot write them again.
    markTakenDays();
    // A refusal is all or nothing: one conflicting day means none of the runs was written. The
    // marks were refreshed just before, so the calendar already reflects what is stored when the
    // message appears.
    if (saved.refusedDay) {
        MsgBox(QString("%1日已有冲突的运行计划，请重新选择日期").arg(saved.refusedDay));
        return;
    }
    // Reached only when the runs are stored; errors and refusals return earlier without the
    // signal.
    emit runsSaved();
}

}
