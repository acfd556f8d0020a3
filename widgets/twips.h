#pragma once
// Twips (1/1440 inch) of a designed layout in this screen's pixels and back.
#include <QString>

class QWidget;

namespace widgets {

int px(const QWidget* w, int twips);
int twips(const QWidget* w, int pixels);

// Height of one line of a text in the widget's font, twips (CJK text takes the height of the
// font that draws it, which is taller than the widget's own Latin font).
int lineHeightTwips(const QWidget* w, const QString& text);

}
