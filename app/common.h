#pragma once
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <optional>

class FlexGrid;
class QLineEdit;
class QWidget;

// Centres a window in the main window's client area (may go negative when it is larger).
// A child window not yet placed there is centred when it first shows.
void CenterForm(QWidget* window);

// Widens every column whose header alignment is not general (9) to its widest cell text in
// the window's font, plus the margins the cell keeps around a text and 90 twips: every text
// shows whole.
void AutoFitGridColumns(FlexGrid* grid, QWidget* window);

// Key filter of number fields: returns the key code to keep, or 0 after telling the user.
// Digits, Backspace, Enter and one "." pass; "-" only as the first character. A refused key that
// would change the amount typed (a second point, a misplaced minus, a full-width digit or point)
// is told by a message the user answers, the box's text then selected (refuseAmountKey); any other
// (a letter) beside the box (showBoxNotice: the keys typed next still reach it).
int NumericKeyFilter(int KeyAscii, QLineEdit* box);
// Whether typing more could still make the text a number (the empty text, "-", "." included).
bool mayBecomeNumber(const QString& text);
// Tells "只能输入数字和小数点" beside the box when an edit other than a typed key (a paste, a
// drop) leaves it holding what can be no number; the text is kept for the save to refuse. Only
// while `active()` says so, when given.
void tellPastedNumber(QLineEdit* box, std::function<bool()> active = {});
// Routes a box's typed characters through NumericKeyFilter, tells a paste as above, and selects
// the whole number on a double click and as the keys arrive (selectWholeAmount).
void installNumericKeyFilter(QLineEdit* box);

// Writes a stored value's bytes to a file, replacing what the file held. False for a null
// value (nothing is written). Any non-null value is written, also one of a few bytes.
// Throws std::runtime_error when the file cannot be written.
bool SaveBlobToFile(const QVariant& field, const QString& fileName);
// The same for the column of one row (by ID) of a table.
bool SaveBlobToFile(const QString& table, const QString& column, qint64 id, const QString& fileName);

// Reads a file into a field, replacing its content; an empty file leaves the field as it
// was. Errors are shown (title "写图像数据出错!") and give false.
bool LoadFileToBlob(QVariant& field, const QString& fileName);
// The same for the column of one row (by ID) of a table, written with bound values.
bool LoadFileToBlob(const QString& table, const QString& column, qint64 id, const QString& fileName);

// A file the user chose as an attachment: one rule for every window that stores attachments,
// an empty file is never stored. attachmentRefusal() checks a file when it is chosen (a window
// that lists files before it stores them); readAttachment() reads it whole when it is stored.
// Both give the reason to tell the user: `unreadable` when the file cannot be read,
// "这个文件是空的，没有作为附件保存：" and the path when it holds nothing.
QString attachmentRefusal(const QString& path, const QString& unreadable);
std::optional<QByteArray> readAttachment(const QString& path, const QString& unreadable, QString* refusal);

// The posts whose rights of this type are delegated today to one of the given posts
// (start day inclusive, end day exclusive).
QStringList GetDelegatedPosts(const QString& type, const QStringList& posts);
