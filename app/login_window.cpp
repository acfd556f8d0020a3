/*
 * Logs a user in and leads on to the main window. A stored launcher command line is tried once as
 * the window loads; failing that, the typed name and password are checked against the
 * administrator login first and the staff records second, and a user with several posts picks one.
 * Either way the global identity is set before the chosen flag, and only then does the main window
 * open or, when switching users, this window simply close. The state pair of mode and post
 * choosing decides whether the list shows and how finish() ends.
 */
#include "app/login_window.h"
#include "app/admin_login.h"
#include "app/connection.h"
#include "app/db_errors.h"
#include "app/globals.h"
#include "app/launcher.h"
#include "app/main_window.h"
#include "app/program.h"
#include "platform/input_limits.h"
#include "platform/msgbox.h"
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>
#include <utility>

namespace {
// The slot lives outside the window, so the command line can be stored before a login window is
// created.
QString& commandLineSlot()
{
    static QString c;
    return c;
}
// Shared by successive login windows: false from each Form_Load() until an identity has been set.
bool& chosenSlot()
{
    static bool c = false;
    return c;
}
}

void LoginWindow::setProgramCommandLine(const QString& commandLine) { commandLineSlot() = commandLine; }
QString LoginWindow::programCommandLine() { return commandLineSlot(); }
bool LoginWindow::identityChosen() { return chosenSlot(); }

LoginWindow::LoginWindow()
{
    setObjectName("frmLogin");
    setWindowTitle(QStringLiteral("Orvane系统"));

    auto* banner = new QLabel(this);
    banner->setPixmap(QPixmap(":/share/banner.png"));
    banner->setScaledContents(true);
    banner->setFixedHeight(54);
    // Ignoring the picture's own width lets the layout stretch the banner to the window instead of
    // the picture widening the window.
    banner->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    auto* heading = new QLabel(QStringLiteral("Veltrane 工程管理"), banner);
    heading->setStyleSheet("color: white; font-size: 16pt; font-weight: bold; background: transparent;");
    auto* bannerLayout = new QHBoxLayout(banner);
    bannerLayout->setContentsMargins(16, 0, 16, 0);
    bannerLayout->addWidget(heading);

    userBox = new QLineEdit(this);
    userBox->setObjectName("userBox");
    passwordBox = new QLineEdit(this);
    passwordBox->setObjectName("passwordBox");
    passwordBox->setEchoMode(QLineEdit::Password);
    dropControlChars(userBox);
    dropControlChars(passwordBox);
    okButton = new QPushButton(QStringLiteral("确定"), this);
    okButton->setObjectName("okButton");
    okButton->setAutoDefault(false);
    cancelButton = new QPushButton(QStringLiteral("取消"), this);
    cancelButton->setObjectName("cancelButton");
    cancelButton->setAutoDefault(false);
    postPrompt = new QLabel(QStringLiteral("请您选择要登录的岗位"), this);
    postPrompt->setObjectName("postPrompt");
    postList = new QListWidget(this);
    postList->setObjectName("postList");
    postList->setMinimumHeight(90);
    postList->setMaximumHeight(140);
    versionLabel = new QLabel(this);
    versionLabel->setObjectName("versionLabel");
    versionLabel->setAlignment(Qt::AlignRight);

    auto* form = new QGridLayout;
    form->addWidget(new QLabel(QStringLiteral("用户名："), this), 0, 0);
    form->addWidget(userBox, 0, 1);
    form->addWidget(new QLabel(QStringLiteral("密  码："), this), 1, 0);
    form->addWidget(passwordBox, 1, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(okButton);
    buttons->addWidget(cancelButton);
    auto* body = new QVBoxLayout;
    body->setContentsMargins(24, 16, 24, 12);
    body->addLayout(form);
    body->addLayout(buttons);
    body->addWidget(postPrompt);
    body->addWidget(postList);
    body->addStretch();
    body->addWidget(versionLabel);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    outer->addWidget(banner);
    outer->addLayout(body);

    setTabOrder(userBox, passwordBox);
    setTabOrder(passwordBox, okButton);
    setTabOrder(okButton, cancelButton);
    setTabOrder(cancelButton, postList);
    // With the width fixed, the later adjustSize() calls change only the height as the post list
    // comes and goes.
    setFixedWidth(400);
    updateActions();

    userBox->installEventFilter(this);
    passwordBox->installEventFilter(this);
    okButton->installEventFilter(this);
    cancelButton->installEventFilter(this);
    postList->installEventFilter(this);
    connect(okButton, &QPushButton::clicked, this, [this] { logIn(); });
    connect(cancelButton, &QPushButton::clicked, this, [] { Program::end(); });
    connect(postList, &QListWidget::itemDoubleClicked, this, [this] { takeChosenPost(); });
    // The post the keys reach is the one chosen (Tab makes the first one current).
    connect(postList, &QListWidget::currentItemChanged, this, [this](QListWidgetItem* reached) {
        // Clearing the list reports a null item, hence the first check. A change of current row
        // while the focus is elsewhere selects nothing here.
        if (reached && postList->hasFocus())
            reached->setSelected(true);
    });
}

void LoginWindow::setState(const State& s)
{
    m_state = s;
    updateActions();
}

void LoginWindow::updateActions()
{
    postPrompt->setVisible(m_state.choosingPost);
    postList->setVisible(m_state.choosingPost);
    // The window grew for the list; put away, the list takes its room along, or an empty strip
    // would stay where it was (the minimum the layout set for the list goes first).
    if (!m_state.choosingPost && isVisible()) {
        layout()->activate();
        adjustSize();
    }
}

void LoginWindow::prepareToSwitchUser()
{
    // Hides any post list left from an earlier login and makes finish() close this window without
    // calling showMain().
    setState({Mode::SwitchUser, false});
    passwordBox->clear();
}

bool LoginWindow::eventFilter(QObject* o, QEvent* e)
{
    if (e->type() == QEvent::FocusIn) {
        if (o == userBox) {
            // Going back to the user code abandons the post list.
            QTimer::singleShot(0, userBox, [e = userBox] { e->selectAll(); });
            setState({m_state.mode, false});
        } else if (o == passwordBox) {
            // The selection waits for the event loop: the mouse press that gave the focus is still
            // to be handled, and would place the cursor and drop a selection made now.
            QTimer::singleShot(0, passwordBox, [e = passwordBox] { e->selectAll(); });
        }
    } else if (e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            if (o == postList) {
                // Enter takes the post the keys reached, as a double click does: the focus makes
                // the first post current without selecting it.
                if (QListWidgetItem* reached = postList->currentItem())
                    reached->setSelected(true);
                takeChosenPost();
                // Returning true ends the key here, so the list does not handle the same Enter a
                // second time.
                return true;
            }
            // The cast gives null for the two edit boxes, which fall through to the focus move
            // below. A button runs its clicked handler before click() returns.
            if (auto* button = qobject_cast<QPushButton*>(o)) {
                // Enter presses the focused button, as Space does.
                button->click();
                return true;
            }
            // Enter moves on like Tab.
            (o == userBox ? static_cast<QWidget*>(passwordBox) : okButton)->setFocus(Qt::TabFocusReason);
            return true;
        }
    }
    return Form::eventFilter(o, e);
}

