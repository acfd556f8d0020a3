#pragma once
// The parts of a "code name" text: before the first blank and after it.
#include <QString>

namespace widgets {

// The text before the first blank (all of it without one), and after it.
QString beforeBlank(const QString& s);
QString afterBlank(const QString& s);

}
