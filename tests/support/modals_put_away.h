#pragma once
#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QPointer>
#include <QWidget>

// While one lives, a window the program shows modally is closed as soon as it waits for the user
// (its event loop has nothing left to do but wait), so that a press that opens one never waits for
// the test. Boxes a test answers itself hold it off (Held) meanwhile.
class ModalsPutAway {
public:
    ModalsPutAway()
    {
        m_watch = QObject::connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, [] {
            QWidget* modal = QApplication::activeModalWidget();
            if (!modal || held() > 0)
                return;
            // Closed from the loop it waits in, not from inside the dispatcher.
            QMetaObject::invokeMethod(modal, [target = QPointer<QWidget>(modal)] {
                if (target && target->isVisible() && QApplication::activeModalWidget() == target && held() == 0)
                    target->close();
            }, Qt::QueuedConnection);
        });
    }
    ~ModalsPutAway() { QObject::disconnect(m_watch); }
    ModalsPutAway(const ModalsPutAway&) = delete;
    ModalsPutAway& operator=(const ModalsPutAway&) = delete;

    // While one lives, modal windows are left to whoever answers them.
    class Held {
    public:
        Held() { ++held(); }
        ~Held() { --held(); }
        Held(const Held&) = delete;
        Held& operator=(const Held&) = delete;
    };

private:
    static int& held()
    {
        static int count = 0;
        return count;
    }
    QMetaObject::Connection m_watch;
};
