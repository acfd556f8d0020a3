#pragma once
// What the project windows look alike in: the teal title and navigation bars with their count
// labels, the coloured sheet commands, a box with its drop-down button at the right end.
#include <QString>

class QFrame;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QWidget;

namespace projects {

QString barStyle();
QString navStyle();
// The navigation bar: one checkable entry per caption, its count label ("0") beside it.
// A checkable navigation button and its count ("0") side by side in a bar.
QHBoxLayout* navEntry(const QString& caption, QPushButton** button, QLabel** count, QWidget* bar);
QFrame* navigationBar(QWidget* parent, const char* const* captions, int count, QPushButton** entries, QLabel** counts);
// A sheet's command button in the given colour (white text).
QPushButton* sheetButton(const QString& text, const QString& colour, QWidget* parent);
// "▾", the button that drops a box's list.
QPushButton* dropButton(QWidget* parent);
QHBoxLayout* withButton(QWidget* box, QWidget* button);

}
