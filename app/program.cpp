#include "app/program.h"
#include "app/db_errors.h"
#include "platform/db.h"
#include "platform/msgbox.h"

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
QString Program::exeName() { return QStringLiteral("veltrane"); }

QString describeError(const std::exception& e)
{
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
    return false;
}
