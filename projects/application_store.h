#pragma once
// All SQL of the project application window: the offices and categories it offers, the
// projects of an office sorted into their five states, the application's insert with its
// number and update, submission along the category's approval path, voiding, the approval
// progress, attachments and the buildings and rooms of the address picker. Each function
// takes the connection it works on and throws DbError.
#include "app/globals.h"
#include "platform/db.h"
#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>
#include <array>
#include <optional>

namespace application {

struct Office {
    QString code, name, dept;   // GYD_DH, Gyd_name, 对应部门代号
    bool commercial = false;    // 商用物业
    QString entry() const { return code + ' ' + name; }
};
// The offices a special right opens: every office when the identity's post holds the right,
// else the offices of the departments in which the user holds posts; by code.
struct OfficeChoice {
    bool everyOffice = false;   // the post holds the right
    QList<Office> offices;
};
OfficeChoice officesByRight(Connection& c, const Identity& id, const QString& right);
// The offices of the special right "工程项目立项".
QList<Office> offices(Connection& c, const Identity& id);
// Every management office's name by its code (the approval and confirmation lists show names).
QHash<QString, QString> officeNames(Connection& c);

enum class State { New, InApproval, Underway, Completed, Rejected };
constexpr int kStateCount = 5;

// One project as the lists and the sheet show it: the texts of its row (dates in the short
// date form, with the time when it is not midnight), the fields its state does not load empty.
struct Project {
    qint64 id = 0;
    State state = State::New;
    QString number, name, office, dept, started, budget, settled, approved, category;
    QString intro, remark, address, period, funderAsk, applied, applicant, urgent;
    QString confirmSheet, progress;
    bool operator==(const Project&) const = default;
};
}
Q_DECLARE_TYPEINFO(application::Project, Q_RELOCATABLE_TYPE);
namespace application {
using ProjectLists = std::array<QList<Project>, kStateCount>;

// A stored date as the lists show it (the time only when it is not midnight); empty for Null.
QString dateText(const RowCursor& r, int col);
// The same for the rows of one column in turn: a date equal to the row's before shares its
// text (a list holds a hundred projects applied for on each day).
class DateTexts {
public:
    const QString& read(const RowCursor& r, int col);
private:
    QDate m_date;
    QTime m_time;
    QString m_text;
    bool m_read = false;
};

// The columns of 零星工程立项记录 P (and the confirmation sheets' sum YS.预算) a project's
// statements select.
const QString& projectColumns();
// Reads the sheet's fields of a project (its id, number, name, office, department, category,
// application date and texts) from a statement that selects projectColumns().
class SheetReader {
public:
    explicit SheetReader(const RowCursor& r);
    void read(const RowCursor& r, Project& p) const;
private:
    mutable DateTexts m_appliedTexts;
    int m_id, m_number, m_name, m_address, m_category, m_office, m_dept, m_period, m_intro, m_funder, m_urgent,
        m_applicant, m_applied;
};
// The live projects of an office (voided ones left out), each in the list of its state, in the
// order they were stored. A project whose approval ended without an outcome is in none.
ProjectLists projects(Connection& c, const QString& office);
// The same, read into `lists` over what they held: their room is kept, so a refill of a
// hundred thousand projects grows no new lists. Left empty when the read fails.
void projects(Connection& c, const QString& office, ProjectLists& lists);
// The statement projects() runs, with the office as its one value.
QString projectListSql();
// One new application as stored, nullopt when it is no longer a new one.
std::optional<Project> newApplication(Connection& c, const QString& number);

// The number of an application: letters ("LX" when none), office, year and the running number
// of at least eight digits, e.g. WX-101(2026)-00000123.
QString projectNumber(const QString& letters, const QString& office, int year, qint64 serial);

struct NewFile {
    QString name;       // the file name without folders
    QByteArray bytes;   // the whole file
};
struct Created {
    qint64 id = 0;
    QString number;
    qint64 serial = 0;
};
// Stores a new application of `p.office` with the next free number and its files, all in one
// transaction; a number taken meanwhile by another workstation is skipped.
Created insertApplication(Connection& c, const Project& p, const QString& letters, const Identity& by,
                          const QDateTime& now, const QList<NewFile>& files);
enum class Update { Saved, ChangedElsewhere, NotNew, Gone };
// Rewrites the sheet's fields of the application `p.number` and adds its new files, in one
// transaction, when it is still stored as `read` (the sheet as its desk read it). Nothing is
// written when it is no longer a new application (NotNew), was saved since (ChangedElsewhere) or
// deleted (Gone).
Update updateApplication(Connection& c, const Project& read, const Project& p, const QList<NewFile>& files);

enum class Submission { Submitted, NoSteps, NotNew };
// Copies the steps of the project's category into its path, opens the first step (every step
// for a parallel category) and stamps the submission, in one transaction guarded by the state.
Submission submit(Connection& c, const QString& number, const QDateTime& now);
// Voids a new application; false when it was submitted or voided meanwhile.
bool voidApplication(Connection& c, qint64 id, const QString& userCode, const QDateTime& now);

struct ProgressStep {
    QString department, post, person;   // the person: the approver, else the post's holder
    QDateTime decided;                  // invalid while open
    bool agreed = false;
    QString opinion;
};
// The opened steps of a project by 序.
QList<ProgressStep> progress(Connection& c, const QString& number);

struct Attachment {
    qint64 id = 0;
    QString name, kind;   // 附件名称, 性质
    QString step;         // 序: the approval step an approver's file was added at
};
// The project's files, oldest first.
QList<Attachment> attachments(Connection& c, const QString& number);
// The stored bytes of an attachment; nullopt when it is gone.
std::optional<QByteArray> attachmentContent(Connection& c, qint64 id);

// One row of the address tree: a building, and the room (or unit) when there is one.
struct AddressRow {
    qint64 building = 0;
    QString buildingText;   // the address parts, each followed by its word
    QString roomKey;        // S_ID or 单元ID; empty for a building without rooms
    QString roomText;       // 室 and 字 (residential), 室 (commercial)
};
// Residential: every building of the office with its rooms. Commercial: buildings and units
// valid on `today`.
QList<AddressRow> addressRows(Connection& c, const QString& office, bool commercial, const QDate& today);

}
