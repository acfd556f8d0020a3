/*
 * Builds two sheets that only show stored data and fills them from the database on request. Both
 * are hidden frames until showFor is called: it reads the records first, returns false without
 * touching a widget when the main one is missing, and otherwise fills the boxes and grids and
 * brings the sheet up. The sheet's own button hides it again, so the same widgets are refilled at
 * the next call. Beside each grid runs a list in row order, where grid row r belongs to entry r -
 * 1 because row 0 holds the headers.
 */
#include "projects/transactions/transaction_views.h"
#include "app/money.h"
#include "platform/flexgrid.h"
#include "platform/grid_edit.h"
#include "platform/keys.h"
#include "platform/vb.h"
#include "projects/application_sheet.h"
#include "projects/application_store.h"
#include "projects/transactions/transaction_store.h"
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>

namespace transactions {

namespace {

QLineEdit* readOnlyBox(QWidget* parent)
{
    auto* b = new QLineEdit(parent);
    b->setReadOnly(true);
    return b;
}

QPlainTextEdit* readOnlyText(QWidget* parent)
{
    auto* b = new QPlainTextEdit(parent);
    b->setReadOnly(true);
    b->setMaximumHeight(80);
    return b;
}

QLabel* title(const QString& text, QWidget* parent)
{
    auto* l = new QLabel(text, parent);
    l->setFont(QFont(QStringLiteral("微软雅黑"), 14, QFont::Bold));
    return l;
}

QPushButton* orangeButton(const QString& text, QWidget* parent)
{
    auto* b = new QPushButton(text, parent);
    b->setStyleSheet(QStringLiteral("QPushButton { color: white; background: rgb(255,128,0); border: none; padding: 4px 16px; }"));
    return b;
}

// The 13 by 13 check box drawn in the 按比例 cells.
QPixmap checkPicture(bool ticked)
{
    QPixmap p(13, 13);
    p.fill(Qt::white);
    QPainter g(&p);
    // With the default one-pixel pen, a rectangle of width 12 from 0 covers pixels 0 to 12, so the
    // outline just fits the 13-pixel picture; 13 here would put the right and bottom edges outside
    // it.
    g.drawRect(0, 0, 12, 12);
    if (ticked) {
        g.setPen(QPen(Qt::black, 2));
        g.drawLine(3, 6, 5, 9);
        g.drawLine(5, 9, 10, 3);
    }
    return p;
}

// Gives an empty grid its header row and columns. The three lists run in parallel and are indexed
// by the header count, so widths and aligns need an entry for every header. The column count is
// set first because the loop writes into those columns.
void setupGrid(FlexGrid* g, const QStringList& headers, const QList<int>& widths, const QList<int>& aligns)
{
    g->setCols(int(headers.size()));
    g->setRows(1);
    g->setFixedRows(1);
    g->setFixedCols(0);
    for (int c = 0; c < headers.size(); ++c) {
        g->setTextMatrix(0, c, headers[c]);
        g->setColWidth(c, widths[c]);
        g->setColAlignment(c, aligns[c]);
    }
}

}

ApplicationSheetView::ApplicationSheetView(QWidget* parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("applicationView"));
    setFrameShape(QFrame::Box);
    setAutoFillBackground(true);
    numberLabel = new QLabel(QStringLiteral("项目编号 《保存时自动生成》"), this);
    // The loop variable is a reference to the pointer, so the assignment fills the member array
    // itself; a plain pointer copy would leave every entry null.
    for (QLineEdit*& b : boxes)
        b = readOnlyBox(this);
    introBox = readOnlyText(this);
    funderAskBox = readOnlyText(this);
    attachmentGrid = new FlexGrid(this);
    // The fourth column has no header and no width: it carries the attachment's id, which showFor
    // writes, without showing it.
    setupGrid(attachmentGrid, {"附件名称", "附件性质", "操作", ""}, {4200, 900, 600, 0},
              {flexAlignLeftCenter, flexAlignCenterCenter, flexAlignCenterCenter, flexAlignLeftCenter});
    attachmentGrid->setMinimumHeight(120);
    backButton = orangeButton(QStringLiteral("返回"), this);

