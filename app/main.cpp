#include "app/login_window.h"
#include "app/program.h"
#include "app/setup.h"
#include "platform/apppath.h"
#include "platform/db.h"
#include "platform/forms.h"
#include "platform/html_body.h"
#include "platform/keys.h"
#include "platform/msgbox.h"
#include <QIcon>
#include <QPainter>
#include <QPixmap>

namespace {
// The program's own mark instead of the toolkit's default window icon.
QIcon programIcon()
{
    QIcon icon;
    for (int size : {16, 32, 64}) {
        QPixmap p(size, size);
        p.fill(QColor(0x1c, 0x3f, 0x94));
        QPainter painter(&p);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(Qt::white, size / 8.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.drawPolyline(QPolygonF({QPointF(size * 0.22, size * 0.25), QPointF(size * 0.5, size * 0.78),
                                        QPointF(size * 0.78, size * 0.25)}));
        painter.end();
        icon.addPixmap(p);
    }
    return icon;
}

void nameApplication()
{
    QCoreApplication::setApplicationName(QStringLiteral("veltrane"));
    QCoreApplication::setApplicationVersion(QStringLiteral("%1.%2.%3")
                                                .arg(VELTRANE_VERSION_MAJOR)
                                                .arg(VELTRANE_VERSION_MINOR)
                                                .arg(VELTRANE_VERSION_PATCH));
}
}

int main(int argc, char** argv)
{
    // Documents, staged attachments, logs and printed files are the user's alone, whoever writes them.
    KeepNewFilesPrivate();
    if (argc > 1 && QByteArray(argv[1]).startsWith("--")) {
        // Administrator commands run without a display.
        QCoreApplication app(argc, argv);
        nameApplication();
        return Setup::runCommand(QCoreApplication::arguments().mid(1));
    }
    prepareHtmlEngine();
    VeltraneApplication app(argc, argv);
    Keys::install();
    Forms::applyProgramStyle();
    // However the program ends, its database is closed while the application still exists:
    // the last connection folds the write-ahead log into the file and releases its locks.
    struct CloseDatabaseAtEnd {
        ~CloseDatabaseAtEnd() { gConn.close(); }
    } closeDatabaseAtEnd;
    Program::endOnTerminationSignals();
    nameApplication();
    Setup::useChineseLocale();
    QApplication::setWindowIcon(programIcon());
    const QStringList args = QCoreApplication::arguments().mid(1);

    const QString moveNote = Setup::moveDatabaseToOwnFolder();
    if (!moveNote.isEmpty())
        MsgBox(moveNote, vbInformation);
    const QString setupError = Setup::ensureFirstStart();
    if (!setupError.isEmpty())
        MsgBox(QStringLiteral("建立示范数据库失败：") + setupError, vbInformation);
    // Files left by earlier versions become the user's alone as well.
    TightenAppPath();

    // The launcher's fields may hold blanks: the arguments are joined back into one line.
    LoginWindow::setProgramCommandLine(args.join(' '));
    LoginWindow* login = Forms::load<LoginWindow>();
    if (Program::ended())
        return 0;
    if (Forms::instance<LoginWindow>() == login) {
        login->show();
        login->raise();
        login->activateWindow();
    }
    return app.exec();
}
