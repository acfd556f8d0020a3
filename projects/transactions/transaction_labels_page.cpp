/*
 * Edits, previews, stores and prints the QR code labels of a project, each made of a title and a
 * short list of check items. m_items is the list being edited: showItems() draws the grid from it,
 * and previewing, storing and printing read it, not the grid. Items enter it one by one from the
 * drop-down tree through pickNode(), or all together from a stored label through reloadLabel().
 * m_storeAllowed is true for a new label and false once a stored one is taken up; updateActions()
 * must be called after it changes, to carry it over to the button.
 */
#include "projects/transactions/transaction_labels_page.h"

#include "app/db_errors.h"
#include "app/label_size.h"
#include "app/globals.h"
#include "platform/clock.h"
#include "platform/flexgrid.h"
#include "platform/grid_edit.h"
#include "platform/input_limits.h"
#include "platform/msgbox.h"
#include "platform/refuse.h"
#include "platform/printer.h"
#include "projects/transactions/transaction_labels_text.h"
#include "projects/transactions/transaction_records_project.h"
#include "services/qr_code.h"
#include "widgets/picker_panel.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace transactions {

using namespace projects::records;
namespace labeltext = projects::labels;

namespace {
// At 15 twips to the pixel, 4755 / 15 = 317.
constexpr int kPreviewPixels = 317;   // 4755 twips
// The first text is the key compared with the kind of a check item, the second the heading shown
// in the tree. The order here is the order of the headings.
const QList<QPair<QString, QString>> kKinds = {{"进度检查", "进度检查项目"}, {"质量检查", "质量检查项目"},
                                               {"安全检查", "安全检查项目"}, {"环境检查", "环境检查项目"},
                                               {"其他检查", "其他检查项目"}};
// Space on the tree's current item picks it as Enter and a click do.
class SpacePicks : public QObject {
public:
    // The tree becomes the parent and deletes the filter with itself, so the caller need not keep
    // the pointer.
    SpacePicks(QTreeWidget* tree, std::function<void()> pick) : QObject(tree), m_pick(std::move(pick))
    {
        tree->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* e) override
    {
        // Only Space without a modifier is taken; other keys go on to the tree.
        if (e->type() != QEvent::KeyPress || static_cast<QKeyEvent*>(e)->key() != Qt::Key_Space
            || static_cast<QKeyEvent*>(e)->modifiers() != Qt::NoModifier)
            return false;
        m_pick();
        // Ends the event here, so that the tree does not act on the same key press as well.
        return true;
    }

private:
    std::function<void()> m_pick;
};

// The symbol without its quiet zone, as it is printed.
QImage withoutMargin(const QImage& symbol)
{
    // Cuts 4 pixels from each side: an image 29 pixels wide keeps columns 4 to 24, which is 21.
    // The image must be larger than 8 pixels each way; print() turns a null one away beforehand.
    constexpr int quiet = 4;
    return symbol.copy(quiet, quiet, symbol.width() - 2 * quiet, symbol.height() - 2 * quiet);
}
}