void LoginWindow::Form_Load()
{
    // identityChosen() must not go on reporting the previous login while a new one is under way.
    chosenSlot() = false;
    // The launcher's hand-over comes once, when the program starts: a login after 注销 is the
    // ordinary one (and tells nothing of the command line again).
    gCommandLine = std::exchange(commandLineSlot(), QString());
    if (!gCommandLine.isEmpty()) {
        takeLauncherIdentity();
        // The main window has already been opened, so this window needs no version text or
        // placing. Otherwise the ordinary login follows.
        if (chosenSlot())
            return;
    }
    versionLabel->setText(QStringLiteral("V%1.%2版").arg(VELTRANE_VERSION_MAJOR).arg(VELTRANE_VERSION_MINOR));
    adjustSize();
    if (QScreen* s = screen())
        move(s->availableGeometry().center() - rect().center());
}

void LoginWindow::takeLauncherIdentity()
{
    // Fewer than ten comma-separated parts give an empty list: "a,b,c" is treated as an ordinary
    // start, without a message.
    const QStringList fields = Launcher::commandLineFields(gCommandLine);
    if (fields.isEmpty()) {
        // Not a launcher hand-over: the ordinary login.
        gCommandLine.clear();
        return;
    }
    if (!Launcher::enabled()) {
        // Anyone can type a command line: without launcher mode it names nobody.
        gCommandLine.clear();
        MsgBox(QStringLiteral("启动程序传入的登录身份无效，请输入用户名和密码登录。"), vbInformation);
        return;
    }
    // verifiedIdentity() queries through gConn, so the connection comes first. From here on a
    // failure leaves gCommandLine set and only returns to the typed login, with chosenSlot() still
    // false.
    if (!connectDatabase())
        return;
    QStringList identity;
    try {
        identity = Launcher::verifiedIdentity(fields);
    } catch (const DbError& e) {
        reportDbError(e, DbErrorStyle::NumberSpace, QString(), Program::exeName());
        return;
    }
    if (identity.isEmpty()) {
        MsgBox(QStringLiteral("启动程序传入的登录身份无效，请输入用户名和密码登录。"), vbInformation);
        return;
    }
    // The identity and the flag are in place before the main window is shown, since windows read
    // the identity from the globals.
    setIdentity(identity);
    chosenSlot() = true;
    openMainWindow();
}

