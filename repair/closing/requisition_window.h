#pragma once
#include "platform/forms.h"
#include "platform/printer.h"
#include "repair/closing/requisition_store.h"
#include "repair/stored_time_grid.h"
#include <memory>

class FlexGrid;
class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QStatusBar;

// The slip preview: the slip drawn as it will be printed.
class SlipPreview : public QWidget {
public:
    explicit SlipPreview(QWidget* parent);
    void show(const Requisitions::Row& r, const QDate& printed);
    const Requisitions::Row& slip() const { return m_row; }
    QDate printed() const { return m_printed; }
    double scale() const;
protected:
    void paintEvent(QPaintEvent*) override;
private:
    Requisitions::Row m_row;
    QDate m_printed;
};

// 维修材料领用单查询 (object name frm维修材料领用单查询): the department's stock requisitions, by
// default those the warehouse has not handed out yet, and the printing of their slips.
class RequisitionWindow : public Form {
public:
    RequisitionWindow();

    QRadioButton* unconfirmedOption = nullptr;   // 未领用确认领用单（默认）
    QRadioButton* searchOption = nullptr;        // 查询
    QCheckBox* byRequesterCheck = nullptr;       // 按领用人
    QLineEdit* requesterBox = nullptr;           // the requester, "工号 姓名"
    QListWidget* requesterList = nullptr;        // the staff whose names hold what is typed
    QCheckBox* byOrderCheck = nullptr;           // 按维修任务单编号
    QLineEdit* orderBox = nullptr;               // repair order number
    FlexGrid* requisitionGrid = nullptr;         // 11 columns
    QPushButton* searchButton = nullptr;         // 查询
    QPushButton* printButton = nullptr;          // 打印领用单
    QPushButton* exitButton = nullptr;           // 退出
    QStatusBar* statusBar = nullptr;
    QLabel* printerLabel = nullptr;              // the status bar's second panel

    // Slip preview panel.
    QWidget* previewPanel = nullptr;
    SlipPreview* slipView = nullptr;
    QLabel* slipCountLabel = nullptr;            // "第 1 份 共 n 份"
    QPushButton* printerButton = nullptr;        // 打印机
    QPushButton* printConfirmButton = nullptr;   // 打印确定
    QPushButton* closePreviewButton = nullptr;   // 关闭

    void Form_Load() override;
    // Opens with room for a screenful of requisitions and every column.
    QSize sizeHint() const override { return {1300, 720}; }
    // Lists the requisitions the options and filters ask for.
    void search();

    enum Col { ColNo = 0, ColTick = 1, ColOrder = 2, ColRequester = 3, ColSubmitted = 4, ColWarehouse = 5, ColNumber = 6,
               ColMaterial = 7, ColQuantity = 8, ColIssued = 9, ColCount = 11 };
    bool ticked(int row) const;
    // Jobs printed by "打印确定" (PDF files when no printer is there).
    QStringList printedFiles() const { return m_printed; }

private:
    void toggleTick();
    void suggestRequesters();
    // Takes the current entry of the suggestions into the box; false when there is none.
    bool takeRequester();
    void previewTickedSlips();
    void choosePrinter();
    void printTickedSlips();
    // The slip of a line, read afresh by its number; nullopt when it is gone or unreadable.
    std::optional<Requisitions::Row> slipOfLine(int line);
    StoredTimeGrid<Requisitions::Row> m_list;    // the grid's lines (no rows kept behind them)
    QVector<bool> m_ticks;
    QList<Requisitions::Person> m_staff;
    int m_previewRow = 0;
    int m_count = 0;
    Printer m_printer;
    QStringList m_printed;
    void printShown();
};
