/*
 * Runs a panel where a date, an hour and a minute are picked by mouse or keys and joined into one
 * line of text. open() fills the value box and loadTime() sets the calendar and grids from the
 * same text; each pick then updates the state and has compose() rewrite the box. accept() hands
 * over the text of the box, not the state of the grids. Typing in the box does not move the
 * calendar or grids, so a later pick overwrites what was typed.
 */
#include "widgets/datetime_picker.h"
#include "app/text_values.h"
#include "platform/clock.h"
#include "platform/input_limits.h"
#include "platform/msgbox.h"
#include "platform/refuse.h"
#include <QApplication>
#include <QCalendarWidget>
#include <QKeyEvent>
#include <QPainter>
#include <QTimer>
#include <algorithm>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>

const QColor DateTimePicker::hourColor(0, 255, 255);
const QColor DateTimePicker::minuteColor5(255, 255, 128);
const QColor DateTimePicker::minuteColor(255, 192, 128);
const QColor DateTimePicker::chosenColor(0, 0, 255);

ClickLabel::ClickLabel(const QString& text, QWidget* parent) : QLabel(text, parent)
{
    setAlignment(Qt::AlignCenter);
    // Without this the label would not paint the Window colour that setColors() gives it.
    setAutoFillBackground(true);
    setCursor(Qt::PointingHandCursor);
    setFrameShape(QFrame::Box);
    setMinimumSize(22, 18);
}

void ClickLabel::setColors(const QColor& back, const QColor& fore)
{
    QPalette p = palette();
    p.setColor(QPalette::Window, back);
    p.setColor(QPalette::WindowText, fore);
    setPalette(p);
}

QColor ClickLabel::backColor() const { return palette().color(QPalette::Window); }
QColor ClickLabel::foreColor() const { return palette().color(QPalette::WindowText); }

// Acts on the press, not the release, and for the left button only.
void ClickLabel::mousePressEvent(QMouseEvent* e)
{
    if (e->button() == Qt::LeftButton)
        emit clicked();
    QLabel::mousePressEvent(e);
}

// The grid knows nothing of its entries: it sends relative steps, and rowStep must equal the
// number of columns for Up and Down to stay in their column.
KeyGrid::KeyGrid(int rowStep, QWidget* parent) : QFrame(parent), m_rowStep(rowStep)
{
    setFocusPolicy(Qt::StrongFocus);
}

void KeyGrid::paintEvent(QPaintEvent* e)
{
    QFrame::paintEvent(e);
    if (!hasFocus())
        return;
    // A frame round the grid shows where the keys are.
    QPainter p(this);
    p.setPen(QPen(palette().color(QPalette::Highlight), 2));
    // Drawn one pixel in, so that the two-pixel pen is not cut off at the edge; the 3-pixel layout
    // margins keep the captions clear of it.
    p.drawRect(rect().adjusted(1, 1, -1, -1));
}

void KeyGrid::focusInEvent(QFocusEvent* e)
{
    update();
    QFrame::focusInEvent(e);
}

void KeyGrid::focusOutEvent(QFocusEvent* e)
{
    update();
    QFrame::focusOutEvent(e);
}

void KeyGrid::keyPressEvent(QKeyEvent* e)
{
    // Keys of the number pad carry KeypadModifier and still count; with Ctrl, Alt or Shift held,
    // the key is left to the base class.
    if (e->modifiers() & ~Qt::KeypadModifier) {
        QFrame::keyPressEvent(e);
        return;
    }
    switch (e->key()) {
    case Qt::Key_Left: emit stepped(-1); break;
    case Qt::Key_Right: emit stepped(1); break;
    case Qt::Key_Up: emit stepped(-m_rowStep); break;
    case Qt::Key_Down: emit stepped(m_rowStep); break;
    case Qt::Key_Return:
    case Qt::Key_Enter: emit entered(); break;
    default: QFrame::keyPressEvent(e); return;
    }
    e->accept();
}

