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

// What `script` gives as true or false; false when the engine does not answer in time.
inline bool says(QWebEngineView* view, const QString& script, int timeoutMs = 5000)
{
    auto said = std::make_shared<std::optional<bool>>();
    view->page()->runJavaScript(script, QWebEngineScript::ApplicationWorld,
                                [said](const QVariant& v) { *said = v.toBool(); });
    return QTest::qWaitFor([&] { return said->has_value(); }, timeoutMs) && said->value();
}

// Whether `script` comes to give true within the time.
inline bool comesTo(QWebEngineView* view, const QString& script, int timeoutMs = 10000)
{
    return QTest::qWaitFor([&] { return says(view, script); }, timeoutMs);
}

}
