#pragma once
#include <QApplication>
#include <QString>
#include <functional>

// Ends the program at once (cancel on the login window, a failed connection, "退出系统").
// The event loop stops; when it has not started yet, main() sees ended() and returns.
// Tests replace the ending with a hook that only records it.
namespace Program {
void end(int code = 0);
bool ended();
void setEndHook(std::function<void(int)> hook);
void reset();
// A request to end from outside (SIGTERM, SIGHUP when the session ends, SIGINT) ends the
// program as "退出系统" does, so that it closes its database; a second one ends it at once.
void endOnTerminationSignals();
// The program's file name without extension (title of some messages).
QString exeName();
}

// Text of an error that escaped a handler, as the user is shown it.
QString describeError(const std::exception& e);

// Catches what escapes an event handler, shows it and keeps the program running.
class VeltraneApplication : public QApplication {
public:
    VeltraneApplication(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
};
