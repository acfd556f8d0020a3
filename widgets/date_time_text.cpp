#include "widgets/date_time_text.h"
#include <QRegularExpression>

QDateTime parseRepairDateTime(const QString& text)
{
    static const QRegularExpression re(
        "^\\s*(\\d{4})[-/.](\\d{1,2})[-/.](\\d{1,2})(?:[ T]+(\\d{1,2}):(\\d{1,2})(?::(\\d{1,2}))?)?\\s*$");
    const auto m = re.match(text);
    if (!m.hasMatch())
        return {};
    const QDate d(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    if (!d.isValid())
        return {};
    if (m.captured(4).isEmpty())
        return QDateTime(d, QTime(0, 0));
    const QTime t(m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6).isEmpty() ? 0 : m.captured(6).toInt());
    if (!t.isValid())
        return {};
    return QDateTime(d, t);
}

QString composeRepairDateTime(const QDate& date, int hour, int minute)
{
    return date.toString("yyyy-MM-dd") + " " + QString("%1:%2").arg(hour, 2, 10, QChar('0')).arg(minute, 2, 10, QChar('0'));
}

namespace widgets {

QString defaultDateTimeText(const QDateTime& t)
{
    if (!t.isValid())
        return QString();
    if (t.time() == QTime(0, 0))
        return t.toString("yyyy-MM-dd");
    return t.toString("yyyy-MM-dd H:mm:ss");
}

}
