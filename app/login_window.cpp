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

namespace {
QString& commandLineSlot()
{
    static QString c;
    return c;
}
bool& chosenSlot()
{
    static bool c = false;
    return c;
}
}

void frmLogin::setProgramCommandLine(const QString& commandLine) { commandLineSlot() = commandLine; }
QString frmLogin::programCommandLine() { return commandLineSlot(); }
bool frmLogin::identityChosen() { return chosenSlot(); }

frmLogin::frmLogin()
{
    setObjectName("frmLogin");
    setWindowTitle(QStringLiteral("Orvane系统"));

    auto* banner = new QLabel(this);
    banner->setPixmap(QPixmap(":/share/banner.png"));
    banner->setScaledContents(true);
    banner->setFixedHeight(54);
    banner->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    auto* heading = new QLabel(QStringLiteral("Veltrane 工程管理"), banner);
    heading->setStyleSheet("color: white; font-size: 16pt; font-weight: bold; background: transparent;");
    auto* bannerLayout = new QHBoxLayout(banner);
    bannerLayout->setContentsMargins(16, 0, 16, 0);
    bannerLayout->addWidget(heading);

    TxtUser = new QLineEdit(this);
    TxtUser->setObjectName("TxtUser");
    txtPassword = new QLineEdit(this);
    txtPassword->setObjectName("txtPassword");
    txtPassword->setEchoMode(QLineEdit::Password);
    dropControlChars(TxtUser);
    dropControlChars(txtPassword);
    cmdOK = new QPushButton(QStringLiteral("确定"), this);
    cmdOK->setObjectName("cmdOK");
    cmdOK->setAutoDefault(false);
    cmdCancel = new QPushButton(QStringLiteral("取消"), this);
    cmdCancel->setObjectName("cmdCancel");
    cmdCancel->setAutoDefault(false);
    Label2 = new QLabel(QStringLiteral("请您选择要登录的岗位"), this);
    Label2->setObjectName("Label2");
    List1 = new QListWidget(this);
    List1->setObjectName("List1");
    List1->setMinimumHeight(90);
    List1->setMaximumHeight(140);
    Label1 = new QLabel(this);
    Label1->setObjectName("Label1");
    Label1->setAlignment(Qt::AlignRight);

    auto* form = new QGridLayout;
    form->addWidget(new QLabel(QStringLiteral("用户名："), this), 0, 0);
    form->addWidget(TxtUser, 0, 1);
    form->addWidget(new QLabel(QStringLiteral("密  码："), this), 1, 0);
    form->addWidget(txtPassword, 1, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);
    auto* body = new QVBoxLayout;
    body->setContentsMargins(24, 16, 24, 12);
    body->addLayout(form);
    body->addLayout(buttons);
    body->addWidget(Label2);
    body->addWidget(List1);
    body->addStretch();
    body->addWidget(Label1);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    outer->addWidget(banner);
    outer->addLayout(body);

    setTabOrder(TxtUser, txtPassword);
    setTabOrder(txtPassword, cmdOK);
    setTabOrder(cmdOK, cmdCancel);
    setTabOrder(cmdCancel, List1);
    Label2->hide();
    List1->hide();
    setFixedWidth(400);

    TxtUser->installEventFilter(this);
    txtPassword->installEventFilter(this);
    cmdOK->installEventFilter(this);
    cmdCancel->installEventFilter(this);
    connect(cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
    connect(List1, &QListWidget::itemDoubleClicked, this, [this] { List1_DblClick(); });
}

bool frmLogin::eventFilter(QObject* o, QEvent* e)
{
    if (e->type() == QEvent::FocusIn) {
        if (o == TxtUser)
            TxtUser_GotFocus();
        else if (o == txtPassword)
            txtPassword_GotFocus();
    } else if (e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            if (auto* button = qobject_cast<QPushButton*>(o)) {
                // Enter presses the focused button, as Space does.
                button->click();
                return true;
            }
            const int kept = o == TxtUser ? TxtUser_KeyPress(13) : txtPassword_KeyPress(13);
            return kept == 0;
        }
    }
    return Form::eventFilter(o, e);
}

