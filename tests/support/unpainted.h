#pragma once
#include <QApplication>
#include <QEvent>

// While one lives, no widget paints: layout, sizes, focus, what lies over what and what every
// widget holds are as ever, only the pixels are not drawn. The tables that walk hundreds of window
// states judge those and what is stored, never the pixels, and drawing each state was most of
// their time; the tests of looks paint as the program does.
class PaintingOff : public QObject {
public:
    PaintingOff() { QCoreApplication::instance()->installEventFilter(this); }
    bool eventFilter(QObject*, QEvent* e) override { return e->type() == QEvent::Paint; }
};
