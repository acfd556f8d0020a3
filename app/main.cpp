#include "app/login_window.h"
#include "app/program.h"
#include "app/setup.h"
#include "platform/forms.h"
#include "platform/msgbox.h"

int main(int argc, char** argv)
{
    VeltraneApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("veltrane"));
    QCoreApplication::setApplicationVersion(QStringLiteral("%1.%2.%3")
                                                .arg(VELTRANE_VERSION_MAJOR)
                                                .arg(VELTRANE_VERSION_MINOR)
                                                .arg(VELTRANE_VERSION_PATCH));
    const QStringList args = QCoreApplication::arguments().mid(1);
    if (!args.isEmpty() && args.first().startsWith("--"))
        return Setup::runCommand(args);

    const QString setupError = Setup::ensureFirstStart();
    if (!setupError.isEmpty())
        MsgBox(QStringLiteral("建立示范数据库失败：") + setupError, vbInformation);

    // The launcher's fields may hold blanks: the arguments are joined back into one line.
    frmLogin::setProgramCommandLine(args.join(' '));
    frmLogin* login = Forms::load<frmLogin>();
    if (Program::ended())
        return 0;
    if (Forms::instance<frmLogin>() == login) {
        login->show();
        login->raise();
        login->activateWindow();
    }
    return app.exec();
}
