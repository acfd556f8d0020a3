#pragma once
// The bilingual paper repair task sheet ("维修服务任务单") in its two windows:
//
//  frm维修服务任务单打印  the print layout with the tear-off receipt. Reception and dispatch
//                         fill it from their editors and show it; "打印" on its toolbar prints
//                         the page 1:1 (lines, visible Label1 captions, every Label2 box).
//  frm维修服务任务单查看  the on-screen view of one order's whole life (statistics fills it);
//                         "打印" prints it as shown, with the void stamp.
//
// Filling the print layout from a window's editor:
//
//     TaskSheetRequest r;
//     r.number = Text1(6)->text(); r.requestTime = Text1(0)->text(); ...
//     r.areaName = ...; r.hasOffice = ...; r.officeName = ...;
//     auto* sheet = Forms::load<frm维修服务任务单打印>();
//     sheet->fill(r);            // starts from the designed layout, sets labels and ticks
//     Forms::show<frm维修服务任务单打印>();
//
// Every position is in twips from the page's top-left corner (1440 per inch); the page
// measures text with TextWidth() in its own font (宋体, 9 pt unless the receipt shrinks it).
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

// Everything a caller puts on the print layout, as its editor shows it.
struct TaskSheetRequest {
    QString number;         // 任务单编号
    QString requestTime;    // 报修时间, as shown
    QString requester;      // 报修人
    QString address;        // 地址
    QString phone;          // 联系电话
    QString content;        // 报修内容 (line breaks print as blanks)
    QString appointment;    // 预约时间 text; printed as its date and its time
    QString receptionist;   // 接待/派工
    // Place: 0 自用部位, 1 公共部位, anything else none; otherPlace wins when not empty.
    int placeOption = -1;
    QString otherPlace;
    QString areaName;       // 项目名称: the office's name, or the department's for an internal request
    bool hasOffice = false; // office lines at the foot of the sheet
    QString officeName;
    QString officeAddress;
    QString officeTel;
};

// Greedy character-by-character split: a line takes a character while its measured width
// plus 90 twips still fits `width`. At most `maxLines` lines; when more would be needed the
// last line is cut so that it ends with "…" and still fits.
QStringList splitSheetLines(const QString& text, double width, int maxLines,
                            const std::function<double(const QString&)>& measure);
// Lines the sheet's rule expects for a text: R(w + 90) / R(W), rounded up.
int sheetLineCount(double textWidth, double width);

// The white page (Picture2): draws the ruled lines; the captions are child labels.
class SheetPage : public QWidget {
    Q_OBJECT
public:
    explicit SheetPage(double widthTw, double heightTw, QWidget* parent = nullptr);
    QMap<int, QLineF> Line1;          // twips
    double widthTw() const { return m_w; }
    double heightTw() const { return m_h; }
    double pxPerTwip() const;
    // The page's measuring font (宋体) and its size.
    double FontSize = 9;
    // Width of a text in twips in the page's font at FontSize.
    double TextWidth(const QString& text) const;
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

    QToolBar* Toolbar1;
    QScrollArea* Picture1;
    SheetPage* Picture2;
    ControlArray<QLabel> Label1;
    ControlArray<QLabel> Label2;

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
    virtual void Toolbar1_ButtonClick(const QString& key);

    // Prints the page 1:1 (lines, visible Label1 captions, every Label2 box); false when
    // cancelled or the printer failed (the user was told).
    bool PrintSheet();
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

class frm维修服务任务单打印 : public TaskSheetForm {
public:
    explicit frm维修服务任务单打印(QWidget* parent = nullptr);

    // Back to the designed state: ticks hidden, value boxes empty, receipt box 16 at its place,
    // receipt and measuring fonts at their designed size.
    void resetLayout();
    // The fill of a request (company names come from the login identity).
    void fill(const TaskSheetRequest& r);
    // A blank sheet: company names and office lines only.
    void fillBlank(bool hasOffice, const QString& officeName, const QString& officeAddress,
                   const QString& officeTel);

private:
    void companyLines();
    void officeLines(bool hasOffice, const QString& name, const QString& address, const QString& tel);
};

class frm维修服务任务单查看 : public TaskSheetForm {
public:
    explicit frm维修服务任务单查看(QWidget* parent = nullptr);
    QLabel* Label3;   // "作 废" stamp text
    QWidget* Shape1;  // stamp outline
    // Shows one order (a row of PG派工单 with its office name in column "Gyd_name") with the
    // view's rules for empty values, ticks, signature and the void stamp.
    void fillFromOrder(const class RecordSet& rs, int row);

protected:
    void printMarks(Printer& printer, double mm) override;

private:
    // 未完成原因 inside its frame: one line, or two (Label2(22) and Label2(26)) with the second
    // cut by "…"; the whole reason on hover when cut.
    void setReason(const QString& reason);
};