DateTimePicker::DateTimePicker(QWidget* parent) : PickerPanel(parent)
{
    setObjectName("dateTimePicker");

    auto* heading = new QLabel(QStringLiteral("日期及时间"), this);
    valueBox = new QLineEdit(this);
    valueBox->setObjectName("valueBox");
    dropControlChars(valueBox);
    okButton = new QPushButton(QStringLiteral("确定"), this);
    cancelButton = new QPushButton(QStringLiteral("取消"), this);
    calendar = new QCalendarWidget(this);
    calendar->setObjectName("calendar");
    calendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    calendar->setGridVisible(true);
    calendar->setFirstDayOfWeek(Qt::Sunday);

    auto* hoursBox = hourGrid = new KeyGrid(4, this);
    hourGrid->setObjectName("hourGrid");
    auto* hours = new QGridLayout(hoursBox);
    hours->setSpacing(1);
    hours->setContentsMargins(3, 3, 3, 3);
    auto* hourHead = new QLabel(QStringLiteral("请选择小时"), hoursBox);
    hours->addWidget(hourHead, 0, 0, 1, 4);
    for (int i = 0; i < 24; ++i) {
        auto* l = new ClickLabel(QString("%1").arg(i, 2, 10, QChar('0')), hoursBox);
        hourButtons.set(i, l);
        // Row 0 is the heading, so hour 14 lands in row 4, column 2, and the last hours fill row
        // 6.
        hours->addWidget(l, 1 + i / 4, i % 4);
        connect(l, &ClickLabel::clicked, this, [this, i] {
            // The labels take no focus themselves; giving it to the grid lets the arrows go on
            // from the hour just clicked.
            hourGrid->setFocus(Qt::MouseFocusReason);
            chooseHour(i);
        });
    }
    hours->setRowStretch(7, 1);

    auto* minutesBox = minuteGrid = new KeyGrid(5, this);
    minuteGrid->setObjectName("minuteGrid");
    auto* minutes = new QGridLayout(minutesBox);
    minutes->setSpacing(1);
    minutes->setContentsMargins(3, 3, 3, 3);
    auto* minuteHead = new QLabel(QStringLiteral("请选择分钟"), minutesBox);
    minutes->addWidget(minuteHead, 0, 0, 1, 5);
    for (int i = 0; i < 30; ++i) {
        // Created without a caption: a button stands for two minutes, and showMinutePage() writes
        // the one that applies.
        auto* l = new ClickLabel(QString(), minutesBox);
        minuteButtons.set(i, l);
        minutes->addWidget(l, 1 + i / 5, i % 5);
        connect(l, &ClickLabel::clicked, this, [this, i] {
            minuteGrid->setFocus(Qt::MouseFocusReason);
            chooseMinuteButton(i);
        });
    }
    laterMinutesButton = new ClickLabel(QStringLiteral(">"), minutesBox);
    earlierMinutesButton = new ClickLabel(QStringLiteral("<"), minutesBox);
    minutes->addWidget(laterMinutesButton, 7, 0);
    minutes->addWidget(earlierMinutesButton, 7, 4);
    connect(laterMinutesButton, &ClickLabel::clicked, this, [this] { turnMinutePage(1); });
    connect(earlierMinutesButton, &ClickLabel::clicked, this, [this] { turnMinutePage(0); });

    auto* valueRow = new QHBoxLayout;
    valueRow->addWidget(heading);
    valueRow->addWidget(valueBox, 1);
    valueRow->addWidget(okButton);
    valueRow->addWidget(cancelButton);

    auto* grids = new QHBoxLayout;
    grids->addWidget(calendar);
    grids->addWidget(hoursBox);
    grids->addWidget(minutesBox);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(6, 6, 6, 6);
    outer->addLayout(valueRow);
    outer->addLayout(grids);

    connect(calendar, &QCalendarWidget::clicked, this, &DateTimePicker::chooseDate);
    // The arrows move the calendar's day as a click does (the panel's own loading does not
    // rewrite the value box); Enter there, in the hours, the minutes or the value box
    // accepts what is shown.
    connect(calendar, &QCalendarWidget::selectionChanged, this, [this] {
        // The focus usually sits in a view inside the calendar, hence the ancestor test as well.
        if (calendar->isAncestorOf(QApplication::focusWidget()) || calendar->hasFocus())
            compose(calendar->selectedDate());
    });
    connect(calendar, &QCalendarWidget::activated, this, [this] { accept(); });
    connect(hourGrid, &KeyGrid::stepped, this, &DateTimePicker::stepHour);
    connect(minuteGrid, &KeyGrid::stepped, this, &DateTimePicker::stepMinute);
    connect(hourGrid, &KeyGrid::entered, this, &DateTimePicker::accept);
    connect(minuteGrid, &KeyGrid::entered, this, &DateTimePicker::accept);
    connect(valueBox, &QLineEdit::returnPressed, this, &DateTimePicker::accept);
    connect(okButton, &QPushButton::clicked, this, &DateTimePicker::accept);
    connect(cancelButton, &QPushButton::clicked, this, &DateTimePicker::cancel);

    // Gives the minute buttons their first captions and hides the "<" button.
    showMinutePage(0);
    paintHours();
    paintMinutes();
    hide();
}

