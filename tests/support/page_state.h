#pragma once
#include <QTest>
#include <QVariant>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWebEngineView>
#include <memory>
#include <optional>

// The state of a page the browser engine shows, read by a script of the program's own (the page's
// own scripts may be off). The engine takes the mouse and the keys in its own process, in their
// time: a test waits for the page to come to the state it then judges.
namespace page_state {

// Long enough for a loaded machine: a state that comes is waited for, only one that never comes
// takes it all.
constexpr int kPatienceMs = 60000;

// What `script` gives as true or false; false when the engine does not answer in time.
inline bool says(QWebEngineView* view, const QString& script, int timeoutMs = kPatienceMs)
{
    auto said = std::make_shared<std::optional<bool>>();
    view->page()->runJavaScript(script, QWebEngineScript::ApplicationWorld,
                                [said](const QVariant& v) { *said = v.toBool(); });
    return QTest::qWaitFor([&] { return said->has_value(); }, timeoutMs) && said->value();
}

// Whether `script` comes to give true within the time.
inline bool comesTo(QWebEngineView* view, const QString& script, int timeoutMs = kPatienceMs)
{
    return QTest::qWaitFor([&] { return says(view, script); }, timeoutMs);
}

}
