// A user code or password pasted with control characters logs in as typed without them: a NUL
// never reaches the database (PostgreSQL would refuse the statement).
#include "app_fixture.h"
#include "app/globals.h"
#include "support/ui_actions.h"
#include <QLineEdit>

class LoginBoxTest : public AppTest {};

TEST_F(LoginBoxTest, PastedControlCharactersAreDropped)
{
    LoginWindow* f = openLogin();
    f->show();
    ui::paste(f->userBox, QStringLiteral("01") + QChar(0) + QStringLiteral("01"));
    ui::paste(f->passwordBox, QStringLiteral("1234") + QChar(0x1b) + QStringLiteral("56"));
    EXPECT_EQ(f->userBox->text(), "0101");
    EXPECT_EQ(f->passwordBox->text(), "123456");
    ui::press(f->okButton);
    EXPECT_TRUE(dialogs->messages.isEmpty()) << dialogs->texts().join('|').toStdString();
    ASSERT_NE(MainWindow::instance(), nullptr);
    EXPECT_EQ(gUserCode, "0101");
}