    auto* g = new QGridLayout(this);
    g->addWidget(title(QStringLiteral("工程立项申请单"), this), 0, 0, 1, 3);
    g->addWidget(numberLabel, 0, 3, 1, 3, Qt::AlignRight);
    // The four arrays run in parallel with boxes: entry i puts its caption at cols[i] and its box
    // one column to the right, over spans[i] columns. Entry 3 (工程地址) has its caption in column 0
    // and its box in 1 and 2; entry 4 then has its caption in 3 and its box in 4 and 5, which
    // fills the six-column row. A changed order here must be followed in the texts of showFor.
    const char* const captions[] = {"申报单位", "申报人", "申报日期", "工程地址", "工程类别", "工程部位或项目(名称)", "工程期限", "急修项目"};
    const int rows[] = {1, 1, 1, 2, 2, 3, 4, 4};
    const int cols[] = {0, 2, 4, 0, 3, 0, 0, 3};
    const int spans[] = {1, 1, 1, 2, 2, 5, 2, 2};
    for (int i = 0; i < 8; ++i) {
        g->addWidget(new QLabel(QString::fromUtf8(captions[i]), this), rows[i], cols[i]);
        g->addWidget(boxes[i], rows[i], cols[i] + 1, 1, spans[i]);
    }
    g->addWidget(new QLabel(QStringLiteral("情况概述"), this), 5, 0);
    g->addWidget(introBox, 5, 1, 1, 5);
    g->addWidget(new QLabel(QStringLiteral("出资方（业委会）要求"), this), 6, 0);
    g->addWidget(funderAskBox, 6, 1, 1, 5);
    g->addWidget(new QLabel(QStringLiteral("附件"), this), 7, 0);
    g->addWidget(attachmentGrid, 7, 1, 1, 5);
    g->addWidget(backButton, 8, 5, Qt::AlignRight);

    connect(backButton, &QPushButton::clicked, this, &QWidget::hide);
    // A single click opens the file only from the 查看 column, while a double click does so from
    // whichever column it lands on. Header clicks are turned away in openAttachment.
    connect(attachmentGrid, &FlexGrid::Click, this, [this] {
        if (attachmentGrid->Col() == 2)
            openAttachment(attachmentGrid->Row());
    });
    connect(attachmentGrid, &FlexGrid::DblClick, this, [this] { openAttachment(attachmentGrid->Row()); });
    hide();
}

// Both reads come before the first widget is changed, so a missing application, or an error thrown
// by either read, leaves the sheet with its former content.
bool ApplicationSheetView::showFor(Connection& c, const QString& number)
{
    const std::optional<ApplicationView> v = applicationView(c, number);
    if (!v)
        return false;
    const QList<application::Attachment> files = application::attachments(c, number);
    numberLabel->setText(QStringLiteral("项目编号 ") + number);
    // Same order as the captions in the constructor, since boxes are addressed by position alone.
    const QString texts[] = {v->officeName, v->applicant, gridedit::dateText(v->applied), v->address,
                             v->category,   v->name,      v->period,                     v->urgent};
    for (int i = 0; i < 8; ++i)
        boxes[i]->setText(texts[i]);
    introBox->setPlainText(v->intro);
    funderAskBox->setPlainText(v->funderAsk);
    // Starting the list afresh also resets the staged marks, so they never outlast one filling.
    m_lines.clear();
    attachmentGrid->setRedraw(false);
    // One row more than there are files, for the header: three files make four rows, and file 0
    // lands in row 1.
    attachmentGrid->setRows(int(files.size()) + 1);
    for (int i = 0; i < files.size(); ++i) {
        const int r = i + 1;
        m_lines << Line{files[i].id, files[i].name, false};
        attachmentGrid->setTextMatrix(r, 0, files[i].name);
        attachmentGrid->setTextMatrix(r, 1, files[i].kind);
        attachmentGrid->setTextMatrix(r, 2, QStringLiteral("查看"));
        attachmentGrid->setCellForeColor(r, 2, QColor(0, 0, 255));
        attachmentGrid->setTextMatrix(r, 3, QString::number(files[i].id));
    }
    attachmentGrid->setRedraw(true);
    Keys::showPanel(this, backButton);
    return true;
}

void ApplicationSheetView::openAttachment(int row)
{
    // Row 0 is the header, and a grid without attachments has no line behind any row; both end
    // here.
    if (row < 1 || row > m_lines.size())
        return;
    // Taken by reference because the address of its staged flag is handed on: in a copy, a mark
    // set by the call would be lost before the next opening.
    Line& l = m_lines[row - 1];
    application::openStoredAttachment(l.id, l.name, &l.staged);
}

