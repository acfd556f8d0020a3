#pragma once
#include "platform/control_array.h"
#include "platform/forms.h"
#include <QPointer>
#include <QString>
#include <QVector>

class FlexGrid;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

// A1-style address of a 0-based column and a row number: column 0 row 4 gives "A4",
// column 27 row 12 "AB12", column 702 "AAA". A negative column gives "".
QString RangeNom(int column, int row);

// The sheet a grid export writes: title rows, then a bordered copy of the chosen columns.
struct GridSheet {
    const FlexGrid* grid = nullptr;
    QVector<int> columns;   // chosen source columns, in source order
    QString title;          // row 1
    QString secondLine;     // row 2
    QString dateLine;       // row 3
    QString sheetName;
};

// Writes `sheet` as a new workbook at `path` (rows streamed, memory flat in the row
// count). False with a description for the user in `error`.
bool writeGridWorkbook(const QString& path, const GridSheet& sheet, QString* error);

// Export of another window's grid to a workbook. A caller calls Config with its grid,
// a sheet name and a title, then shows the window (Forms::show<ExportWindow>()).
class ExportWindow : public Form {
    Q_OBJECT
public:
    ExportWindow();

    ControlArray<QLabel> Label1;
    ControlArray<QLineEdit> Text1;   // 0 file, 1 title, 2 sheet name
    QPushButton* Command1;           // file dialog
    QCheckBox* Check1;               // open the workbook when written
    FlexGrid* Grid1;                 // column chooser: header row and the "√" row
    QPushButton* Command2;           // 确定
    QPushButton* Command3;           // 退出
    QLabel* StatusBar1;

    void Form_Load() override;
    void Config(FlexGrid* grid, const QString& sheetName, const QString& title);
    // The export; false when it stopped (the user has been told why, or declined).
    bool To_Execl(FlexGrid* grid, const QString& title, const QString& sheetName);
    // Why the last To_Execl failed, for the failure message; empty when nothing is left to say.
    QString lastError() const { return m_lastError; }

    void Command1_Click();
    void Command2_Click();
    void Command3_Click();
    void Grid1_Click();
    void Grid1_DblClick();

    // The chosen source columns, in order.
    QVector<int> chosenColumns() const;
    // ".xls" becomes ".xlsx"; a name without ".xlsx" gets it.
    static QString workbookPath(const QString& typed);

private:
    // Unloads the window and brings the window of the exported grid back to the front.
    void closeAndReturn();
    Form* callerWindow() const;
    QPointer<FlexGrid> m_source;
    QString m_lastError;
};
// The former class name, kept while the windows that export through this one move to the new name.
using frmToExcel = ExportWindow;
