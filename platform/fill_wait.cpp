#include "platform/fill_wait.h"
#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QKeySequence>
#include <QThread>

namespace {
int gDepth = 0;
QElapsedTimer gSince;

bool closesWindow(const QKeyCombination& k)
{
    return k == QKeyCombination(Qt::ControlModifier, Qt::Key_F4) || k == QKeyCombination(Qt::ControlModifier, Qt::Key_W);
}

// Drops the user's input on its way to any widget, a close request excepted. A dialog that opens
// meanwhile runs a loop of its own and takes its input.
class DropInput : public QObject {
protected:
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (QThread::currentThread()->loopLevel() != m_level)
            return false;
        switch (e->type()) {
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::ShortcutOverride: {
            const auto* k = static_cast<QKeyEvent*>(e);
            return !closesWindow(QKeyCombination(k->modifiers() & ~Qt::KeypadModifier, Qt::Key(k->key())));
        }
        case QEvent::Shortcut:
            return !closesWindow(static_cast<QShortcutEvent*>(e)->key()[0]);
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::NonClientAreaMouseButtonPress:
        case QEvent::NonClientAreaMouseButtonRelease:
        case QEvent::NonClientAreaMouseButtonDblClick:
        case QEvent::Wheel:
        case QEvent::ContextMenu:
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd:
        case QEvent::TabletPress:
        case QEvent::TabletRelease:
            return true;
        default:
            return false;
        }
    }

private:
    const int m_level = QThread::currentThread()->loopLevel();
};
}

void FillWait::begin()
{
    if (gDepth++ > 0)
        return;
    gSince.start();
    QApplication::setOverrideCursor(Qt::WaitCursor);
}

void FillWait::end(bool dropInput)
{
    if (gDepth == 0 || --gDepth > 0)
        return;
    QApplication::restoreOverrideCursor();
    if (!dropInput || gSince.elapsed() < kBusyMs)
        return;
    // The window system hands its queued input over on the next pass, the widgets get it on
    // the one after.
    DropInput drop;
    qApp->installEventFilter(&drop);
    for (int pass = 0; pass < 2; ++pass)
        QCoreApplication::processEvents();
    qApp->removeEventFilter(&drop);
}
