/*
 * Builds the project transactions frame: one button and one stacked page for each entry of
 * commands(), plus two views that show the project's sheets. open takes a project and hands it to
 * each page through the shared m_context. choose brings another page to the front once the current
 * one agrees to be left. reloadProject reads the project again and passes it to the pages, or
 * hides the panel when the project is gone. Buttons, pages and stack share one index, held in
 * m_chosen.
 */
#include "projects/transactions/transaction_panel.h"
#include "app/db_errors.h"
#include "platform/db.h"
#include "platform/msgbox.h"
#include "projects/transactions/transaction_store.h"
#include "projects/transactions/transaction_views.h"
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace transactions {

namespace {
// Both %1 places take the same number, giving rgb(0,192,192) for the chosen command and
// rgb(0,128,128) for the others.
QString commandStyle(bool chosen)
{
    return QStringLiteral("QPushButton { color: white; border: none; padding: 8px; background: rgb(0,%1,%1); }")
        .arg(chosen ? 192 : 128);
}
}

TransactionPanel::TransactionPanel(QWidget* window) : QFrame(window)
{
    setObjectName(QStringLiteral("transactionPanel"));
    setFrameShape(QFrame::Box);
    setAutoFillBackground(true);
    auto* heading = new QLabel(QStringLiteral("工程项目事务"), this);
    heading->setFont(QFont(QStringLiteral("微软雅黑"), 13));
    heading->setStyleSheet(QStringLiteral("color: rgb(255,128,0)"));
    projectLabel = new QLabel(this);
    projectLabel->setStyleSheet(QStringLiteral("color: green"));
    closeButton = new QPushButton(QStringLiteral("✕"), this);
    closeButton->setFixedWidth(28);
    auto* head = new QHBoxLayout;
    head->addWidget(heading);
    head->addSpacing(20);
    head->addWidget(projectLabel, 1);
    head->addWidget(closeButton);

    auto* column = new QVBoxLayout;
    pages = new QStackedWidget(this);
    for (const Command& c : commands()) {
        auto* b = new QPushButton(c.caption, this);
        // Taken before the button is appended, so the first command gets 0. The page is added to
        // m_pages and to the stack in the same pass, which keeps the three in step; the click
        // handler captures this index by value.
        const int index = int(commandButtons.size());
        commandButtons << b;
        column->addWidget(b);
        TransactionPage* p = c.make(pages);
        // The caption doubles as the object name, by which page() finds it.
        p->setObjectName(c.caption);
        m_pages << p;
        pages->addWidget(p);
        connect(b, &QPushButton::clicked, this, [this, index] { choose(index); });
    }
    column->addSpacing(24);
    applicationButton = new QPushButton(QStringLiteral("立项申请单查看"), this);
    confirmationButton = new QPushButton(QStringLiteral("确认单查看"), this);
    // These two are not in commandButtons, so updateActions leaves their colour alone.
    for (QPushButton* b : {applicationButton, confirmationButton}) {
        b->setStyleSheet(commandStyle(true));
        column->addWidget(b);
    }
    column->addStretch(1);
    auto* body = new QHBoxLayout;
    body->addLayout(column);
    body->addWidget(pages, 1);
    auto* outer = new QVBoxLayout(this);
    outer->addLayout(head);
    outer->addLayout(body, 1);

    // Children of the window rather than of this frame, so they can extend beyond it; placeViews
    // sizes and centres them there.
    applicationView = new ApplicationSheetView(window);
    confirmationView = new ConfirmationSheetView(window);
    // Built once and handed to the pages in open, choose and reloadProject. Its callbacks lead
    // back to reloadProject and to the signal that asks for the list to be read again.
    m_context = std::make_unique<CommandContext>(CommandContext{gConn, m_project, m_user, this,
                                                                [this] { reloadProject(); },
                                                                [this] { emit listReloadRequested(); }});

    connect(closeButton, &QPushButton::clicked, this, [this] {
        if (mayLeave())
            hide();
    });
    connect(applicationButton, &QPushButton::clicked, this, [this] {
        try {
            applicationView->showFor(gConn, m_project.number);
        } catch (const DbError& e) {
            reportDbError(e);
        }
    });
    connect(confirmationButton, &QPushButton::clicked, this, [this] {
        try {
            confirmationView->showFor(gConn, m_project);
        } catch (const DbError& e) {
            reportDbError(e);
        }
    });
    updateActions();
}

TransactionPanel::~TransactionPanel() = default;

// The project and user are set before the pages are told. No page is asked about unsaved input
// here, so a caller that cares calls mayLeave first. The sheet views are hidden because they may
// still show the previous project.
void TransactionPanel::open(const ProjectRecord& p)
{
    m_project = p;
    m_user = currentIdentity();
    projectLabel->setText(QStringLiteral("【") + p.number + QStringLiteral("】") + p.name);
    applicationView->hide();
    confirmationView->hide();
    for (TransactionPage* page : m_pages)
        page->showProject(*m_context);
    m_chosen = 0;
    if (!m_pages.isEmpty())
        pages->setCurrentIndex(0);
    updateActions();
}

void TransactionPanel::choose(int index)
{
    // Choosing a command reads its page afresh: the page in front first gives up what it holds.
    if (!mayLeave())
        return;
    m_chosen = index;
    pages->setCurrentIndex(index);
    // Also runs when the command already in front is clicked again, which reads its page anew.
    m_pages[index]->commandChosen(*m_context);
    updateActions();
}

void TransactionPanel::reloadProject()
{
    std::optional<ProjectRecord> now;
    try {
        // Looked up by id. On a database error the panel keeps the project it had and the pages
        // are not touched.
        now = confirmedProject(gConn, m_project.id);
    } catch (const DbError& e) {
        reportDbError(e);
        return;
    }
    if (!now) {
        // The project left the list (another workstation): nothing more is done to it here.
        hide();
        emit listReloadRequested();
        return;
    }
    m_project = *now;
    for (TransactionPage* page : m_pages)
        page->showProject(*m_context);
    // Sent last, when m_project and the pages already hold the new data.
    emit projectChanged(m_project);
}

bool TransactionPanel::mayLeave()
{
    // The order matters: the index test guards the page access when there are no commands, and a
    // hidden panel agrees without asking its page.
    return m_chosen >= m_pages.size() || !isVisible() || m_pages[m_chosen]->mayLeave();
}

void TransactionPanel::updateActions()
{
    for (int i = 0; i < commandButtons.size(); ++i)
        commandButtons[i]->setStyleSheet(commandStyle(i == m_chosen));
}

// Finds a button by its exact caption; the result is null when no command has it, so callers must
// check.
QPushButton* TransactionPanel::commandButton(const QString& caption) const
{
    for (QPushButton* b : commandButtons)
        if (b->text() == caption)
            return b;
    return nullptr;
}

TransactionPage* TransactionPanel::page(const QString& caption) const
{
    for (TransactionPage* p : m_pages)
        if (p->objectName() == caption)
            return p;
    return nullptr;
}

QString TransactionPanel::chosenCommand() const
{
    return m_chosen < commandButtons.size() ? commandButtons[m_chosen]->text() : QString();
}

void TransactionPanel::placeViews(QWidget* window)
{
    for (QWidget* v : {static_cast<QWidget*>(applicationView), static_cast<QWidget*>(confirmationView)}) {
        // The minimum size is applied before the window limit, so the window wins. A hint of
        // 600x700 in a 1280x800 window becomes 900x700 at (190, 50); in an 800x500 window it
        // becomes 800x500 at (0, 0).
        const QSize s = v->sizeHint().expandedTo(QSize(900, 560)).boundedTo(window->size());
        v->resize(s);
        v->move(std::max(0, (window->width() - s.width()) / 2), std::max(0, (window->height() - s.height()) / 2));
    }
}

}