// Also takes the highlight off the hour chosen before, so callers colour the chosen button after
// this call, not before it.
void DateTimePicker::paintHours()
{
    const QColor text = palette().color(QPalette::WindowText);
    for (auto& [i, l] : hourButtons)
        l->setColors(hourColor, text);
}

void DateTimePicker::paintMinutes()
{
    const QColor text = palette().color(QPalette::WindowText);
    // A page is 30 minutes, a multiple of 5, so the same buttons mark the five-minute steps on
    // both pages.
    for (auto& [i, l] : minuteButtons)
        l->setColors(i % 5 == 0 ? minuteColor5 : minuteColor, text);
}

// Changes the captions and the shown page only: button 12 reads "12" on page 0 and "42" on page 1.
// The chosen minute and the colours are left to the caller.
void DateTimePicker::showMinutePage(int page)
{
    m_shownPage = page;
    for (auto& [i, l] : minuteButtons)
        l->setText(QString("%1").arg(i + 30 * page, 2, 10, QChar('0')));
    laterMinutesButton->setVisible(page == 0);
    earlierMinutesButton->setVisible(page == 1);
}

void DateTimePicker::open(int target, const QString& text, const QString& name)
{
    auto* from = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    // A focus inside the panel means it was already open, so the box remembered earlier is kept.
    // Any other focus replaces it, with null when it is not a line edit.
    if (!from || !isAncestorOf(from))
        m_keysFrom = from;
    m_name = name;
    valueBox->setText(text);
    m_target = target;
    loadTime(text);
    show();
    raise();
}

void DateTimePicker::openUnder(QWidget* button, int target, const QString& text, const QString& name)
{
    open(target, text, name);
    PickerPanel::openUnder(button);
}

void DateTimePicker::openAbove(QWidget* button, int target, const QString& text, const QString& name)
{
    open(target, text, name);
    PickerPanel::openAbove(button);
}

// Text that cannot be read leaves today at 00:00 with no button highlighted, so a pick made next
// starts from there. "2027-03-15 14:42" gives hour 14, page 1 and button 12.
void DateTimePicker::loadTime(const QString& text)
{
    m_hour = 0;
    m_minuteButton = 0;
    m_minutePage = 0;
    const QDateTime t = parseRepairDateTime(text);
    if (!t.isValid()) {
        if (!text.isEmpty())
            MsgBox(QStringLiteral("日期时间非法"));
        calendar->setSelectedDate(Clock::today());
        paintHours();
        showMinutePage(0);
        paintMinutes();
        return;
    }
    calendar->setSelectedDate(t.date());
    // Seconds are not kept in the state: they stay in the value box until a pick rewrites it as
    // hours and minutes.
    const int hour = t.time().hour();
    const int minute = t.time().minute();
    paintHours();
    hourButtons(hour)->setColors(chosenColor, Qt::white);
    m_hour = hour;
    m_minutePage = minute >= 30 ? 1 : 0;
    m_minuteButton = minute % 30;
    showMinutePage(m_minutePage);
    paintMinutes();
    minuteButtons(m_minuteButton)->setColors(chosenColor, Qt::white);
}

