#pragma once
// All SQL of the project transactions window (its own pages; other pages keep theirs): the
// offices the user may see, the confirmed projects with their budgets, the application and
// confirmation sheets, the construction team and contract, the payment plans and the payments.
// Every function takes the connection it works on and throws DbError; every write acts on the
// project it is given and is one transaction guarded by the state it needs.
#include "app/globals.h"
#include "platform/db.h"
#include "projects/application_store.h"
#include "projects/transactions/transaction_record.h"
#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>

namespace transactions {

using application::OfficeChoice;
// The offices of the special right "工程事务处理".
OfficeChoice offices(Connection& c, const Identity& user);

enum class SortKey { Number, Name, Office, Confirmed };
struct SortLevel {
    SortKey key = SortKey::Number;
    bool descending = false;
};
// Approved and confirmed projects of one office (every office for an empty code), in the given
// order (none: as the database returns them); the default order is newest confirmation first.
QList<ProjectRecord> confirmedProjects(Connection& c, const QString& office, const QList<SortLevel>& order);
QList<ProjectRecord> confirmedProjects(Connection& c, const QString& office);
// One listed project read again; nullopt when it is no longer approved and confirmed.
std::optional<ProjectRecord> confirmedProject(Connection& c, qint64 id);

// The payment account set for a department and category, "code name"; empty when none.
QString defaultAccount(Connection& c, const QString& dept, const QString& category);

struct ApplicationView {
    QString officeName, applicant, address, category, name, period, urgent, intro, funderAsk;
    QDate applied;
};
// The application as filed; nullopt when the project or its office is missing.
std::optional<ApplicationView> applicationView(Connection& c, const QString& number);
struct ConfirmationView {
    QString number, funder, builderWay, materials, labour, agreement;
    std::optional<qint64> budgetCents;
    QString budgetText;   // every digit stored
};
// The project's first confirmation sheet; nullopt when it has none.
std::optional<ConfirmationView> confirmationView(Connection& c, const QString& projectNumber);
struct FundingShare {
    qint64 id = 0;
    QString channel;
    bool byRatio = false;
    QString ratio;        // as stored, for a share by ratio
    qint64 amountCents = 0;
    QString amountText;   // every digit stored
    QString account;      // code and name joined by one blank, trimmed
};
QList<FundingShare> fundingShares(Connection& c, const QString& sheetNumber);

// ---- construction team and contract ----
struct ContractType {
    QString code, name, prefix;   // 合同类型编号, 合同类型, 字 (empty when none)
};
QList<ContractType> contractTypes(Connection& c);

struct Contract {
    QString number, typeCode, name, terms, ownSigner, otherSigner, dept, deptName, party;
    QDate signedOn, effective;
    std::optional<qint64> amountCents;
    bool operator==(const Contract&) const = default;
};
std::optional<Contract> contract(Connection& c, const QString& number);
// The contract number of a type and serial: the prefix and "-" (none without prefix), 8 digits.
QString contractNumber(const QString& prefix, qint64 serial);

// Stores the construction team of a project without contract; false (nothing written) when the
// stored team is no longer the one `p` read.
bool saveTeam(Connection& c, const ProjectRecord& p, const QString& team);

// AmountRefused: a contract without an amount, or one below zero; nothing is written.
// ChangedElsewhere: the project's team (for a new contract) or the contract (for an update) no
// longer reads as the desk read it. BelowPaid: an amount below what was paid on the contract.
enum class ContractOutcome { Saved, ProjectHasContract, ProjectWithoutContract, ContractGone, AmountRefused, ChangedElsewhere, BelowPaid };
struct NewContract {
    ContractOutcome outcome = ContractOutcome::Saved;
    QString number;
};
// Inserts the project's contract numbered after the register's largest serial and points the
// project at it (team, number, 签合同 = 1, progress, payment account), in one transaction; nothing
// is written unless the project's way is still undecided (签合同 Null, no contract number): a
// contract got meanwhile, the way without contract taken meanwhile, or a team stored meanwhile, is
// told; nor when the amount is refused.
NewContract insertContract(Connection& c, const ProjectRecord& p, const Contract& k, const ContractType& type,
                           const QString& account, const Identity& by, const QDateTime& now);
// Rewrites the terms of a stored contract, only while it reads as `asRead` and its amount is no
// less than what was paid on it to every stored decimal (BelowPaid: `*paidCents` is what was
// paid, in whole cents rounded up: the least amount taken). Saved: `*written`
// is the contract as this save left it, read in the same transaction: what the desk's next save
// is compared with, whatever another desk does after it.
ContractOutcome updateContract(Connection& c, const Contract& asRead, const Contract& k, const Identity& by,
                               const QDateTime& now, Contract* written, qint64* paidCents = nullptr);

// ---- payment plans ----
struct PlanLine {
    qint64 id = 0;
    QDate date;
    QString condition;
    qint64 amountCents = 0;
    QString amountText;   // as stored, every digit; empty for a line not read from the database
    // The amount to every stored decimal: the text when there is one, else the cents typed.
    Units amountUnits() const { return amountText.isEmpty() ? centsUnits(amountCents) : storedUnits(amountText); }
    bool operator==(const PlanLine&) const = default;
};
// The plan of a contract (by its number) or of a project without contract (by its 立项编号),
// in date order.
QList<PlanLine> planLines(Connection& c, bool contractPlan, const QString& key);

struct PlanSave {
    bool contractPlan = false;
    QString key;            // the contract number or the project's 立项编号
    QString account;        // "code name"
    QString handlingDept;   // "code name"; the way without contract
    QList<PlanLine> lines;  // id 0: new
    QList<PlanLine> asRead; // the stored lines as the desk read them
};
enum class PlanOutcome { Saved, ProjectMoved, LineGone, BeyondBudget, AmountRefused, ChangedElsewhere, BelowPaid };
// The line refused because it would plan less than was paid on it, and what was paid in whole
// cents rounded up: the least amount the line takes.
struct PaidFloor {
    qint64 lineId = 0;
    qint64 paidCents = 0;
};
// Writes the account to the project (and its contract), new lines and changed lines, and on the
// way without contract 签合同 = 0 with the handling department, in one transaction. Refused when
// the project took the other way meanwhile, a line was removed elsewhere, the total is beyond
// the project's budget, a line's amount is below zero (AmountRefused) or below what was paid on
// it (BelowPaid, told in `*paid`); ChangedElsewhere when the stored lines (which lines there are,
// and each line this desk saves again), the project's account or its handling department no
// longer read as the desk read them (`s.asRead`, `p`).
PlanOutcome savePlan(Connection& c, const ProjectRecord& p, const PlanSave& s, PaidFloor* paid = nullptr);
// Payments made on a plan line (void ones too).
int paymentCount(Connection& c, bool contractPlan, qint64 lineId);
// Removes a stored line on which nothing was paid, only while it reads as `asRead`.
enum class RemoveOutcome { Removed, Paid, ChangedElsewhere };
RemoveOutcome removePlanLine(Connection& c, bool contractPlan, const QString& key, const PlanLine& asRead);

// ---- payments ----
struct PaymentLine {
    qint64 id = 0;
    QDate date;
    QString plannedText, paidText;   // as stored, every digit
    // What may still be paid on it: planned less paid to every stored decimal, in whole cents
    // towards zero. A part of a cent left is never paid, so no payment goes beyond the line.
    qint64 payableCents = 0;
    qint64 balanceCents() const { return payableCents; }
    bool operator==(const PaymentLine&) const = default;
};
QList<PaymentLine> paymentLines(Connection& c, bool contractPlan, const QString& key);

// The valid payments of a plan, by date: the payment list of the entry.
struct PaymentRecord {
    QDate date;
    qint64 amountCents = 0;
    QString voucher;        // 凭证编号: the expense claim's number
    QString confirmation;   // 支付确认单编号
    QString amountText;     // every digit stored
};
QList<PaymentRecord> payments(Connection& c, bool contractPlan, const QString& key);

struct PaymentPart {
    qint64 lineId = 0;
    qint64 amountCents = 0;
    std::optional<PaymentLine> asRead;   // the line as the desk read it: a line changed or paid since is refused
};
// Whom the finance side pays, and the invoice paid: the expense claim the payment is booked as.
struct PaymentClaim {
    QString payee;          // 对方单位
    QString bank;           // 对方开户银行
    QString bankAccount;    // 对方银行帐号
    QString invoice;        // 发票编号
    QDate filed;            // 填报日期
};
struct Payment {
    bool contractPlan = false;
    QString key;                 // contract number or project number
    QList<PaymentPart> parts;
    QString accountCode;         // the payment account's code as the desk shows it (科目名称)
    QDate date;
    PaymentClaim claim;
};
// AccountChanged: the project's payment account is no longer the one the desk shows
// (`Payment::accountCode`); NoAccount: the project has none.
enum class PaymentOutcome { Paid, BeyondLine, BeyondContract, LineGone, ProjectMoved, AmountRefused, ChangedElsewhere, AccountChanged, NoAccount };
struct PaymentResult {
    PaymentOutcome outcome = PaymentOutcome::Paid;
    qint64 lineId = 0;          // the line refused
    qint64 leftCents = 0;       // what may still be paid on it (or on the contract)
};
// Records a payment on each part's line and the lines' new balances, and books it as an expense
// claim of type 合同付款 (报销单表 and its one 报销单明细 line) whose number the payment rows keep
// as 凭证编号, under the project's payment account (科目代号: its code), all in one transaction that
// holds the project's row (and the contract's): a part of nothing or less (AmountRefused), a part
// beyond what is left on its line, a total beyond the contract amount (the budget without
// contract), or a payment account not the one the desk shows, or none, writes nothing.
PaymentResult pay(Connection& c, const ProjectRecord& p, const Payment& payment, const Identity& by,
                  const QDateTime& now);

}
