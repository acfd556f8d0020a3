#include "platform/db/db_internal.h"

// The driver copies every row into a cache of QVariants, converting text to UTF-16 inside
// the engine first; stepping the engine's statement directly and decoding its UTF-8 once
// costs a fraction of that. Values come out as the driver would hand them.

namespace db_internal {
// What the driver would send as NULL.
bool boundAsNull(const QVariant& v)
{
    if (v.isNull())
        return true;
    switch (v.typeId()) {
    case QMetaType::QString: return static_cast<const QString*>(v.constData())->isNull();
    case QMetaType::QByteArray: return static_cast<const QByteArray*>(v.constData())->isNull();
    case QMetaType::QDateTime: return !static_cast<const QDateTime*>(v.constData())->isValid();
    case QMetaType::QDate: return static_cast<const QDate*>(v.constData())->isNull();
    case QMetaType::QTime: return static_cast<const QTime*>(v.constData())->isNull();
    default: return false;
    }
}
}

namespace {
int bindSqlite(sqlite3_stmt* st, int at, const QVariant& v)
{
    if (boundAsNull(v))
        return sqlite3_bind_null(st, at);
    switch (v.typeId()) {
    case QMetaType::QByteArray: {
        const QByteArray* b = static_cast<const QByteArray*>(v.constData());
        return sqlite3_bind_blob64(st, at, b->constData(), sqlite3_uint64(b->size()), SQLITE_TRANSIENT);
    }
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::Short:
    case QMetaType::UShort:
        return sqlite3_bind_int(st, at, v.toInt());
    case QMetaType::Double:
    case QMetaType::Float:
        return sqlite3_bind_double(st, at, v.toDouble());
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::ULong:
    case QMetaType::ULongLong:
        return sqlite3_bind_int64(st, at, v.toLongLong());
    case QMetaType::QTime:
        return sqlite3_bind_text16(st, at, v.toTime().toString(QStringLiteral("hh:mm:ss.zzz")).utf16(), -1,
                                   SQLITE_TRANSIENT);
    case QMetaType::QString: {
        const QString* text = static_cast<const QString*>(v.constData());
        return sqlite3_bind_text16(st, at, text->utf16(), int(text->size() * sizeof(QChar)), SQLITE_TRANSIENT);
    }
    default: {
        const QString text = v.toString();
        return sqlite3_bind_text16(st, at, text.utf16(), int(text.size() * sizeof(QChar)), SQLITE_TRANSIENT);
    }
    }
}

}

void Connection::failSqlite(const QString& sql) const
{
    sqlite3* db = m_statements->sqlite;
    fail(QString::fromUtf8(sqlite3_errmsg(db)), QString::number(sqlite3_extended_errcode(db)), sql);
}

void Connection::startSqlite(SqliteRun& run, const QString& sql, const QVariantList& params) const
{
    StatementCache& cache = *m_statements;
    // Statements with values are kept per SQL text; others are prepared for one run, and a
    // changed table drops what was kept (the engine would prepare those again anyway). A kept
    // statement that an open cursor is still stepping is not taken from under it: the run
    // inside gets one of its own.
    auto kept = params.isEmpty() ? cache.native.end() : cache.native.find(sql);
    if (params.isEmpty() || (kept != cache.native.end() && sqlite3_stmt_busy(kept->second.stmt))) {
        if (changesSchema(sql))
            cache.clearNative();
        run.once = true;
        if (sqlite3_prepare16_v2(cache.sqlite, sql.utf16(), int(sql.size() * sizeof(QChar)), &run.st, nullptr) != SQLITE_OK)
            failSqlite(sql);
        if (!run.st)   // only a comment or blanks
            throw DbError(QStringLiteral("空的查询语句"));
    } else {
        auto it = kept;
        if (it == cache.native.end()) {
            sqlite3_stmt* st = nullptr;
            if (sqlite3_prepare16_v3(cache.sqlite, sql.utf16(), int(sql.size() * sizeof(QChar)), SQLITE_PREPARE_PERSISTENT,
                                     &st, nullptr) != SQLITE_OK) {
                sqlite3_finalize(st);
                failSqlite(sql);
            }
            if (!st)
                throw DbError(QStringLiteral("空的查询语句"));
            cache.makeNativeRoom();
            it = cache.native.emplace(sql, StatementCache::Native{st, 0}).first;
        }
        it->second.used = ++cache.clock;
        run.st = it->second.stmt;
    }
    if (sqlite3_bind_parameter_count(run.st) != params.size())
        fail(QStringLiteral("Parameter count mismatch"), QString(), sql);
    const Dialect& d = dialect();
    for (int i = 0; i < params.size(); ++i)
        if (bindSqlite(run.st, i + 1, d.bind(params[i])) != SQLITE_OK)
            failSqlite(sql);
}

void Connection::stepSqliteOnce(const QString& sql, const QVariantList& params) const
{
    SqliteRun run;
    startSqlite(run, sql, params);
    const int rc = sqlite3_step(run.st);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE)
        failSqlite(sql);
}
