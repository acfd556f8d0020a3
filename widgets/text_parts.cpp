/*
 * Both functions cut at the first blank only: "12 A B" gives "12" and "A B".
 */
#include "widgets/text_parts.h"

namespace widgets {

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

}
