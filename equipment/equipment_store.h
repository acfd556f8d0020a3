#pragma once
// The equipment register's data: categories, equipment, contractors, monitored items, spare
// parts, documents and the statistics query. Every function takes the connection it works
// on; failures throw DbError.
#include "app/text_values.h"
#include "platform/db.h"
#include <QByteArray>
#include <QByteArrayView>
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <QVariant>
#include <functional>
#include <optional>

namespace equipment {

using Fields = QList<QPair<QString, QVariant>>;

// What a save of a row a desk read found: the row as the desk read it, written; changed by
// another desk since it was read (nothing written); no longer stored (nothing written).
enum class SaveOutcome { Saved, ChangedElsewhere, Gone };

// ---- categories (设备类别)
struct Category {
    QString code;
    QString name;
    QString parent;   // empty for a top-level category
    int level = 0;
    QString remark;
    bool operator==(const Category&) const = default;
};
// Parents before children: by level, then the code's length, then the code.
QList<Category> listCategories(Connection& c);
// Its statement (no values).
QString categoriesSql(const Connection& c);
std::optional<Category> findCategory(Connection& c, const QString& code);
// Throws DbError (a unique violation when the code exists).
void insertCategory(Connection& c, const Category& cat);
// Name and description only, of the category as `asRead` shows it stored.
[[nodiscard]] SaveOutcome renameCategory(Connection& c, const Category& asRead, const QString& name,
                                         const QVariant& remark);
int deleteCategory(Connection& c, const QString& code);

// ---- equipment (设备)
// The columns of the card, in table order (ID first).
const QStringList& cardColumns();
struct TreeEquipment {
    QString code;
    QString name;
    QString category;   // 类型 as stored
    QString parent;     // 所属设备编号, empty for none
    bool scrapped = false;
    QString department; // 部门编号 (filled where the pieces may belong to several departments)
};
// A piece as read for the trees: its texts are valid until the next piece is read.
struct PieceTexts {
    QStringView code, name;
    QStringView category;   // 类型 as stored
    QStringView parent;     // 所属设备编号, empty for none
    bool scrapped = false;
};
// A department's equipment for the trees, in the order of entry, each piece handed to `each` as
// it is read (a hundred thousand pieces are never held as strings on the way).
// `scrappedSince` valid: equipment scrapped before that day is left out.
void readDepartmentEquipment(Connection& c, const QString& dept, const std::function<void(const PieceTexts&)>& each,
                             const QDate& scrappedSince = {});
// Its statement and values.
QString departmentEquipmentSql(const QString& dept, const QDate& scrappedSince, QVariantList& values);
// Every column of the card; empty when the code is unknown. 设备价格 is read with every digit
// stored (Dialect::exactAmount, shown by widgets::exactAmountText), and written back as it was read.
RecordSet equipmentCard(Connection& c, const QString& code);
bool equipmentExists(Connection& c, const QString& code);

// What a write to the register found in the database. Other workstations change the register
// too: the write checks the rows it depends on itself, holding them until it ends, and never
// trusts what a window read earlier.
enum class PieceWrite {
    Done,
    HasParts,         // the piece is named as the parent (所属设备编号) of other pieces
    ParentGone,       // the parent piece is no longer in the register
    ParentScrapped,   // the parent piece is scrapped (设备状态 报废, or a 报废日期)
    Gone,             // the piece itself is no longer in the register
};
// A new piece; one under a parent piece (a non-empty 所属设备编号) only while that parent is in
// the register and in use. Throws DbError (a unique violation when the code exists; the
// program's own text for a 使用年限 or 保养周期 below zero, which an update refuses unless it is
// the value as read).
[[nodiscard]] PieceWrite insertEquipment(Connection& c, const Fields& fields);
// Writes the given columns of one piece of equipment (none: nothing is written) while the
// columns of `asRead` still hold what the desk read (as equipmentCard() reads them).
[[nodiscard]] SaveOutcome updateEquipment(Connection& c, const QString& code, const Fields& asRead, const Fields& fields);
// Deletes a piece that no piece names as its parent. `parts`: the parts found when refused.
[[nodiscard]] PieceWrite deleteEquipment(Connection& c, const QString& code, QList<TreeEquipment>* parts = nullptr);
// Scraps a piece from `day` on; `withParts`: every part of its department below it at every
// depth as well, as the register holds them when the scrapping is written. All or nothing; the
// pieces scrapped, the piece first and each part after its parent (none when the piece is gone).
QList<TreeEquipment> scrapEquipment(Connection& c, const QString& code, bool withParts, const QDate& day);
int unscrapEquipment(Connection& c, const QString& code);

// A row of 专项审核权限表 of this type for the department and post.
bool hasSpecialRight(Connection& c, const QString& type, const QString& dept, const QString& post);

// ---- maintenance contractors (设备保养单位)
struct Contractor {
    qint64 id = 0;
    QString equipment;
    QString name;
    QDate start;
    QDate end;   // null: open-ended
    QDateTime storedStart, storedEnd;   // as stored: a day left as it was keeps its time
    QVariant startAsRead, endAsRead;    // the columns as read, written back while the day is theirs
    QVariant contact, person, contract, remark;   // Null or text
    QVariant cost;   // Null, or the amount as the text of every decimal stored (written back so)
    ImpossibleTimes impossibleTimes;   // stored dates that are no real date, by column
    bool operator==(const Contractor&) const = default;
};
QList<Contractor> listContractors(Connection& c, const QString& equipmentCode);
std::optional<Contractor> findContractor(Connection& c, qint64 id);
qint64 insertContractor(Connection& c, const Contractor& k);
// Writes `k` over the row `asRead` (its id) while it is stored as the desk read it.
[[nodiscard]] SaveOutcome updateContractor(Connection& c, const Contractor& asRead, const Contractor& k);
[[nodiscard]] SaveOutcome deleteContractor(Connection& c, const Contractor& asRead);

// ---- monitored items (设备监控项目)
struct MonitoredItem {
    qint64 id = 0;
    QString equipment;
    QVariant name, standard, remark, type;   // Null or text
    bool operator==(const MonitoredItem&) const = default;
};
QList<MonitoredItem> listMonitoredItems(Connection& c, const QString& equipmentCode);
std::optional<MonitoredItem> findMonitoredItem(Connection& c, qint64 id);
qint64 insertMonitoredItem(Connection& c, const MonitoredItem& m);
// As for contractors.
[[nodiscard]] SaveOutcome updateMonitoredItem(Connection& c, const MonitoredItem& asRead, const MonitoredItem& m);
[[nodiscard]] SaveOutcome deleteMonitoredItem(Connection& c, const MonitoredItem& asRead);

// ---- spare parts (设备备品备件) and documents (设备资料档案): small registers per equipment
struct Register {
    QString table;
    QStringList columns;   // the panel's fields in order
    // What a write refuses of a row's texts (`asRead`: the row as read, for a change); empty
    // when nothing. None: every text is taken.
    QString (*refusal)(const QStringList& values, const QStringList* asRead) = nullptr;
};
const Register& spareParts();
const Register& documents();
// The rows of one department's equipment: the register's columns, then ID.
RecordSet listRegister(Connection& c, const Register& r, const QString& dept, const QString& equipmentCode);
// values: one per column (Null or text). A row the register's rule refuses throws DbError with
// the rule's text, and nothing is written.
qint64 insertRegisterRow(Connection& c, const Register& r, const QString& dept, const QString& equipmentCode,
                         const QVariantList& values);
// Only a row of that department is written or deleted, and only while its columns still read
// `asRead` (their texts as listRegister() gives them).
[[nodiscard]] SaveOutcome updateRegisterRow(Connection& c, const Register& r, qint64 id, const QStringList& asRead,
                                            const QString& dept, const QString& equipmentCode, const QVariantList& values);
[[nodiscard]] SaveOutcome deleteRegisterRow(Connection& c, const Register& r, qint64 id, const QStringList& asRead,
                                            const QString& dept);
// The file attached to a document row.
int storeDocumentFile(Connection& c, qint64 id, const QString& dept, const QString& fileName, const QByteArray& bytes);
struct StoredFile {
    QString name;
    QByteArray bytes;
    bool present = false;
};
StoredFile fetchDocumentFile(Connection& c, qint64 id, const QString& dept);

// ---- the label text of the inspection client
// Lines ended by CR LF: 设备巡检, 管理处编号:, 设备编号:, 设备名称:, //, then "item|type" per item.
QString labelText(const QString& deptCode, const QString& equipmentCode, const QString& equipmentName,
                  const QList<MonitoredItem>& items);

// ---- statistics
QStringList equipmentNames(Connection& c, const QString& contains = QString());
QStringList equipmentStates(Connection& c);
struct StatisticsFilter {
    QStringList departments;
    std::optional<QStringList> categories;
    std::optional<QStringList> names;
    std::optional<QStringList> states;
};
// A line of the statistics: 设备类型 (the category's name) and fifteen columns of the card. Its
// texts are UTF-8 as QString::toUtf8 writes them, valid until the next line is read.
struct StatisticsRow {
    QByteArrayView category;   // 设备类型
    QByteArrayView code, name, model, spec, brand, indicators, location;
    QDate started;      // 启用日期
    QDate warranty;     // 保修截止日期
    QByteArrayView serviceLife, serviceCycle;   // 使用年限, 保养周期: the stored numbers as text
    QByteArrayView cycleUnit, state, supplier;
    ImpossibleTimes impossibleTimes;     // 启用日期, 保修截止日期 stored as no real date
};
// The filtered register by department and code (ID), each row handed to `each` as it is read:
// a hundred thousand pieces go into the grid without being held a second time on the way.
void statistics(Connection& c, const StatisticsFilter& f, const std::function<void(const StatisticsRow&)>& each);

}
