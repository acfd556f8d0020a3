/*
 * Builds fonts from requested family names, which makeFont first passes through mapFontFamily, so
 * callers may give either original or substitute names.
 */
#include "platform/fonts.h"

QString mapFontFamily(const QString& name)
{
    const QString n = name.trimmed();
    // A blank name also ends here, so the result is never empty; "simsun" matches as well, since
    // the Latin names ignore case.
    if (n.isEmpty() || n == "宋体" || n == "新宋体" || n.compare("SimSun", Qt::CaseInsensitive) == 0
        || n == "仿宋" || n == "仿宋_GB2312" || n == "楷体" || n == "楷体_GB2312")
        return QStringLiteral("Noto Serif CJK SC");
    if (n == "微软雅黑" || n == "黑体" || n.compare("Microsoft YaHei", Qt::CaseInsensitive) == 0
        || n.compare("SimHei", Qt::CaseInsensitive) == 0)
        return QStringLiteral("Noto Sans CJK SC");
    if (n.compare("Arial", Qt::CaseInsensitive) == 0 || n.compare("Tahoma", Qt::CaseInsensitive) == 0
        || n.compare("MS Sans Serif", Qt::CaseInsensitive) == 0)
        return QStringLiteral("Liberation Sans");
    if (n.compare("Times New Roman", Qt::CaseInsensitive) == 0)
        return QStringLiteral("Liberation Serif");
    // Unlisted names come back trimmed but otherwise unchanged.
    return n;
}

QFont makeFont(const QString& name, double pointSize, bool bold, bool italic, bool underline, bool strikeOut)
{
    QFont f(mapFontFamily(name));
    // Qt accepts only sizes above zero, so 0 or -1 gives 9 points.
    f.setPointSizeF(pointSize > 0 ? pointSize : 9);
    f.setBold(bold);
    f.setItalic(italic);
    f.setUnderline(underline);
    f.setStrikeOut(strikeOut);
    return f;
}
