/*
 * Shows an HTML page at a fixed paper width and lets the user add copies of rows the template has
 * marked. Loading goes through showPage, which navigates, reads the rows from the loaded page and
 * then places the view. Placement is worked out in twips by placePage and turned into pixels by
 * placePageView, which runs again on a resize, a change of orientation or a scroll. The entries of
 * rowBox and m_rows share their indexes, so both must be refilled together.
 */
#include "documents/bodies/html_body_panel.h"

#include "platform/apppath.h"
#include <QButtonGroup>
#include <QComboBox>
#include <QDir>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QVBoxLayout>

namespace {
// At 15 twips per pixel the upright page is 680 pixels wide and the sideways one 1058.
constexpr int kPortraitTwips = 10200;
constexpr int kLandscapeTwips = 15880;
constexpr int kTwipsPerPixel = 15;
}

// With 12000 twips of space a 10200 page gets a left margin of 900; with 9000 it needs scrolling
// over 1200. The 90 twips taken off the height are 6 pixels, which leaves 3 above and 3 below the
// view, as placePageView puts its top at 3.
PagePlacement placePage(int space, int innerHeight, int pageWidth, int scrollHeight)
{
    PagePlacement p;
    if (space >= pageWidth) {
        p.left = (space - pageWidth) / 2;
        p.height = innerHeight - 90;
        return p;
    }
    p.height = innerHeight - scrollHeight - 90;
    p.scroll = true;
    p.scrollMax = std::min(pageWidth - space, 32767);
    return p;
}

HtmlBodyPanel::HtmlBodyPanel(HtmlBackend backend, QWidget* parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("htmlBodyPanel"));
    pageArea = new QWidget(this);
    pageArea->setObjectName(QStringLiteral("pageArea"));
    m_body = makeHtmlBody(pageArea, backend);
    pageScroll = new QScrollBar(Qt::Horizontal, pageArea);
    pageScroll->hide();

    auto* strip = new QFrame(this);
    strip->setFixedWidth(110);
    auto* s = new QVBoxLayout(strip);
    s->addWidget(new QLabel(QStringLiteral("模板显示按"), strip));
    portraitOption = new QRadioButton(QStringLiteral("A4纵向"), strip);
    landscapeOption = new QRadioButton(QStringLiteral("A4横向"), strip);
    auto* group = new QButtonGroup(this);
    group->addButton(portraitOption);
    group->addButton(landscapeOption);
    portraitOption->setChecked(true);
    rowBox = new QComboBox(strip);
    insertRowButton = new QPushButton(QStringLiteral("插入一行"), strip);
    s->addWidget(portraitOption);
    s->addWidget(landscapeOption);
    s->addSpacing(12);
    s->addWidget(rowBox);
    s->addWidget(insertRowButton);
    s->addStretch();

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(pageArea, 1);
    layout->addWidget(strip);

    // pageArea is a plain QWidget, so the panel learns of its size changes through this filter.
    pageArea->installEventFilter(this);
    connect(portraitOption, &QRadioButton::clicked, this, &HtmlBodyPanel::placePageView);
    connect(landscapeOption, &QRadioButton::clicked, this, &HtmlBodyPanel::placePageView);
    connect(pageScroll, &QScrollBar::valueChanged, this, &HtmlBodyPanel::placePageView);
    connect(rowBox, &QComboBox::currentIndexChanged, this, &HtmlBodyPanel::updateActions);
    connect(insertRowButton, &QPushButton::clicked, this, &HtmlBodyPanel::insertChosenRow);
    updateActions();
}

int HtmlBodyPanel::pageWidthTwips() const
{
    return portraitOption->isChecked() ? kPortraitTwips : kLandscapeTwips;
}

// Rows, placement and the signal follow even when navigation fails, so a receiver of pageShown
// cannot take it as success; the return value tells that.
bool HtmlBodyPanel::showPage(const QString& file)
{
    const bool shown = m_body->navigate(file);
    listRows();
    placePageView();
    emit pageShown();
    return shown;
}

void HtmlBodyPanel::listRows()
{
    m_rows = bodytext::insertableRows(m_body->bodyHtml());
    // Clearing the box and adding the first item change the current index, which would call
    // updateActions in the middle of the refill. It is called once by hand at the end instead.
    const QSignalBlocker block(rowBox);
    rowBox->clear();
    for (const bodytext::InsertableRow& r : m_rows)
        rowBox->addItem(r.name);
    rowBox->setCurrentIndex(-1);
    updateActions();
}

void HtmlBodyPanel::insertChosenRow()
{
    const int k = rowBox->currentIndex();
    if (k < 0 || k >= m_rows.size())
        return;
    // Read from the live page, so edits made since loading are carried into the new file. The
    // marked row stays in the page, so the same choice works for another click without listing the
    // rows again.
    const QString page = m_body->bodyHtml();
    const QString changed = bodytext::insertRow(page, m_rows[k]);
    if (changed == page)
        return;   // the named row is no longer in the page
    // Written beside the template so that its images still resolve.
    const QString file = QDir(AppFolder(QStringLiteral("HTMLTemplate"))).filePath(QStringLiteral("lingshihtml.htm"));
    if (htmlpage::write(file, changed))
        m_body->navigate(file);
}

bool HtmlBodyPanel::eventFilter(QObject* watched, QEvent* e)
{
    if (watched == pageArea && e->type() == QEvent::Resize)
        placePageView();
    return QFrame::eventFilter(watched, e);
}

void HtmlBodyPanel::placePageView()
{
    const int width = pageWidthTwips();
    const int scrollHeight = pageScroll->sizeHint().height() * kTwipsPerPixel;
    const PagePlacement p = placePage(pageArea->width() * kTwipsPerPixel, pageArea->height() * kTwipsPerPixel,
                                      width, scrollHeight);
    QWidget* view = m_body->widget();
    pageScroll->setVisible(p.scroll);
    int left = p.left;
    if (p.scroll) {
        // A smaller range can clamp the value and re-enter this method through valueChanged; the
        // nested call sets the same range, so it ends there. The value is read afterwards to get
        // the clamped one.
        pageScroll->setRange(0, p.scrollMax);
        pageScroll->setPageStep(pageArea->width() * kTwipsPerPixel);
        pageScroll->setGeometry(0, pageArea->height() - pageScroll->sizeHint().height(), pageArea->width(),
                                pageScroll->sizeHint().height());
        // In an area 600 pixels wide the upright page scrolls up to 1200 twips, which puts it at
        // -80 pixels and its right edge exactly at 600.
        left = -pageScroll->value();
    }
    view->setGeometry(left / kTwipsPerPixel, 3, width / kTwipsPerPixel, std::max(0, p.height / kTwipsPerPixel));
}

void HtmlBodyPanel::updateActions()
{
    insertRowButton->setEnabled(rowBox->currentIndex() >= 0);
}
