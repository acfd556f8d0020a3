#pragma once
// Reference rows the repair windows pick from: receptionists, repairmen and the push address;
// with the address tree (offices, buildings, rooms and their owners, commercial units) and the
// equipment (categories, equipment, in-suite facilities) that the shared pickers read, by the
// names the repair windows know them by. Each function takes the connection it reads.
#include "app/globals.h"
#include "platform/db.h"
#include "widgets/address_lookups.h"
#include "widgets/equipment_lookups.h"
#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>

namespace RepairLookups {

using AddressLookups::Building;
using AddressLookups::Office;
using AddressLookups::Owner;
using AddressLookups::Room;
using AddressLookups::Unit;
using AddressLookups::buildings;
using AddressLookups::commercialBuildings;
using AddressLookups::commercialUnits;
using AddressLookups::hasReceptionRight;
using AddressLookups::office;
using AddressLookups::offices;
using AddressLookups::owner;
using AddressLookups::rooms;
using EquipmentLookups::Category;
using EquipmentLookups::Equipment;
using EquipmentLookups::SuiteFacility;
using EquipmentLookups::departmentEquipment;
using EquipmentLookups::equipmentCategories;
using EquipmentLookups::suiteFacilities;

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

}
