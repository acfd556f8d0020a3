#include "support/stored_rows.h"
#include "platform/db.h"
#include <QDateTime>

namespace {
QString exactText(const QVariant& v)
{
    if (v.isNull())
        return QStringLiteral("<null>");
    switch (v.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
        return QString::number(v.toDouble(), 'g', 17);
    case QMetaType::QDateTime:
        return v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
    case QMetaType::QDate:
        return v.toDate().toString(Qt::ISODate);
    case QMetaType::QTime:
        return v.toTime().toString(QStringLiteral("HH:mm:ss.zzz"));
    case QMetaType::QByteArray:
        return QString::fromLatin1(v.toByteArray().toHex());
    default:
        return v.toString();
    }
}
}

QStringList storedRows(const QString& sql, const QVariantList& params)
{
    const RecordSet rs = gConn.query(sql, params);
    QStringList out;
    for (const auto& row : rs.rows) {
        QStringList cells;
        for (int c = 0; c < rs.columns.size(); ++c)
            cells << rs.columns[c] + '=' + exactText(row[c]);
        out << cells.join(QStringLiteral(" | "));
    }
    return out;
}

QStringList storedTables(const ConnectionSettings& settings, const QString& pgSchema)
{
    const bool pg = settings.driver == DbDriver::Postgres;
    const RecordSet tables = gConn.query(
        pg ? "SELECT table_name FROM information_schema.tables WHERE table_schema = ? AND table_type = 'BASE TABLE'"
           : "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite%' AND ? IS NOT NULL",
        {pg ? pgSchema : QString("-")});
    QStringList out;
    for (int i = 0; i < tables.count(); ++i)
        out << tables.text(i, 0);
    return out;
}
