#pragma once
// The tables the repair settings windows keep: item categories, repair items with their hours,
// labour prices and workers per office, paid-service material prices and the repair-fee charge
// item. Every function takes the connection, so that two workstations can be tested side by side;
// failures come out as DbError.
#include "app/text_values.h"
#include "platform/desk_save.h"
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QVariant>
#include <optional>

class Connection;
struct Identity;

namespace settingsstore {

struct Office {
    QString code;       // GYD_DH
    QString name;       // Gyd_name
    QString deptCode;   // 对应部门代号
};

// The offices a user may keep settings for: every office when his department and post hold the
// "报修接待" right, else his department's offices; ended ones too, by the code's text.
QList<Office> officesByRight(Connection& db, const Identity& who);
// The offices of one department, codes by length and text ("9" before "10").
QList<Office> departmentOffices(Connection& db, const QString& deptCode);

// 维修项目类别
struct Category {
    qint64 id = 0;
    QString code, name, remark;
    bool operator==(const Category&) const = default;
};
// In the order they were added.
QList<Category> categories(Connection& db);
// Codes by length and text ("9" before "10").
QList<Category> categoriesByCode(Connection& db);
// False when the category is gone.
bool category(Connection& db, qint64 id, Category* out);
// 0 when no category has that code.
qint64 categoryIdByCode(Connection& db, const QString& code);
qint64 insertCategory(Connection& db, const Category& c);
// Each write below takes the row as its desk read it (`read`) and writes only while it is still
// stored so (DeskSave::ChangedElsewhere, DeskSave::Gone: nothing written).
DeskSave updateCategory(Connection& db, const Category& read, const Category& c);
DeskSave deleteCategory(Connection& db, const Category& read);

// 维修项目工时设置
struct RepairItem {
    QString code, name;
    double hours = 0;
    QDate start, end;   // end invalid: still valid
    QString remark;
    ImpossibleTimes impossibleTimes;   // stored dates that are no real date, by column
    bool operator==(const RepairItem&) const = default;
};
// The largest standard hours of an item: its labour charge (hours x price x quantity) stays a
// sum of money even at a large price and quantity.
inline constexpr double kMaxItemHours = 9999.99;
// Codes by length and text; `withEnded` adds the ended items.
QList<RepairItem> repairItems(Connection& db, const QString& category, bool withEnded);
bool repairItemExists(Connection& db, const QString& code);
std::optional<RepairItem> repairItem(Connection& db, const QString& code);
// Hours below zero or past kMaxItemHours are refused (DbError) before anything is written.
void insertRepairItem(Connection& db, const QString& category, const RepairItem& item);
// Writes the item stored under `read.code` (its code stays).
DeskSave updateRepairItem(Connection& db, const RepairItem& read, const QString& category, const RepairItem& item);
DeskSave deleteRepairItem(Connection& db, const RepairItem& read);

// PG维修工时收费标准设置
struct LabourPrice {
    qint64 id = 0;
    double price = 0;
    QVariant storedPrice;   // 工时单价 with every digit stored, while nobody typed over it
    QDate start, end;
    QString remark;
    ImpossibleTimes impossibleTimes;   // stored dates that are no real date, by column
    bool operator==(const LabourPrice&) const = default;
};
QList<LabourPrice> labourPrices(Connection& db, const QString& office, bool withEnded);
std::optional<LabourPrice> labourPrice(Connection& db, qint64 id);
qint64 insertLabourPrice(Connection& db, const QString& office, const LabourPrice& p);
DeskSave updateLabourPrice(Connection& db, const LabourPrice& read, const LabourPrice& p);
DeskSave deleteLabourPrice(Connection& db, const LabourPrice& read);

// PG维修人员 and the holders of posts who may become workers.
struct Candidate {
    QString code, name, postCode, postName;
};
QList<Candidate> candidates(Connection& db, const QString& deptCode);
struct Worker {
    qint64 id = 0;
    QString code, name, post, remark;
    QDate end;
    ImpossibleTimes impossibleTimes;   // stored dates that are no real date, by column
    bool operator==(const Worker&) const = default;
};
// An empty office lists the workers kept without one; open assignments first.
QList<Worker> workers(Connection& db, const QString& office);
std::optional<Worker> worker(Connection& db, qint64 id);
qint64 insertWorker(Connection& db, const QString& office, const Worker& w);
// Only an open assignment is changed or ended.
DeskSave updateWorker(Connection& db, const Worker& read, const Worker& w);
DeskSave endWorker(Connection& db, const Worker& read, const QDate& day);

// PG有偿服务材料牌价
struct MaterialPrice {
    qint64 id = 0;
    QString code, name, model, unit, method;
    // 牌价 as a decimal's text with every digit the column holds ("25", "1.3", "9999999999999.9999"),
    // never through a double; typed, the text typed. Written as it is.
    QString price;
    QDate date;
    QString account;
    ImpossibleTimes impossibleTimes;   // stored dates that are no real date, by column
    bool operator==(const MaterialPrice&) const = default;
};
// 牌价 as the window names it: a price or a ratio is a number of at most four decimals, as the
// column keeps, no larger than kMostMaterialPrice. The insert, and an update that changes it,
// refuse any other (and what is no number) with the window's message (DbError of the kind InputRefused:
// "牌价（比例）不能超过9999999999999.9999") before anything is written.
inline constexpr const char* kMaterialPriceLabel = "牌价（比例）";
inline constexpr const char* kMostMaterialPrice = "9999999999999.9999";
// Whether a number as typed (digits and a point) lies past kMostMaterialPrice; worked out on the
// digits, exact however many there are.
bool beyondMostMaterialPrice(const QString& number);
// "牌价（比例）不能超过9999999999999.9999"
QString materialPriceBeyondText();
// "牌价（比例）只能输入最多四位小数"
QString materialPriceDecimalsText();
// The open prices of an office, in the order they were added.
QList<MaterialPrice> materialPrices(Connection& db, const QString& office);
// An open price by id (an ended one counts as gone).
std::optional<MaterialPrice> materialPrice(Connection& db, qint64 id);
qint64 insertMaterialPrice(Connection& db, const QString& office, const MaterialPrice& p, const QDateTime& now,
                           const QString& user);
DeskSave updateMaterialPrice(Connection& db, const MaterialPrice& read, const MaterialPrice& p, const QDateTime& now,
                             const QString& user);
DeskSave endMaterialPrice(Connection& db, const MaterialPrice& read, const QDate& day, const QDateTime& now,
                          const QString& user);
DeskSave deleteMaterialPrice(Connection& db, const MaterialPrice& read);

// SetupSFXM
struct ChargeItem {
    qint64 id = 0;
    QString code, name;
    bool marked = false;
    bool operator==(const ChargeItem&) const = default;
};
// Codes by length and text.
QList<ChargeItem> chargeItems(Connection& db);
// Marks the item and unmarks every other one, all or nothing, while the items are still as the
// desk read them (`read`, as chargeItems() gave them). Gone: the item is gone.
DeskSave markChargeItem(Connection& db, const QList<ChargeItem>& read, qint64 id);

}
