#pragma once
#include <QString>
#include <QStringList>

// The hand-over with the launcher program: it starts this program with the ten identity
// fields as its command line, owns the window of this title, and reads Command.Dll after
// a logout.
namespace Launcher {
inline const QString WindowTitle = QStringLiteral("Orvane系统2011版");
inline const QString SuperUser = QStringLiteral("超级用户");

// Launcher mode: off unless the setting [Veltrane] LauncherMode is 1 (a workstation that
// runs the launcher turns it on). While off, a command line is not taken as an identity.
bool enabled();

// The ten fields of a launcher command line (split at ","; later fields ignored); empty
// when there are fewer than ten.
QStringList commandLineFields(const QString& commandLine);

// The command line is a claim: it holds only when the user exists, has not left and holds
// the claimed post today. Returns the identity read from the database (trimmed as a post
// choice is), or an empty list. The built-in super user is never accepted from it.
QStringList verifiedIdentity(const QStringList& fields);

// Writes the line "注销" (GBK, CR LF) to Command.Dll in the program folder and brings the
// launcher's window to the front.
bool signalLogout();
// Brings the launcher's window to the front.
void activate();
}
