#include "widgets/datetime_picker.h"
#include "app/text_values.h"
#include "platform/clock.h"
#include "platform/input_limits.h"
#include "platform/msgbox.h"
#include <QCalendarWidget>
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

void ClickLabel::mousePressEvent(QMouseEvent* e)
{
    if (e->button() == Qt::LeftButton)
        emit clicked();
    QLabel::mousePressEvent(e);
}

DateTimePicker::DateTimePicker(QWidget* parent) : PickerPanel(parent)
{
    setObjectName("Picture4");

    auto* heading = new QLabel(QStringLiteral("日期及时间"), this);
    Label1.set(17, heading);
    Text3 = new QLineEdit(this);
    Text3->setObjectName("Text3");
    dropControlChars(Text3);
    Command7 = new QPushButton(QStringLiteral("确定"), this);
    Command8 = new QPushButton(QStringLiteral("取消"), this);
    MonthView1 = new QCalendarWidget(this);
    MonthView1->setObjectName("MonthView1");
    MonthView1->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    MonthView1->setGridVisible(true);
    MonthView1->setFirstDayOfWeek(Qt::Sunday);

    auto* hoursBox = new QWidget(this);
    auto* hours = new QGridLayout(hoursBox);
    hours->setSpacing(1);
    hours->setContentsMargins(0, 0, 0, 0);
    auto* hourHead = new QLabel(QStringLiteral("请选择小时"), hoursBox);
    Label1.set(15, hourHead);
    hours->addWidget(hourHead, 0, 0, 1, 4);
    for (int i = 0; i < 24; ++i) {
        auto* l = new ClickLabel(QString("%1").arg(i, 2, 10, QChar('0')), hoursBox);
        Label2.set(i, l);
        hours->addWidget(l, 1 + i / 4, i % 4);
        connect(l, &ClickLabel::clicked, this, [this, i] { Label2_Click(i); });
    }
    hours->setRowStretch(7, 1);

    auto* minutesBox = new QWidget(this);
    auto* minutes = new QGridLayout(minutesBox);
    minutes->setSpacing(1);
    minutes->setContentsMargins(0, 0, 0, 0);
    auto* minuteHead = new QLabel(QStringLiteral("请选择分钟"), minutesBox);
    Label1.set(16, minuteHead);
    minutes->addWidget(minuteHead, 0, 0, 1, 5);
    for (int i = 0; i < 30; ++i) {
        auto* l = new ClickLabel(QString(), minutesBox);
        Label3.set(i, l);
        minutes->addWidget(l, 1 + i / 5, i % 5);
        connect(l, &ClickLabel::clicked, this, [this, i] { Label3_Click(i); });
    }
    auto* next = new ClickLabel(QStringLiteral(">"), minutesBox);
    auto* prev = new ClickLabel(QStringLiteral("<"), minutesBox);
    Label4.set(0, next);
    Label4.set(1, prev);
    minutes->addWidget(next, 7, 0);
    minutes->addWidget(prev, 7, 4);
    connect(next, &ClickLabel::clicked, this, [this] { Label4_Click(0); });
    connect(prev, &ClickLabel::clicked, this, [this] { Label4_Click(1); });

    auto* valueRow = new QHBoxLayout;
    valueRow->addWidget(heading);
    valueRow->addWidget(Text3, 1);
    valueRow->addWidget(Command7);
    valueRow->addWidget(Command8);

    auto* grids = new QHBoxLayout;
    grids->addWidget(MonthView1);
    grids->addWidget(hoursBox);
    grids->addWidget(minutesBox);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(6, 6, 6, 6);
    outer->addLayout(valueRow);
    outer->addLayout(grids);

    connect(MonthView1, &QCalendarWidget::clicked, this, &DateTimePicker::MonthView1_DateClick);
    connect(Command7, &QPushButton::clicked, this, &DateTimePicker::Command7_Click);
    connect(Command8, &QPushButton::clicked, this, &DateTimePicker::Command8_Click);

    showMinutePage(0);
    paintHours();
    paintMinutes();
    hide();
}

