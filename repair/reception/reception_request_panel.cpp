#include "repair/reception/reception_request_panel.h"
#include "repair/text_box.h"
#include "widgets/text_parts.h"
#include "widgets/box_look.h"
#include "widgets/fields_area.h"
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QVBoxLayout>
#include <QWidgetItem>

namespace {
const QString kContractor = QStringLiteral("维保单位");

// A control of a block (a widget of its own, so that Tab walks the block before what stands
// beside it) laid out by the panel's grid, so that its columns stay the panel's: the grid's cell,
// in the panel's coordinates, is moved into the block's. The block is put in the grid before its
// controls, so that it stands where the grid places it when they are placed.
class CellInBlock : public QWidgetItem {
public:
    CellInBlock(QWidget* control, QWidget* block) : QWidgetItem(control), m_block(block) {}
    void setGeometry(const QRect& cell) override { QWidgetItem::setGeometry(cell.translated(-m_block->pos())); }

private:
    QWidget* m_block;
};

// A block whose controls the panel's grid lays out: a control of it that asks for room asks the grid.
class GridBlock : public QWidget {
public:
    using QWidget::QWidget;

protected:
    bool event(QEvent* e) override
    {
        if (e->type() == QEvent::LayoutRequest && parentWidget() && parentWidget()->layout())
            parentWidget()->layout()->invalidate();
        return QWidget::event(e);
    }
};
}

ReceptionRequestPanel::ReceptionRequestPanel(QWidget* parent) : QGroupBox(parent)
{
    setObjectName("requestPanel");
    // Who calls, the phone and where: typed in that order, before the times beside them.
    auto* caller = new GridBlock(this);
    caller->setObjectName("callerBlock");
    auto box = [this](bool multiLine = false, QWidget* in = nullptr) { return new TextBox(multiLine, in ? in : this); };
    auto smallButton = [this](const QString& caption, QWidget* in = nullptr) {
        auto* b = new QPushButton(caption, in ? in : this);
        b->setFixedWidth(28);
        return b;
    };
    requestTimeBox = box();
    requesterBox = box(false, caller);
    addressBox = box(false, caller);
    phoneBox = box(false, caller);
    contentBox = box(true);
    // Two lines at the least, so that the list above keeps its rows in a small window.
    contentBox->setMinimumHeight(44);
    contentBox->setMaximumHeight(110);
    appointmentBox = box();
    numberBox = box();
    numberBox->setReadOnly(true);
    equipmentBox = box();
    contractorBox = box();
    repairmanBox = box();
    lookReadOnly(repairmanBox->line());   // filled by the staff picker only

    createSourceOptions(this, this);
    createPlaceOptions(this, this);
    createTicks(this);
    handUpCheck = new QCheckBox(QStringLiteral("由上级派工"), this);
    createReceptionistBox(this);

    addressButton = smallButton(QStringLiteral("▲"), caller);
    addressButton->setToolTip(QStringLiteral("报修地址"));
    requestTimeButton = smallButton(QStringLiteral("…"));
    appointmentButton = smallButton(QStringLiteral("…"));
    equipmentButton = smallButton(QStringLiteral("▲"));
    equipmentButton->setToolTip(QStringLiteral("报修设备"));
    contractorButton = smallButton(QStringLiteral("▲"));
    repairmanButton = smallButton(QStringLiteral("…"));

    auto label = [this](const char* text, QWidget* in = nullptr) {
        return new QLabel(QString::fromUtf8(text), in ? in : this);
    };
    auto withButton = [this](QWidget* w, QPushButton* b) {
        auto* pair = new QWidget(w->parentWidget());
        auto* h = new QHBoxLayout(pair);
        h->setContentsMargins(0, 0, 0, 0);
        h->setSpacing(2);
        h->addWidget(w, 1);
        h->addWidget(b);
        return pair;
    };
    // The grid is the panel's before the caller's controls go in: a layout given to a widget takes
    // the widgets it holds as that widget's children, and they are the caller block's.
    auto* frameLayout = new QVBoxLayout(this);
    // Close set, as a paper form: the editor leaves the list room on a small screen.
    frameLayout->setContentsMargins(6, 4, 6, 4);
    frameLayout->setSpacing(4);
    // Where the window is too short for the list's rows and every box, the boxes scroll (the
    // keys bring the one they reach into view) and the buttons below them stay in sight.
    auto* area = new widgets::FieldsArea(this);
    fieldsArea = area;
    area->setObjectName("requestFields");
    auto* fields = new QWidget(area);
    frameLayout->addWidget(area, 1);
    auto* g = new QGridLayout(fields);
    g->setContentsMargins(0, 0, 0, 0);
    g->setHorizontalSpacing(8);
    g->setVerticalSpacing(4);
    auto* sourceRow = new QHBoxLayout;
    sourceRow->addWidget(ownerReportOption);
    sourceRow->addWidget(internalReportOption);
    sourceRow->addStretch(1);
    g->addWidget(label("报修性质"), 0, 0);
    g->addLayout(sourceRow, 0, 1);
    g->addWidget(label("任务单编号"), 0, 2);
    g->addWidget(numberBox, 0, 3);
    g->addWidget(label("接待/派工人"), 0, 4);
    g->addWidget(receptionistBox, 0, 5);
    g->addWidget(caller, 1, 0, 2, 4);
    const auto inCaller = [g, caller](QWidget* control, int row, int column, int columns = 1) {
        g->addItem(new CellInBlock(control, caller), row, column, 1, columns);
    };
    inCaller(label("报修人", caller), 1, 0);
    inCaller(requesterBox, 1, 1);
    inCaller(label("联系电话", caller), 1, 2);
    inCaller(phoneBox, 1, 3);
    g->addWidget(label("报修时间"), 1, 4);
    g->addWidget(withButton(requestTimeBox, requestTimeButton), 1, 5);
    inCaller(label("地址", caller), 2, 0);
    inCaller(withButton(addressBox, addressButton), 2, 1, 3);
    g->addWidget(label("预约时间"), 2, 4);
    g->addWidget(withButton(appointmentBox, appointmentButton), 2, 5);
    auto* placeRow = new QHBoxLayout;
    placeRow->addWidget(ownPartOption);
    placeRow->addWidget(commonPartOption);
    placeRow->addWidget(otherPartOption);
    placeRow->addWidget(otherPlaceBox, 1);
    g->addWidget(label("报修部位"), 3, 0);
    g->addLayout(placeRow, 3, 1, 1, 3);
    auto* checks = new QHBoxLayout;
    checks->addWidget(warrantyCheck);
    checks->addWidget(paidCheck);
    checks->addWidget(handUpCheck);
    checks->addStretch(1);
    g->addLayout(checks, 3, 4, 1, 2);
    g->addWidget(label("报修内容"), 4, 0, Qt::AlignTop);
    g->addWidget(contentBox, 4, 1, 1, 5);
    g->addWidget(label("故障设备"), 5, 0);
    g->addWidget(withButton(equipmentBox, equipmentButton), 5, 1);
    g->addWidget(label("维保单位"), 5, 2);
    g->addWidget(withButton(contractorBox, contractorButton), 5, 3);
    g->addWidget(label("维修人员"), 5, 4);
    g->addWidget(withButton(repairmanBox, repairmanButton), 5, 5);
    g->setColumnStretch(1, 3);
    g->setColumnStretch(3, 3);
    g->setColumnStretch(5, 2);

    newButton = new QPushButton(QStringLiteral("新报修"), this);
    saveButton = new QPushButton(QStringLiteral("确定"), this);
    printButton = new QPushButton(QStringLiteral("打印"), this);
    dispatchButton = new QPushButton(QStringLiteral("派工/提交上级"), this);
    voidButton = new QPushButton(QStringLiteral("作废报修单"), this);
    printBlankButton = new QPushButton(QStringLiteral("打印空白任务单"), this);
    exitButton = new QPushButton(QStringLiteral("退出"), this);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    for (QPushButton* b : {newButton, saveButton, printButton, dispatchButton, voidButton, printBlankButton, exitButton})
        buttons->addWidget(b);
    frameLayout->addLayout(buttons);
    area->setWidget(fields);
    area->setRowHeight(numberBox->sizeHint().height() + g->verticalSpacing());
}

