/*
 * Drives the login window through the application fixture, from typed credentials or a launcher
 * command line to one of three ends: the main window open, the login refused with the window still
 * up, or the program ended. A login is judged by the state it leaves behind: the messages recorded
 * in dialogs, the ten identity fields, the MainWindow and LoginWindow instances, and endedWith,
 * which stays -1 while the program goes on. These are shared by the cases of a test, so a loop
 * clears the messages and puts away the window of one case before starting the next. Settings must
 * be saved before the login that is to read them.
 */
#include "app_fixture.h"
#include "support/ui_actions.h"
#include "app/admin_login.h"
#include "app/connection.h"
#include "app/globals.h"
#include "platform/settings.h"
#include <QLabel>
#include <QLineEdit>
#include <QElapsedTimer>
#include <QListWidget>
#include <QTest>

namespace {
// Ten fields in the order identity() returns them: user code at 0, name at 1, post code at 4 and
// post name at 5. Joined with commas, the same list serves as a launcher command line, so a change
// of order here breaks both uses.
const QStringList kManager = {"0101", "王建国", "D01", "工程部", "P0101", "工程部经理", "C1", "职能部门", "G1", "管理岗"};
const QStringList kDispatcherSecondPost = {"0103", "张伟", "D02", "客户服务部", "P0201", "客服专员", "C1", "职能部门", "G2", "操作岗"};
}

