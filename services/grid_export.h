#pragma once
#include "platform/forms.h"
#include <QPointer>
#include <QString>
#include <QVector>
#include <functional>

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
    // Told the number of data rows written every few thousand rows (optional).
    std::function<void(int written, int total)> progress;
};

// Writes `sheet` as a new workbook at `path` (rows streamed, memory flat in the row
// count). False with a description for the user in `error`.
bool writeGridWorkbook(const QString& path, const GridSheet& sheet, QString* error);

// 输出到Excel: export of another window's grid to a workbook. Object name frmToExcel.
// A caller calls setSource with its grid, a sheet name and a title, then shows the window
// (Forms::show<ExportWindow>()).
class ExportWindow : public Form {
    Q_OBJECT
public:
    ExportWindow();

    QLineEdit* fileBox;            // Excel文件路径和名称
    QPushButton* browseButton;     // … (选择文件): the save dialog
    QLineEdit* titleBox;           // 文档标题
    QLineEdit* sheetNameBox;       // 工作表名称
    QCheckBox* openAfterCheck;     // 输出时启动Microsoft Excel程序
    FlexGrid* columnGrid;          // the source's headers, "√" under each chosen column
    QPushButton* okButton;         // 确定
    QPushButton* exitButton;       // 退出
    QLabel* hintBar;               // 提示: 打“√”表示要输出的列，双击可取消选择。

    void Form_Load() override;
    // The grid to export; the sheet name and the title fill their boxes, every column with a
    // header is chosen.
    void setSource(FlexGrid* grid, const QString& sheetName, const QString& title);
    // The chosen source columns, in order.
    QVector<int> chosenColumns() const;
    // ".xls" becomes ".xlsx"; a name without ".xlsx" gets it.
    static QString workbookPath(const QString& typed);

private:
    // One column of the chooser: offered when it has a header; a click chooses it (its mark
    // then sits centred), a double click drops it.
    struct ColumnChoice {
        bool offered = false;
        bool chosen = false;
        bool clicked = false;
    };
    void updateActions();
    void chooseFile();
    void exportAndClose();
    // The export; false when it stopped (the user has been told why, or declined, or
    // m_lastError says why for the failure message).
    bool writeWorkbook(FlexGrid* grid, const QString& title, const QString& sheetName);
    void chooseClickedColumn();
    void dropClickedColumn();
    // Unloads the window and brings the window of the exported grid back to the front.
    void closeAndReturn();
    Form* callerWindow() const;
    QVector<ColumnChoice> m_columns;   // the window's state: a choice per chooser column
    QPointer<FlexGrid> m_source;
    QString m_lastError;
};
