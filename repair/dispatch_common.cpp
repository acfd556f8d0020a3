/*
 * Holds helpers for windows and texts: conversion between twips and pixels, a watcher that
 * maximises a form's MDI frame, and functions that turn stored values into display text. The
 * functions keep no state between calls; only the watcher does, and it lives as long as its form.
 */
#include "repair/dispatch_common.h"
#include "platform/forms.h"
#include <QEvent>
#include <QHash>
#include <QFontMetrics>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QTimer>

namespace repairview {

// Falls back to 96 dpi without a widget or a usable dpi. At 96 dpi 15 twips make one pixel, so 20
// twips round to 1 and come back from twips() as 15.
int px(const QWidget* w, int twips)
{
    const int dpi = w && w->logicalDpiX() > 0 ? w->logicalDpiX() : 96;
    return qRound(double(twips) * dpi / 1440.0);
}

int twips(const QWidget* w, int pixels)
{
    const int dpi = w && w->logicalDpiX() > 0 ? w->logicalDpiX() : 96;
    return qRound(double(pixels) * 1440.0 / dpi);
}

// The large rectangle leaves the text unconstrained. Unlike px and twips, this needs a real
// widget.
int lineHeightTwips(const QWidget* w, const QString& text)
{
    const QRect r = w->fontMetrics().boundingRect(QRect(0, 0, 100000, 100000), Qt::AlignLeft | Qt::AlignTop, text);
    return twips(w, r.height());
}

namespace {
// Watches a form until it sits in its MDI frame, then maximises the frame on activation.
class ActivationWatcher : public QObject {
public:
    // As a child of the form, the watcher is deleted with it.
    explicit ActivationWatcher(Form* form) : QObject(form), m_form(form) { form->installEventFilter(this); }

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (o == m_form && e->type() == QEvent::Show)
            hook();
        // The event is only observed, so the form still handles it.
        return false;
    }

private:
    void hook()
    {
        auto* sub = qobject_cast<QMdiSubWindow*>(m_form ? m_form->parentWidget() : nullptr);
        if (!sub)
            return;
        // After the opener has finished placing and activating the frame.
        QTimer::singleShot(0, sub, [sub] {
            if (!sub->mdiArea() || sub->mdiArea()->activeSubWindow() == sub)
                sub->showMaximized();
        });
        // A form can be shown repeatedly in one frame; m_hooked prevents a second connection to
        // the same frame.
        if (sub == m_hooked || !sub->mdiArea())
            return;
        m_hooked = sub;
        connect(sub->mdiArea(), &QMdiArea::subWindowActivated, sub, [sub](QMdiSubWindow* active) {
            if (active == sub && !sub->isMaximized())
                sub->showMaximized();
        });
    }
    QPointer<Form> m_form;
    QPointer<QMdiSubWindow> m_hooked;
};
}

void maximiseWhenActivated(Form* form) { new ActivationWatcher(form); }

QString plainNumber(double v)
{
    // Catches negative zero too, as it compares equal to 0.
    if (v == 0)
        return QStringLiteral("0");
    // Fifteen significant digits hide binary rounding: 0.1 + 0.2 gives "0.3".
    return QString::number(v, 'g', 15);
}

QString amountText(const QVariant& v)
{
    if (v.isNull() || !v.isValid())
        return QStringLiteral("0");
    bool ok = false;
    const double d = v.toString().trimmed().toDouble(&ok);
    // Text that is no number comes back unchanged; " 12.50 " becomes "12.5".
    return ok ? plainNumber(d) : v.toString();
}

bool flagOf(const QVariant& v)
{
    if (v.isNull() || !v.isValid())
        return false;
    // "1", "2" and "True" count as set, "yes" does not.
    return v.toInt() != 0 || v.toString().compare("true", Qt::CaseInsensitive) == 0;
}

QString beforeBlank(const QString& s)
{
    const int i = s.indexOf(' ');
    return i < 0 ? s : s.left(i);
}

QString afterBlank(const QString& s)
{
    const int i = s.indexOf(' ');
    return i < 0 ? s : s.mid(i + 1);
}

QString defaultDateTimeText(const QDateTime& t)
{
    if (!t.isValid())
        return QString();
    // Midnight counts as no time given; 9:05 keeps its seconds and gives "9:05:00".
    if (t.time() == QTime(0, 0))
        return t.toString("yyyy-MM-dd");
    return t.toString("yyyy-MM-dd H:mm:ss");
}

QStringList repairmanPickList(const QList<RepairLookups::Repairman>& staff)
{
    QHash<QString, int> entries;
    // Counting comes first, because a worker's first entry already needs to know whether another
    // follows.
    for (const RepairLookups::Repairman& m : staff)
        ++entries[m.code];
    QStringList out{QStringLiteral("维保单位")};
    for (const RepairLookups::Repairman& m : staff) {
        QString name = m.code + " " + m.name;
        if (entries.value(m.code) > 1)
            name += QStringLiteral("（") + (m.officeName.isEmpty() ? m.office : m.officeName) + QStringLiteral("）");
        out << name + "\t" + afterBlank(m.post);
    }
    return out;
}

}