bool LoginWindow::connectDatabase()
{
    // The company names come from the settings, not the database, so they are filled even when the
    // connection then fails.
    gCompanyName = Store::get(Store::Company, "Name");
    gCompanyNameEn = Store::get(Store::Company, "Name_ENG");
    const ConnectionSettings s = connectionSettingsFromStore();
    gDbEdition = Store::get(Store::Db, "Edition");
    if (!OpenConnection(s.user, s.password, s.database, s.server, s.driver, s.port, s.options)) {
        MsgBox(QStringLiteral("数据库连接失败!"), vbInformation, QStringLiteral("连接提示"));
        return false;
    }
    return true;
}

void LoginWindow::logIn()
{
    if (userBox->text().isEmpty()) {
        MsgBox(QStringLiteral("用户名不能为空!"), vbInformation);
        return;
    }
    if (passwordBox->text().isEmpty()) {
        MsgBox(QStringLiteral("密码不能为空!"), vbInformation);
        return;
    }
    const QString user = userBox->text();
    // The old user code, department and post go before anything is checked, so a login that fails
    // below does not leave them in force.
    QStringList cleared = identityFields();
    for (int i = 0; i < cleared.size(); ++i)
        if (i != 1)
            cleared[i].clear();
    setIdentity(cleared);
    if (!connectDatabase()) {
        // Unlike the launcher path, a typed login without a connection ends the program. The
        // return keeps the checks below from running if end() comes back.
        Program::end();
        return;
    }
    // The administrator is checked before the staff records, so a match never reaches the staff
    // query. An unusable administrator login stops everyone here, staff included; any result other
    // than these two goes on to the staff check.
    const AdminLogin::Result admin = AdminLogin::check(user, passwordBox->text());
    if (admin == AdminLogin::Result::Unusable) {
        MsgBox(AdminLogin::UnusableMessage, vbExclamation);
        return;
    }
    if (admin == AdminLogin::Result::Match) {
        // Only the user code is set: the department and post fields stay empty from the clearing
        // above, and no post is chosen.
        gUserCode = Launcher::SuperUser;
        chosenSlot() = true;
        finish();
        return;
    }
    try {
        // Only the staff check trims the password; the administrator check above received it as
        // typed.
        const QString password = passwordBox->text().trimmed();
        if (!StaffStore::passwordMatches(gConn, user, password)) {
            MsgBox(QStringLiteral("用户名或密码不正确,请重新输入!"), vbInformation);
            return;
        }
        const QList<PostEntry> posts = StaffStore::currentPosts(gConn, user);
        if (posts.isEmpty()) {
            MsgBox(QStringLiteral("对不起，您没有岗位，请选择系统管理员"));
            return;
        }
        postList->clear();
        // Kept in the same order as the list's rows, because takeChosenPost() uses the row number
        // as the index into m_entries.
        m_entries = posts;
        for (const PostEntry& p : posts)
            postList->addItem(p.listText());
        // A single post leaves nothing to choose. Making its row current also selects it, which
        // takeChosenPost() requires, and the login finishes without showing the list.
        if (postList->count() == 1) {
            postList->setCurrentRow(0);
            takeChosenPost();
            return;
        }
        // The list is made visible before it is given the focus below, as a hidden widget cannot
        // take it.
        setState({m_state.mode, true});
        adjustSize();
        // The keys choose at once: the first post is the one Enter takes.
        postList->setCurrentRow(0);
        postList->setFocus(Qt::OtherFocusReason);
    } catch (const DbError& e) {
        reportDbError(e, DbErrorStyle::NumberSpace, QString(), Program::exeName());
    }
}

void LoginWindow::takeChosenPost()
{
    const int i = postList->currentRow();
    // The row is -1 when nothing is current. A row that is current but not selected does not count
    // as a choice, which is why the Enter handling selects it first.
    if (i < 0 || i >= m_entries.size() || !postList->currentItem() || !postList->currentItem()->isSelected())
        return;
    // Trimmed as verifiedIdentity() trims its fields, so both ways of logging in store the same
    // form of the values.
    QStringList identity;
    for (const QString& f : m_entries[i].fields)
        identity << f.trimmed();
    setIdentity(identity);
    chosenSlot() = true;
    finish();
}

void LoginWindow::finish()
{
    // Switching users only closes this window; a first login has to open the main window as well.
    if (m_state.mode == Mode::SwitchUser)
        Unload();
    else
        openMainWindow();
}

void LoginWindow::openMainWindow()
{
    // Once showMain() returns, this window may already be closed, so the check below only compares
    // its pointer with the registered instance and unloads on a match.
    MainWindow::showMain();
    // The main window's load closes this window; make sure of it when it did not.
    if (Forms::instance<LoginWindow>() == this)
        Unload();
}
