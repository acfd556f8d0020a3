/*
 * Shared helpers for windows: centring, grid column widths, number entry, and moving files into
 * and out of database columns. Typed keys go from an event filter to NumericKeyFilter, which can
 * drop them, while pasted text is only checked afterwards and kept. The file functions that take a
 * table and an ID go through BlobStore on gConn, so they need that connection open.
 */
#include "app/common.h"
#include "app/blob_store.h"
#include "app/db_errors.h"
#include "app/main_window.h"
#include "app/staff_store.h"
#include "platform/box_notice.h"
#include "platform/whole_amount.h"
#include "platform/clock.h"
#include "platform/db.h"
#include "platform/flexgrid.h"
#include "platform/msgbox.h"
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QRegularExpression>
#include <QScreen>
#include <stdexcept>

namespace {
void centreNow(QWidget* frame, QSize area, QPoint origin = QPoint())
{
    // A frame larger than the area gets a negative offset: 900 wide in 800 gives -50.
    frame->move(origin + QPoint((area.width() - frame->width()) / 2, (area.height() - frame->height()) / 2));
}

void centreInClientArea(QWidget* window)
{
    // In the MDI area it is the surrounding sub-window that moves, in viewport coordinates, so no
    // origin is added.
    if (auto* sub = qobject_cast<QMdiSubWindow*>(window->parentWidget())) {
        if (QMdiArea* area = sub->mdiArea())
            centreNow(sub, area->viewport()->size());
        return;
    }
    // A widget embedded in another window is left where its layout put it.
    if (!window->isWindow())
        return;
    // Top-level windows are placed in global coordinates, hence the mapped origin. The main window
    // itself, or a window shown before it exists, is centred on the screen instead.
    if (MainWindow* main = MainWindow::instance(); main && main != window) {
        QWidget* client = main->mdiArea->viewport();
        centreNow(window, client->size(), client->mapToGlobal(QPoint(0, 0)));
    } else if (QScreen* s = window->screen()) {
        centreNow(window, s->availableGeometry().size(), s->availableGeometry().topLeft());
    }
}

// A window centred during its load is placed in the main window only afterwards.
class CentreOnShow : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() == QEvent::Show) {
            centreInClientArea(static_cast<QWidget*>(o));
            // Works for the first show only, so a window the user has moved is not recentred when
            // shown again. deleteLater() is used because this object's own method is still
            // running.
            o->removeEventFilter(this);
            deleteLater();
        }
        return false;
    }
};
}

void CenterForm(QWidget* window)
{
    if (!window)
        return;
    centreInClientArea(window);
    // The window owns the filter, so one that is never shown takes it along when destroyed.
    if (!window->isVisible())
        window->installEventFilter(new CentreOnShow(window));
}

void AutoFitGridColumns(FlexGrid* grid, QWidget* window)
{
    const QFontMetrics fm((window ? window : grid)->font());
    // Beyond the 90 twips, the room the cell keeps around its text: a fitted text shows whole.
    const int margins = grid->cellTextMargins();
    for (int c = 0; c < grid->Cols(); ++c) {
        if (grid->FixedAlignment(c) == flexAlignGeneral)
            continue;
        int widest = 0;
        // Starts at row 0, so header texts count too. The margins are in pixels and must be added
        // before the conversion to twips.
        for (int r = 0; r < grid->Rows(); ++r)
            widest = qMax(widest, grid->pixelsToTwips(fm.horizontalAdvance(grid->TextMatrix(r, c)) + margins) + 90);
        // Every measured cell adds 90, so 0 means there are no rows, and the width is left alone.
        if (widest != 0)
            grid->setColWidth(c, widest);
    }
}

int NumericKeyFilter(int KeyAscii, QLineEdit* box)
{
    const bool digit = KeyAscii >= '0' && KeyAscii <= '9';
    // 8 is Backspace and 13 is Enter. Only the ASCII digits count here, so full-width ones fall
    // into the refusal below.
    if (!digit && KeyAscii != 8 && KeyAscii != 13 && KeyAscii != '-' && KeyAscii != '.') {
        // A full-width digit or point left out changes the amount typed: answered. A letter
        // left out leaves it as meant: told beside the box, the keys after it arriving.
        if (meansPartOfAmount(QChar(KeyAscii)))
            refuseAmountKey(box, QStringLiteral("只能输入数字和小数点"));
        else
            showBoxNotice(box, QStringLiteral("只能输入数字和小数点"));
        return 0;
    }
    // What stays of the text when the typed character replaces the selection.
    QString rest = box->text();
    // With ".5" selected in "1.5", the rest is "1" and at is 1, so typing a new point is allowed.
    int at = box->cursorPosition();
    if (box->hasSelectedText()) {
        at = box->selectionStart();
        rest.remove(at, box->selectedText().size());
    }
    // A point or a minus left out changes the amount the keys after it make (123.45 would be
    // 12345): the user answers before anything more is typed.
    if (KeyAscii == '.' && rest.contains('.')) {
        refuseAmountKey(box, QStringLiteral("小数点已经存在"));
        return 0;
    }
    // In "12" with the cursor after the 1, a minus is refused. With all of "-5" selected it
    // passes, as at is 0 and the rest is empty.
    if (KeyAscii == '-' && (at != 0 || rest.contains('-'))) {
        refuseAmountKey(box, QStringLiteral("只能输入数字和小数点"));
        return 0;
    }
    return KeyAscii;
}