LabelsPage::LabelsPage(QWidget* parent) : TransactionPage(parent)
{
    setObjectName("labelsPage");
    titleBox = new QLineEdit;
    titleBox->setObjectName("labelTitle");
    limitToColumn(titleBox, "零星工程二维码标签", "标题", "标题");
    itemGrid = new FlexGrid;
    itemGrid->setObjectName("labelItems");
    setColumns(itemGrid, {"序", "编号", "内容"}, {500, 1800, 3900});
    // In no layout: the tree floats over the page and is placed by gridClicked() when it drops
    // down.
    itemTree = new QTreeWidget(this);
    itemTree->setObjectName("labelItemTree");
    itemTree->setHeaderHidden(true);
    itemTree->hide();
    previewSymbol = new QLabel;
    previewSymbol->setObjectName("labelPreview");
    previewSymbol->setFixedSize(kPreviewPixels, kPreviewPixels);
    previewSymbol->setStyleSheet("background: white; border: 1px solid gray;");
    previewTitle = new QLabel;
    previewTitle->setAlignment(Qt::AlignCenter);
    labelList = new FlexGrid;
    labelList->setObjectName("storedLabels");
    // The last column, of width 0, carries the label's item text out of sight; reloadLabel() takes
    // that text from m_labels instead.
    setColumns(labelList, {"序", "生成时间", "标题", ""}, {450, 1500, 3500, 0});
    sizeBox = new QLineEdit("70");
    sizeBox->setObjectName("labelSize");
    sizeBox->setMaximumWidth(60);
    dropControlChars(sizeBox);   // the printed size, a number
    // Written out to fit the "70" above, because the connection that keeps it in step is made
    // later. The label is square, so one number gives both sides.
    sizeCaption = new QLabel("×70毫米");
    storeButton = new QPushButton("确定");
    printButton = new QPushButton("打印");
    previewButton = new QPushButton("预览");
    newButton = new QPushButton("新增");

    auto* left = new QVBoxLayout;
    auto* titleRow = new QHBoxLayout;
    titleRow->addWidget(new QLabel("巡检标签标题"));
    titleRow->addWidget(titleBox);
    left->addLayout(titleRow);
    left->addWidget(new QLabel("巡检项目设置（每张标签最多10个巡检项目）"));
    left->addWidget(itemGrid, 2);
    left->addWidget(new QLabel("已生成标签列表"));
    left->addWidget(labelList, 1);
    auto* right = new QVBoxLayout;
    right->addWidget(new QLabel("巡检二维码标签预览"));
    right->addWidget(previewSymbol, 0, Qt::AlignHCenter);
    right->addWidget(previewTitle);
    auto* sizeRow = new QHBoxLayout;
    sizeRow->addWidget(new QLabel("二维码标签打印尺寸"));
    sizeRow->addWidget(sizeBox);
    sizeRow->addWidget(sizeCaption);
    right->addLayout(sizeRow);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {storeButton, printButton, previewButton, newButton})
        buttons->addWidget(b);
    right->addLayout(buttons);
    right->addStretch();
    auto* h = new QHBoxLayout(this);
    h->addLayout(left, 3);
    h->addLayout(right, 2);

    connect(itemGrid, &FlexGrid::Click, this, [this] { gridClicked(); });
    // The tree takes the focus as it drops down; Enter, Space or a click on an item writes it into
    // the row, Esc puts the tree away back on the grid's cell.
    pickFromDropDown(itemTree, itemGrid, [this] { return itemTree->currentItem() && pickNode(itemTree->currentItem()); });
    // pickNode() refuses a heading, and Space then opens or closes its branch. For an item refused
    // as a duplicate the toggle shows no effect, as items have no children.
    new SpacePicks(itemTree, [this] {
        if (QTreeWidgetItem* node = itemTree->currentItem(); node && !pickNode(node))
            node->setExpanded(!node->isExpanded());
    });
    connect(labelList, &FlexGrid::Click, this, [this] { reloadLabel(); });
    // The arrow keys take up the stored label as a click does.
    connect(labelList, &FlexGrid::KeyRowChange, this, [this] { reloadLabel(); });
    connect(sizeBox, &QLineEdit::textChanged, this, [this](const QString& t) { sizeCaption->setText("×" + t + "毫米"); });
    connect(storeButton, &QPushButton::clicked, this, [this] { store(); });
    connect(printButton, &QPushButton::clicked, this, [this] { print(); });
    connect(previewButton, &QPushButton::clicked, this, [this] { preview(); });
    connect(newButton, &QPushButton::clicked, this, [this] { newLabel(); });
    updateActions();
}

// Defined here, where clsQRCode is a complete type, which the unique_ptr in m_qr needs in order to
// delete it.
LabelsPage::~LabelsPage() = default;

void LabelsPage::showProject(const CommandContext& context)
{
    m_conn = &context.conn;
    m_project = projectOf(context.project);
    m_userCode = context.user.userCode;
    // One empty row is the place the first pick goes to. Items edited for the project before are
    // dropped.
    m_items = {LabelItem{}};
    m_storeAllowed = true;
    showItems();
    fillTree();
    loadLabels();
    updateActions();
}

void LabelsPage::fillTree()
{
    itemTree->clear();
    QMap<QString, QTreeWidgetItem*> tops;
    for (const auto& [key, text] : kKinds) {
        auto* top = new QTreeWidgetItem(itemTree, {text});
        top->setData(0, Qt::UserRole, key);
        tops[key] = top;
    }
    try {
        // Items of a kind not in kKinds find no heading and are left out. If the read fails, the
        // headings stand without items.
        for (const CheckItem& i : checkItems(*m_conn, m_project.category))
            if (QTreeWidgetItem* top = tops.value(i.kind)) {
                auto* node = new QTreeWidgetItem(top, {i.code + " " + i.name});
                // The "J" in front marks an item, which can be picked; the headings carry their
                // kind as key, without it. pickNode() tells the two apart by this letter.
                node->setData(0, Qt::UserRole, "J" + i.code);
            }
    } catch (const DbError& e) {
        reportDbError(e);
    }
    itemTree->hide();
}

