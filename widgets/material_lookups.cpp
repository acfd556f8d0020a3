/*
 * Two fixed statements read the stock categories and materials, and each row becomes a plain
 * struct in the order its statement sorts by.
 */
#include "widgets/material_lookups.h"

namespace MaterialLookups {

QString categoriesSql() { return QStringLiteral("SELECT ID, 上级类别ID, 分类名称, 简称 FROM KC材料分类 ORDER BY 级别, ID"); }

QList<Category> categories(Connection& c)
{
    const RecordSet rs = c.query(categoriesSql());
    QList<Category> out;
    out.reserve(rs.count());
    for (int i = 0; i < rs.count(); ++i) {
        // A Null parent stays nullopt and is not turned into 0, because the tree can treat the two
        // differently.
        const QVariant parent = rs.value(i, "上级类别ID");
        out << Category{rs.value(i, "ID").toLongLong(),
                        parent.isNull() ? std::nullopt : std::optional<qint64>(parent.toLongLong()),
                        rs.text(i, "分类名称"), rs.text(i, "简称")};
    }
    return out;
}

QString materialsSql()
{
    return QStringLiteral("SELECT 材料编号, 材料名称, 规格型号, 计量单位, 终止, 所属类别ID FROM KC材料设置 ORDER BY 材料编号");
}

QList<Material> materials(Connection& c)
{
    const RecordSet rs = c.query(materialsSql());
    QList<Material> out;
    out.reserve(rs.count());
    // specStored comes from the Null test on the column, so an empty stored specification still
    // counts as stored.
    for (int i = 0; i < rs.count(); ++i)
        out << Material{rs.text(i, "材料编号"), rs.text(i, "材料名称"), rs.text(i, "规格型号"), rs.text(i, "计量单位"),
                        rs.toInt(i, "终止") != 0, rs.value(i, "所属类别ID").toLongLong(), !rs.isNull(i, "规格型号")};
    return out;
}

}
