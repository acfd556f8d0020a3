#pragma once
// The tables the repair settings windows keep: item categories, repair items with their hours,
// labour prices and workers per office, paid-service material prices and the repair-fee charge
// item. Every function takes the connection, so that two workstations can be tested side by side;
// failures come out as DbError.
#include "app/text_values.h"
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QVariant>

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
int updateCategory(Connection& db, const Category& c);
void deleteCategory(Connection& db, qint64 id);

// 维修项目工时设置
struct RepairItem {
    QString code, name;
    double hours = 0;
    QDate start, end;   // end invalid: still valid
    QString remark;
    ImpossibleTimes impossibleTimes;   // stored dates that are no real date, by column
};
// Codes by length and text; `withEnded` adds the ended items.
QList<RepairItem> repairItems(Connection& db, const QString& category, bool withEnded);
bool repairItemExists(Connection& db, const QString& code);
void insertRepairItem(Connection& db, const QString& category, const RepairItem& item);
// Writes the item stored under `code` (its code stays); the count of rows written.
int updateRepairItem(Connection& db, const QString& code, const QString& category, const RepairItem& item);
void deleteRepairItem(Connection& db, const QString& code);

// PG维修工时收费标准设置
struct LabourPrice {
    qint64 id = 0;
    double price = 0;
    QDate start, end;
    QString remark;
    ImpossibleTimes impossibleTimes;   // stored dates that are no real date, by column
};
QList<LabourPrice> labourPrices(Connection& db, const QString& office, bool withEnded);
qint64 insertLabourPrice(Connection& db, const QString& office, const LabourPrice& p);
void updateLabourPrice(Connection& db, const LabourPrice& p);
void deleteLabourPrice(Connection& db, qint64 id);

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
};
// An empty office lists the workers kept without one; open assignments first.
QList<Worker> workers(Connection& db, const QString& office);
qint64 insertWorker(Connection& db, const QString& office, const Worker& w);
// Only an open assignment is changed or ended; the count of rows written.
int updateWorker(Connection& db, const Worker& w);
int endWorker(Connection& db, qint64 id, const QDate& day);

// PG有偿服务材料牌价
struct MaterialPrice {
    qint64 id = 0;
    QString code, name, model, unit, method;
    double price = 0;
    QDate date;
    QString account;
    ImpossibleTimes impossibleTimes;   // stored dates that are no real date, by column
};
// The open prices of an office, in the order they were added.
QList<MaterialPrice> materialPrices(Connection& db, const QString& office);
qint64 insertMaterialPrice(Connection& db, const QString& office, const MaterialPrice& p, const QDateTime& now,
                           const QString& user);
void updateMaterialPrice(Connection& db, const MaterialPrice& p, const QDateTime& now, const QString& user);
void endMaterialPrice(Connection& db, qint64 id, const QDate& day, const QDateTime& now, const QString& user);
void deleteMaterialPrice(Connection& db, qint64 id);

// SetupSFXM
struct ChargeItem {
    qint64 id = 0;
    QString code, name;
    bool marked = false;
};
// Codes by length and text.
QList<ChargeItem> chargeItems(Connection& db);
// Marks the item and unmarks every other one, all or nothing; false (nothing changed) when the
// item is gone.
bool markChargeItem(Connection& db, qint64 id);

}
