#include "widgets/number_text.h"

namespace widgets {

QString plainNumber(double v)
{
    if (v == 0)
        return QStringLiteral("0");
    return QString::number(v, 'g', 15);
}

QString amountText(const QVariant& v)
{
    if (v.isNull() || !v.isValid())
        return QStringLiteral("0");
    bool ok = false;
    const double d = v.toString().trimmed().toDouble(&ok);
    return ok ? plainNumber(d) : v.toString();
}

bool flagOf(const QVariant& v)
{
    if (v.isNull() || !v.isValid())
        return false;
    return v.toInt() != 0 || v.toString().compare("true", Qt::CaseInsensitive) == 0;
}

}