void frmLogin::Form_Load()
{
    chosenSlot() = false;
    gCommandLine = programCommandLine();
    if (!gCommandLine.isEmpty()) {
        takeLauncherIdentity();
        if (chosenSlot())
            return;
    }
    Label1->setText(QStringLiteral("V%1.%2版").arg(VELTRANE_VERSION_MAJOR).arg(VELTRANE_VERSION_MINOR));
    adjustSize();
    if (QScreen* s = screen())
        move(s->availableGeometry().center() - rect().center());
}

void frmLogin::takeLauncherIdentity()
{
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
    if (!ConnectDatabase())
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
    setIdentity(identity);
    chosenSlot() = true;
    openMainWindow();
}

bool frmLogin::ConnectDatabase()
{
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

void frmLogin::cmdOK_Click()
{
    if (TxtUser->text().isEmpty()) {
        MsgBox(QStringLiteral("用户名不能为空!"), vbInformation);
        return;
    }
    if (txtPassword->text().isEmpty()) {
        MsgBox(QStringLiteral("密码不能为空!"), vbInformation);
        return;
    }
    const QString user = TxtUser->text();
    QStringList cleared = identityFields();
    for (int i = 0; i < cleared.size(); ++i)
        if (i != 1)
            cleared[i].clear();
    setIdentity(cleared);
    if (!ConnectDatabase()) {
        Program::end();
        return;
    }
    const AdminLogin::Result admin = AdminLogin::check(user, txtPassword->text());
    if (admin == AdminLogin::Result::Unusable) {
        MsgBox(AdminLogin::UnusableMessage, vbExclamation);
        return;
    }
    if (admin == AdminLogin::Result::Match) {
        gUserCode = Launcher::SuperUser;
        chosenSlot() = true;
        if (!Tag.isEmpty())
            Unload();
        else
            openMainWindow();
        return;
    }
    try {
        const QString password = txtPassword->text().trimmed();
        if (!StaffStore::passwordMatches(gConn, user, password)) {
            MsgBox(QStringLiteral("用户名或密码不正确,请重新输入!"), vbInformation);
            return;
        }
        const QList<PostEntry> posts = StaffStore::currentPosts(gConn, user);
        if (posts.isEmpty()) {
            MsgBox(QStringLiteral("对不起，您没有岗位，请选择系统管理员"));
            return;
        }
        List1->clear();
        m_entries = posts;
        for (const PostEntry& p : posts)
            List1->addItem(p.listText());
        if (List1->count() == 1) {
            List1->setCurrentRow(0);
            List1_DblClick();
            return;
        }
        Label2->show();
        List1->show();
        List1->setCurrentRow(-1);
        adjustSize();
    } catch (const DbError& e) {
        reportDbError(e, DbErrorStyle::NumberSpace, QString(), Program::exeName());
    }
}

void frmLogin::List1_DblClick()
{
    const int i = List1->currentRow();
    if (i < 0 || i >= m_entries.size() || !List1->currentItem() || !List1->currentItem()->isSelected())
        return;
    QStringList identity;
    for (const QString& f : m_entries[i].fields)
        identity << f.trimmed();
    setIdentity(identity);
    chosenSlot() = true;
    if (!Tag.isEmpty()) {
        Unload();
        return;
    }
    openMainWindow();
}

void frmLogin::openMainWindow()
{
    MDIForm1::showMain();
    // The main window's load closes this window; make sure of it when it did not.
    if (Forms::instance<frmLogin>() == this)
        Unload();
}

void frmLogin::cmdCancel_Click() { Program::end(); }

void frmLogin::TxtUser_GotFocus()
{
    QTimer::singleShot(0, TxtUser, [e = TxtUser] { e->selectAll(); });
    Label2->hide();
    List1->hide();
}

void frmLogin::txtPassword_GotFocus()
{
    QTimer::singleShot(0, txtPassword, [e = txtPassword] { e->selectAll(); });
}

int frmLogin::TxtUser_KeyPress(int KeyAscii)
{
    if (KeyAscii != 13)
        return KeyAscii;
    txtPassword->setFocus(Qt::TabFocusReason);
    return 0;
}

int frmLogin::txtPassword_KeyPress(int KeyAscii)
{
    if (KeyAscii != 13)
        return KeyAscii;
    cmdOK->setFocus(Qt::TabFocusReason);
    return 0;
}
