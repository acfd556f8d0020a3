#include "app/admin_login.h"
#include "app/connection.h"
#include <QRandomGenerator>
#include <QStringList>
#include <openssl/evp.h>

namespace {
const QString kScheme = QStringLiteral("pbkdf2-sha256");

// The crypto library's PBKDF2-HMAC-SHA256 keeps the keyed hash's state between rounds and uses the
// processor's hash instructions: a check of 600,000 rounds takes a tenth of a second, where one
// through the toolkit's digests took over a second at every login while the administrator is set.
QByteArray derive(const QString& password, const QByteArray& salt, int iterations, int length)
{
    const QByteArray utf8 = password.toUtf8();
    QByteArray key(length, Qt::Uninitialized);
    if (iterations < 1 || length < 1
        || PKCS5_PBKDF2_HMAC(utf8.constData(), int(utf8.size()), reinterpret_cast<const unsigned char*>(salt.constData()),
                             int(salt.size()), iterations, EVP_sha256(), length,
                             reinterpret_cast<unsigned char*>(key.data())) != 1)
        return {};
    return key;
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

namespace {
struct Parsed {
    int iterations = 0;
    QByteArray salt, key;
};

bool parse(const QString& stored, Parsed* out)
{
    if (!stored.startsWith(kScheme + "$"))
        return false;
    const QStringList parts = stored.split('$');
    bool ok = false;
    out->iterations = parts.value(1).toInt(&ok);
    out->salt = QByteArray::fromBase64(parts.value(2).toLatin1());
    out->key = QByteArray::fromBase64(parts.value(3).toLatin1());
    return parts.size() == 4 && ok && out->iterations >= AdminLogin::MinIterations
        && out->iterations <= AdminLogin::MaxIterations && !out->salt.isEmpty()
        && !out->key.isEmpty();
}
}

bool AdminLogin::usableHash(const QString& stored)
{
    Parsed p;
    return parse(stored, &p);
}

bool AdminLogin::verify(const QString& stored, const QString& password)
{
    Parsed p;
    if (password.isEmpty() || !parse(stored, &p))
        return false;
    return constantTimeEquals(derive(password, p.salt, p.iterations, p.key.size()), p.key);
}

AdminLogin::Result AdminLogin::check(const QString& user, const QString& password)
{
    const QString storedUser = Store::get(Store::Db, UserKey);
    const QString storedPassword = Store::get(Store::Db, PasswordKey);
    if (storedUser.isEmpty() || storedPassword.isEmpty())
        return Result::NoMatch;
    // Both are checked, so the time taken does not tell which one was wrong.
    const bool userOk = constantTimeEquals(storedUser.toUtf8(), user.toUtf8());
    if (userOk && !usableHash(storedPassword))
        return Result::Unusable;
    const bool passwordOk = verify(storedPassword, password);
    return userOk && passwordOk ? Result::Match : Result::NoMatch;
}

bool AdminLogin::matches(const QString& user, const QString& password) { return check(user, password) == Result::Match; }
