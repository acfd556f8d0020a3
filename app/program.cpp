/*
 * Controls how the program ends and what happens to exceptions that leave an event handler. Each
 * way of ending goes through one function, which records the fact and then calls the hook or stops
 * the event loop. Termination signals reach it by way of a socket pair, so the real work runs in
 * the event loop and not in the signal handler.
 */
#include "app/program.h"
#include "app/db_errors.h"
#include "platform/db.h"
#include "platform/msgbox.h"
#include <QSocketNotifier>
#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace {
bool& endedFlag()
{
    static bool e = false;
    return e;
}
std::function<void(int)>& endHook()
{
    static std::function<void(int)> h;
    return h;
}
}

void Program::end(int code)
{
    // Set before the hook runs, so a hook that asks ended() gets true. It also covers an end
    // before the event loop starts, when exit() has no effect.
    endedFlag() = true;
    if (endHook()) {
        endHook()(code);
        return;
    }
    QCoreApplication::exit(code);
}

bool Program::ended() { return endedFlag(); }
void Program::setEndHook(std::function<void(int)> hook) { endHook() = std::move(hook); }
void Program::reset()
{
    endedFlag() = false;
    endHook() = nullptr;
}
namespace {
int signalPipe[2] = {-1, -1};

void onTerminationSignal(int)
{
    const char byte = 1;
    // Only async-signal-safe calls here; the event loop reads the byte.
    [[maybe_unused]] const auto written = ::write(signalPipe[1], &byte, 1);
}
}

void Program::endOnTerminationSignals()
{
    // A descriptor of 0 or more means an earlier call has set this up, so a repeat call does
    // nothing.
    if (signalPipe[0] >= 0 || ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, signalPipe) != 0)
        return;
    // The application object must exist by now: it owns the notifier. The handlers are installed
    // last, so no signal finds the pair unopened.
    auto* notifier = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, QCoreApplication::instance());
    QObject::connect(notifier, &QSocketNotifier::activated, notifier, [notifier] {
        char byte;
        [[maybe_unused]] const auto read = ::read(signalPipe[0], &byte, 1);
        notifier->setEnabled(false);
        Program::end(0);
    });
    struct sigaction action {};
    action.sa_handler = onTerminationSignal;
    sigemptyset(&action.sa_mask);
    // A program too busy to end on the first request ends on the second.
    action.sa_flags = SA_RESTART | SA_RESETHAND;
    for (int sig : {SIGTERM, SIGHUP, SIGINT})
        ::sigaction(sig, &action, nullptr);
}

QString Program::exeName() { return QStringLiteral("veltrane"); }

QString describeError(const std::exception& e)
{
    // The cast is done on the pointer, so another exception type gives null instead of throwing
    // std::bad_cast.
    if (dynamic_cast<const DbError*>(&e))
        return failureText(e, DbErrorStyle::NumberCrLf);
    return QStringLiteral("错误描述：") + failureText(e);
}

VeltraneApplication::VeltraneApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool VeltraneApplication::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& e) {
        MsgBox(describeError(e), vbInformation, QStringLiteral("提示"));
    } catch (...) {
        MsgBox(QStringLiteral("错误描述：未知错误"), vbInformation, QStringLiteral("提示"));
    }
    // Reached only after an exception: the event is reported as not handled.
    return false;
}
