#pragma once
// A document body shown as a live HTML page whose form fields the user fills. Two backends
// behind one interface: the browser engine for the program, and a text model of the page
// (no engine) for tests and for builds that cannot run the engine.
//
// Pages are staged files below AppPath(); the engine is served them through the program's
// own URL scheme with their type and charset, runs none of their scripts and reaches no
// remote address.
#include "platform/ie_html.h"
#include <QString>
#include <memory>

class QPrinter;
class QWidget;

class HtmlBody {
public:
    virtual ~HtmlBody() = default;
    virtual QWidget* widget() = 0;
    // Shows a staged page file and waits until it is loaded; false on a time-out or a file
    // that is not below AppPath().
    virtual bool navigate(const QString& file, int timeoutMs = 15000) = 0;
    // The page's body in the serialized form, with the values the user typed, ticked and
    // chose in place; empty when no page is loaded or the engine did not answer in time.
    virtual QString bodyHtml(int timeoutMs = 5000) = 0;
    // Prints the page on a printer already set up (the caller shows the print dialog).
    virtual bool print(QPrinter* printer) = 0;
    // The text-model backend's page, for driving its fields; null for the engine.
    virtual iehtml::FormPage* form() { return nullptr; }
    QString loadedFile() const { return m_file; }

    // Whoever loaded a stored document notes here what it was (the draft window's use).
    QString tag;

protected:
    QString m_file;
};

enum class HtmlBackend { Engine, TextModel };

// The engine when it can run here, else the text model.
std::unique_ptr<HtmlBody> makeHtmlBody(QWidget* parent, HtmlBackend backend = HtmlBackend::Engine);
// The backend windows that make their body themselves use: the engine, unless the program
// (or a test without the engine) chose the text model.
HtmlBackend windowHtmlBackend();
void setWindowHtmlBackend(HtmlBackend backend);

namespace htmlpage {
// Page files: UTF-8 with a byte-order mark (the page has no head to carry a charset).
bool write(const QString& file, const QString& html);
// A byte-order mark or valid UTF-8 reads as UTF-8, anything else as GBK.
QString decode(const QByteArray& bytes);
QString read(const QString& file);
// Whether a path lies inside AppPath() once resolved.
bool insideAppPath(const QString& file);
}

// Before the application object exists: the engine's URL scheme, shared GL contexts and,
// where the process runs as root or without a display, the engine's sandbox and GPU off.
void prepareHtmlEngine();
