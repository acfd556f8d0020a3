#pragma once
#include <QByteArray>
#include <QString>

// The emergency administrator login. Its user code and password live in the settings store
// ("DBConfig": "AdminUser", "AdminPassword"); it is off while either is empty. The password
// is best stored as a hash made by hashAdminPassword (veltrane --set-admin-password).
namespace AdminLogin {
inline const QString UserKey = QStringLiteral("AdminUser");
inline const QString PasswordKey = QStringLiteral("AdminPassword");

// The user code and password exactly as typed (no trimming, case matters).
bool matches(const QString& user, const QString& password);
// "pbkdf2-sha256$<iterations>$<salt base64>$<key base64>" with a fresh random salt.
QString hashPassword(const QString& password, int iterations = 120000);
// Checks a password against a stored value: a hash as above, or a clear text.
bool verify(const QString& stored, const QString& password);
bool constantTimeEquals(const QByteArray& a, const QByteArray& b);
}
