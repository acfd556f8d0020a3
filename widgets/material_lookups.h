#pragma once
// The stock materials and their categories (KC材料分类, KC材料设置, kept by the stock system), as
// the material tree shows them. Read only; each function takes the connection it reads.
#include "platform/db.h"
#include <QList>
#include <QString>
#include <optional>

namespace MaterialLookups {

struct Category {
    qint64 id = 0;
    std::optional<qint64> parent;   // 0: a top-level category; none when the row has no parent
    QString name, shortName;
};
// By level, then ID: a parent comes before its children.
QList<Category> categories(Connection& c);
// The statement categories() runs (no values).
QString categoriesSql();

struct Material {
    QString code, name, spec, unit;
    bool ended = false;
    qint64 category = 0;        // 0 when the row has none
    bool specStored = false;    // 规格型号 is not Null
};
// Every material, by code.
QList<Material> materials(Connection& c);
// The statement materials() runs (no values).
QString materialsSql();

}
