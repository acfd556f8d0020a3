#pragma once
#include <QString>
#include <QStringList>
#include <QVariant>

// The SET list of an UPDATE that writes what the desk changed and nothing else: a column whose
// value the desk left as it read it keeps what is stored (a time to the second behind a date the
// window holds as a day, every decimal of an amount held in cents, a Null shown as empty).
//     ChangedColumns set;
//     set.change("设置日期", read.start, item.start, item.start).change("备注", read.remark, item.remark, textOrNull(item.remark));
//     if (!set.isEmpty()) db.execute("UPDATE t SET " + set.sql() + " WHERE ID = ?", set.values({id}));
class ChangedColumns {
public:
    template <class T>
    ChangedColumns& change(const QString& column, const T& read, const T& now, const QVariant& value)
    {
        return !(read == now) ? always(column, value) : *this;
    }
    // Texts differ in their nullness too: a Null read and an empty text typed are two values.
    ChangedColumns& change(const QString& column, const QString& read, const QString& now, const QVariant& value)
    {
        return read.isNull() != now.isNull() || read != now ? always(column, value) : *this;
    }
    // A column written at every save (who saved, when).
    ChangedColumns& always(const QString& column, const QVariant& value)
    {
        m_columns << column + QStringLiteral(" = ?");
        m_values << value;
        return *this;
    }
    bool isEmpty() const { return m_columns.isEmpty(); }
    QString sql() const { return m_columns.join(QStringLiteral(", ")); }
    // The values bound, then those of the WHERE.
    QVariantList values(const QVariantList& where = {}) const { return m_values + where; }

private:
    QStringList m_columns;
    QVariantList m_values;
};