void ReceptionRequestPanel::bind(FieldBindings<ReceptionRequest>& fields)
{
    // The two times and the options are the window's to read.
    bindOrder(fields, boxes(), true);
    fields
        .bind(
            repairmanBox->line(), [](const ReceptionRequest& r) { return r.repairmanText(); },
            [](ReceptionRequest& r, const QString& t) {
                // An entry of the pick list is "工号 姓名\t岗位"; the order keeps the number.
                r.repairman = t.isEmpty() || t == kContractor ? t : widgets::beforeBlank(t.section('\t', 0, 0));
            })
        .bind(handUpCheck, &ReceptionRequest::handedUp);
}

void ReceptionRequestPanel::showTimes(const QString& text)
{
    for (TextBox* box : {requestTimeBox, appointmentBox}) {
        box->setText(text);
        box->setToolTip(QString());
    }
}

QStringList ReceptionRequestPanel::typedState() const
{
    QStringList s;
    for (const TextBox* t : {requestTimeBox, requesterBox, addressBox, phoneBox, contentBox, appointmentBox, numberBox,
                             equipmentBox, contractorBox, repairmanBox})
        s << t->text();
    s << otherPlaceBox->text() << receptionistBox->currentText();
    for (const QAbstractButton* b : std::initializer_list<const QAbstractButton*>{
             ownerReportOption, internalReportOption, ownPartOption, commonPartOption, otherPartOption, warrantyCheck,
             paidCheck, handUpCheck})
        s << (b->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
    return s;
}

OrderBoxes ReceptionRequestPanel::boxes() const
{
    return {.number = numberBox->line(), .requestTime = requestTimeBox->line(), .requester = requesterBox->line(),
            .phone = phoneBox->line(), .address = addressBox->line(), .appointment = appointmentBox->line(),
            .content = contentBox->lines(), .equipment = equipmentBox->line(), .contractor = contractorBox->line()};
}