ConfirmationSheetView::ConfirmationSheetView(QWidget* parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("confirmationView"));
    setFrameShape(QFrame::Box);
    setAutoFillBackground(true);
    numberLabel = new QLabel(QStringLiteral("编号："), this);
    funderBox = readOnlyBox(this);
    projectNumberLabel = new QLabel(this);
    addressLabel = new QLabel(this);
    projectNameLabel = new QLabel(this);
    fundingGrid = new FlexGrid(this);
    // The seventh column, without header or width, holds the share's id. The order of these
    // headers is the order of the cells array in showFor.
    setupGrid(fundingGrid, {"序", "渠道名称", "按比例", "出资比例", "金额", "预算科目", ""}, {450, 1800, 800, 900, 1200, 2400, 0},
              {flexAlignCenterCenter, flexAlignLeftCenter, flexAlignCenterCenter, flexAlignRightCenter, flexAlignRightCenter,
               flexAlignLeftCenter, flexAlignLeftCenter});
    fundingGrid->setMinimumHeight(110);
    // The percentage and the amount show whole, however large.
    fundingGrid->setColWidensToTexts(3, true);
    fundingGrid->setColWidensToTexts(4, true);
    builderWayBox = readOnlyBox(this);
    materialsBox = readOnlyBox(this);
    labourBox = readOnlyBox(this);
    agreementBox = readOnlyText(this);
    budgetBox = readOnlyBox(this);
    capitalLabel = new QLabel(this);
    exitButton = orangeButton(QStringLiteral("退出"), this);

    auto* g = new QGridLayout(this);
    g->addWidget(title(QStringLiteral("工 程 确 认 单"), this), 0, 1, 1, 2, Qt::AlignHCenter);
    g->addWidget(numberLabel, 0, 3, Qt::AlignRight);
    g->addWidget(new QLabel(QStringLiteral("出资方（业委会）"), this), 1, 0);
    g->addWidget(funderBox, 1, 1);
    g->addWidget(new QLabel(QStringLiteral("工程编号"), this), 1, 2);
    g->addWidget(projectNumberLabel, 1, 3);
    g->addWidget(new QLabel(QStringLiteral("工程地址"), this), 2, 0);
    g->addWidget(addressLabel, 2, 1);
    g->addWidget(new QLabel(QStringLiteral("工程项目"), this), 2, 2);
    g->addWidget(projectNameLabel, 2, 3);
    g->addWidget(new QLabel(QStringLiteral("1、资金渠道"), this), 3, 0);
    g->addWidget(fundingGrid, 3, 1, 1, 3);
    g->addWidget(new QLabel(QStringLiteral("2、施工队伍确定方式"), this), 4, 0);
    g->addWidget(builderWayBox, 4, 1, 1, 3);
    g->addWidget(new QLabel(QStringLiteral("3、主材选用"), this), 5, 0);
    g->addWidget(materialsBox, 5, 1, 1, 3);
    g->addWidget(new QLabel(QStringLiteral("4、定额内费率及人工单价约定"), this), 6, 0);
    g->addWidget(labourBox, 6, 1, 1, 3);
    g->addWidget(new QLabel(QStringLiteral("其它约定"), this), 7, 0);
    g->addWidget(agreementBox, 7, 1, 1, 3);
    g->addWidget(new QLabel(QStringLiteral("预算报价 RMB"), this), 8, 0);
    g->addWidget(budgetBox, 8, 1);
    g->addWidget(new QLabel(QStringLiteral("元 （大写）"), this), 8, 2);
    g->addWidget(capitalLabel, 8, 3);
    g->addWidget(new QLabel(QStringLiteral("出资方（业主大会）意见：          签章      年     月     日"), this), 9, 0, 1, 4);
    g->addWidget(exitButton, 10, 3, Qt::AlignRight);
    connect(exitButton, &QPushButton::clicked, this, &QWidget::hide);
    hide();
}

// The sheet is found by the project's number, but its shares by the sheet's own number. Address,
// number and name come from the project record passed in, the rest from the stored sheet.
bool ConfirmationSheetView::showFor(Connection& c, const ProjectRecord& project)
{
    const std::optional<ConfirmationView> v = confirmationView(c, project.number);
    if (!v)
        return false;
    const QList<FundingShare> shares = fundingShares(c, v->number);
    addressLabel->setText(project.address);
    projectNumberLabel->setText(project.number);
    projectNameLabel->setText(project.name);
    funderBox->setText(v->funder);
    builderWayBox->setText(v->builderWay);
    materialsBox->setText(v->materials);
    labourBox->setText(v->labour);
    agreementBox->setPlainText(v->agreement);
    // A budget of zero cents is shown as a formatted zero instead of the stored text, which gives
    // the conversion below an amount to work on.
    budgetBox->setText(v->budgetCents ? v->budgetText : vb::centsText(0));
    // Converted from the box's text, so the capital figures match the amount displayed; if the
    // conversion yields nothing, the label is left empty.
    capitalLabel->setText(MoneyToChinese(budgetBox->text()).value_or(QString()));
    numberLabel->setText(QStringLiteral("编号：") + v->number);
    m_byRatio.clear();
    fundingGrid->setRedraw(false);
    fundingGrid->setRows(int(shares.size()) + 1);
    for (int i = 0; i < shares.size(); ++i) {
        const FundingShare& s = shares[i];
        const int r = i + 1;
        // Appended once per row in row order, which is what ticked relies on when it looks up row
        // r at index r - 1.
        m_byRatio << s.byRatio;
        // The third cell stays blank because the check box picture is set there below. The ratio
        // is written only for a share by ratio; one with a fixed amount shows an empty cell
        // instead.
        const QString cells[] = {QString::number(r), s.channel, QString(), s.byRatio ? s.ratio : QString(),
                                 s.amountText, s.account, QString::number(s.id)};
        fundingGrid->setRowTexts(r, cells, 7);
        fundingGrid->setCellPicture(r, 2, checkPicture(s.byRatio));
    }
    fundingGrid->setRedraw(true);
    Keys::showPanel(this, exitButton);
    return true;
}

}
