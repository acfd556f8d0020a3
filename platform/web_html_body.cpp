// The browser-engine backend of HtmlBody.
#include "platform/html_body.h"

#include "platform/apppath.h"
#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QPrinter>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineSettings>
#include <QWebEngineUrlRequestInfo>
#include <QWebEngineUrlRequestInterceptor>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineUrlScheme>
#include <QWebEngineUrlSchemeHandler>
#include <QWebEngineView>
#include <unistd.h>

std::unique_ptr<HtmlBody> makeEngineHtmlBody(QWidget* parent);

namespace {

const QByteArray kScheme = "veltrane-page";
bool gSchemeRegistered = false;

// Staged files below AppPath(), pages as UTF-8 HTML whatever their name ends in. The engine calls
// in from its own frames, where the leak check looks away (scripts/sanitize/lsan.supp): the
// answer is made in a call of the program's own event loop, so what it allocates is checked.
class StagedPageHandler final : public QWebEngineUrlSchemeHandler {
public:
    using QWebEngineUrlSchemeHandler::QWebEngineUrlSchemeHandler;
    void requestStarted(QWebEngineUrlRequestJob* job) override
    {
        QMetaObject::invokeMethod(this, [job = QPointer<QWebEngineUrlRequestJob>(job)] {
            if (job)   // not cancelled meanwhile
                answer(job);
        }, Qt::QueuedConnection);
    }

private:
    static void answer(QWebEngineUrlRequestJob* job)
    {
        const QString file = QDir(AppPath()).filePath(job->requestUrl().path().mid(1));
        if (!htmlpage::insideAppPath(file) || !QFileInfo(file).isFile()) {
            job->fail(QWebEngineUrlRequestJob::UrlNotFound);
            return;
        }
        static const QHash<QString, QByteArray> images = {
            {"png", "image/png"}, {"jpg", "image/jpeg"}, {"jpeg", "image/jpeg"},
            {"gif", "image/gif"}, {"bmp", "image/bmp"}};
        const QString suffix = QFileInfo(file).suffix().toLower();
        auto* buffer = new QBuffer(job);
        QByteArray type;
        if (images.contains(suffix)) {
            QFile f(file);
            f.open(QIODevice::ReadOnly);
            buffer->setData(f.readAll());
            type = images.value(suffix);
        } else {
            buffer->setData(htmlpage::read(file).toUtf8());
            type = "text/html; charset=utf-8";
        }
        buffer->open(QIODevice::ReadOnly);
        job->reply(type, buffer);
    }
};

// Nothing but the staged pages and what they carry inline is ever fetched. Called in the engine's
// frames: it only reads the address (shared, nothing allocated that outlives the call).
class LocalOnly final : public QWebEngineUrlRequestInterceptor {
public:
    using QWebEngineUrlRequestInterceptor::QWebEngineUrlRequestInterceptor;
    void interceptRequest(QWebEngineUrlRequestInfo& info) override
    {
        const QString scheme = info.requestUrl().scheme();
        if (scheme != QLatin1String(kScheme) && scheme != u"data")
            info.block(true);
    }
};

QWebEngineProfile* stagedProfile()
{
    static QWebEngineProfile* profile = [] {
        auto* p = new QWebEngineProfile(qApp);   // off the record: nothing kept on disk
        p->installUrlSchemeHandler(kScheme, new StagedPageHandler(p));
        p->setUrlRequestInterceptor(new LocalOnly(p));
        return p;
    }();
    return profile;
}

class StagedPage final : public QWebEnginePage {
public:
    explicit StagedPage(QObject* parent) : QWebEnginePage(stagedProfile(), parent)
    {
        QWebEngineSettings* s = settings();
        // The page's own scripts never run; the capture script runs in a world of its own.
        s->setAttribute(QWebEngineSettings::JavascriptEnabled, false);
        s->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
        s->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
        s->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, false);
        s->setAttribute(QWebEngineSettings::PluginsEnabled, false);
    }

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType, bool) override
    {
        return url.scheme() == QLatin1String(kScheme);
    }
};

// Copies what the user typed, ticked and chose into the attributes, then hands the body over.
const char* kCaptureScript = R"JS(
(function () {
  var d = document;
  if (!d.body) return '';
  d.querySelectorAll('input').forEach(function (e) {
    var t = (e.type || '').toLowerCase();
    if (t == 'checkbox' || t == 'radio') {
      if (e.checked) e.setAttribute('checked', ''); else e.removeAttribute('checked');
    } else if (t != 'file') {
      e.setAttribute('value', e.value);
    }
  });
  d.querySelectorAll('textarea').forEach(function (e) { e.textContent = e.value; });
  d.querySelectorAll('select').forEach(function (s) {
    for (var i = 0; i < s.options.length; i++) {
      var o = s.options[i];
      if (o.selected) o.setAttribute('selected', ''); else o.removeAttribute('selected');
    }
  });
  return d.body.innerHTML;
})()
)JS";