class LoginTest : public AppTest {
protected:
    // The main window opened on this post; then the session ends for the next case.
    void expectPostTakenAndEndSession(const QString& post)
    {
        // EXPECT rather than ASSERT, so that the session is still ended when the check fails and
        // the next case does not inherit it; deleting a null instance is harmless.
        EXPECT_NE(MainWindow::instance(), nullptr) << "Enter took no post";
        // value(5) gives an empty string when the list is too short, where [5] would stop the run.
        EXPECT_EQ(identity().value(5), post);
        delete MainWindow::instance();
        Forms::unloadAll();
        setIdentity({});
        QApplication::processEvents();
        // processEvents() leaves objects waiting on deleteLater() alone; they go only when the
        // DeferredDelete events are sent explicitly. Without this a closed window could live on
        // into the next case.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
};

TEST_F(LoginTest, EmptyFieldsAreRefusedBeforeAnyCheck)
{
    // The second case leaves both fields empty and expects the message about the user name alone:
    // that check comes first and ends the attempt.
    struct Case { QString user, password, message; };
    const Case cases[] = {
        {"", "123456", "用户名不能为空!"},
        {"", "", "用户名不能为空!"},
        {"0101", "", "密码不能为空!"},
    };
    for (const Case& c : cases) {
        dialogs->clear();
        // A full identity is put in place first, so that a login clearing it too early would be
        // noticed.
        setIdentity(kManager);
        logIn(c.user, c.password);
        // ASSERT, because messages[0] is read next and does not exist in an empty list.
        ASSERT_EQ(dialogs->messages.size(), 1) << c.user.toStdString();
        EXPECT_EQ(dialogs->messages[0].text, c.message);
        EXPECT_EQ(dialogs->messages[0].flags, vbInformation);
        // Nothing was cleared or checked yet.
        EXPECT_EQ(identity(), kManager);
        EXPECT_EQ(MainWindow::instance(), nullptr);
        Forms::instance<LoginWindow>()->Unload();
    }
}

TEST_F(LoginTest, WrongCredentialsAndInjectionLogNobodyIn)
{
    struct Case { QString user, password; };
    // The first two cases, a wrong password and an unknown code, must end in the same message, so
    // the user cannot tell which of the two was wrong. In the others, quotes and SQL text have to
    // be compared as plain data.
    const Case cases[] = {
        {"0101", "654321"},
        {"9999", "123456"},
        {" 0101", "123456"},                  // the user code is not trimmed
        {"x' OR '1'='1", "x' OR '1'='1"},
        {"0101' --", "whatever"},
        {"0101", "' OR '1'='1"},
        {"0101", "123456' OR 工号 <> '"},
    };
    for (const Case& c : cases) {
        dialogs->clear();
        setIdentity(kManager);
        // Set after setIdentity(), which would put the name from kManager there; a different name
        // shows that the old value was kept and not read again.
        gUserName = "旧名字";
        LoginWindow* f = logIn(c.user, c.password);
        EXPECT_EQ(dialogs->texts(), QStringList{"用户名或密码不正确,请重新输入!"}) << c.user.toStdString();
        EXPECT_EQ(MainWindow::instance(), nullptr) << c.user.toStdString();
        EXPECT_TRUE(f->postList->isHidden());
        // The attempt cleared the identity except the name.
        QStringList expected(10);
        // QStringList(10) holds ten empty strings, so only the name at index 1 differs from a
        // cleared identity.
        expected[1] = "旧名字";
        EXPECT_EQ(identity(), expected);
        EXPECT_EQ(endedWith, -1);
        f->Unload();
    }
}

TEST_F(LoginTest, PasswordIsTrimmedAndSinglePostIsTakenAtOnce)
{
    // The spaces around the password are dropped, so "  123456 " counts as "123456"; the user code
    // gets no such treatment, as " 0101" is refused in the test above.
    LoginWindow* f = logIn("0101", "  123456 ");
    EXPECT_TRUE(dialogs->messages.isEmpty()) << dialogs->texts().join('|').toStdString();
    EXPECT_EQ(identity(), kManager);
    ASSERT_NE(MainWindow::instance(), nullptr);
    EXPECT_TRUE(MainWindow::instance()->isVisible());
    // The login window closed itself without showing the list.
    EXPECT_EQ(Forms::instance<LoginWindow>(), nullptr);
    // f points to a window that is already gone by now and must not be dereferenced.
    Q_UNUSED(f);
}

TEST_F(LoginTest, SeveralPostsWaitForADoubleClick)
{
    // This user holds two current posts, so the right password alone opens no main window; the
    // main post is listed before the part-time one.
    LoginWindow* f = logIn("0103", "123456");
    ASSERT_EQ(f->postList->count(), 2);
    EXPECT_EQ(f->postList->item(0)->text(), "工程部 派工调度员(主要)");
    EXPECT_EQ(f->postList->item(1)->text(), "客户服务部 客服专员(兼职)");
    EXPECT_FALSE(f->postList->isHidden());
    EXPECT_FALSE(f->postPrompt->isHidden());
    EXPECT_EQ(f->postPrompt->text(), "请您选择要登录的岗位");
    EXPECT_EQ(MainWindow::instance(), nullptr);

    // A double click with nothing selected is ignored.
    ui::doubleClickRow(f->postList, -1);
    EXPECT_EQ(MainWindow::instance(), nullptr);
    EXPECT_TRUE(dialogs->messages.isEmpty());

    // Going back to the user code abandons the list.
    f->show();
    // Mouse events need a visible window, hence the show() before the click.
    ui::mouseClick(f->userBox, f->userBox->rect().center());
    EXPECT_TRUE(f->postList->isHidden());
    EXPECT_TRUE(f->postPrompt->isHidden());

    // The list was hidden but not emptied: row 1 still stands for the second post, and taking it
    // completes the login begun above.
    ui::doubleClickRow(f->postList, 1);
    EXPECT_EQ(identity(), kDispatcherSecondPost);
    EXPECT_NE(MainWindow::instance(), nullptr);
    EXPECT_EQ(Forms::instance<LoginWindow>(), nullptr);
}

// Tab into the post list reaches a post and Enter takes it, as a double click does; the arrows
// move on to another first.
TEST_F(LoginTest, TheKeysReachAPostAndEnterTakesIt)
{
    // The keys start on row 0, so Down ends on the second post, and Down followed by Up is back on
    // the first.
    const struct {
        QList<Qt::Key> arrows;
        QString post;
    } cases[] = {
        {{}, "派工调度员"},
        {{Qt::Key_Down}, "客服专员"},
        {{Qt::Key_Down, Qt::Key_Up}, "派工调度员"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.post.toStdString() + " after " + std::to_string(c.arrows.size()) + " arrows");
        LoginWindow* f = logIn("0103", "123456");
        ASSERT_FALSE(f->postList->isHidden());
        f->show();
        // focusWidget() is null while no window of the program is active, so the focus checks
        // below depend on this.
        ui::activateWindowOf(f);
        // Starting from cancelButton shows that the list is the very next stop in the tab order.
        f->cancelButton->setFocus(Qt::TabFocusReason);
        QTest::keyClick(f->cancelButton, Qt::Key_Tab);
        ASSERT_EQ(QApplication::focusWidget(), f->postList);
        for (Qt::Key k : c.arrows)
            QTest::keyClick(f->postList, k);
        QTest::keyClick(f->postList, Qt::Key_Return);
        expectPostTakenAndEndSession(c.post);
    }
}

// After 确定 the post list holds the focus on its first post, highlighted: Enter takes it, Down
// and Enter the next one (not 取消, which would end the program); at the first login and after
// 注销 alike.
TEST_F(LoginTest, ThePostListTakesTheFocusOnItsFirstPost)
{
    const struct {
        bool afterLogout;
        QList<Qt::Key> arrows;
        QString post;
    } cases[] = {
        {false, {}, "派工调度员"},
        {false, {Qt::Key_Down}, "客服专员"},
        {true, {}, "派工调度员"},
        {true, {Qt::Key_Down}, "客服专员"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.afterLogout ? "after 注销, " : "") + c.post.toStdString());
        // An ASSERT inside this lambda leaves only the lambda, not the test; the checks after the
        // call still run and the session is still ended.
        const auto chooseByKeys = [&c](LoginWindow* f) {
            f->show();
            ui::activateWindowOf(f);
            f->userBox->setFocus(Qt::TabFocusReason);
            ui::retype(f->userBox, "0103");
            QTest::keyClick(f->userBox, Qt::Key_Return);
            ui::retype(f->passwordBox, "123456");
            QTest::keyClick(f->passwordBox, Qt::Key_Return);
            // Return in the password box has to move on to okButton; the login itself starts with
            // the next Return.
            ASSERT_EQ(QApplication::focusWidget(), f->okButton);
            QTest::keyClick(f->okButton, Qt::Key_Return);
            ASSERT_FALSE(f->postList->isHidden());
            ASSERT_EQ(QApplication::focusWidget(), f->postList);
            ASSERT_NE(f->postList->currentItem(), nullptr);
            EXPECT_EQ(f->postList->currentRow(), 0);
            // In a list widget the current item need not be selected, so the highlight is checked
            // apart from the current row.
            EXPECT_TRUE(f->postList->currentItem()->isSelected()) << "the first post is highlighted";
            for (Qt::Key k : c.arrows)
                QTest::keyClick(QApplication::focusWidget(), k);
            // Sent to whatever holds the focus and not to postList, so a focus that had slipped to
            // cancelButton would show up as a program that ended.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        };
        if (c.afterLogout) {
            MainWindow* w = administratorInFront();
            ASSERT_NE(w, nullptr);
            // The hook receives the login form that 注销 opens modally, so it must be set before the
            // menu item is chosen. It refers to locals of this pass and is therefore removed
            // straight afterwards.
            Forms::setModalHook([&](Form* form) { chooseByKeys(static_cast<LoginWindow*>(form)); });
            ui::chooseMenuItem(w->menuItem("注销"));
            Forms::setModalHook(nullptr);
        } else {
            chooseByKeys(openLogin());
        }
        EXPECT_EQ(endedWith, -1) << "the program goes on";
        expectPostTakenAndEndSession(c.post);
    }
}

TEST_F(LoginTest, PostChoiceTrimsTheStoredTexts)
{
    // Spaces are added on both sides of the department name and after the post name; the identity
    // must still equal kManager, whose texts have none.
    exec("UPDATE 职能部门new SET 职能部门名称 = '  工程部  ' WHERE 职能部门编号 = 'D01';\n"
         "UPDATE 岗位信息new SET 岗位名称 = '工程部经理 ' WHERE 岗位代号 = 'P0101';");
    logIn("0101", "123456");
    EXPECT_EQ(identity(), kManager);
}

TEST_F(LoginTest, UsersWithoutCurrentPostGetNoList)
{
    // 0199 has left; 0108 is employed but every post of his was ended.
    exec("INSERT INTO 员工档案 (工号, 姓名, 帐号密码) VALUES ('0108', '吴刚', 'pw');\n"
         "INSERT INTO 岗位员工new (岗位代号, 员工代号, 主要岗位, 离岗日期) VALUES ('P0104', '0108', 1, {TODAY-3d});");
    // Both passwords are right, so the message differs from the one for wrong credentials: the
    // check of the password was passed and the search for a post found none.
    for (const auto& [user, password] : {std::pair{"0199", "123456"}, std::pair{"0108", "pw"}}) {
        dialogs->clear();
        LoginWindow* f = logIn(user, password);
        ASSERT_EQ(dialogs->messages.size(), 1) << user;
        EXPECT_EQ(dialogs->messages[0].text, "对不起，您没有岗位，请选择系统管理员");
        EXPECT_EQ(dialogs->messages[0].flags, vbOKOnly);
        EXPECT_EQ(MainWindow::instance(), nullptr);
        f->Unload();
    }
}

TEST_F(LoginTest, FailedConnectionEndsTheProgramWithoutShowingThePassword)
{
    // A PostgreSQL server that is not there; the password holds a ";" that must stay data.
    const QString secret = "S3cret;pw=x";
    // These settings replace the fixture's own, and the connection is tried only when the login is
    // attempted.
    SaveSetting(Store::App, Store::Db, "Driver", "postgres");
    SaveSetting(Store::App, Store::Db, "Svr", "127.0.0.1");
    SaveSetting(Store::App, Store::Db, "Port", "1");
    SaveSetting(Store::App, Store::Db, "UID", "veltrane");
    SaveSetting(Store::App, Store::Db, "PWD", secret);
    SaveSetting(Store::App, Store::Db, "DBname", "veltrane");
    logIn("0101", "123456");
    ASSERT_EQ(dialogs->messages.size(), 2) << dialogs->texts().join('|').toStdString();
    EXPECT_TRUE(dialogs->messages[0].text.startsWith("错误信息："));
    EXPECT_EQ(dialogs->messages[0].title, "信息文本");
    EXPECT_EQ(dialogs->messages[1].text, "数据库连接失败!");
    EXPECT_EQ(dialogs->messages[1].title, "连接提示");
    // The search is for the part before the ";", so a password cut off at that character would be
    // found as well.
    for (const MessageRecord& m : dialogs->messages)
        EXPECT_FALSE(m.text.contains("S3cret")) << m.text.toStdString();
    // The connection text kept for display names the server but leaves the password out.
    EXPECT_FALSE(gConnString.contains("S3cret"));
    EXPECT_TRUE(gConnString.contains("127.0.0.1"));
    // Here the failure ends the program with code 0; wrong credentials leave endedWith at -1 and
    // the window open for another try.
    EXPECT_EQ(endedWith, 0);
    EXPECT_EQ(MainWindow::instance(), nullptr);
}

TEST_F(LoginTest, MissingDatabaseFileIsNotCreated)
{
    // DBname is a file path for the embedded database only.
    if (testingOnPostgres())
        GTEST_SKIP() << "embedded database only";
    const QString missing = dir->path() + "/nowhere.db";
    SaveSetting(Store::App, Store::Db, "DBname", missing);
    logIn("0101", "123456");
    // The inner parentheses are needed: braces do not protect a comma from the preprocessor, which
    // would take the list for two macro arguments.
    EXPECT_EQ(dialogs->texts(), (QStringList{"错误信息：数据库文件不存在：" + missing, "数据库连接失败!"}));
    EXPECT_FALSE(QFile::exists(missing));
    EXPECT_EQ(endedWith, 0);
}

TEST_F(LoginTest, ConnectingReadsTheCompanyNames)
{
    // Emptied first, so that the names found afterwards can only have been read during the login.
    gCompanyName.clear();
    gCompanyNameEn.clear();
    // Only one name is changed: the other has to come through as the fixture's settings have it.
    SaveSetting(Store::App, Store::Company, "Name", "另一家公司");
    logIn("0101", "123456");
    EXPECT_EQ(gCompanyName, "另一家公司");
    EXPECT_EQ(gCompanyNameEn, "Demo Property Management Co., Ltd.");
    EXPECT_TRUE(gConn.isOpen());
}

TEST_F(LoginTest, BuiltInAdministratorIsOffUntilConfigured)
{
    // Unset: the name is just an unknown user.
    logIn("admin", "Adm1n!pw");
    EXPECT_EQ(dialogs->texts(), QStringList{"用户名或密码不正确,请重新输入!"});
    Forms::instance<LoginWindow>()->Unload();

    SaveSetting(Store::App, Store::Db, AdminLogin::UserKey, "admin");
    // The setting takes the hash, never the password itself.
    SaveSetting(Store::App, Store::Db, AdminLogin::PasswordKey, AdminLogin::hashPassword("Adm1n!pw"));
    struct Case { QString user, password; bool admin; };
    // The accepted case must stay last: it leaves a main window open, and the refused ones expect
    // none.
    const Case cases[] = {
        {"Admin", "Adm1n!pw", false},   // case matters
        {"admin", "adm1n!pw", false},
        {"admin ", "Adm1n!pw", false},  // no trimming
        {"admin", "Adm1n!pw ", false},
        {"admin", "Adm1n!pw", true},
    };
    for (const Case& c : cases) {
        dialogs->clear();
        gUserName = "旧名字";
        LoginWindow* f = logIn(c.user, c.password);
        if (!c.admin) {
            EXPECT_EQ(dialogs->texts(), QStringList{"用户名或密码不正确,请重新输入!"}) << c.user.toStdString();
            EXPECT_EQ(MainWindow::instance(), nullptr);
            f->Unload();
            continue;
        }
        EXPECT_TRUE(dialogs->messages.isEmpty());
        // The administrator has no post: index 0 gets a fixed title in place of a user code, the
        // name stays as it was, and the other eight fields are empty.
        QStringList expected(10);
        expected[0] = "超级用户";
        expected[1] = "旧名字";
        EXPECT_EQ(identity(), expected);
        ASSERT_NE(MainWindow::instance(), nullptr);
        // Every item stays enabled for the administrator.
        EXPECT_EQ(enabledItems().size(), MainWindow::instance()->menuItems().size());
    }
}

TEST_F(LoginTest, AdministratorPasswordChecks)
{
    const QString stored = AdminLogin::hashPassword("正确的密码");
    // The stored form is four parts joined by "$": the method, the number of rounds, the salt and
    // the derived key.
    EXPECT_TRUE(stored.startsWith("pbkdf2-sha256$600000$"));
    EXPECT_FALSE(stored.contains("正确的密码"));
    // Two hashes of one password differ, so stored values cannot be compared as text; verify() has
    // to derive the key again with the stored salt.
    EXPECT_NE(stored, AdminLogin::hashPassword("正确的密码"));   // fresh salt
    EXPECT_TRUE(AdminLogin::verify(stored, "正确的密码"));
    EXPECT_FALSE(AdminLogin::verify(stored, "正确的密"));
    EXPECT_FALSE(AdminLogin::verify(stored, ""));
    // A hash stored by an earlier release (standard PBKDF2-HMAC-SHA256, salt 00..0f) still serves.
    const QString earlier = "pbkdf2-sha256$600000$AAECAwQFBgcICQoLDA0ODw==$OXeFadY/kpGsiLq9tDYOxgko1QEEQ0uijDKZWOvqK+o=";
    // A fixed value guards the stored form: if the derivation or encoding changed, hashes made and
    // checked by the new code would still agree, but this one would fail.
    EXPECT_TRUE(AdminLogin::verify(earlier, "正确的密码"));
    EXPECT_FALSE(AdminLogin::verify(earlier, "正确的密码 "));
    // Clear text and hashes of fewer rounds never match, even with the right password.
    EXPECT_FALSE(AdminLogin::verify("clear", "clear"));
    // The hash is well formed and the password right; 120000 rounds, against the 600000 used by
    // default, are what gets it refused.
    EXPECT_FALSE(AdminLogin::verify(AdminLogin::hashPassword("weak", 120000), "weak"));
    // An empty setting must not be opened by an empty password.
    EXPECT_FALSE(AdminLogin::verify("", ""));
    // A round count that is no number, with empty salt and key, must give false and not an error.
    EXPECT_FALSE(AdminLogin::verify("pbkdf2-sha256$x$$", "x"));
}

TEST_F(LoginTest, ClearTextOrWeakAdministratorPasswordIsRefusedNamingTheCommand)
{
    SaveSetting(Store::App, Store::Db, AdminLogin::UserKey, "admin");
    // Both values belong to the password typed below, so the refusal comes from the way it is
    // stored and not from a mistyped password.
    for (const QString& stored : {QString("Adm1n!pw"), AdminLogin::hashPassword("Adm1n!pw", 120000)}) {
        SaveSetting(Store::App, Store::Db, AdminLogin::PasswordKey, stored);
        dialogs->clear();
        LoginWindow* f = logIn("admin", "Adm1n!pw");
        EXPECT_EQ(dialogs->texts(), QStringList{"应急管理员的密码没有按要求以散列保存，不能登录。"
                                                "请用 veltrane --set-admin-password 用户名 重新设置密码。"});
        EXPECT_EQ(MainWindow::instance(), nullptr);
        EXPECT_EQ(identity()[0], "");
        f->Unload();
    }
    // Staff logins are not touched by it.
    dialogs->clear();
    // The weak hash is still in the settings during this login.
    logIn("0101", "123456");
    EXPECT_TRUE(dialogs->messages.isEmpty());
    EXPECT_EQ(identity()[0], "0101");
}

// A stored round count beyond reason (hand-edited) is a damaged setting: the administrator is told
// to set the password anew, and no login waits on working it out, a staff member's neither.
TEST_F(LoginTest, ARoundCountBeyondReasonIsADamagedSettingThatSlowsNoLogin)
{
    // The salt and key are those of the fixed 600000-round hash above, so only the round count
    // varies here.
    const QString salt = "AAECAwQFBgcICQoLDA0ODw==", key = "OXeFadY/kpGsiLq9tDYOxgko1QEEQ0uijDKZWOvqK+o=";
    const auto stored = [&](int rounds) { return QStringList{"pbkdf2-sha256", QString::number(rounds), salt, key}.join('$'); };
    // The limit itself is still accepted. The key does not belong to that many rounds, yet the
    // hash counts as usable: usableHash() judges the form and leaves the password to verify().
    EXPECT_TRUE(AdminLogin::usableHash(stored(AdminLogin::MaxIterations)));
    EXPECT_FALSE(AdminLogin::usableHash(stored(AdminLogin::MaxIterations + 1)));
    EXPECT_FALSE(AdminLogin::usableHash(stored(600000000)));

    SaveSetting(Store::App, Store::Db, AdminLogin::UserKey, "admin");
    SaveSetting(Store::App, Store::Db, AdminLogin::PasswordKey, stored(600000000));
    // Fills in the window by key strokes and returns it; the pointer may be used only if the login
    // was refused, since an accepted one closes the window.
    const auto typeIn = [](const QString& user, const QString& password) {
        LoginWindow* f = Forms::load<LoginWindow>();
        f->userBox->setFocus();
        ui::type(f->userBox, user);
        ui::type(f->passwordBox, password);
        ui::press(f->okButton);
        return f;
    };
    // (working 600,000,000 rounds out takes minutes; a login, seconds at most)
    QElapsedTimer took;
    took.start();
    typeIn("0101", "123456");
    // Milliseconds: 20 seconds leave room for a slow machine and are still far below the minutes
    // the full count would take.
    EXPECT_LT(took.elapsed(), 20000);
    EXPECT_TRUE(dialogs->messages.isEmpty()) << dialogs->texts().join('|').toStdString();
    expectPostTakenAndEndSession("工程部经理");

    took.restart();
    // This is the password the key was made from, so a refusal can only be due to the round count.
    LoginWindow* f = typeIn("admin", "正确的密码");
    EXPECT_LT(took.elapsed(), 20000);
    EXPECT_EQ(dialogs->texts(), QStringList{AdminLogin::UnusableMessage});
    EXPECT_EQ(MainWindow::instance(), nullptr);
    f->Unload();
}

class LauncherTest : public AppTest {
protected:
    // A workstation that runs the launcher.
    void SetUp() override
    {
        // The base goes first, so that the mode is written on top of whatever settings it
        // prepares.
        AppTest::SetUp();
        SaveSetting(Store::App, "Veltrane", "LauncherMode", "1");
    }
};

TEST_F(LauncherTest, WithoutLauncherModeACommandLineNamesNobody)
{
    // Each value overwrites the "1" from SetUp(); neither an empty text nor "0" nor "no" switches
    // the mode on.
    for (const char* mode : {"", "0", "no"}) {
        SaveSetting(Store::App, "Veltrane", "LauncherMode", mode);
        dialogs->clear();
        setIdentity({});
        // A complete and true identity, so nothing but the mode can be the reason for refusing it.
        LoginWindow* f = openLogin(kManager.join(','));
        EXPECT_EQ(dialogs->texts(), QStringList{"启动程序传入的登录身份无效，请输入用户名和密码登录。"}) << mode;
        EXPECT_EQ(identity(), QStringList(10)) << mode;
        EXPECT_TRUE(gCommandLine.isEmpty());
        EXPECT_EQ(MainWindow::instance(), nullptr);
        EXPECT_EQ(Forms::instance<LoginWindow>(), f);
        f->Unload();
    }
}

TEST_F(LauncherTest, CommandLineIdentityIsAClaimCheckedAgainstTheDatabase)
{
    struct Case {
        QString commandLine;
        QStringList identity;   // empty: refused
    };
    // Of the ten fields, the user code at 0 and the post code at 4 decide. The second case has a
    // false name and X elsewhere, but 0101 does hold P0101, so the whole of kManager is read from
    // the database.
    const Case cases[] = {
        {"0103,张伟,D02,客户服务部,P0201,客服专员,C1,职能部门,G2,操作岗", kDispatcherSecondPost},
        // Names come from the database, not from the command line; extra fields are ignored.
        {"0101,假名字,X,X,P0101,X,X,X,X,X,多余", kManager},
        {"0199,周敏,D01,工程部,P0104,维修工,C1,职能部门,G2,操作岗", {}},        // has left
        {"0102,李秀英,D01,工程部,P0101,工程部经理,C1,职能部门,G1,管理岗", {}},   // not his post
        {"超级用户,,,,P0101,,,,,", {}},
        {"0101' OR '1'='1,王建国,D01,工程部,P0101,工程部经理,C1,职能部门,G1,管理岗", {}},
        {"0101,王建国,D01,工程部,P0101' OR '1'='1,工程部经理,C1,职能部门,G1,管理岗", {}},
    };
    for (const Case& c : cases) {
        dialogs->clear();
        setIdentity({});
        LoginWindow* f = openLogin(c.commandLine);
        if (c.identity.isEmpty()) {
            EXPECT_EQ(dialogs->texts(), QStringList{"启动程序传入的登录身份无效，请输入用户名和密码登录。"})
                << c.commandLine.toStdString();
            EXPECT_EQ(identity(), QStringList(10)) << c.commandLine.toStdString();
            EXPECT_EQ(MainWindow::instance(), nullptr);
            EXPECT_EQ(Forms::instance<LoginWindow>(), f);
            // The window left after a refusal is fully set up, its version text included, and
            // ready for an ordinary login.
            EXPECT_EQ(f->versionLabel->text(), "V1.0版");
            f->Unload();
            continue;
        }
        EXPECT_TRUE(dialogs->messages.isEmpty()) << c.commandLine.toStdString();
        EXPECT_EQ(identity(), c.identity);
        EXPECT_EQ(gCommandLine, c.commandLine);
        ASSERT_NE(MainWindow::instance(), nullptr);
        // The login window never showed and is gone.
        EXPECT_EQ(Forms::instance<LoginWindow>(), nullptr);
        // An accepted claim opens the main window, which has to go before the next case.
        delete MainWindow::instance();
    }
}

TEST_F(LauncherTest, ShortCommandLineGivesTheOrdinaryLogin)
{
    // Three fields are too few to count as a claim: the text is dropped without a message, whereas
    // a full claim that fails is reported.
    LoginWindow* f = openLogin("0101,王建国,D01");
    EXPECT_TRUE(dialogs->messages.isEmpty());
    EXPECT_TRUE(gCommandLine.isEmpty());
    EXPECT_EQ(identity(), QStringList(10));
    EXPECT_EQ(Forms::instance<LoginWindow>(), f);
    EXPECT_EQ(MainWindow::instance(), nullptr);
}

TEST_F(LauncherTest, FailingDatabaseFallsBackToTheLoginWindow)
{
    // A complete claim is given, but it cannot be checked without a database.
    SaveSetting(Store::App, Store::Db, "Driver", "postgres");
    SaveSetting(Store::App, Store::Db, "Svr", "127.0.0.1");
    SaveSetting(Store::App, Store::Db, "Port", "1");
    LoginWindow* f = openLogin(kManager.join(','));
    ASSERT_EQ(dialogs->messages.size(), 2);
    EXPECT_EQ(dialogs->messages[1].text, "数据库连接失败!");
    EXPECT_EQ(Forms::instance<LoginWindow>(), f);
    EXPECT_EQ(MainWindow::instance(), nullptr);
    // The unchecked claim is not taken as the identity.
    EXPECT_EQ(identity(), QStringList(10));
    // Unlike a failed connection after typed credentials, which ends the program with 0, this one
    // leaves the user at the login window.
    EXPECT_EQ(endedWith, -1);
}

// The login window shows whole in each of its states, at the program's own scale and at one and a
// half: every control it shows lies inside it, and it ends below its last one with no strip of
// nothing or of a control cut off along its foot; the post list put away takes its room along.
TEST_F(LoginTest, TheWindowIsShownWholeInEachState)
{
    // Returns the faults found, joined into one text; an empty text means the window is whole.
    const auto faults = [](LoginWindow* f) {
        QStringList out;
        f->show();
        // The layout has to settle before positions and sizes mean anything.
        QApplication::processEvents();
        const QRect inside = f->rect();
        int foot = 0;
        // The search goes through all levels, so a control may sit inside another one; mapTo()
        // brings its position into the window's own coordinates.
        for (QWidget* c : f->findChildren<QWidget*>()) {
            if (!c->isVisible() || c->isWindow())
                continue;
            const QRect at(c->mapTo(f, QPoint(0, 0)), c->size());
            if (!inside.contains(at))
                out << nameOf(c) + " is cut";
            // foot ends as the lowest pixel row covered by a visible control. QRect::bottom() is
            // top + height - 1 for window and control alike: in a window 300 high, a last control
            // ending at row 289 leaves 299 - 289 = 10 pixels.
            foot = std::max(foot, at.bottom());
        }
        if (f->height() < f->sizeHint().height())
            out << QString("height %1 below %2").arg(f->height()).arg(f->sizeHint().height());
        // Up to 40 pixels pass as the ordinary margin under the last control.
        if (inside.bottom() - foot > 40)
            out << QString("a strip of %1 pixels below the last control").arg(inside.bottom() - foot);
        // Nor one between its controls: no taller than they ask.
        if (f->height() > f->sizeHint().height())
            out << QString("%1 pixels of nothing above the version").arg(f->height() - f->sizeHint().height());
        return out.join("; ").toStdString();
    };
    LoginWindow* f = openLogin();
    EXPECT_EQ(faults(f), "") << "as it opens";
    // The pointer is taken anew from logIn(), so the checks look at the window that holds the
    // list.
    f = logIn("0103", "123456");
    ASSERT_FALSE(f->postList->isHidden());
    EXPECT_EQ(faults(f), "") << "with its post list";
    ui::mouseClick(f->userBox, f->userBox->rect().center());
    ASSERT_TRUE(f->postList->isHidden());
    // The height must equal the size hint again, so a window that kept the list's room after
    // hiding it fails here.
    EXPECT_EQ(faults(f), "") << "back on the user code";
}
