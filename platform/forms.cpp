#include "platform/forms.h"
#include "platform/keys.h"
#include "platform/msgbox.h"
#include <QApplication>
#include <QCloseEvent>
#include <QScreen>
#include <QEventLoop>
#include <QMap>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <algorithm>
#include <map>

namespace {
std::map<std::type_index, QPointer<Form>>& registry()
{
    static std::map<std::type_index, QPointer<Form>> r;
    return r;
}
QPointer<QMdiArea>& area()
{
    static QPointer<QMdiArea> a;
    return a;
}
QMap<QString, std::pair<Menu::Opener, bool>>& menuItems()
{
    static QMap<QString, std::pair<Menu::Opener, bool>> m;
    return m;
}
}

Form::Form(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_DeleteOnClose, true);
}

Form::~Form()
{
    for (auto it = registry().begin(); it != registry().end();) {
        if (it->second == this || it->second.isNull())
            it = registry().erase(it);
        else
            ++it;
    }
}

bool Form::focusNextPrevChild(bool next)
{
    QWidget* from = QApplication::focusWidget();
    if (!from || !isAncestorOf(from) || !isVisible())
        return QWidget::focusNextPrevChild(next);
    return Keys::moveFocusOn(from, next) != nullptr;
}

void Form::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    Keys::focusFirstStopOnceShown(this);
}

void Form::closeEvent(QCloseEvent* e)
{
    if (!m_unloaded && !Form_QueryUnload()) {
        e->ignore();
        return;
    }
    if (!m_unloaded) {
        m_unloaded = true;
        Form_Unload();
    }
    if (m_modalLoop)
        m_modalLoop->quit();
    e->accept();
    // Closed means gone: the next opening creates a new instance, even before this one is
    // deleted.
    for (auto it = registry().begin(); it != registry().end(); ++it)
        if (it->second == this) {
            registry().erase(it);
            break;
        }
}

void Form::Unload()
{
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget())) {
        sub->close();
        return;
    }
    if (isVisible()) {
        close();
        return;
    }
    // Never shown: run the unload steps and destroy.
    if (!m_unloaded) {
        if (!Form_QueryUnload())
            return;
        m_unloaded = true;
        Form_Unload();
    }
    deleteLater();
    for (auto it = registry().begin(); it != registry().end(); ++it)
        if (it->second == this) {
            registry().erase(it);
            break;
        }
}

void Form::showModal()
{
    if (auto& hook = Forms::modalHook()) {
        hook(this);
        return;
    }
    setWindowModality(Qt::ApplicationModal);
    setWindowFlag(Qt::Dialog, true);
    // A dialog nobody placed opens over the window that called it.
    if (!testAttribute(Qt::WA_Moved)) {
        adjustSize();
        const QWidget* over = QApplication::activeWindow();
        const QRect area = over ? over->frameGeometry() : (screen() ? screen()->availableGeometry() : QRect());
        if (area.isValid())
            move(area.center() - rect().center());
    }
    show();
    raise();
    activateWindow();
    QEventLoop loop;
    m_modalLoop = &loop;
    QPointer<Form> self(this);
    loop.exec();
    if (self)
        m_modalLoop = nullptr;
}

void Form::Hide()
{
    hide();
    if (m_modalLoop)
        m_modalLoop->quit();
}

void Forms::setMdiArea(QMdiArea* a) { area() = a; }
QMdiArea* Forms::mdiArea() { return area(); }

Form* Forms::find(std::type_index t)
{
    auto it = registry().find(t);
    if (it == registry().end())
        return nullptr;
    return it->second.data();
}

void Forms::remember(std::type_index t, Form* f) { registry()[t] = f; }

void Forms::place(Form* f)
{
    if (QMdiArea* a = area()) {
        QMdiSubWindow* sub = a->addSubWindow(f);
        sub->setAttribute(Qt::WA_DeleteOnClose, true);
        sub->setWindowTitle(f->windowTitle());
        sub->setWindowIcon(QApplication::windowIcon());
        QObject::connect(f, &QWidget::windowTitleChanged, sub, &QWidget::setWindowTitle);
        // As large as the window asks, as far as the work area goes; a window cascaded below
        // the others is moved back so that nothing of it lies past the area's edges.
        const QSize room = a->viewport()->size();
        sub->resize((f->sizeHint().expandedTo(f->minimumSize()).expandedTo(QSize(400, 300)) + QSize(8, 30)).boundedTo(room));
        sub->show();
        sub->move(std::clamp(sub->x(), 0, std::max(0, room.width() - sub->width())),
                  std::clamp(sub->y(), 0, std::max(0, room.height() - sub->height())));
    }
}

void Forms::bringToFront(Form* f)
{
    // A window loaded earlier without being shown gets its MDI frame now.
    if (area() && !qobject_cast<QMdiSubWindow*>(f->parentWidget()))
        place(f);
    if (auto* sub = qobject_cast<QMdiSubWindow*>(f->parentWidget())) {
        if (sub->isMinimized())
            sub->showNormal();
        else
            sub->show();
        sub->raise();
        if (area())
            area()->setActiveSubWindow(sub);
        return;
    }
    f->show();
    f->raise();
}

QList<Form*> Forms::openForms()
{
    QList<Form*> out;
    for (auto& [t, f] : registry())
        if (f)
            out << f.data();
    return out;
}

bool Forms::unloadAll()
{
    for (Form* f : openForms()) {
        const QPointer<Form> form(f);
        f->Unload();
        // A window that keeps itself open (its user said no) stops the round: it is not asked
        // again, and the other windows stay too.
        if (form && openForms().contains(form.data()))
            return false;
    }
    if (area())
        area()->closeAllSubWindows();
    return true;
}

std::function<void(Form*)>& Forms::modalHook()
{
    static std::function<void(Form*)> hook;
    return hook;
}

void Forms::setModalHook(std::function<void(Form*)> hook) { modalHook() = std::move(hook); }

bool Menu::registerItem(const QString& itemName, Opener open, bool hourglass)
{
    menuItems()[itemName] = {std::move(open), hourglass};
    return true;
}

namespace {
std::function<bool(const QString&)>& menuGuard()
{
    static std::function<bool(const QString&)> g;
    return g;
}
}

void Menu::setGuard(std::function<bool(const QString&)> guard) { menuGuard() = std::move(guard); }

bool Menu::has(const QString& itemName) { return menuItems().contains(itemName); }

bool Menu::open(const QString& itemName)
{
    if (menuGuard() && !menuGuard()(itemName))
        return false;
    auto it = menuItems().find(itemName);
    if (it == menuItems().end())
        return false;
    auto [opener, hourglass] = *it;
    if (hourglass) {
        WaitCursor wait;
        opener();
    } else {
        opener();
    }
    return true;
}
