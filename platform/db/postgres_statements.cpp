#include "platform/db/db_internal.h"

#ifdef VELTRANE_HAVE_LIBPQ
// Statements are prepared by name on the driver's own connection and run with the client
// library's calls (their rows are read in row_sources.cpp).

namespace {
// A single read without values: the server keeps it prepared as the statements with values, and
// plans it once rather than on every run.
bool keptRead(const QString& sql)
{
    return onlyReads(sql) && !sql.contains(QLatin1Char(';')) && !sql.contains(QLatin1Char('?'));
}

// "?" marks as "$1", "$2", ... outside quoted names and texts; `marks` counts them.
QByteArray numberedMarks(const QString& sql, qsizetype& marks)
{
    QString out;
    out.reserve(sql.size() + 16);
    QChar quote;
    marks = 0;
    for (QChar ch : sql) {
        if (!quote.isNull()) {
            if (ch == quote)
                quote = QChar();
        } else if (ch == u'\'' || ch == u'"') {
            quote = ch;
        } else if (ch == u'?') {
            out += QStringLiteral("$") + QString::number(++marks);
            continue;
        }
        out += ch;
    }
    return out.toUtf8();
}
}

// The values of one run as the server's text (byte strings as bytes); Null as no value.
struct Connection::PgValues {
    std::vector<QByteArray> bytes;
    std::vector<const char*> values;
    std::vector<int> lengths, formats;
    // A text holding NUL, which the server refuses (sent as text it would end there unnoticed).
    bool nul = false;
    PgValues(const QVariantList& params, const Dialect& d)
    {
        const size_t n = size_t(params.size());
        bytes.resize(n);
        values.resize(n);
        lengths.resize(n);
        formats.resize(n);
        for (size_t i = 0; i < n; ++i) {
            const QVariant v = d.bind(params[qsizetype(i)]);
            if (boundAsNull(v))
                continue;
            QByteArray& b = bytes[i];
            switch (v.typeId()) {
            case QMetaType::QByteArray:
                b = v.toByteArray();
                formats[i] = 1;
                break;
            case QMetaType::Bool: b = v.toBool() ? "1" : "0"; break;
            case QMetaType::Int: case QMetaType::Short: case QMetaType::UShort: case QMetaType::UInt:
            case QMetaType::Long: case QMetaType::LongLong: b = QByteArray::number(v.toLongLong()); break;
            case QMetaType::ULong: case QMetaType::ULongLong: b = QByteArray::number(v.toULongLong()); break;
            case QMetaType::Double: case QMetaType::Float:
                b = QString::number(v.toDouble(), 'g', QLocale::FloatingPointShortest).toLatin1();
                break;
            case QMetaType::QDate: b = v.toDate().toString(Qt::ISODate).toLatin1(); break;
            case QMetaType::QTime: b = v.toTime().toString(QStringLiteral("hh:mm:ss.zzz")).toLatin1(); break;
            default: b = v.toString().toUtf8(); break;
            }
            values[i] = b.constData();
            lengths[i] = int(b.size());
            nul = nul || (formats[i] == 0 && b.contains('\0'));
        }
    }
};

void Connection::failPg(PGresult* result, const QString& sql) const
{
    PGconn* pg = m_statements->pg;
    const char* message = result ? PQresultErrorMessage(result) : "";
    QString text = QString::fromUtf8(*message ? message : PQerrorMessage(pg));
    QString code = result ? QString::fromLatin1(PQresultErrorField(result, PG_DIAG_SQLSTATE)) : QString();
    PQclear(result);
    if (code.isEmpty() && PQstatus(pg) == CONNECTION_BAD)
        code = QStringLiteral("08006");
    fail(text, code, sql);
}

PGresult* Connection::runPg(const QString& sql, const QVariantList& params) const
{
    StatementCache& cache = *m_statements;
    cache.settle();
    const bool stream = std::exchange(cache.streamNext, false);
    PGresult* result = nullptr;
    // Statements without values other than single reads run as they are (several of them, or
    // ones that cannot be prepared).
    if (params.isEmpty() && !keptRead(sql)) {
        if (changesSchema(sql)) {
            cache.bySql.clear();
            cache.dropPrepared();
        }
        result = PQexec(cache.pg, sql.toUtf8().constData());
    } else {
        auto it = cache.prepared.find(sql);
        if (it == cache.prepared.end()) {
            if (int(cache.prepared.size()) >= StatementCache::kCapacity) {
                auto oldest = cache.prepared.begin();
                for (auto e = cache.prepared.begin(); e != cache.prepared.end(); ++e)
                    if (e->second.used < oldest->second.used)
                        oldest = e;
                cache.deallocate(oldest->second.name);
                cache.prepared.erase(oldest);
            }
            StatementCache::Prepared p;
            p.name = "veltrane_" + QByteArray::number(++cache.names);
            const QByteArray text = numberedMarks(sql, p.marks);
            PGresult* made = PQprepare(cache.pg, p.name.constData(), text.constData(), 0, nullptr);
            if (PQresultStatus(made) != PGRES_COMMAND_OK)
                failPg(made, sql);
            PQclear(made);
            it = cache.prepared.emplace(sql, std::move(p)).first;
        }
        it->second.used = ++cache.clock;
        if (it->second.marks != params.size())
            fail(QStringLiteral("Parameter count mismatch"), QString(), sql);
        const PgValues v(params, dialect());
        if (v.nul)
            fail(QStringLiteral("invalid byte sequence for encoding \"UTF8\": 0x00"), QStringLiteral("22021"), sql);
        // What the driver's last statement left unread goes first, as the whole-result call does.
        if (stream)
            while (PGresult* left = PQgetResult(cache.pg))
                PQclear(left);
        if (!stream) {
            result = PQexecPrepared(cache.pg, it->second.name.constData(), int(params.size()), v.values.data(),
                                    v.lengths.data(), v.formats.data(), 0);
        } else if (PQsendQueryPrepared(cache.pg, it->second.name.constData(), int(params.size()), v.values.data(),
                                       v.lengths.data(), v.formats.data(), 0)) {
            PQsetSingleRowMode(cache.pg);
            result = PQgetResult(cache.pg);
            // Unless rows follow, the statement has ended here: what else it sends goes.
            if (PQresultStatus(result) != PGRES_SINGLE_TUPLE)
                while (PGresult* rest = PQgetResult(cache.pg))
                    PQclear(rest);
        }
    }
    const ExecStatusType status = PQresultStatus(result);
    if (status != PGRES_TUPLES_OK && status != PGRES_COMMAND_OK && status != PGRES_SINGLE_TUPLE)
        failPg(result, sql);
    return result;
}

#endif