class EngineHtmlBody final : public HtmlBody {
public:
    explicit EngineHtmlBody(QWidget* parent) : m_view(new QWebEngineView(parent))
    {
        m_view->setObjectName(QStringLiteral("htmlBodyView"));
        m_view->setPage(new StagedPage(m_view));
        m_view->setContextMenuPolicy(Qt::NoContextMenu);
    }
    QWidget* widget() override { return m_view; }

    bool navigate(const QString& file, int timeoutMs) override
    {
        if (!htmlpage::insideAppPath(file) || !QFileInfo(file).isFile())
            return false;
        const QString relative = QDir(AppPath()).relativeFilePath(QFileInfo(file).absoluteFilePath());
        QUrl url;
        url.setScheme(QLatin1String(kScheme));
        url.setHost(QStringLiteral("staged"));
        url.setPath(u'/' + relative);
        bool loaded = false;
        QEventLoop loop;
        QTimer timer;
        timer.setSingleShot(true);
        QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
        auto c = QObject::connect(m_view->page(), &QWebEnginePage::loadFinished, &loop, [&](bool ok) {
            loaded = ok;
            loop.quit();
        });
        m_view->page()->load(url);
        timer.start(timeoutMs);
        loop.exec(QEventLoop::ExcludeUserInputEvents);
        QObject::disconnect(c);
        if (loaded)
            m_file = file;
        return loaded;
    }

    QString bodyHtml(int timeoutMs) override
    {
        if (m_file.isEmpty())
            return {};
        QString result;
        bool answered = false;
        QEventLoop loop;
        QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
        auto alive = std::make_shared<bool>(true);
        // The engine answers from its own frames: the text is copied into the program's own
        // storage by a call of this loop, where the leak check sees it (scripts/sanitize/lsan.supp).
        m_view->page()->runJavaScript(QString::fromUtf8(kCaptureScript), QWebEngineScript::ApplicationWorld,
                                      [&, alive](const QVariant& v) {
                                          if (!*alive)
                                              return;
                                          QMetaObject::invokeMethod(&loop, [&, alive, v] {
                                              if (!*alive)
                                                  return;
                                              const QString text = v.toString();
                                              result = QString(text.constData(), text.size());
                                              answered = true;
                                              loop.quit();
                                          }, Qt::QueuedConnection);
                                      });
        if (!answered)
            loop.exec(QEventLoop::ExcludeUserInputEvents);
        *alive = false;
        return answered ? iehtml::normalize(result) : QString();
    }

    bool print(QPrinter* printer) override
    {
        if (m_file.isEmpty())
            return false;
        bool ok = false;
        QEventLoop loop;
        const auto done = [&](bool success) {
            ok = success;
            loop.quit();
        };
        // On a printer the engine's pages go as pictures; a PDF file it writes itself, with the
        // text the pages show.
        const QString file = printer->outputFormat() == QPrinter::PdfFormat ? printer->outputFileName() : QString();
        const auto c = file.isEmpty()
            ? QObject::connect(m_view, &QWebEngineView::printFinished, &loop, done)
            : QObject::connect(m_view, &QWebEngineView::pdfPrintingFinished, &loop,
                               [&](const QString&, bool success) { done(success); });
        QTimer::singleShot(60000, &loop, &QEventLoop::quit);
        if (file.isEmpty())
            m_view->print(printer);
        else
            m_view->printToPdf(file, printer->pageLayout(), printer->pageRanges());
        loop.exec(QEventLoop::ExcludeUserInputEvents);
        QObject::disconnect(c);
        return ok;
    }

private:
    QWebEngineView* m_view;
};

}

void prepareHtmlEngine()
{
    if (gSchemeRegistered)
        return;
    QWebEngineUrlScheme scheme(kScheme);
    // A host makes addresses hierarchical, so that a page's relative image names resolve.
    scheme.setSyntax(QWebEngineUrlScheme::Syntax::Host);
    scheme.setFlags(QWebEngineUrlScheme::SecureScheme | QWebEngineUrlScheme::LocalScheme | QWebEngineUrlScheme::LocalAccessAllowed | QWebEngineUrlScheme::CorsEnabled);
    QWebEngineUrlScheme::registerScheme(scheme);
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    // Root cannot use the engine's sandbox, and a process without a display has no GPU.
    const bool offscreen = qgetenv("QT_QPA_PLATFORM") == "offscreen";
    if (geteuid() == 0 || offscreen) {
        QByteArray flags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
        for (const char* flag : {"--no-sandbox", "--disable-gpu"})
            if (!flags.contains(flag))
                flags += QByteArray(flags.isEmpty() ? "" : " ") + flag;
        qputenv("QTWEBENGINE_CHROMIUM_FLAGS", flags);
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    }
    gSchemeRegistered = true;
}

std::unique_ptr<HtmlBody> makeEngineHtmlBody(QWidget* parent)
{
    if (!gSchemeRegistered)
        return nullptr;
    return std::make_unique<EngineHtmlBody>(parent);
}
