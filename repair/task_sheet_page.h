#pragma once
// The paper repair task sheet ("维修服务任务单") on screen: the white page with its ruled lines
// and the frame both sheet windows share (toolbar with 打印 and 退出, grey backdrop, the page's
// captions and value boxes, printing the page 1:1). The windows are TaskSheetPrintWindow (the
// print layout with the tear-off receipt) and TaskSheetViewWindow (one order's whole life).
//
// Every position is in twips from the page's top-left corner (1440 per inch); the page
// measures text in its own font (宋体, 9 pt unless the receipt shrinks it).
#include "platform/control_array.h"
#include "platform/forms.h"
#include "platform/printer.h"
#include <QHash>
#include <QLabel>
#include <QLineF>
#include <QMap>
#include <functional>

class QScrollArea;
class QToolBar;
class QAction;

// Greedy character-by-character split: a line takes a character while its measured width
// plus 90 twips still fits `width`. At most `maxLines` lines; when more would be needed the
// last line is cut so that it ends with "…" and still fits.
QStringList splitSheetLines(const QString& text, double width, int maxLines,
                            const std::function<double(const QString&)>& measure);
// Lines the sheet's rule expects for a text: R(w + 90) / R(W), rounded up.
int sheetLineCount(double textWidth, double width);

// The white page: draws the ruled lines; the captions and value boxes are child labels.
class SheetPage : public QWidget {
    Q_OBJECT
public:
    explicit SheetPage(double widthTw, double heightTw, QWidget* parent = nullptr);
    QMap<int, QLineF> rules;          // the ruled lines by their designed number, twips
    double widthTw() const { return m_w; }
    double heightTw() const { return m_h; }
    double pxPerTwip() const;
    // The size of the page's measuring font (宋体); the receipt's fill shrinks it.
    double measureSize = 9;
    // Width of a text in twips in the measuring font.
    double textWidth(const QString& text) const;
protected:
    void paintEvent(QPaintEvent* e) override;
private:
    double m_w;
    double m_h;
};

// Common frame of the two sheet windows: toolbar, grey backdrop, page, labels.
class TaskSheetForm : public Form {
    Q_OBJECT
public:
    explicit TaskSheetForm(double pageHeightTw, QWidget* parent = nullptr);

    QToolBar* toolbar;             // 打印, 退出
    QScrollArea* backdrop;         // grey, around the page
    SheetPage* page;
    // The page's labels by their designed number: printed captions (ticks among them) and the
    // boxes a fill writes the order's values into.
    ControlArray<QLabel> captions;
    ControlArray<QLabel> values;

    // Geometry of a label in twips (its designed place, changed by fills such as the receipt).
    static double twLeft(const QLabel* l);
    static double twTop(const QLabel* l);
    static double twWidth(const QLabel* l);   // -1: sized to its text
    static double twHeight(const QLabel* l);
    void setTwTop(QLabel* l, double top);
    void setFontSize(QLabel* l, double size);
    static double fontSize(const QLabel* l);
    // Re-places every label after captions or geometry changed (sized-to-text labels follow
    // their caption).
    void relayout();
    // The rectangle of ruled lines (or page edges) around a caption, narrowed by the next
    // caption or value box of its row.
    QRectF cellOf(const QLabel* l) const;
    // Where a label's text leaves ink, in twips, as the page and the printer draw it.
    static QRectF inkOf(const QLabel* l);
    // The font a label is measured and printed in, and the one the page shows it in.
    static QFont designFont(const QLabel* l);
    QFont screenFont(const QLabel* l) const;

    // Toolbar: "打印" prints the page, "退出" closes the window.
    virtual void toolbarClicked(const QString& key);

    // Prints the page 1:1 (lines, visible captions, every value box); false when cancelled or
    // the printer failed (the user was told).
    bool printSheet();
    // The PDF written by the last print when printing to files.
    QString lastOutputFile() const { return m_lastFile; }
    // What the last print drew, as the printer recorded it.
    const QList<PrintOp>& lastOps() const { return m_lastOps; }

protected:
    // What a sheet prints besides its lines and labels (mm: millimetres per twip).
    virtual void printMarks(Printer&, double /*mm*/) {}
    void showEvent(QShowEvent* e) override;
    QLabel* addLabel(ControlArray<QLabel>& array, int index, double left, double top, double width,
                     double height, const QString& text, double size = 9, bool bold = false,
                     const QColor& color = Qt::black);
    void place(QLabel* l);
    void addToolButton(const QString& key);
    // Shortens handwriting runs and shrinks captions (within bounds) until each one's ink stays
    // inside its cell: the installed fonts are wider and taller than those the sheet was drawn for.
    void fitCaptions();

private:
    QString m_lastFile;
    QList<PrintOp> m_lastOps;
};

