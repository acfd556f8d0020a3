#pragma once
#include <QString>

class QMainWindow;
class QWidget;

// Opens a file or address with the desktop's default program; false when none starts or the
// desktop finds no program for it.
bool OpenWithDefaultProgram(const QString& pathOrUrl);
// A file the desktop would run rather than show (programs, scripts, launchers, or marked
// executable), judged as the desktop judges it: by its name (also with blanks or dots after the
// extension) and, where the name tells nothing, by its content. Such files taken out of the
// database are never opened.
bool RunsAsProgram(const QString& path);
// Tells the user that no program opened the file, and where it is.
void ReportNotOpened(const QString& file);
// Opens a file staged for the user (under SafeFileName()) with the default program, and says so
// when nothing opened it (ReportNotOpened()); a file that RunsAsProgram() is not opened and the
// user is told so, the file named as it is stored (`storedName`; empty: the staged file's name)
// and where the copy lies. Every window opens files taken out of the database through it.
void OpenStagedFile(const QString& path, const QString& storedName = {});
// Brings another program's top-level window with this title to the front. Windows of
// other programs cannot be found by title here, so this reports false (nothing happens).
bool ActivateWindowByTitle(const QString& title);
// Names a file the program wrote in the main window's status bar ("caption" + the file), with
// a button "打开" that opens it; a long path is cut with "…" in the middle, whole on hover. A
// later notice replaces it; it goes when the window that wrote the file closes: the window
// holding `from`, or with none given the workspace window in front. Files of one print (the
// same non-zero `print`, announced before the program waits for the user again: several slips
// printed by one press) are named together, each with its own "打开".
void AnnounceFile(const QString& caption, const QString& file, QWidget* from = nullptr, int print = 0);
// Tells in the main window's status bar how far a long piece of work is (empty: done); the bar
// shows it at once, without running the event loop.
void ShowProgress(const QString& text);
// Takes the notice of AnnounceFile() out of the window's status bar (a new session starts).
void WithdrawFileNotice(QMainWindow* main);
