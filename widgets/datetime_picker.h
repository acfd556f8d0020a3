#pragma once
// The date-and-time picker panel: a month calendar, 24 hour buttons, 30 minute buttons in two
// pages (00-29, 30-59), the composed value and OK / Cancel.
//
// A host window embeds one panel, opens it under the "…" button of one of its time boxes and
// maps the result back:
//
//     timePicker = new DateTimePicker(this);            // child of the host, hidden
//     connect(timePicker, &DateTimePicker::accepted, this, [this](int target, const QString& v) {
//         ... write v into the box numbered `target` ...
//     });
//     connect(arrivalPickButton, &QPushButton::clicked, this, [this] {
//         timePicker->openUnder(arrivalPickButton, 0, arrivalBox->text());
//     });
//
// Esc is 取消; so is closing the panel the button lies on. A box the keys opened the panel from
// gets them back with its text selected, as Tab reaches it, so that a key typed next replaces it. The composed value is always
// "yyyy-MM-dd HH:mm" (never the workstation's short date), so that parseRepairDateTime() reads
// back exactly what the panel wrote.
#include "platform/control_array.h"
#include "widgets/date_time_text.h"
#include "widgets/picker_panel.h"
#include <QDate>
#include <QDateTime>
#include <QLabel>
#include <QPointer>

class QCalendarWidget;
class QLineEdit;
class QPushButton;

// A caption that acts as a button (the panel's hour, minute and page buttons).
class ClickLabel : public QLabel {
    Q_OBJECT
public:
    explicit ClickLabel(const QString& text, QWidget* parent = nullptr);
    void setColors(const QColor& back, const QColor& fore);
    QColor backColor() const;
    QColor foreColor() const;
signals:
    void clicked();
protected:
    void mousePressEvent(QMouseEvent* e) override;
};

// A grid of such captions worked as one control by the keys: it takes the focus (Tab stops on
// it, a click in it focuses it), the arrows ask for the neighbouring entry across (`step`) or a
// row away (`rowStep`), Enter asks for acceptance.
class KeyGrid : public QFrame {
    Q_OBJECT
public:
    KeyGrid(int rowStep, QWidget* parent = nullptr);
signals:
    void stepped(int by);
    void entered();
protected:
    void keyPressEvent(QKeyEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
private:
    int m_rowStep;
};

class DateTimePicker : public PickerPanel {
    Q_OBJECT
public:
    explicit DateTimePicker(QWidget* parent = nullptr);

    QLineEdit* valueBox;                   // 日期及时间: the composed value, typed over freely
    QPushButton* okButton;                 // 确定
    QPushButton* cancelButton;             // 取消
    QCalendarWidget* calendar;
    ControlArray<ClickLabel> hourButtons;     // 请选择小时: 00..23
    ControlArray<ClickLabel> minuteButtons;   // 请选择分钟: the 30 minutes of the page shown
    ClickLabel* laterMinutesButton;           // ">": shows 30-59
    ClickLabel* earlierMinutesButton;         // "<": shows 00-29
    KeyGrid* hourGrid;                        // the hour buttons, one stop for the keys
    KeyGrid* minuteGrid;                      // the minute buttons and the page buttons

    // Opens for a target box: the value box takes the text, the panel the box's time
    // (loadTime), shown in front. The host places the panel afterwards.
    // `name` names the box in the message that refuses an impossible date or time at "确定".
    void open(int target, const QString& text, const QString& name = QStringLiteral("日期时间"));
    // The same, placed under the box's "…" button (see PickerPanel).
    void openUnder(QWidget* button, int target, const QString& text, const QString& name = QStringLiteral("日期时间"));
    using PickerPanel::openUnder;
    // The same, its lower edge on the top of the "…" (a box low in its window, above the
    // window's command buttons).
    void openAbove(QWidget* button, int target, const QString& text, const QString& name = QStringLiteral("日期时间"));
    using PickerPanel::openAbove;
    // The box the panel serves (0, 5, ...), as the host numbers its boxes.
    int target() const { return m_target; }

    // Sets calendar, buttons and pages from a box's text; "日期时间非法" for a non-empty text
    // that is no date. The value box is not changed.
    void loadTime(const QString& text);

    // Panel state: chosen hour (0-23), chosen minute button (0-29) and its page (0 or 1).
    int chosenHour() const { return m_hour; }
    int chosenMinuteButton() const { return m_minuteButton; }
    int chosenMinutePage() const { return m_minutePage; }
    int chosenMinute() const { return m_minuteButton + 30 * m_minutePage; }
    // The page of minute buttons now shown: 0 (00-29) or 1 (30-59).
    int shownMinutePage() const { return m_shownPage; }

    static const QColor hourColor;
    static const QColor minuteColor5;
    static const QColor minuteColor;
    static const QColor chosenColor;

signals:
    // OK: the target box index and the composed text, copied unchanged.
    void accepted(int target, const QString& value);
    void cancelled();

protected:
    // Esc: 取消.
    void dismiss() override { cancel(); }

private:
    void chooseHour(int hour);
    void chooseMinuteButton(int button);
    // Shows the other page of minute buttons; the chosen minute stays chosen.
    void turnMinutePage(int page);
    void showMinutePage(int page);
    void chooseDate(const QDate& date);
    // The arrow keys in the hour or the minute grid: the chosen hour or minute moves by `by`,
    // the minute onto the other page when it crosses it.
    void stepHour(int by);
    void stepMinute(int by);
    void accept();
    void cancel();
    void paintHours();
    void paintMinutes();
    void compose(const QDate& date);
    int m_target = 0;
    int m_hour = 0;
    int m_minuteButton = 0;
    int m_minutePage = 0;
    int m_shownPage = 0;
    QString m_name = QStringLiteral("日期时间");
    QPointer<QLineEdit> m_keysFrom;   // the box the keys opened the panel from
};
