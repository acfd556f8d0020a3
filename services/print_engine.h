#pragma once
#include "services/print_format.h"
#include <QImage>
#include <QStringList>

class Printer;

// Prints documents with a user-defined print format on a Printer. A page has a header
// band (头部 mm) at the top, a bottom band (底部 mm) at the foot and the list band between
// them, one row every 列表 mm. Header and bottom items print on every page; the list rows
// run on from page to page. Pages start only when something is drawn, so a document
// ends on an open page that the caller closes (NewPage / EndDoc) without an empty page.
class PrintEngine {
public:
    PrintEngine(Printer& printer, PrintFormat format, QList<PrintItem> items);

    // Prints one document. The header condition selects the header query's row, the list
    // condition the list query's rows (either may be empty). Returns false, having printed
    // nothing, when the header query finds no row. Refused stored SQL, bad column names or
    // font sizes throw PrintError; database failures throw DbError.
    bool 打印(const PrintCondition& header, const PrintCondition& list);

    // Pages of the last document.
    int totalPages() const { return m_totalPages; }

private:
    struct ListLine {
        double x1, y1, x2, y2;   // vertical: x1 = x2; horizontal: y1 = y2 = offset in the row
        int style, width;
    };
    void applyFont(const PrintItem& it);
    void printAligned(const PrintItem& it, const QString& text, double y);
    void printNumber(const PrintItem& it, double value, double y);
    // A wrapped value stays inside its box, from `top` down to `bottom`: its font is made smaller
    // step by step while its lines need more room, and the last line that fits ends with "…".
    void printWrapped(const PrintItem& it, const QString& value, double top, double bottom);
    // The foot of a wrapped field's box: the nearest item below it that shares some of its width,
    // in its own band, or the end of that band.
    double boxBottom(const PrintItem& it, double top) const;
    // A list field's value as its row prints it: on one line, and ending with "…" before the next
    // item of the row when it would run into it.
    QString rowText(const PrintItem& it, const QString& value);
    void drawLine(const QString& styleText, const QString& widthText, double x1, double y1, double x2, double y2);
    void itemsPass(int pageNo);
    void listBand();

    Printer& m_p;
    PrintFormat m_f;
    QList<PrintItem> m_items;

    // One document's state.
    double m_pageHeight = 0;
    int m_rowsPerPage = 0;
    QStringList m_fieldNames, m_bottomFieldNames;
    QStringList m_fieldValues, m_bottomFieldValues;
    QStringList m_totalNames, m_bottomTotalNames, m_capitalNames, m_bottomCapitalNames;
    QList<double> m_totals, m_bottomTotals;
    QStringList m_capitals, m_bottomCapitals;
    QList<const PrintItem*> m_listItems;
    QList<const PrintItem*> m_vLines, m_hLines;
    QStringList m_listFieldNames;
    QList<QStringList> m_listRows;
    int m_rowIndex = 0;
    int m_pageRow = 0;
    int m_totalPages = 1;
};

// Rows a page holds less one: the band and the row pitch are rounded to whole millimetres
// (halves to even) first, so formats tuned to that rounding print as they always did.
// 0 when the row pitch is 0 (one row a page).
int listRowsPerPage(double pageHeight, double head, double row, double bottom);

// The picture of a picture item: rows of colour numbers (red in the low byte) separated by
// line breaks, each number followed by one blank; the last two rows and the piece after a
// row's last blank are not drawn, a negative number leaves its pixel white. The picture is
// width × height twips at 15 twips a pixel.
QImage 显示图片(const QString& picture, double widthTwips, double heightTwips);

// A value as the list rows and header fields hold it: dates "yyyy-MM-dd HH:mm:ss" (a
// midnight date alone), numbers in their shortest form with every stored digit (a NUMERIC's
// decimal as the database keeps it), Null as "".
QString printValueText(const QVariant& v);