void DateTimePicker::paintHours()
{
    const QColor text = palette().color(QPalette::WindowText);
    for (auto& [i, l] : Label2)
        l->setColors(hourColor, text);
}

void DateTimePicker::paintMinutes()
{
    const QColor text = palette().color(QPalette::WindowText);
    for (auto& [i, l] : Label3)
        l->setColors(i % 5 == 0 ? minuteColor5 : minuteColor, text);
}

void DateTimePicker::showMinutePage(int page)
{
    m_shownPage = page;
    for (auto& [i, l] : Label3)
        l->setText(QString("%1").arg(i + 30 * page, 2, 10, QChar('0')));
    Label4(0)->setVisible(page == 0);
    Label4(1)->setVisible(page == 1);
}

void DateTimePicker::open(int target, const QString& text, const QString& name)
{
    m_name = name;
    Text3->setText(text);
    Tag = QString::number(target);
    LoadTime(text);
    show();
    raise();
}

void DateTimePicker::openUnder(QWidget* button, int target, const QString& text, const QString& name)
{
    open(target, text, name);
    PickerPanel::openUnder(button);
}

void DateTimePicker::LoadTime(const QString& text)
{
    m_hour = 0;
    m_minuteButton = 0;
    m_minutePage = 0;
    const QDateTime t = parseRepairDateTime(text);
    if (!t.isValid()) {
        if (!text.isEmpty())
            MsgBox(QStringLiteral("日期时间非法"));
        MonthView1->setSelectedDate(Clock::today());
        paintHours();
        showMinutePage(0);
        paintMinutes();
        return;
    }
    MonthView1->setSelectedDate(t.date());
    const int hour = t.time().hour();
    const int minute = t.time().minute();
    paintHours();
    Label2(hour)->setColors(chosenColor, Qt::white);
    m_hour = hour;
    m_minutePage = minute >= 30 ? 1 : 0;
    m_minuteButton = minute % 30;
    showMinutePage(m_minutePage);
    paintMinutes();
    Label3(m_minuteButton)->setColors(chosenColor, Qt::white);
}

void DateTimePicker::compose(const QDate& date)
{
    // The chosen minute itself counts, whichever page is shown at the moment.
    Text3->setText(composeRepairDateTime(date, m_hour, chosenMinute()));
}

void DateTimePicker::Label2_Click(int Index)
{
    paintHours();
    Label2(Index)->setColors(chosenColor, Qt::white);
    m_hour = Index;
    compose(MonthView1->selectedDate());
}

void DateTimePicker::Label3_Click(int Index)
{
    paintMinutes();
    Label3(Index)->setColors(chosenColor, Qt::white);
    m_minuteButton = Index;
    m_minutePage = m_shownPage;
    compose(MonthView1->selectedDate());
}

void DateTimePicker::Label4_Click(int Index)
{
    const int page = Index == 0 ? 1 : 0;
    showMinutePage(page);
    paintMinutes();
    if (m_minutePage == page)
        Label3(m_minuteButton)->setColors(chosenColor, Qt::white);
}

void DateTimePicker::MonthView1_DateClick(const QDate& date)
{
    if (MonthView1->selectedDate() != date)
        MonthView1->setSelectedDate(date);
    compose(date);
    Text3->setFocus();
}

void DateTimePicker::Command7_Click()
{
    const int target = Tag.toInt();
    const QString value = Text3->text();
    // The same refusal as the save's: an impossible date never reaches the box.
    if (!value.trimmed().isEmpty() && !parseRepairDateTime(value).isValid()) {
        MsgBox(impossibleTimeText(m_name, value.trimmed()));
        Text3->setFocus();
        return;
    }
    hide();
    emit accepted(target, value);
}

void DateTimePicker::Command8_Click()
{
    hide();
    emit cancelled();
}
