#pragma once
// 施工管理记录: the inspection results that the inspection client recorded for the project, each
// with its media and the handling of an abnormal result, and the project's other records.
#include "projects/transactions/transaction_commands.h"
#include "projects/transactions/transaction_records_store.h"

class FlexGrid;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;

namespace transactions {

class AbnormalPanel;
class OtherRecordsPanel;

class InspectionPage : public TransactionPage {
    Q_OBJECT
public:
    explicit InspectionPage(QWidget* parent = nullptr);
    void showProject(const CommandContext& context) override;
    void commandChosen(const CommandContext& context) override;
    bool mayLeave() override;

    QTabWidget* tabs;                // 巡检情况, 预算调整, 工程验收, 其他记录
    QPushButton* refreshButton;      // 刷新
    FlexGrid* resultGrid;
    QFrame* detailFrame;
    QLabel *itemLabel, *timeLabel, *inspectorLabel;
    QPlainTextEdit* findingsBox;
    FlexGrid* mediaGrid;             // thumbnails, eight to a row
    QPushButton *closeDetailButton, *handleButton;   // 关闭, 异常处置
    AbnormalPanel* abnormal;
    OtherRecordsPanel* otherRecords;

private:
    void loadResults();
    // The list's line of m_results[i].
    void fillRow(int i);
    void openResult(int row);
    // The result's item, time, inspector and findings in the detail view.
    void showFacts(const projects::records::Inspection& r);
    void openMedium();
    void resultHandled(const projects::records::Inspection& result);

    Connection* m_conn = nullptr;
    projects::records::Project m_project;
    QList<projects::records::Inspection> m_results;
    int m_shown = -1;   // the result in the detail frame
    QList<projects::records::Medium> m_media;
};

}
