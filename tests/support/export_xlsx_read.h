#pragma once
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVector>

// A workbook read back from its files (first sheet only), to check what an export wrote.
struct XlsxStyleRead {
    QString numberFormat;   // "General", "@", "0.00_ " ...
    double fontSize = 0;
    bool bold = false;
    QString hAlign;         // "" general, "center", "right" ...
    QString vAlign;
    bool border = false;    // thin on all four sides
};

struct XlsxCellRead {
    bool isNumber = false;
    double number = 0;
    QString text;
    int style = 0;
};

struct XlsxRead {
    bool ok = false;
    QString error;
    QStringList sheetNames;
    QMap<QString, XlsxCellRead> cells;   // by A1 address
    QStringList merges;                  // "A1:C1"
    QMap<int, double> widths;            // 0-based column
    QMap<int, bool> hidden;
    QVector<XlsxStyleRead> styles;
    int lastRow = 0;                     // 1-based, 0 when empty

    bool has(const QString& ref) const { return cells.contains(ref); }
    QString text(const QString& ref) const { return cells.value(ref).text; }
    XlsxStyleRead style(const QString& ref) const
    {
        const int s = cells.value(ref).style;
        return s >= 0 && s < styles.size() ? styles[s] : XlsxStyleRead();
    }
};

XlsxRead readXlsx(const QString& path);
