#pragma once
// The equipment the equipment pickers show: categories, a department's equipment in use with
// its contractor, and an owner's in-suite facilities. Each function takes the connection it reads.
#include "platform/db.h"
#include <QList>
#include <QString>

namespace EquipmentLookups {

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
