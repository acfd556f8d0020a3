/*
 * Shows the approval steps of a project as rows of a grid, in a panel that its back button hides.
 * showSteps writes the rows and uses opinionLines to find how many display lines a long opinion
 * takes, then raises the row to that height. Widths and heights are in twips, and opinionLines
 * measures text through a callback, so it needs no grid of its own.
 */
#include "projects/application_progress.h"
#include "platform/keys.h"
#include "platform/flexgrid.h"
#include "widgets/date_time_text.h"
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <cmath>

namespace application {

// For example, with width 1000 and two lines measuring 500 and 2000, the break counts 1 and the
// second line, 2090 with its margin, counts 3: the result is 4.
int opinionLines(const QString& opinion, int width, const std::function<int(const QString&)>& textWidth)
{
    const QStringList lines = opinion.split(QStringLiteral("\r\n"));
    int widest = 0;
    for (const QString& l : lines)
        widest = std::max(widest, textWidth(l));
    // Returning for a width of 0 or less also keeps the division below from dividing by zero.
    if (widest + 90 <= width || width <= 0)
        return 0;   // it fits: the row keeps its height
    int k = int(lines.size()) - 1;
    for (const QString& l : lines) {
        const int w = textWidth(l);
        if (w + 90 > width) {
            const int m = w + 90;
            // Rounds up: 2090 over 1000 gives 3 lines, exactly 2000 gives 2.
            k += m / width + (m % width ? 1 : 0);
        }
    }
    return k;
}

ProgressPanel::ProgressPanel(QWidget* parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("progressPanel"));
    setFrameShape(QFrame::Box);
    // The selector names the panel by its object name, so the background does not spread to the
    // label, grid and button inside it; the two names must stay the same.
    setStyleSheet(QStringLiteral("#progressPanel { background: rgb(228,235,235); }"));
    titleLabel = new QLabel(QStringLiteral("项目审批情况"), this);
    titleLabel->setFont(QFont(QStringLiteral("微软雅黑"), 12));
    titleLabel->setStyleSheet(QStringLiteral("color: rgb(255,128,0)"));
    grid = new FlexGrid(this);
    grid->setCols(5);
    grid->setRows(1);
    grid->setFixedRows(1);
    grid->setFixedCols(1);
    const QStringList headers{"序 ", "审批人" + QString(39, ' '), "审批日期" + QString(12, ' '), "审批结果",
                              "审批意见" + QString(90, ' ')};
    const int align[5] = {4, 1, 1, 4, 1};
    for (int c = 0; c < 5; ++c) {
        grid->setTextMatrix(0, c, headers[c].trimmed());
        // The blanks count as zeros, so the padding after a header sets its width while the
        // caption itself is trimmed. 审批意见 gets room for its four characters and 90 digits, plus
        // 120 twips.
        grid->setColWidth(c, grid->textWidthTwips(QString(headers[c]).replace(' ', '0')) + 120);
        grid->setColAlignment(c, align[c]);
    }
    backButton = new QPushButton(QStringLiteral("返回"), this);
    backButton->setStyleSheet(QStringLiteral("QPushButton { background: rgb(244,138,21); color: white; border: none; padding: 3px 18px; }"));
    auto* v = new QVBoxLayout(this);
    v->addWidget(titleLabel);
    v->addWidget(grid, 1);
    auto* h = new QHBoxLayout;
    h->addStretch(1);
    h->addWidget(backButton);
    v->addLayout(h);
    // The panel is only hidden, not destroyed, so the next showSteps fills the same grid again.
    connect(backButton, &QPushButton::clicked, this, &QWidget::hide);
    hide();
}

// Step i goes to row i + 1, below the header. Drawing is held back until all texts and heights are
// set.
void ProgressPanel::showSteps(const QList<ProgressStep>& steps)
{
    grid->setRedraw(false);
    grid->setRows(int(steps.size()) + 1);
    const int lineHeight = [this] {
        QFontMetrics fm(grid->font());
        return grid->pixelsToTwips(fm.height());
    }();
    for (int i = 0; i < steps.size(); ++i) {
        const ProgressStep& s = steps[i];
        const int r = i + 1;
        grid->setTextMatrix(r, 0, QString::number(r));
        grid->setTextMatrix(r, 1, s.department + ' ' + s.post + ' ' + s.person);
        // An invalid time marks a step still waiting, so `agreed` is not read as a verdict for it.
        if (!s.decided.isValid()) {
            grid->setTextMatrix(r, 2, QStringLiteral("等待审批"));
            continue;
        }
        grid->setTextMatrix(r, 2, widgets::defaultDateTimeText(s.decided));
        grid->setTextMatrix(r, 3, s.agreed ? QStringLiteral("同意") : QStringLiteral("不同意"));
        grid->setTextMatrix(r, 4, s.opinion);
        const int k = opinionLines(s.opinion, grid->ColWidth(4), [this](const QString& t) { return grid->textWidthTwips(t); });
        // A row is only ever raised here: 4 lines of 300 twips ask for 1200, and a row already
        // that high is left alone.
        if (k > 0 && grid->RowHeight(r) < k * lineHeight)
            grid->setRowHeight(r, k * lineHeight);
    }
    grid->setRedraw(true);
    Keys::showPanel(this, backButton);
}

}
