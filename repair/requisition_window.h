#pragma once
#include "platform/control_array.h"
#include "platform/forms.h"
#include "platform/printer.h"
#include "repair/requisition_store.h"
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

// The department's stock requisitions, by default those the warehouse has not handed out yet,
// and the printing of their slips.
class frm维修材料领用单查询 : public Form {
public:
    frm维修材料领用单查询();

    ControlArray<QRadioButton> Option1;   // 0 未领用确认领用单（默认）, 1 查询
    QCheckBox* Check1 = nullptr;          // 按领用人
    QLineEdit* Text1 = nullptr;           // requester
    QListWidget* List1 = nullptr;         // requester picker
    QCheckBox* Check2 = nullptr;          // 按维修任务单编号
    QLineEdit* Text2 = nullptr;           // repair order number
    FlexGrid* MSFlexGrid1 = nullptr;      // 11 columns
    QPushButton* Command3 = nullptr;      // 查询
    QPushButton* Command1 = nullptr;      // 打印领用单
    QPushButton* Command2 = nullptr;      // 退出
    QStatusBar* StatusBar1 = nullptr;
    QLabel* StatusPrinter = nullptr;      // the status bar's second panel

    // Slip preview panel.
    QWidget* Picture3 = nullptr;
    SlipPreview* SlipView = nullptr;
    QLabel* Label3 = nullptr;             // "第 1 份 共 n 份"
    QPushButton* Command13 = nullptr;     // 打印机
    QPushButton* Command14 = nullptr;     // 打印确定
    QPushButton* Command15 = nullptr;     // 关闭

    void Form_Load() override;
    void 查询();
    void MSFlexGrid1_Click();
    void Text1_Change();
    void List1_Click();
    void Command1_Click();
    void Command13_Click();
    void Command14_Click();

    enum Col { ColNo = 0, ColTick = 1, ColOrder = 2, ColRequester = 3, ColSubmitted = 4, ColWarehouse = 5, ColNumber = 6,
               ColMaterial = 7, ColQuantity = 8, ColIssued = 9, ColCount = 11 };
    bool ticked(int row) const;
    // Jobs printed by "打印确定" (PDF files when no printer is there).
    QStringList printedFiles() const { return m_printed; }

private:
    StoredTimeGrid<Requisitions::Row> m_list;    // the requisitions behind the grid's lines
    QVector<bool> m_ticks;
    QList<Requisitions::Person> m_staff;
    int m_previewRow = 0;
    int m_count = 0;
    Printer m_printer;
    QStringList m_printed;
    void printShown();
};
