#pragma once
// The address tree the address picker shows: offices, their buildings with rooms and owners
// (residential offices), or their units with letting state, owner and tenant (commercial
// offices). Each function takes the connection it reads.
#include "app/globals.h"
#include "platform/db.h"
#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>

namespace AddressLookups {

struct Office {
    QString code, name, address, tel;
    bool commercial = false;   // 商用物业; a missing flag counts as residential
};

// The special right "报修接待" of the identity's post: it sees every department's orders and offices.
bool hasReceptionRight(Connection& c, const Identity& id);
// Offices the identity may take requests for: all with the right, else its department's.
QList<Office> offices(Connection& c, const Identity& id);
std::optional<Office> office(Connection& c, const QString& code);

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

}
