#pragma once
#include <QByteArray>
#include <QString>

// The emergency administrator login. Its user code and password live in the settings store
// ("DBConfig": "AdminUser", "AdminPassword"); it is off while either is empty. The password
// is stored as a hash made by hashPassword (veltrane --set-admin-password); a clear text
// or a hash of fewer rounds (or of more than reason) is refused with a message naming that command.
namespace AdminLogin {
inline const QString UserKey = QStringLiteral("AdminUser");
inline const QString PasswordKey = QStringLiteral("AdminPassword");

// Fewer rounds than this make a stored hash unusable.
inline constexpr int MinIterations = 600000;
// More rounds than this are a damaged setting, refused as unusable without being worked out: every
// login works the stored hash out, a staff member's too (so that its time does not tell whose the
// user code is). Ten times the rounds stored here take about a second; more (a hand-edited
// 600,000,000 took minutes) is no administrator's choice.
inline constexpr int MaxIterations = 10 * MinIterations;
// Shown when the stored password is clear text, a weaker hash or a damaged one.
inline const QString UnusableMessage = QStringLiteral(
    "应急管理员的密码没有按要求以散列保存，不能登录。请用 veltrane --set-admin-password 用户名 重新设置密码。");

enum class Result { NoMatch, Match, Unusable };
// The user code and password exactly as typed (no trimming, case matters). Unusable: the
// user code matches but the stored password is not a hash of at least MinIterations rounds.
Result check(const QString& user, const QString& password);
bool matches(const QString& user, const QString& password);
// "pbkdf2-sha256$<iterations>$<salt base64>$<key base64>" with a fresh random salt.
QString hashPassword(const QString& password, int iterations = MinIterations);
// Is the stored value a hash of MinIterations to MaxIterations rounds?
bool usableHash(const QString& stored);
// Checks a password against a stored usable hash; clear text, weaker hashes and damaged round
// counts never match.
bool verify(const QString& stored, const QString& password);
bool constantTimeEquals(const QByteArray& a, const QByteArray& b);
}
