#pragma once
// The approval progress of a project (项目审批情况): one row per opened step with who decides
// it, when, the verdict and the opinion; a decided row grows to show a long opinion.
#include "projects/application_store.h"
#include <QFrame>

class FlexGrid;
class QLabel;
class QPushButton;

namespace application {

class ProgressPanel : public QFrame {
    Q_OBJECT
public:
    explicit ProgressPanel(QWidget* parent);

    QLabel* titleLabel = nullptr;      // 项目审批情况
    FlexGrid* grid = nullptr;          // 序, 审批人, 审批日期, 审批结果, 审批意见
    QPushButton* backButton = nullptr; // 返回

    void showSteps(const QList<ProgressStep>& steps);
};

// Display lines an opinion needs in a column `width` wide, as the grid counts them: the line
// breaks, plus for each text line wider than the column (less 90) its wrapped lines.
int opinionLines(const QString& opinion, int width, const std::function<int(const QString&)>& textWidth);

}