namespace {
class NumericKeys : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() != QEvent::KeyPress)
            return false;
        auto* k = static_cast<QKeyEvent*>(e);
        // Shortcuts such as Ctrl+V pass untouched; what they paste is checked by tellPastedNumber.
        if (k->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
            return false;
        int code = 0;
        if (k->key() == Qt::Key_Backspace)
            code = 8;
        else if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter)
            code = 13;
        else if (!k->text().isEmpty() && k->text().at(0).isPrint())
            code = k->text().at(0).unicode();
        else
            return false;   // arrows, Delete, Tab: not typed characters
        // A result of 0 becomes true, which swallows the key before the box sees it. The cast
        // requires that this filter be installed on line edits only.
        return NumericKeyFilter(code, static_cast<QLineEdit*>(o)) == 0;
    }
};
}

bool mayBecomeNumber(const QString& text)
{
    // Accepts "", "-", "." and " 12.5 "; rejects "1-2", "1,000" and "1e5".
    static const QRegularExpression partial(QStringLiteral("^\\s*-?\\d*\\.?\\d*\\s*$"));
    return partial.match(text).hasMatch();
}

void tellPastedNumber(QLineEdit* box, std::function<bool()> active)
{
    // Typed keys are held to the rule one by one; what else edits the box (a paste, a drop) is
    // kept as it is and told, so that the save's refusal comes as no surprise.
    QObject::connect(box, &QLineEdit::textEdited, box, [box, active](const QString& t) {
        // textEdited is not emitted by setText(), so values set by the program are not checked.
        // active() is asked again at each edit.
        if ((!active || active()) && !mayBecomeNumber(t))
            showBoxNotice(box, QStringLiteral("只能输入数字和小数点"));
    });
}

void installNumericKeyFilter(QLineEdit* box)
{
    box->installEventFilter(new NumericKeys(box));
    tellPastedNumber(box);
    selectWholeAmount(box);
}

bool SaveBlobToFile(const QVariant& field, const QString& fileName)
{
    // Tested before the file is opened, so a null value neither creates a file nor empties an
    // existing one.
    if (field.isNull() || !field.isValid())
        return false;
    const QByteArray bytes = field.toByteArray();
    QFile f(fileName);
    // A short write counts as a failure just like a failed open. A non-null value of zero bytes
    // passes and leaves an empty file.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size())
        throw std::runtime_error(QStringLiteral("无法写入文件：%1（%2）").arg(fileName, f.errorString()).toStdString());
    f.close();
    return true;
}

bool SaveBlobToFile(const QString& table, const QString& column, qint64 id, const QString& fileName)
{
    const std::optional<QVariant> value = BlobStore::read(gConn, table, column, id);
    // False covers both a missing row and a null column; the caller cannot tell them apart.
    return value && SaveBlobToFile(*value, fileName);
}

namespace {
bool readFile(const QString& fileName, QByteArray& bytes)
{
    QFile f(fileName);
    if (!f.open(QIODevice::ReadOnly)) {
        // The error is shown here, so callers just return false without a second message.
        MsgBox(f.errorString(), vbInformation, QStringLiteral("写图像数据出错!"));
        return false;
    }
    bytes = f.readAll();
    return true;
}
}

namespace {
QString emptyAttachment(const QString& path)
{
    return QStringLiteral("这个文件是空的，没有作为附件保存：") + path;
}
}

QString attachmentRefusal(const QString& path, const QString& unreadable)
{
    const QFileInfo info(path);
    // Folders and missing paths count as unreadable too. An empty result means the file may be
    // attached.
    if (!info.isFile() || !info.isReadable())
        return unreadable;
    return info.size() == 0 ? emptyAttachment(path) : QString();
}

std::optional<QByteArray> readAttachment(const QString& path, const QString& unreadable, QString* refusal)
{
    // The file is judged afresh, since it may have been emptied or removed after it was chosen.
    // refusal must not be null and is written only on failure.
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        *refusal = unreadable;
        return std::nullopt;
    }
    QByteArray bytes = f.readAll();
    if (bytes.isEmpty()) {
        *refusal = emptyAttachment(path);
        return std::nullopt;
    }
    return bytes;
}

bool LoadFileToBlob(QVariant& field, const QString& fileName)
{
    QByteArray bytes;
    if (!readFile(fileName, bytes))
        return false;
    // An empty file still gives true, so success does not prove that the field changed.
    if (!bytes.isEmpty())
        field = bytes;
    return true;
}

bool LoadFileToBlob(const QString& table, const QString& column, qint64 id, const QString& fileName)
{
    QByteArray bytes;
    if (!readFile(fileName, bytes))
        return false;
    // Returns before the database is touched, so the row's existence is not checked for an empty
    // file.
    if (bytes.isEmpty())
        return true;
    // Another user writing at the moment is offered for retry.
    int written = 0;
    if (!runDbStep([&] { written = BlobStore::write(gConn, table, column, id, bytes); }, QString(),
                   DbErrorStyle::Description, QStringLiteral("写图像数据出错!")))
        return false;
    // An ID without a row raises no database error but writes 0 rows, so it has to be caught by
    // the count.
    if (written != 1) {
        MsgBox(QStringLiteral("找不到要写入的记录"), vbInformation, QStringLiteral("写图像数据出错!"));
        return false;
    }
    return true;
}

QStringList GetDelegatedPosts(const QString& type, const QStringList& posts)
{
    // The answer holds for Clock::today() only, so a caller keeping the list past midnight may
    // hold outdated posts.
    return StaffStore::delegatedPosts(gConn, type, posts, Clock::today());
}
