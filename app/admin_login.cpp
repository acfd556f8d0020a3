#include "app/admin_login.h"
#include "app/connection.h"
#include <QCryptographicHash>
#include <QPasswordDigestor>
#include <QRandomGenerator>
#include <QStringList>

namespace {
const QString kScheme = QStringLiteral("pbkdf2-sha256");

QByteArray derive(const QString& password, const QByteArray& salt, int iterations, int length)
{
    return QPasswordDigestor::deriveKeyPbkdf2(QCryptographicHash::Sha256, password.toUtf8(), salt,
                                              iterations, quint64(length));
}
}

bool AdminLogin::constantTimeEquals(const QByteArray& a, const QByteArray& b)
{
    // Every byte of the longer text is looked at, whatever differs first.
    const int n = qMax(a.size(), b.size());
    unsigned diff = unsigned(a.size() ^ b.size());
    for (int i = 0; i < n; ++i) {
        const unsigned char x = i < a.size() ? uchar(a[i]) : 0;
        const unsigned char y = i < b.size() ? uchar(b[i]) : 0;
        diff |= unsigned(x ^ y);
    }
    return diff == 0;
}

QString AdminLogin::hashPassword(const QString& password, int iterations)
{
    QByteArray salt(16, 0);
    for (char& c : salt)
        c = char(QRandomGenerator::system()->bounded(256));
    const QByteArray key = derive(password, salt, iterations, 32);
    return QStringList{kScheme, QString::number(iterations), QString::fromLatin1(salt.toBase64()),
                       QString::fromLatin1(key.toBase64())}
        .join('$');
}

bool AdminLogin::verify(const QString& stored, const QString& password)
{
    if (stored.isEmpty() || password.isEmpty())
        return false;
    if (!stored.startsWith(kScheme + "$"))
        return constantTimeEquals(stored.toUtf8(), password.toUtf8());
    const QStringList parts = stored.split('$');
    bool ok = false;
    const int iterations = parts.value(1).toInt(&ok);
    const QByteArray salt = QByteArray::fromBase64(parts.value(2).toLatin1());
    const QByteArray key = QByteArray::fromBase64(parts.value(3).toLatin1());
    if (parts.size() != 4 || !ok || iterations < 1 || salt.isEmpty() || key.isEmpty())
        return false;
    return constantTimeEquals(derive(password, salt, iterations, key.size()), key);
}

bool AdminLogin::matches(const QString& user, const QString& password)
{
    const QString storedUser = Store::get(Store::Db, UserKey);
    const QString storedPassword = Store::get(Store::Db, PasswordKey);
    if (storedUser.isEmpty() || storedPassword.isEmpty())
        return false;
    // Both are checked, so the time taken does not tell which one was wrong.
    const bool userOk = constantTimeEquals(storedUser.toUtf8(), user.toUtf8());
    const bool passwordOk = verify(storedPassword, password);
    return userOk && passwordOk;
}
