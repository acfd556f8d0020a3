#pragma once
// PrintControlWindow: prints documents of a window with one of the user-defined print formats of
// the user's department for that window, all in one print job.
//
// Callers pass each document as typed conditions, never as SQL text:
//
//   if (PrintControlWindow::hasFormatFor("frm报修接待", gDeptCode, gDeptName))
//       PrintControlWindow::printDocuments("frm报修接待", {PrintCondition("编号", number)},
//                                    {PrintCondition("编号", number)});
//   else
//       ... the window's own fixed layout ...
//
// headerConds[i] selects the row of the format's header query (Sql) for document i,
// listConds[i] the rows of its list query (LSql); a missing or empty list condition means
// none. A condition is column = bound value terms (PrintCondition("编号", n).And("列", v)).
// printDocuments shows the dialog modally and returns when it has closed; whether anything
// was printed is not reported. Step by step: Forms::load<PrintControlWindow>(), setDocuments(...),
// showModal().
#include "platform/forms.h"
#include "services/print_format.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class Printer;

class PrintControlWindow : public Form {
public:
    PrintControlWindow();

    // Is there a format of the department (code and name) for the window? Database failures
    // throw DbError, as every query does.
    static bool hasFormatFor(const QString& windowName, const QString& deptCode, const QString& deptName);
    // Loads the dialog, hands it the documents and shows it modally.
    static void printDocuments(const QString& callerWindow, const QList<PrintCondition>& headerConds,
                               const QList<PrintCondition>& listConds = {});
    // The printer the formats print on; it keeps its orientation from one use to the next.
    static Printer& printer();

    // Takes the caller's window and the documents, and offers the window's formats.
    void setDocuments(const QString& callerWindow, QList<PrintCondition> headerConds, QList<PrintCondition> listConds);
    // The stored form name of the window whose documents are printed (the formats' 窗体名称).
    const QString& callerWindow() const { return m_callerWindow; }

    QLineEdit* printerBox = nullptr;          // 打印机: the printer's name (or PDF文件)
    QPushButton* printerButton = nullptr;     // 打印机: the printer set-up
    QComboBox* formatBox = nullptr;           // 格式: the formats of the caller's window
    QRadioButton* portraitOption = nullptr;   // 纵向
    QRadioButton* landscapeOption = nullptr;  // 横向
    QPushButton* printButton = nullptr;       // 打印: live once a usable format is chosen
    QPushButton* cancelButton = nullptr;      // 取消

    QList<PrintFormat> mFormats;   // element k belongs to item k of formatBox
    QList<PrintItem> mItems;       // the items of the chosen format

    void Form_Load() override;
    // The documents as the conditions name them: of the header query, and of the list query.
    QStringList headerDescriptions() const;
    QStringList listDescriptions() const;

protected:
    void keyPressEvent(QKeyEvent* e) override;

private:
    // Offers the formats of the caller's window; a single one is taken at once.
    void listFormats();
    // Reads the chosen format's items and checks its stored queries.
    void takeFormat();
    void takeOrientation();
    void choosePrinter();
    // Prints every document with the chosen format, in one job.
    void printAll();
    // Prints one document with the chosen format.
    void printOne(const PrintCondition& header, const PrintCondition& list);
    void updateActions();
    void showOrientation();
    bool m_formatReady = false;   // the chosen format's items are read and its queries may run
    QString m_callerWindow;
    QList<PrintCondition> mHeaderConds;
    QList<PrintCondition> mListConds;
};
