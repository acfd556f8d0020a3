#include "widgets/date_picker.h"
#include "platform/clock.h"
#include "platform/grid_edit.h"
#include <QCalendarWidget>
#include <QLineEdit>
#include <QVBoxLayout>

DatePicker::DatePicker(QWidget* parent) : PickerPanel(parent)
{
    calendar = new QCalendarWidget(this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addWidget(calendar);
    connect(calendar, &QCalendarWidget::clicked, this, &DatePicker::pick);
    connect(calendar, &QCalendarWidget::activated, this, &DatePicker::pick);
    // A drop-down calendar: a press elsewhere closes it, as a list's does.
    closeOnPressOutside(this, [this] { dismiss(); }, [this] { return PickerPanel::button(); });
}

void DatePicker::openUnder(QWidget* button, QLineEdit* box)
{
    if (isVisible() && PickerPanel::button() == button) {
        hide();
        return;
    }
    m_box = box;
    const QDate shown = box ? gridedit::parseDate(box->text()) : QDate();
    calendar->setSelectedDate(shown.isValid() ? shown : Clock::today());
    // It drops down from its button: Tab puts it away and moves on from there.
    setProperty("keysDropDownOf", QVariant::fromValue<QObject*>(button));
    PickerPanel::openUnder(button);
    calendar->setFocus(Qt::PopupFocusReason);
}

void DatePicker::pick(const QDate& date)
{
    if (!isVisible())
        return;
    QPointer<QLineEdit> box = m_box;
    hide();
    if (box)
        box->setText(date.toString("yyyy-MM-dd"));
    emit picked(box, date);
}
