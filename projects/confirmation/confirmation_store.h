#pragma once
// All SQL of the project confirmation window: the approved projects of a category by
// confirmation state, the confirmation sheet with its funding shares, the budget balance of an
// account, the print (the Word document stored with the sheet, then the fund freeze with its
// voucher and the printed stamp in one transaction), the funder's verdict, the cancellation and
// the confirmation photos. Each function takes the connection it works on and throws DbError.
#include "platform/db.h"
#include "projects/application_store.h"
#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>
#include <optional>

namespace confirmation {

enum class ListState { Waiting, InConfirmation, Confirmed, NotConfirmed };
constexpr int kListCount = 4;

// The approved projects of `category` in one list, in the list's order: waiting (approved, no
// printed sheet, not cancelled) by approval, in confirmation by printing, confirmed and not
// confirmed (refused or cancelled) by the funder's verdict, latest first, undated ones last.
// A list row holds the project's number, name, office, department, category, address, urgent
// mark, period, application date, applicant, description and the funder's wishes.
QList<application::Project> projects(Connection& c, ListState list, const QString& category);

struct Sheet {
    qint64 id = 0;              // 0: not stored yet
    QString number;             // 编号 "QR-yyyy-nnnnnnnn"; empty until stored
    QString project;            // 工程编号
    QString funder, team, materials, labour, terms;   // 出资方, 施工队伍, 材料选用, 人工费, 约定
    QString budget;             // 预算 as "0.00" (as stored when that is no whole cents); empty for a new sheet
    bool hasDocument = false;   // a printed document is stored with it
};
// One funding share: a fixed amount, or `ratio` percent of what the fixed shares leave.
struct Share {
    qint64 id = 0;      // 0: not stored yet
    QString channel;    // 资金
    bool byRatio = true;
    double ratio = 0;   // percent; meaningful when byRatio
    bool ratioGiven = true;   // a share switched to a percentage has none until one is typed
    qint64 amountCents = 0;
    QString accountCode, accountName;   // the channel's budget account; empty: paid from outside
    QString amountText;   // a fixed share's amount as stored, every digit; empty once typed
    bool operator==(const Share&) const = default;
};
// A channel offered for a project, with its budget account for the project's department and
// category (empty when it has none).
struct ChannelOffer {
    QString channel, accountCode, accountName;
};

// The project's sheet (the first stored), nullopt when it has none.
std::optional<Sheet> sheetOf(Connection& c, const QString& project);
QList<Share> shares(Connection& c, const QString& sheetNumber);
QList<ChannelOffer> channelOffers(Connection& c, const QString& dept, const QString& category);
// The sheet number "QR-" year "-" eight-digit running number.
QString sheetNumber(int year, qint64 serial);

// Why the shares are no sound split of a budget (in cents): no budget, a share below zero, a
// percentage outside 0 to 100 or with more than four decimals, percentages not adding up to
// 100, amounts not adding up to the budget to the cent; empty when they are one. The sheet's
// save and the freeze hold the shares to it.
QString sharesRefusal(qint64 budgetCents, const QList<Share>& lines);
// The budget the shares split, in cents: a typed one by the money rule (nothing when it is no
// amount); one left as it was read (`asRead`, non-empty), as stored to the nearest cent: a budget
// another program stored as 40.1234 is split as 40.12 and stays stored as it is.
std::optional<qint64> budgetCents(const QString& text, const QString& asRead);

enum class SheetSave { Saved, NotWaiting, SheetGone, SavedElsewhere, Refused };
// A stored sheet and its shares as a desk read them (sheetOf, shares); empty for a new sheet.
struct SheetRead {
    Sheet sheet;
    QList<Share> shares;
};
// Stores the sheet of a waiting project with its shares, in one transaction: a new sheet is
// numbered (the running number over the whole table, a number stored meanwhile skipped); its
// shares are inserted or updated. `s` comes back with its
// number and id. Nothing is written when the project was printed or cancelled meanwhile, when a
// new sheet is saved for a project that got one meanwhile or a stored sheet or its shares are no
// longer as `read` (SavedElsewhere), nor when the budget is no amount (the money rule) or the
// shares no sound split of it (Refused).
SheetSave saveSheet(Connection& c, const SheetRead& read, Sheet& s, QList<Share>& lines, const QDate& today);

enum class ShareDelete { Deleted, Gone, NotWaiting };
// Deletes a stored share of a waiting project's sheet at once, the sheet saved afterwards or not.
// Nothing is written when the project was printed or cancelled meanwhile; Gone when the share is
// no longer stored (deleted elsewhere).
ShareDelete deleteShare(Connection& c, const QString& project, const QString& sheetNumber, qint64 id);

// The balance of a budget account in the approved plan of the department for today's year,
// from January to today's month: planned months and approved adjustments, less (for expense
// and collected-for-others budgets) or plus (income budgets) the claims, personnel costs and
// submitted vouchers of the department; a project's payment claim (合同付款) is not counted, its
// money having left with the project's freeze voucher. Rounded to cents; 0 without a plan line
// for the account.
double balance(Connection& c, const QString& plan, const QString& account, const QString& dept, const QDate& today);
// The department's approved plan of the year; empty when there is none.
QString budgetPlan(Connection& c, const QString& dept, int year);

// The project's document as printed.
struct StoredDocument {
    QString fileName;
    QByteArray bytes;
};
// Stores the printed document with the project's sheet; false when the sheet is gone.
bool storeDocument(Connection& c, const QString& sheetNumber, const StoredDocument& doc);
std::optional<StoredDocument> storedDocument(Connection& c, const QString& project);

struct FreezeInput {
    QString project, projectName, dept, category, sheetNumber;
    QString userName;
    QDateTime now;
};
struct FreezeResult {
    enum Outcome { Frozen, NothingToFreeze, NoPlan, Short, NotWaiting, Unsound } outcome = Frozen;
    QString voucher;        // ZD- number when one was booked
    QString shortAccount;   // the counter account's name of the share that found no room
};
// The print's last stage, in one transaction with the vouchers' numbering lock held (two
// workstations freezing at once queue, and each sees the other's voucher): the project must
// still be waiting and unfrozen, and its stored shares a sound split of its stored budget
// (Unsound otherwise); each share whose channel has both accounts for the project's department
// and category must fit, together with the earlier shares on the same budget account, in that
// account's balance; the voucher is booked (header and two lines per share), the sheet's budget
// and the voucher number stored with the project and the sheet marked printed. Nothing is
// written unless the outcome is Frozen or NothingToFreeze.
FreezeResult freezeAndMarkPrinted(Connection& c, const FreezeInput& in);
// The voucher number "ZD-" and eight digits.
QString voucherNumber(qint64 serial);

// What the confirmation pane shows of a project in confirmation.
struct PaneData {
    QString project, name, address, sheetNumber, funder, budget, printed;
    bool operator==(const PaneData&) const = default;
};
std::optional<PaneData> paneData(Connection& c, const QString& project);

struct Verdict {
    bool confirmed = true;
    QDate date;
    QString signer, opinion;   // opinion empty: stored as Null
};
enum class VerdictSave { Recorded, Decided, ChangedElsewhere };
// Records the funder's verdict on the project and its sheet, in one transaction, while the pane's
// data are still stored as `read` (paneData) when it was shown. Nothing is written when the
// project is not in confirmation any more (a verdict recorded meanwhile: Decided) or its pane
// data changed since (ChangedElsewhere).
VerdictSave recordVerdict(Connection& c, const PaneData& read, const Verdict& v);
// Cancels a waiting project; false when it was printed or cancelled meanwhile.
bool cancelProject(Connection& c, const QString& project, const QString& reason, const QString& userCode);

struct Photo {
    qint64 id = 0;
    QString name;
    QByteArray bytes;
};
// The confirmation photos of a project, in the order stored.
QList<Photo> photos(Connection& c, const QString& project);
qint64 addPhoto(Connection& c, const QString& project, const QString& name, const QByteArray& jpeg);
// Whether the project has a confirmation photo.
bool hasPhoto(Connection& c, const QString& project);

}
