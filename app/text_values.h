#pragma once
// Values as the windows show and store them: stored dates and empty boxes. Typed dates and
// numbers are read by gridedit::parseDate and gridedit::parseNumber (platform/grid_edit.h).
#include <QString>
#include <QVariant>

// A stored date as the windows show it ("yyyy-MM-dd"); empty for Null.
QString dateText(const QVariant& v);
// Null for an empty text, else the text.
QVariant textOrNull(const QString& text);
