// Per-access costs of the database layer, each against the former way in the same run:
//   ColumnLookup/Linear   10,000 lookups by name with the former search (each name compared
//                         case-insensitively with every column until found)
//   ColumnLookup/Indexed  the same 10,000 lookups through RecordSet::column
//   Statement/Fresh       10,000 by-key reads, each preparing its statement anew (the former query)
//   Statement/Kept        the same 10,000 reads through Connection::query, whose statement is
//                         prepared once per connection and SQL text
#include "platform/db.h"
#include "platform/schema.h"
#include "repair/order_fields.h"
#include <QCoreApplication>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {
constexpr int kLoop = 10000;

// The order lists' columns, the names the windows ask for, in the order of the column table.
RecordSet listColumns()
{
    RecordSet rs;
    for (int c = 0; c < int(OrderColumn::Count); ++c)
        rs.columns << QString::fromUtf8(OrderTable::info(OrderColumn(c)).stored);
    return rs;
}

int linearColumn(const QStringList& columns, const QString& name)
{
    for (int i = 0; i < columns.size(); ++i)
        if (columns[i].compare(name, Qt::CaseInsensitive) == 0)
            return i;
    const int dot = name.lastIndexOf('.');
    if (dot >= 0)
        return linearColumn(columns, name.mid(dot + 1));
    return -1;
}

void BM_ColumnLookup_Linear(benchmark::State& state)
{
    const RecordSet rs = listColumns();
    const QStringList names = rs.columns;
    for (auto _ : state) {
        int sum = 0;
        for (int i = 0; i < kLoop; ++i)
            sum += linearColumn(rs.columns, names[i % names.size()]);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kLoop);
}
BENCHMARK(BM_ColumnLookup_Linear)->Unit(benchmark::kMicrosecond);

void BM_ColumnLookup_Indexed(benchmark::State& state)
{
    const RecordSet rs = listColumns();
    const QStringList names = rs.columns;
    for (auto _ : state) {
        int sum = 0;
        for (int i = 0; i < kLoop; ++i)
            sum += rs.column(names[i % names.size()]);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kLoop);
}
BENCHMARK(BM_ColumnLookup_Indexed)->Unit(benchmark::kMicrosecond);

Connection* conn = nullptr;
const char* const kRead = "SELECT 入库日期, 仓库编号 FROM KC入库单 WHERE 入库单编号 = ?";

void BM_Statement_Fresh(benchmark::State& state)
{
    for (auto _ : state) {
        int found = 0;
        for (int i = 0; i < kLoop; ++i) {
            QSqlQuery q(conn->database());
            q.setForwardOnly(true);
            q.prepare(QString::fromUtf8(kRead));
            q.bindValue(0, QString("R%1").arg(i % 1000));
            q.exec();
            while (q.next())
                ++found;
        }
        benchmark::DoNotOptimize(found);
    }
    state.SetItemsProcessed(state.iterations() * kLoop);
}
BENCHMARK(BM_Statement_Fresh)->Unit(benchmark::kMillisecond);

void BM_Statement_Kept(benchmark::State& state)
{
    const QString sql = QString::fromUtf8(kRead);
    for (auto _ : state) {
        int found = 0;
        for (int i = 0; i < kLoop; ++i)
            found += conn->query(sql, {QString("R%1").arg(i % 1000)}).count();
        benchmark::DoNotOptimize(found);
    }
    state.SetItemsProcessed(state.iterations() * kLoop);
}
BENCHMARK(BM_Statement_Kept)->Unit(benchmark::kMillisecond);
}

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    Connection c;
    ConnectionSettings s;
    s.database = dir.filePath("access.db");
    QString err;
    if (!c.open(s, &err)) {
        fprintf(stderr, "%s\n", qPrintable(err));
        return 1;
    }
    applySchema(c);
    {
        Transaction t(c);
        for (int i = 0; i < 1000; ++i)
            c.execute("INSERT INTO KC入库单 (入库单编号, 仓库编号, 材料编号, 入库日期) VALUES (?, ?, ?, ?)",
                      {QString("R%1").arg(i), "CK01", QString("M%1").arg(i % 50), QDateTime(QDate(2026, 1, 1).addDays(i % 300), QTime(9, 0))});
        t.commit();
    }
    conn = &c;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    c.close();
    return 0;
}
