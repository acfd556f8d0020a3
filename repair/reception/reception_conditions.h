#pragma once
// The reception list's conditions row: the filter bar, then the legend of the stage pictures,
// which goes under the filter bar where the window is too narrow for both on one line. A window
// narrower than the bar's one line has the bar on two lines.
#include <QList>
#include <functional>
#include <QWidget>

class FlexGrid;
class OrderFilterBar;
class QGridLayout;
class QLabel;
class QStatusBar;

// The list under the conditions keeps its header, `rows` rows and its scroll bar in view however
// small the window: the editor below gives way first.
void keepListRows(FlexGrid* list, int rows);

// The status bar's date and time panels follow the clock.
void followClock(QLabel* date, QLabel* time);

// The window's status bar: seven sunken panels, handed to `panel` by number (1 部门 and 3 岗位
// captioned, 5 taking the room left, 6 and 7 the date and time following the clock).
QStatusBar* receptionStatusBar(QWidget* parent, const std::function<void(int, QLabel*)>& panel);

class ReceptionConditions : public QWidget {
public:
    explicit ReceptionConditions(QWidget* parent);

    OrderFilterBar* filterBar = nullptr;   // 列表条件 and 确定
    QList<QLabel*> legendPictures;         // 0 未派单, 1 已派单, 2 已销单, 3 已提交上级派工
    QList<QLabel*> legendTexts;            // their captions
    // Whether the legend stands under the filter bar.
    bool legendUnder() const { return m_under; }
    // As narrow as the wider of the two: the legend then goes under the filter bar.
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    void placeLegend(bool under);
    QWidget* m_legend = nullptr;
    QGridLayout* m_grid = nullptr;
    bool m_under = false;
};
