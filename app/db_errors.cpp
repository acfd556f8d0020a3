#include "app/db_errors.h"
#include "app/globals.h"
#include "platform/apppath.h"
#include "platform/clock.h"
#include "platform/db.h"
#include "platform/db_causes.h"
#include "platform/msgbox.h"
#include <QFile>
#include <QRegularExpression>

namespace {
QString kindName(DbErrorKind k)
{
    switch (k) {
    case DbErrorKind::LostConnection: return QStringLiteral("lost connection");
    case DbErrorKind::Busy: return QStringLiteral("busy");
    case DbErrorKind::ReadOnly: return QStringLiteral("read-only");
    case DbErrorKind::DiskFull: return QStringLiteral("disk full");
    case DbErrorKind::UniqueViolation: return QStringLiteral("duplicate");
    case DbErrorKind::LoginRefused: return QStringLiteral("login refused");
    case DbErrorKind::Unreachable: return QStringLiteral("unreachable");
    case DbErrorKind::NoDatabase: return QStringLiteral("no database");
    default: return QStringLiteral("other");
    }
}

// A field of a log line: the line is one failure, its fields are separated by tabs.
QString logField(const QString& text)
{
    // A control character with the blanks around it becomes one blank.
    static const QRegularExpression breaks(QStringLiteral("[\\s\\x00-\\x1f\\x7f]*[\\x00-\\x1f\\x7f][\\s\\x00-\\x1f\\x7f]*"));
    return QString(text).replace(breaks, QStringLiteral(" ")).trimmed();
}

// One line per failure the user is told of: the driver's text goes here, not on the screen
// (the program's own text where the driver gave none).
void logFailure(const DbError& e)
{
    QFile f(dbErrorLogFile());
    if (!f.open(QIODevice::WriteOnly | QIODevice::Append))
        return;
    OwnerOnly(f.fileName());
    const QStringList fields = {
        Clock::now().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")),
        logField(gUserCode),
        logField(e.nativeCode()),
        kindName(e.kind()) + (e.duringRead() ? QStringLiteral(" read") : QString()),
        logField(e.driverText().isEmpty() ? e.message() : e.driverText()),
    };
    f.write((fields.join('\t') + "\r\n").toUtf8());
}
}

void logDbFailure(const DbError& e) { logFailure(e); }

QString dbErrorLogFile()
{
    return AppFolder(QStringLiteral("数据库错误")) + QStringLiteral("/数据库错误") + Clock::today().toString("yyyyMM")
        + QStringLiteral(".Log");
}

namespace {
// A list that keeps the rows read before the failure says it is not whole: empty for any other.
QString cutListText(const DbError& e)
{
    const auto* cut = dynamic_cast<const ListReadCut*>(&e);
    return cut ? QStringLiteral("列表不完整，只显示了出错前读到的%1行。").arg(cut->rowsShown()) : QString();
}
}

QString listReadLead(const DbError& e)
{
    return cutListText(e).isEmpty() ? QStringLiteral("列表未能读取。") : QStringLiteral("列表没有读完。");
}

