/*
 * Reads and writes page files below the application folder and supplies the body that shows them.
 * On loading, a file's bytes are decoded to text and parsed into a FormPage, whose serialized body
 * then fills a read-only preview. The text-model body remembers the loaded path in m_file, and an
 * empty path means that no page is loaded. The backend choice for windows is one value shared by
 * the whole process.
 */
#include "platform/html_body.h"

#include "platform/apppath.h"
#include "platform/gbk.h"
#include "platform/printer.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPrinter>
#include <QStringDecoder>
#include <QTextBrowser>
#include <QTextDocument>

std::unique_ptr<HtmlBody> makeEngineHtmlBody(QWidget* parent);   // web_html_body.cpp

namespace htmlpage {

bool write(const QString& file, const QString& html)
{
    // Checked before mkpath, so a refused path leaves no new folders behind.
    if (!insideAppPath(file))
        return false;
    QDir().mkpath(QFileInfo(file).absolutePath());
    QFile f(file);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    QByteArray bytes("\xEF\xBB\xBF");
    bytes += html.toUtf8();
    const bool ok = f.write(bytes) == bytes.size();
    f.close();
    OwnerOnly(file);
    return ok;
}

QString decode(const QByteArray& bytes)
{
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return QString::fromUtf8(bytes.mid(3));
    // Stateless makes a sequence cut off at the end count as an error too. The GBK bytes D6 D0
    // fail here, because D0 cannot continue a UTF-8 sequence, and go on to Gbk::decode.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(bytes);
    if (!utf8.hasError())
        return text;
    return Gbk::decode(bytes);
}

QString read(const QString& file)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return decode(f.readAll());
}

bool insideAppPath(const QString& file)
{
    const QString root = QFileInfo(AppPath()).canonicalFilePath();
    // The file may not exist yet: its folder's real path decides.
    QFileInfo info(file);
    QString folder = info.absolutePath();
    // canonicalFilePath() is empty for a path that does not exist, so climb to the nearest folder
    // that does.
    while (!QFileInfo::exists(folder) && folder.size() > 1)
        folder = QFileInfo(folder).absolutePath();
    const QString real = QFileInfo(folder).canonicalFilePath();
    // The added slash keeps siblings out: with root /opt/app, the folder /opt/app2 shares the
    // prefix but does not start with /opt/app/.
    return !root.isEmpty() && (real == root || real.startsWith(root + u'/'))
           && !QDir::cleanPath(info.absoluteFilePath()).contains(QStringLiteral("/../"));
}

}

namespace {

// The page as text with its fields; a read-only preview stands in for the engine's view.
class TextHtmlBody final : public HtmlBody {
public:
    explicit TextHtmlBody(QWidget* parent) : m_view(new QTextBrowser(parent))
    {
        m_view->setObjectName(QStringLiteral("htmlBodyPreview"));
        m_view->setOpenLinks(false);
    }
    QWidget* widget() override { return m_view; }
    bool navigate(const QString& file, int) override
    {
        if (!htmlpage::insideAppPath(file) || !QFileInfo::exists(file))
            return false;
        m_file = file;
        m_form.setHtml(htmlpage::read(file));
        showPreview();
        return true;
    }
    QString bodyHtml(int) override { return m_file.isEmpty() ? QString() : m_form.bodyHtml(); }
    bool print(QPrinter* printer) override
    {
        if (m_file.isEmpty())
            return false;
        PrintTextDocument(*m_view->document(), printer);
        return true;
    }
    iehtml::FormPage* form() override { return &m_form; }

private:
    void showPreview()
    {
        // Images resolve beside the page; nothing outside the staged folder is fetched.
        m_view->setSearchPaths({QFileInfo(m_file).absolutePath()});
        m_view->setHtml(m_form.bodyHtml());
    }
    QTextBrowser* m_view;
    iehtml::FormPage m_form;
};

}

namespace {
HtmlBackend& windowBackend()
{
    static HtmlBackend b = HtmlBackend::Engine;
    return b;
}
}

HtmlBackend windowHtmlBackend() { return windowBackend(); }
void setWindowHtmlBackend(HtmlBackend backend) { windowBackend() = backend; }

std::unique_ptr<HtmlBody> makeHtmlBody(QWidget* parent, HtmlBackend backend)
{
    // The engine factory may return null; control then falls through to the text model.
    if (backend == HtmlBackend::Engine)
        if (auto engine = makeEngineHtmlBody(parent))
            return engine;
    return std::make_unique<TextHtmlBody>(parent);
}
