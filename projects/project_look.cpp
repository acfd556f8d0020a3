/*
 * Gives the project windows their shared appearance: sheet pane colours, the outer frame, the
 * attachment grid and the position of floating panes. The functions keep no state. centreIn works
 * from the window's size at the moment of the call, so it has to be called again after a resize.
 */
#include "projects/project_look.h"
#include "platform/flexgrid.h"
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace application {

QString pad(const char* text, int blanks) { return QString::fromUtf8(text) + QString(blanks, ' '); }

void styleSheetPane(QFrame* pane, QLabel* title)
{
    pane->setFrameShape(QFrame::Box);
    pane->setAutoFillBackground(true);
    pane->setStyleSheet(QStringLiteral("QLineEdit, QPlainTextEdit { background: rgb(218,240,250); }"));
    title->setFont(QFont(QStringLiteral("微软雅黑"), 12));
    title->setStyleSheet(QStringLiteral("color: rgb(255,128,0)"));
}

void centreIn(QWidget* window, QWidget* pane, const QSize& want)
{
    // In a window of 800 by 600, a wanted size of 1000 by 500 becomes 800 by 500, placed at x 0
    // and y 50.
    const QSize size(std::min(want.width(), window->width()), std::min(want.height(), window->height()));
    pane->setGeometry((window->width() - size.width()) / 2, (window->height() - size.height()) / 2, size.width(),
                      size.height());
}

void layOutShell(QWidget* window, QWidget* top, QWidget* nav, QWidget* lists)
{
    auto* middle = new QHBoxLayout;
    middle->setContentsMargins(0, 0, 0, 0);
    middle->addWidget(nav);
    middle->addWidget(lists, 1);
    auto* outer = new QVBoxLayout(window);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    outer->addWidget(top);
    outer->addLayout(middle, 1);
}

FlexGrid* newFileGrid(int hidden, QWidget* parent)
{
    auto* g = new FlexGrid(parent);
    const int cols = 3 + hidden;
    g->setCols(cols);
    g->setRows(1);
    g->setFixedRows(1);
    g->setFixedCols(0);
    const QStringList headers{"附件名称", "附件性质", "操作"};
    // The name column gets 10455 - 1500 - 270 = 8685. From column 3 on the width is 0 and
    // headers.value() gives an empty caption.
    for (int c = 0; c < cols; ++c) {
        g->setTextMatrix(0, c, headers.value(c));
        g->setColWidth(c, c == 0 ? 10455 - 1500 - 270 : c == 1 ? 900 : c == 2 ? 600 : 0);
        if (c < 3)
            g->setColAlignment(c, 4);
    }
    return g;
}

}