void LabelsPage::loadLabels()
{
    try {
        m_labels = projects::records::labels(*m_conn, m_project.number);
    } catch (const DbError& e) {
        // An empty list after a failed read keeps labels of the project before from being taken up
        // for this one.
        m_labels.clear();
        reportDbError(e);
    }
    labelList->setRows(1 + m_labels.size());
    for (int i = 0; i < m_labels.size(); ++i) {
        const QString cells[] = {QString::number(i + 1), m_labels[i].made, m_labels[i].title, m_labels[i].items};
        labelList->setRowTexts(i + 1, cells, 4);
    }
}

// Row 0 is the heading, so m_items[i] stands in row i + 1 and is numbered i + 1.
void LabelsPage::showItems()
{
    itemGrid->setRows(1 + m_items.size());
    for (int i = 0; i < m_items.size(); ++i) {
        const QString cells[] = {QString::number(i + 1), m_items[i].code, m_items[i].name};
        itemGrid->setRowTexts(i + 1, cells, 3);
    }
}

void LabelsPage::gridClicked()
{
    const int row = itemGrid->Row();
    if (row < 1)
        return;
    // value() gives an empty item for a row outside the list, so the index needs no check of its
    // own.
    const QString code = m_items.value(row - 1).code;
    if (!code.isEmpty()) {
        // The blank after the code makes the match exact: "A1 " does not find "A10 ...". The
        // headings contain no blank, so what is found is an item and has a parent to expand.
        const QList<QTreeWidgetItem*> found = itemTree->findItems(code + " ", Qt::MatchStartsWith | Qt::MatchRecursive);
        if (!found.isEmpty()) {
            itemTree->setCurrentItem(found.first());
            found.first()->parent()->setExpanded(true);
            itemTree->scrollToItem(found.first());
        }
    }
    const QRect cell = itemGrid->cellRect(row, 1);
    // Shown afresh, so that it takes the focus also when it lay open already.
    itemTree->hide();
    showDropDown(itemTree, itemGrid->viewport(),
                 {.cell = QRect(0, cell.top(), cell.right() + 1, cell.height()), .height = 240, .minWidth = itemGrid->width() * 2 / 3});
}

// True only when the item was written into the row. A heading, a grid row outside the list and an
// item the list already holds give false and leave m_items as it was.
bool LabelsPage::pickNode(QTreeWidgetItem* node)
{
    const QString key = node->data(0, Qt::UserRole).toString();
    if (!key.startsWith('J'))
        return false;
    const int row = itemGrid->Row() - 1;
    if (row < 0 || row >= m_items.size())
        return false;
    const QString text = node->text(0);
    // Takes apart at the first blank what fillTree() joined: "A01 脚手架 检查" gives the code "A01" and
    // the name "脚手架 检查".
    const int blank = text.indexOf(' ');
    const LabelItem picked{text.left(blank), text.mid(blank + 1)};
    if (labeltext::rowHolding(m_items, picked.code, row) >= 0) {
        MsgBox(text + " 已经在列表之中");
        return false;
    }
    m_items[row] = picked;
    int current = row;
    // A new empty row follows only when the last row was filled and the limit is not reached. With
    // a limit of 10, filling the ninth and last row adds a tenth, and filling the tenth adds none.
    // A pick into an earlier row replaces its item and stays there.
    if (row == m_items.size() - 1 && m_items.size() < labeltext::kMaxItems) {
        m_items.append(LabelItem{});
        current = row + 1;
    }
    showItems();
    // current counts from 0 and the grid has a heading, hence + 1. The rows must have been redrawn
    // before, as the new row did not exist until then.
    itemGrid->setRow(current + 1);
    itemGrid->setCol(1);
    // The keys go on in the grid, on the next row's 编号.
    itemGrid->setFocus(Qt::OtherFocusReason);
    // Hidden after the grid has taken the focus; hiding the focused tree first would let Qt pass
    // the focus on to some other widget.
    itemTree->hide();
    return true;
}

// Reads title and items as they stand at the call, stored or not. Preview and print both use it,
// so they encode the same content.
QString LabelsPage::currentPayload() const { return labeltext::payload(titleBox->text(), m_project, m_items); }

