#pragma once
// The date picker: a month calendar that fills one date box ("yyyy-MM-dd").
//
//     datePicker = new DatePicker(this);                   // a hidden child of the window
//     connect(madePickButton, &QPushButton::clicked, this, [this] {
//         datePicker->openUnder(madePickButton, madeBox);  // a second press closes it
//     });
//
// It opens on the box's date (today when the box holds none); a click or Enter on a day writes
// that day into the box, closes the picker and emits picked(). Esc, or a press of the mouse
// outside it and its button, closes it without a pick.
#include "widgets/picker_panel.h"
#include <QDate>
#include <QLineEdit>
#include <QPointer>

class QCalendarWidget;

class DatePicker : public PickerPanel {
    Q_OBJECT
public:
    explicit DatePicker(QWidget* parent = nullptr);

    QCalendarWidget* calendar;

    // Opens under the button for the box; open already for that button, it closes instead.
    void openUnder(QWidget* button, QLineEdit* box);
    using PickerPanel::openUnder;
    // The box the picker fills; null when closed.
    QLineEdit* box() const { return isVisible() ? m_box.data() : nullptr; }

signals:
    void picked(QLineEdit* box, const QDate& date);

private:
    void pick(const QDate& date);
    QPointer<QLineEdit> m_box;
};
