#pragma once
// The two read-only views of the open project: its application sheet with the attachments,
// and its confirmation sheet with the funding shares and the budget in capital figures.
#include "projects/transactions/transaction_record.h"
#include <QFrame>
#include <QList>
#include <array>

class Connection;
class FlexGrid;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace transactions {

// 工程立项申请单: the application as the department filed it.
class ApplicationSheetView : public QFrame {
    Q_OBJECT
public:
    explicit ApplicationSheetView(QWidget* parent);
    QLabel* numberLabel = nullptr;            // 项目编号 ...
    // 申报单位, 申报人, 申报日期, 工程地址, 工程类别, 工程部位或项目(名称), 工程期限, 急修项目
    std::array<QLineEdit*, 8> boxes{};
    QPlainTextEdit* introBox = nullptr;       // 情况概述
    QPlainTextEdit* funderAskBox = nullptr;   // 出资方（业委会）要求
    FlexGrid* attachmentGrid = nullptr;       // 附件名称, 附件性质, 操作
    QPushButton* backButton = nullptr;        // 返回

    // Fills the sheet for the project; false (nothing shown) when its application is not found.
    bool showFor(Connection& c, const QString& number);

private:
    void openAttachment(int row);
    struct Line {
        qint64 id = 0;
        QString name;
        bool staged = false;   // fetched once in this filling of the list
    };
    QList<Line> m_lines;
};

// 工程确认单: the project's confirmation sheet as the funder confirmed it.
class ConfirmationSheetView : public QFrame {
    Q_OBJECT
public:
    explicit ConfirmationSheetView(QWidget* parent);
    QLabel* numberLabel = nullptr;         // 编号：...
    QLineEdit* funderBox = nullptr;        // 出资方（业委会）
    QLabel* projectNumberLabel = nullptr;  // 工程编号
    QLabel* addressLabel = nullptr;        // 工程地址
    QLabel* projectNameLabel = nullptr;    // 工程项目
    FlexGrid* fundingGrid = nullptr;       // 序, 渠道名称, 按比例, 出资比例, 金额, 预算科目
    QLineEdit* builderWayBox = nullptr;    // 施工队伍确定方式
    QLineEdit* materialsBox = nullptr;     // 主材选用
    QLineEdit* labourBox = nullptr;        // 定额内费率及人工单价约定
    QPlainTextEdit* agreementBox = nullptr;// 其它约定
    QLineEdit* budgetBox = nullptr;        // 预算报价
    QLabel* capitalLabel = nullptr;        // （大写）
    QPushButton* exitButton = nullptr;     // 退出

    // Fills the sheet for the open project; false (nothing shown) when it has no sheet.
    bool showFor(Connection& c, const ProjectRecord& project);
    // Whether share row r is by ratio (its ticked box).
    bool ticked(int row) const { return row >= 1 && row <= m_byRatio.size() && m_byRatio[row - 1]; }

private:
    QList<bool> m_byRatio;
};

}