void LabelsPage::preview()
{
    // The encoder is made at first use, here or in print(), and then kept for later symbols.
    if (!m_qr)
        m_qr = std::make_unique<clsQRCode>();
    // Encoded with the same arguments as in print(). The preview keeps the quiet zone that print()
    // cuts off, and is 315 pixels wide, which leaves the 1 pixel border of the 317 pixel box free
    // on each side.
    const QByteArray bytes = labeltext::payloadBytes(currentPayload());
    const QImage symbol = m_qr->Encode(bytes, bytes.size(), 0, 2, -1);
    // Modules stay sharp: the symbol is scaled without smoothing.
    previewSymbol->setPixmap(QPixmap::fromImage(
        symbol.scaled(kPreviewPixels - 2, kPreviewPixels - 2, Qt::IgnoreAspectRatio, Qt::FastTransformation)));
    previewTitle->setText(titleBox->text());
}

void LabelsPage::store()
{
    try {
        addLabel(*m_conn, m_project.number, titleBox->text(), labeltext::itemLines(m_items), Clock::today(), m_userCode);
    } catch (const DbError& e) {
        reportDbError(e, DbErrorStyle::NumberLines, "标签未能保存。");
        // After a failed write the edited label and the list stay as they are, so the user can try
        // again.
        return;
    }
    // Read back from the database, so the list shows the label as it was stored.
    loadLabels();
}

void LabelsPage::print()
{
    Printer printer;
    printer.JobName = "巡检二维码标签";
    const QString title = titleBox->text();
    // The title is printed under the symbol, two lines at most: the label's side leaves room for
    // them on the page.
    const double titleHeight = 2 * printer.TextHeight(QStringLiteral("的"));
    // Without a usable side nothing has been painted yet and the print ends here. The space under
    // the symbol is handed over so that the title is counted in.
    const std::optional<double> side = labelSideMm(sizeBox, printer, labeltext::kTitleGapMm + titleHeight);
    if (!side)
        return;
    const double size = *side;
    if (!m_qr)
        m_qr = std::make_unique<clsQRCode>();
    // The symbol is made from the label as it stands now, previewed or not.
    const QByteArray bytes = labeltext::payloadBytes(currentPayload());
    const QImage symbol = m_qr->Encode(bytes, bytes.size(), 0, 2, -1);
    // Checked before anything is painted; an empty image means that no symbol could be made from
    // the content.
    if (symbol.isNull()) {
        MsgBox("标签内容过多，无法生成二维码");
        return;
    }
    // With the margin cut off the modules reach the edges, so the symbol itself measures the full
    // side: 70 gives 70 by 70.
    printer.PaintPicture(withoutMargin(symbol), 0, 0, size, size);
    // The caption stays under the symbol, as wide as the label and two lines high at most.
    printInBox(printer, title, 0, labeltext::titleTopMm(size), std::min(size, printer.ScaleWidth()), titleHeight, true);
    printer.EndDoc();
    m_printFile = printer.outputFile();
}

// Starts over with one empty row and makes storing possible again. What was being edited is
// dropped without a question.
void LabelsPage::newLabel()
{
    m_storeAllowed = true;
    previewSymbol->clear();
    m_items = {LabelItem{}};
    showItems();
    itemTree->hide();
    titleBox->clear();
    titleBox->setFocus();
    updateActions();
}

void LabelsPage::reloadLabel()
{
    // The heading row gives -1 and is turned away with rows past the end; the arrow keys come
    // through here as well as clicks.
    const int row = labelList->Row() - 1;
    if (row < 0 || row >= m_labels.size())
        return;
    titleBox->setText(m_labels[row].title);
    m_items = labeltext::parseItemLines(m_labels[row].items);
    // At least one row has to stay, or there would be none to pick an item into.
    if (m_items.isEmpty())
        m_items = {LabelItem{}};
    showItems();
    // A label taken from the list is stored already, so 确定 stays off until a new label is begun or
    // a project is shown.
    m_storeAllowed = false;
    updateActions();
    // Comes last, since it reads the title box and m_items set above.
    preview();
}

void LabelsPage::updateActions() { storeButton->setEnabled(m_storeAllowed); }

}

// kLabels is 30, which puts the page between the start notice at 20 and the payments at 40.
REGISTER_TRANSACTION_COMMAND("巡查标签生成", transactions::order::kLabels, transactions::LabelsPage);
