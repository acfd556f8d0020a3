/*
 * Puts a wrapping filter bar and a picture legend in one grid and moves the legend between the
 * cell beside the bar and the cell below it. Each resize weighs the new width against the size
 * hints and regrids only when the outcome changes. Separate helpers reserve height for a list and
 * build a status bar whose last two panels a timer refreshes.
 */
#include "repair/reception/reception_conditions.h"
#include "platform/clock.h"
#include "platform/flexgrid.h"
#include "repair/order_list.h"
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QScrollBar>
#include <QLabel>
#include <QStatusBar>
#include <QResizeEvent>
#include <QTimer>
#include <algorithm>

namespace {
constexpr int kGap = 16;   // pixels between the filter bar and the legend beside it
}

ReceptionConditions::ReceptionConditions(QWidget* parent) : QWidget(parent)
{
    filterBar = new OrderFilterBar(this);
    filterBar->setWrapping(true);
    m_legend = new QWidget(this);
    auto* legend = new QHBoxLayout(m_legend);
    legend->setContentsMargins(0, 0, 0, 0);
    legend->addWidget(new QLabel(QStringLiteral("提示"), m_legend));
    const char* captions[] = {"未派单", "已派单", "已销单", "已提交上级派工"};
    for (int i = 0; i < 4; ++i) {
        auto* picture = new QLabel(m_legend);
        picture->setPixmap(stagePicture(i));
        legendPictures << picture;
        legendTexts << new QLabel(QString::fromUtf8(captions[i]), m_legend);
        legend->addWidget(picture);
        legend->addWidget(legendTexts.last());
    }
    m_grid = new QGridLayout(this);
    m_grid->setContentsMargins(0, 0, 0, 0);
    m_grid->setHorizontalSpacing(kGap);
    m_grid->addWidget(filterBar, 0, 0, Qt::AlignLeft);
    // resizeEvent regrids only on a change and m_under starts false, so without this call a wide
    // window would never place the legend.
    placeLegend(false);
}

void ReceptionConditions::placeLegend(bool under)
{
    m_under = under;
    m_grid->removeWidget(m_legend);
    m_grid->addWidget(m_legend, under ? 1 : 0, under ? 0 : 1, Qt::AlignLeft);
    m_grid->setColumnStretch(0, under ? 1 : 0);
    m_grid->setColumnStretch(1, under ? 0 : 1);
}

// The grid's own minimum would add both widths while they stand side by side, and the widget could
// never shrink enough to switch.
QSize ReceptionConditions::minimumSizeHint() const
{
    const QSize bar = filterBar->minimumSizeHint(), legend = m_legend->minimumSizeHint();
    return {std::max(bar.width(), legend.width()), m_under ? bar.height() + m_grid->verticalSpacing() + legend.height()
                                                           : std::max(bar.height(), legend.height())};
}

void ReceptionConditions::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    // The bar on one line where it fits, else on two; the legend beside it where it fits too.
    const int oneLine = filterBar->sizeHint().width();
    const int bar = e->size().width() < oneLine ? filterBar->minimumSizeHint().width() : oneLine;
    // With hints of 900 on one line, 500 wrapped and 300 for the legend, width 850 wraps the bar
    // and needs 816, so the legend stays beside it; width 900 needs 1216, so it goes under.
    const bool under = e->size().width() < bar + kGap + m_legend->sizeHint().width();
    if (under != m_under)
        placeLegend(under);
}

void keepListRows(FlexGrid* list, int rows)
{
    // isVisible is also false while a parent is hidden, so a call before the window shows leaves
    // the header out.
    const int header = list->horizontalHeader()->isVisible() ? list->horizontalHeader()->height() : 0;
    list->setMinimumHeight(2 * list->frameWidth() + header + rows * list->verticalHeader()->defaultSectionSize()
                           + list->horizontalScrollBar()->sizeHint().height());
}

void followClock(QLabel* date, QLabel* time)
{
    // The timer is the date label's child and stops with it; the time label must live as long.
    auto* tick = new QTimer(date);
    QObject::connect(tick, &QTimer::timeout, date, [date, time] {
        date->setText(Clock::today().toString("yyyy-MM-dd"));
        time->setText(Clock::now().toString("HH:mm"));
    });
    // The first tick comes after 30 seconds, so the caller fills in the starting texts.
    tick->start(30000);
}

QStatusBar* receptionStatusBar(QWidget* parent, const std::function<void(int, QLabel*)>& panel)
{
    auto* bar = new QStatusBar(parent);
    bar->setSizeGripEnabled(false);
    QLabel* panels[8] = {};
    for (int i = 1; i <= 7; ++i) {
        auto* p = new QLabel(parent);
        p->setFrameShape(QFrame::Panel);
        p->setFrameShadow(QFrame::Sunken);
        panels[i] = p;
        panel(i, p);
        bar->addWidget(p, i == 5 ? 1 : 0);
    }
    followClock(panels[6], panels[7]);
    panels[1]->setText(QStringLiteral("部门"));
    panels[3]->setText(QStringLiteral("岗位"));
    return bar;
}
