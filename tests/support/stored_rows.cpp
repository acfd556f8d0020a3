/*
 * Turns database rows into exact texts, so that two states can be compared as string lists.
 * StoredEverywhere does this for the tables testTables() names: it takes a mark of each table,
 * reads again only those whose mark differs from the last call's, and gives the remembered rows
 * for the rest. Its tables, marks and rows carry over from call to call.
 */
#include "support/stored_rows.h"
#include "platform/db.h"
#include "support/db_fixture.h"
#include <QDateTime>

namespace {
QString exactText(const QVariant& v)
{
    // Keeps a null apart from an empty text.
    if (v.isNull())
        return QStringLiteral("<null>");
    switch (v.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
        // Seventeen significant digits tell any two different doubles apart; 0.1 reads
        // 0.10000000000000001.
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

QStringList StoredEverywhere::marks(const QStringList& tables) const
{
    QStringList out;
    if (gConn.dialect().driver() != DbDriver::Postgres) {
        // One mark for the whole file: any write of this connection, a commit of another's, a
        // table made or dropped.
        const RecordSet rs = gConn.query(
            "SELECT total_changes(), (SELECT data_version FROM pragma_data_version), "
            "(SELECT schema_version FROM pragma_schema_version)");
        const QString mark = rs.text(0, 0) + '/' + rs.text(0, 1) + '/' + rs.text(0, 2);
        // The shared mark is repeated to keep one entry per table, so a single write makes the
        // caller read every table again.
        for (int i = 0; i < tables.size(); ++i)
            out << mark;
        return out;
    }
    // With no parts to join, the query below would be a bare ORDER BY.
    if (tables.isEmpty())
        return out;
    // The names come from the catalogue, quoted as names; one round trip for every table.
    QStringList parts;
    // The mark is the row count and a hash of the row texts in sorted order, so the order the
    // server reads them in does not matter.
    for (int i = 0; i < tables.size(); ++i) {
        QString name = tables[i];
        name.replace('"', "\"\"");
        parts << QString("SELECT %1 AS i, count(*) AS n, md5(coalesce(string_agg(x::text, E'\\n' ORDER BY x::text), '')) AS d "
                         "FROM \"%2\" x").arg(QString::number(i), name);
    }
    // Sorting by the index column puts the results back in the order of `tables`, which the caller
    // relies on.
    const RecordSet rs = gConn.query(parts.join(" UNION ALL ") + " ORDER BY 1");
    for (int i = 0; i < rs.count(); ++i)
        out << rs.text(i, 1) + '/' + rs.text(i, 2);
    return out;
}

QStringList StoredEverywhere::operator()()
{
    const QStringList tables = testTables(gConn);
    // Marks are taken before the rows: a write in between leaves an older mark, and the next call
    // reads that table again.
    const QStringList now = marks(tables);
    QStringList out;
    for (int i = 0; i < tables.size(); ++i) {
        const QString& t = tables[i];
        // Looked up by name because positions shift: when b joins a and c, the old mark of c is at
        // 1 and its new one at 2.
        const int was = int(m_tables.indexOf(t));
        if (was < 0 || m_marks.value(was) != now.value(i) || !m_rows.contains(t)) {
            QStringList rows;
            for (const QString& row : storedRows("SELECT * FROM \"" + QString(t).replace('"', "\"\"") + "\""))
                rows << t + ": " + row;
            m_rows[t] = rows;
        }
        out << m_rows.value(t);
    }
    // Replaced together, since m_marks is read by positions in m_tables.
    m_tables = tables;
    m_marks = now;
    return out;
}
