/*
 * Builds the static pages and tabs from labels, boxes and header-only grids. Both the settlement
 * page and the records tabs get their grids from one helper, which fills row 0 and adds no data
 * rows. Construction is all that happens here: no button is connected to a handler, and the
 * settlement page ends by sweeping over its finished children to disable buttons and filter typed
 * text.
 */
#include "projects/transactions/transaction_layout_pages.h"
#include "platform/flexgrid.h"
#include "platform/input_limits.h"
#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

REGISTER_TRANSACTION_COMMAND("工程决算处理", transactions::order::kSettlement, transactions::SettlementPage);
REGISTER_TRANSACTION_COMMAND("工程完工处理", transactions::order::kCompletion, transactions::CompletionPage);

namespace transactions {

namespace {
QLabel* pageTitle(const QString& text, QWidget* parent)
{
    auto* l = new QLabel(text, parent);
    l->setFont(QFont(QStringLiteral("微软雅黑"), 13));
    l->setStyleSheet(QStringLiteral("color: rgb(255,128,0)"));
    return l;
}

// The column count comes from the captions, so a caller changes the columns by changing its list.
// Row 0 is the fixed header and no column is fixed.
FlexGrid* headerGrid(const QStringList& headers, QWidget* parent)
{
    auto* g = new FlexGrid(parent);
    g->setCols(int(headers.size()));
    g->setRows(1);
    g->setFixedRows(1);
    g->setFixedCols(0);
    for (int c = 0; c < headers.size(); ++c) {
        g->setTextMatrix(0, c, headers[c]);
        // The first column carries the short caption 序 in both kinds of caller, so it gets 450 and
        // the others 1500.
        g->setColWidth(c, c == 0 ? 450 : 1500);
    }
    return g;
}
}

SettlementPage::SettlementPage(QWidget* parent) : TransactionPage(parent)
{
    auto* g = new QGridLayout(this);
    g->addWidget(pageTitle(QStringLiteral("工程决算处理"), this), 0, 0, 1, 4);
    g->addWidget(new QLabel(QStringLiteral("工程预算"), this), 1, 0);
    g->addWidget(new QLineEdit(this), 1, 1);
    g->addWidget(new QLabel(QStringLiteral("大写"), this), 1, 2);
    g->addWidget(new QLabel(QStringLiteral("决算金额"), this), 2, 0);
    g->addWidget(new QLineEdit(this), 2, 1);
    g->addWidget(new QLabel(QStringLiteral("大写"), this), 2, 2);
    g->addWidget(new QLabel(QStringLiteral("请确定各资金渠道决算金额"), this), 3, 0, 1, 4);
    channelGrid = headerGrid({"序", "渠道名称", "按比例", "出资比例", "金额", "财务科目"}, this);
    g->addWidget(channelGrid, 4, 0, 1, 4);
    g->addWidget(new QLabel(QStringLiteral("请输入决算资料"), this), 5, 0, 1, 4);
    fileGrid = headerGrid({"序", "资料名称", "资料电子文档"}, this);
    g->addWidget(fileGrid, 6, 0, 1, 3);
    auto* fileButtons = new QVBoxLayout;
    // Each button is appended first and then laid out through buttons.last(), so the order in the
    // list is the order on the screen.
    for (const char* caption : {"添加", "保存", "删除"}) {
        buttons << new QPushButton(QString::fromUtf8(caption), this);
        fileButtons->addWidget(buttons.last());
    }
    fileButtons->addStretch(1);
    g->addLayout(fileButtons, 6, 3);
    // The captions are used by index in rows 7, 8 and 10, with other widgets between them;
    // reordering this array would put captions beside the wrong boxes.
    const char* const fields[] = {"决算日期", "审价公司名称", "出资方经办人", "本方经办人"};
    g->addWidget(new QLabel(QString::fromUtf8(fields[0]), this), 7, 0);
    g->addWidget(new QLineEdit(this), 7, 1);
    g->addWidget(new QCheckBox(QStringLiteral("经过审价"), this), 7, 2);
    g->addWidget(new QLabel(QString::fromUtf8(fields[1]), this), 8, 0);
    g->addWidget(new QLineEdit(this), 8, 1, 1, 3);
    g->addWidget(new QLabel(QStringLiteral("决算情况"), this), 9, 0);
    auto* state = new QPlainTextEdit(this);
    state->setMaximumHeight(70);
    g->addWidget(state, 9, 1, 1, 3);
    g->addWidget(new QLabel(QString::fromUtf8(fields[2]), this), 10, 0);
    g->addWidget(new QLineEdit(this), 10, 1);
    g->addWidget(new QLabel(QString::fromUtf8(fields[3]), this), 10, 2);
    g->addWidget(new QLineEdit(this), 10, 3);
    buttons << new QPushButton(QStringLiteral("决算确定"), this);
    g->addWidget(buttons.last(), 11, 3);
    // Runs after 决算确定 has been appended, so that button is disabled together with the three file
    // buttons.
    for (QPushButton* b : buttons)
        b->setEnabled(false);
    // Laid out only: nothing typed here is stored.
    for (QLineEdit* box : findChildren<QLineEdit*>())
        dropControlChars(box);
    // findChildren sees only widgets that exist already, so a box added to this page has to be
    // created above these loops to be filtered.
    for (QPlainTextEdit* box : findChildren<QPlainTextEdit*>())
        dropControlChars(box);
}

LaidOutRecordsTab::LaidOutRecordsTab(const QString& title, const QStringList& buttonCaptions, const QStringList& headers,
                                     QWidget* parent)
    : QFrame(parent)
{
    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(title, this));
    top->addStretch(1);
    // Buttons are disabled as they are made, so any number of captions can be passed.
    for (const QString& caption : buttonCaptions) {
        buttons << new QPushButton(caption, this);
        buttons.last()->setEnabled(false);
        top->addWidget(buttons.last());
    }
    grid = headerGrid(headers, this);
    auto* v = new QVBoxLayout(this);
    v->addLayout(top);
    v->addWidget(grid, 1);
}

LaidOutRecordsTab* LaidOutRecordsTab::budgetAdjustment(QWidget* parent)
{
    auto* t = new LaidOutRecordsTab(QStringLiteral("预算调整"), {"新调整", "保存"},
                                    {"序", "调整日期", "追加渠道", "追加金额", "签章人", "附件", "附件操作"}, parent);
    // Column 3, counted from 0, is 追加金额; the index has to follow if the captions above change.
    t->grid->setColAlignment(3, flexAlignRightCenter);
    return t;
}

LaidOutRecordsTab* LaidOutRecordsTab::acceptance(QWidget* parent)
{
    auto* t = new LaidOutRecordsTab(QStringLiteral("工程验收"), {"新记录", "保存"},
                                    {"序", "验收日期", "验收项目", "合格", "验收人", "附件", "附件操作"}, parent);
    // Here column 3 is 合格, centred rather than set as an amount.
    t->grid->setColAlignment(3, flexAlignCenterCenter);
    return t;
}

CompletionPage::CompletionPage(QWidget* parent) : TransactionPage(parent)
{
    auto* l = new QVBoxLayout(this);
    l->addWidget(pageTitle(QStringLiteral("工程完工处理"), this));
    l->addStretch(1);
}

}
