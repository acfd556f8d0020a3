#pragma once
// The text of an inspection label: what the QR symbol carries and what is stored of it. The
// inspection client reads the symbol's bytes in the legacy code page (GBK).
#include "projects/transactions/transaction_records_store.h"
#include <QByteArray>
#include <QList>
#include <QString>

namespace projects::labels {

constexpr int kMaxItems = 10;

// "code|name" CR LF for every item line (an empty line gives "|").
QString itemLines(const QList<records::LabelItem>& items);
// The stored lines back as items; each line is split at its first "|" only.
QList<records::LabelItem> parseItemLines(const QString& stored);
// Title, "工程项目", the project's number, name, company and start date, "//", the item lines.
QString payload(const QString& title, const records::Project& p, const QList<records::LabelItem>& items);
QByteArray payloadBytes(const QString& payload);
// The row (0-based) other than `row` that already holds `code`; -1 when none.
int rowHolding(const QList<records::LabelItem>& items, const QString& code, int row);
// Where the title is printed under a symbol of `sizeMm`: 75 mm down, or kTitleGapMm below a
// larger symbol.
constexpr double kTitleGapMm = 5;
double titleTopMm(double sizeMm);

}
