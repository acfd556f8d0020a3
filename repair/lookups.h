#pragma once
// Reference rows the repair windows pick from: offices, receptionists, repairmen, the push
// address, the address tree (buildings, rooms and their owners, commercial units), equipment
// and an owner's in-suite facilities. Each function takes the connection it reads.
#include "app/globals.h"
#include "platform/db.h"
#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>

namespace RepairLookups {

struct Office {
    QString code, name, address, tel;
    bool commercial = false;   // 商用物业; a missing flag counts as residential
};

// The special right "报修接待" of the identity's post: it sees every department's orders and offices.
bool hasReceptionRight(Connection& c, const Identity& id);
// Offices the identity may take requests for: all with the right, else its department's.
QList<Office> offices(Connection& c, const Identity& id);
std::optional<Office> office(Connection& c, const QString& code);

// Holders of the department's posts, by post code (the 接待/派工人 list).
QStringList receptionists(Connection& c, const QString& deptCode);

struct Repairman {
    QString code, name, post, office, officeName;
};
// Active repairmen of the offices of a department, by 工号.
QList<Repairman> departmentRepairmen(Connection& c, const QString& deptCode);
// Every active repairman, by office then 工号 (office empty: outside any office).
QList<Repairman> allRepairmen(Connection& c);

// The address of the platform new requests are pushed to; nullopt when none is set.
std::optional<QString> pushUrl(Connection& c);
// The room (S_ID) of an owner account, empty when unknown.
QString roomOfOwner(Connection& c, const QString& ownerId);

// ---- address tree -----------------------------------------------------------------
struct Building {
    qint64 id = 0;
    QString name;   // the address parts joined
};
struct Room {
    qint64 roomId = 0;
    QString text;      // room and its suffix, then the owner's name
    QString ownerId;   // ZH_ID
};
struct Unit {
    qint64 buildingId = 0;
    QString unitId, room, letting;
    QString ownerNo, ownerName, ownerKind, customerNo, customerName, contact, phone;
};
struct Owner {
    QString ownerId, roomId, name, address, phone;
};
// Residential buildings of an office (their rooms come on demand).
QList<Building> buildings(Connection& c, const QString& office);
// The rooms of a building with their newly moved-in owner.
QList<Room> rooms(Connection& c, qint64 buildingId);
std::optional<Owner> owner(Connection& c, const QString& ownerId);
// Commercial buildings and units valid on `now`'s day, with each unit's first current letting
// state, owner and tenant.
QList<Building> commercialBuildings(Connection& c, const QString& office, const QDateTime& now);
QList<Unit> commercialUnits(Connection& c, const QString& office, const QDateTime& now);

// ---- equipment ---------------------------------------------------------------------
struct Category {
    QString code, name, parent;
};
struct Equipment {
    QString code, name, category, partOf, contractor;
};
QList<Category> equipmentCategories(Connection& c);
// The department's equipment in use; one entry per contractor, by 编号.
QList<Equipment> departmentEquipment(Connection& c, const QString& deptCode);

struct SuiteFacility {
    QString id, name, form, contractor, repairs;
};
// An owner's current in-suite facilities.
QList<SuiteFacility> suiteFacilities(Connection& c, const QString& ownerId);

}