void DateTimePicker::compose(const QDate& date)
{
    // The chosen minute itself counts, whichever page is shown at the moment.
    valueBox->setText(composeRepairDateTime(date, m_hour, chosenMinute()));
}

void DateTimePicker::chooseHour(int hour)
{
    paintHours();
    hourButtons(hour)->setColors(chosenColor, Qt::white);
    // Must be set before compose(), which reads it.
    m_hour = hour;
    compose(calendar->selectedDate());
}

void DateTimePicker::chooseMinuteButton(int button)
{
    paintMinutes();
    minuteButtons(button)->setColors(chosenColor, Qt::white);
    m_minuteButton = button;
    // The button number alone is ambiguous; the page shown at the click settles it. With page 1
    // up, button 12 makes minute 42.
    m_minutePage = m_shownPage;
    compose(calendar->selectedDate());
}

void DateTimePicker::stepHour(int by)
{
    // Stops at the ends instead of wrapping: Down from 22 gives 23, not 26 or 2.
    chooseHour(std::clamp(m_hour + by, 0, 23));
}

void DateTimePicker::stepMinute(int by)
{
    // Steps from the chosen minute, even if the other page is on view: Down from 28 gives 33,
    // which is page 1, button 3.
    const int minute = std::clamp(chosenMinute() + by, 0, 59);
    // The page has to turn first, because chooseMinuteButton() takes the shown page as the chosen
    // one.
    if (minute / 30 != m_shownPage)
        showMinutePage(minute / 30);
    chooseMinuteButton(minute % 30);
}

void DateTimePicker::turnMinutePage(int page)
{
    showMinutePage(page);
    paintMinutes();
    // The same button on the other page is a different minute, so the highlight returns only with
    // the page of the chosen one.
    if (m_minutePage == page)
        minuteButtons(m_minuteButton)->setColors(chosenColor, Qt::white);
}

void DateTimePicker::chooseDate(const QDate& date)
{
    // A click has already moved the selection; this covers a date that differs from it.
    if (calendar->selectedDate() != date)
        calendar->setSelectedDate(date);
    compose(date);
    // From here Enter accepts, through the box's returnPressed.
    valueBox->setFocus();
}

void DateTimePicker::accept()
{
    // Copied before hide() and the signal, so a slot that opens the panel again cannot change what
    // is handed over.
    const int target = m_target;
    const QString value = valueBox->text();
    // The same refusal as the save's: an impossible date never reaches the box.
    if (!value.trimmed().isEmpty() && !parseRepairDateTime(value).isValid()) {
        // The panel stays open with the text as typed. Blank text is not refused, so it can be
        // used to empty the target box.
        Refuse(valueBox, impossibleTimeText(m_name, value.trimmed()));
        return;
    }
    hide();
    // Sent as typed, spaces included: "2027/3/15" is not rewritten to the composed form, so a
    // receiver has to accept what parseRepairDateTime() accepts.
    emit accepted(target, value);
}

void DateTimePicker::cancel()
{
    hide();
    emit cancelled();
    // After the host has given the keys back (its own call, or one it has queued): where the
    // cursor stood as the panel opened, a key would go in before or after the time.
    QTimer::singleShot(0, this, [box = m_keysFrom] {
        // The box may have been destroyed by now, or the host may have put the focus elsewhere; in
        // both cases nothing is selected.
        if (box && box->hasFocus())
            box->selectAll();
    });
}