QString dbErrorDescription(const DbError& e)
{
    // An input the program refused before any statement is no failure of the database.
    if (e.kind() == DbErrorKind::InputRefused)
        return e.message();
    logFailure(e);
    const QString cut = cutListText(e);
    switch (e.kind()) {
    case DbErrorKind::LostConnection: {
        const bool ended = connectionEndedByServer(e);
        QString t;
        if (e.duringRead())
            t = (ended ? QStringLiteral("读取数据时数据库服务器结束了这次连接。")
                       : QStringLiteral("读取数据时与数据库服务器的连接中断了。"))
                + cut;
        else
            t = ended ? QStringLiteral("数据库服务器结束了这次连接，这次的修改可能没有保存，请刷新后查看。")
                      : QStringLiteral("与数据库服务器的连接中断了，这次的修改可能没有保存，请刷新后查看。");
        // Whether the next try can work: a server connection closed with the loss is opened
        // again now (outside a transaction, as the next statement would).
        if (!gConn.isOpen() && !gConn.inTransaction() && gConn.settings().driver != DbDriver::Sqlite)
            gConn.reopen();
        t += gConn.isOpen() ? QStringLiteral("连接已经恢复，请再试一次。")
                            : QStringLiteral("暂时无法连接数据库服务器，请检查网络或稍后再试。");
        return t;
    }
    case DbErrorKind::Busy:
        return QStringLiteral("另一位用户正在写入数据库，这次的修改没有保存，请稍候再试。");
    case DbErrorKind::ReadOnly:
        return QStringLiteral("数据库是只读的，不能写入，这次的修改没有保存。请检查数据库文件的权限。");
    case DbErrorKind::DiskFull:
        return QStringLiteral("磁盘空间已满，这次的修改没有保存。请清理磁盘空间后再试。");
    case DbErrorKind::LoginRefused:
        return QStringLiteral("数据库服务器拒绝了设置中的数据库用户名或密码。");
    case DbErrorKind::Unreachable:
        return QStringLiteral("无法连接数据库服务器：服务器没有应答，请检查设置中的服务器地址和端口、网络，或稍后再试。");
    case DbErrorKind::NoDatabase:
        return QStringLiteral("数据库服务器上没有设置中所指的数据库。");
    default:
        break;
    }
    // What a stopped read left: nothing, or the rows the list shows.
    const QString readLeft = cut.isEmpty() ? QStringLiteral("，没有读到数据。") : QStringLiteral("。") + cut;
    switch (statementStoppedByServer(e)) {
    case StatementStop::TimeLimit:
        return e.duringRead()
            ? QStringLiteral("这次查询用时太长，超过了数据库服务器允许的时间，服务器中止了它") + readLeft + QStringLiteral("请缩小查询范围后再试。")
            : QStringLiteral("这次操作用时太长，超过了数据库服务器允许的时间，服务器中止了它，这次的修改没有保存。请稍后再试。");
    case StatementStop::Cancelled:
        return e.duringRead() ? QStringLiteral("数据库服务器上有人取消了这次查询") + readLeft + QStringLiteral("请再试一次。")
                              : QStringLiteral("数据库服务器上有人取消了这次操作，这次的修改没有保存。请再试一次。");
    case StatementStop::None:
        break;
    }
    if (e.hasProgramText())
        return e.message() + cut;
    if (e.kind() == DbErrorKind::UniqueViolation)
        return QStringLiteral("数据库中已有相同的记录（可能是另一位用户刚刚保存的），这次的修改没有保存，请刷新后再试。");
    if (!cut.isEmpty())
        return QStringLiteral("读取数据时数据库出错了。") + cut + QStringLiteral("请稍后再试；问题仍在时请告诉系统管理员。");
    if (e.duringRead())
        return QStringLiteral("读取数据时数据库出错了，请稍后再试；问题仍在时请告诉系统管理员。");
    return QStringLiteral("数据库出错了，这次的修改没有保存。请稍后再试；问题仍在时请告诉系统管理员。");
}
QString dbErrorText(const DbError& e, DbErrorStyle style, const QString& lead)
{
    // Told as the field's own message, as the window's check of the field tells it.
    if (e.kind() == DbErrorKind::InputRefused)
        return dbErrorDescription(e);
    // A driver's code is a short number or SQLSTATE; anything else is not shown.
    static const QRegularExpression plainCode(QStringLiteral("^[0-9A-Za-z]{1,10}$"));
    const QString code = plainCode.match(e.nativeCode()).hasMatch() ? e.nativeCode() : QString();
    const QString description = dbErrorDescription(e);
    QString t;
    switch (style) {
    case DbErrorStyle::NumberLines:
    case DbErrorStyle::NumberCrLf: {
        const QString lineBreak = style == DbErrorStyle::NumberCrLf ? QStringLiteral("\r\n") : QStringLiteral("\n");
        if (!code.isEmpty())
            t = QStringLiteral("错误号：") + code + lineBreak;
        t += QStringLiteral("错误描述：") + description;
        break;
    }
    case DbErrorStyle::NumberSemicolon:
        if (!code.isEmpty())
            t = QStringLiteral("错误号：") + code + QStringLiteral("；");
        t += QStringLiteral("错误描述：") + description;
        break;
    case DbErrorStyle::InfoText:
        t = QStringLiteral("错误信息：") + description;
        if (!code.isEmpty())
            t += QStringLiteral("\n错误号：") + code;
        break;
    case DbErrorStyle::Description:
        t = description;
        break;
    case DbErrorStyle::NumberSpace:
        t = code.isEmpty() ? description : code + " " + description;
        break;
    }
    return lead.isEmpty() ? t : lead + "\n" + t;
}

QString failureText(const std::exception& e, DbErrorStyle style, const QString& lead)
{
    if (auto* db = dynamic_cast<const DbError*>(&e))
        return dbErrorText(*db, style, lead);
    const QString own = QString::fromUtf8(e.what());
    return lead.isEmpty() ? own : lead + "\n" + own;
}

void reportDbError(const DbError& e, DbErrorStyle style, const QString& lead, const QString& title)
{
    MsgBox(dbErrorText(e, style, lead), vbInformation, title);
}

bool runDbStep(const std::function<void()>& step, const QString& lead, DbErrorStyle style, const QString& title)
{
    for (;;) {
        try {
            step();
            return true;
        } catch (const DbError& e) {
            if (e.kind() != DbErrorKind::Busy) {
                reportDbError(e, style, lead, title);
                return false;
            }
            // Each attempt that met the other user's write is a failure of its own.
            logFailure(e);
            const QString question = (lead.isEmpty() ? QString() : lead + "\n")
                + QStringLiteral("另一位用户正在写入数据库，请稍候。\n要重试吗？");
            if (MsgBox(question, vbRetryCancel | vbExclamation, title) != vbRetry)
                return false;
        }
    }
}
