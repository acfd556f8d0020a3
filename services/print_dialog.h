#pragma once
// frm打印控制: prints documents of a window with one of the user-defined print formats of
// the user's department for that window, all in one print job.
//
// Callers pass each document as typed conditions, never as SQL text:
//
//   if (frm打印控制::hasFormatFor("frm报修接待", gDeptCode, gDeptName))
//       frm打印控制::printDocuments("frm报修接待", {PrintCondition("编号", number)},
//                                    {PrintCondition("编号", number)});
//   else
//       ... the window's own fixed layout ...
//
// headerConds[i] selects the row of the format's header query (Sql) for document i,
// listConds[i] the rows of its list query (LSql); a missing or empty list condition means
// none. A condition is column = bound value terms (PrintCondition("编号", n).And("列", v)).
// printDocuments shows the dialog modally and returns when it has closed; whether anything
// was printed is not reported. Step by step: Forms::load<frm打印控制>(), setDocuments(...),
// showModal().
#include "platform/control_array.h"
#include "platform/forms.h"
#include "services/print_format.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class Printer;

class frm打印控制 : public Form {
public:
    frm打印控制();

    // Is there a format of the department (code and name) for the window? Database failures
    // throw DbError, as every query does.
    static bool hasFormatFor(const QString& windowName, const QString& deptCode, const QString& deptName);
    // Loads the dialog, hands it the documents and shows it modally.
    static void printDocuments(const QString& callerWindow, const QList<PrintCondition>& headerConds,
                               const QList<PrintCondition>& listConds = {});
    // The printer the formats print on; it keeps its orientation from one use to the next.
    static Printer& printer();

    // Sets Tag to the caller's window, lists the documents and offers the formats.
    void setDocuments(const QString& callerWindow, QList<PrintCondition> headerConds, QList<PrintCondition> listConds);

    ControlArray<QLabel> Label1;
    QLineEdit* Text1 = nullptr;
    QPushButton* Command1 = nullptr;
    QComboBox* Combo1 = nullptr;
    ControlArray<QRadioButton> Option1;
    QPushButton* Command2 = nullptr;
    QPushButton* Command3 = nullptr;
    QListWidget* List1 = nullptr;
    QListWidget* List2 = nullptr;

    QList<PrintFormat> mFormats;   // element k belongs to item k of Combo1
    QList<PrintItem> mItems;       // the items of the chosen format

    void Form_Load() override;
    void 获取自定义打印格式();
    void 读取格式详细(int formatKey);
    // Prints one document with the chosen format.
    void 打印(const PrintCondition& header, const PrintCondition& list);

    void Combo1_Click();
    void Option1_Click(int Index);
    void Command1_Click();
    void Command2_Click();
    void Command3_Click();

private:
    void showOrientation();
    QList<PrintCondition> mHeaderConds;
    QList<PrintCondition> mListConds;
};
