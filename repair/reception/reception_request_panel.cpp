#include "repair/reception/reception_request_panel.h"
#include "repair/text_box.h"
#include "widgets/text_parts.h"
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {
const QString kOrderTable = QStringLiteral("PG派工单");
const QString kContractor = QStringLiteral("维保单位");
const QString kNumberPending = QStringLiteral("<保存时自动生成>");

// A place of its own option, or a free one typed beside 其他部位.
bool isOtherPlace(const QString& place)
{
    return place != QStringLiteral("自用部位") && place != QStringLiteral("公共部位");
}
}

ReceptionRequestPanel::ReceptionRequestPanel(QWidget* parent) : QGroupBox(parent)
{
    setObjectName("requestPanel");
    auto box = [this](bool multiLine = false) { return new TextBox(multiLine, this); };
    auto smallButton = [this](const QString& caption) {
        auto* b = new QPushButton(caption, this);
        b->setFixedWidth(28);
        return b;
    };
    requestTimeBox = box();
    requesterBox = box();
    addressBox = box();
    phoneBox = box();
    contentBox = box(true);
    contentBox->setMinimumHeight(60);
    contentBox->setMaximumHeight(110);
    appointmentBox = box();
    numberBox = box();
    numberBox->setReadOnly(true);
    equipmentBox = box();
    contractorBox = box();
    repairmanBox = box();
    repairmanBox->setReadOnly(true);

    ownerReportOption = new QRadioButton(QStringLiteral("业户报修"), this);
    internalReportOption = new QRadioButton(QStringLiteral("内部报修"), this);
    ownPartOption = new QRadioButton(QStringLiteral("自用部位"), this);
    commonPartOption = new QRadioButton(QStringLiteral("公共部位"), this);
    otherPartOption = new QRadioButton(QStringLiteral("其他部位"), this);
    // Each set of options chooses on its own.
    for (const QList<QRadioButton*>& set : {QList<QRadioButton*>{ownerReportOption, internalReportOption},
                                            QList<QRadioButton*>{ownPartOption, commonPartOption, otherPartOption}}) {
        auto* group = new QButtonGroup(this);
        for (QRadioButton* o : set)
            group->addButton(o);
    }
    ownerReportOption->setChecked(true);
    ownPartOption->setChecked(true);
    otherPlaceBox = new QLineEdit(this);
    warrantyCheck = new QCheckBox(QStringLiteral("保修期内"), this);
    paidCheck = new QCheckBox(QStringLiteral("收取维修费用（有偿服务）"), this);
    handUpCheck = new QCheckBox(QStringLiteral("由上级派工"), this);
    receptionistBox = new QComboBox(this);
    receptionistBox->setEditable(true);

    addressButton = smallButton(QStringLiteral("▲"));
    addressButton->setToolTip(QStringLiteral("报修地址"));
    requestTimeButton = smallButton(QStringLiteral("…"));
    appointmentButton = smallButton(QStringLiteral("…"));
    equipmentButton = smallButton(QStringLiteral("▲"));
    equipmentButton->setToolTip(QStringLiteral("报修设备"));
    contractorButton = smallButton(QStringLiteral("▲"));
    repairmanButton = smallButton(QStringLiteral("…"));

    auto label = [this](const char* text) { return new QLabel(QString::fromUtf8(text), this); };
    auto withButton = [this](QWidget* w, QPushButton* b) {
        auto* pair = new QWidget(this);
        auto* h = new QHBoxLayout(pair);
        h->setContentsMargins(0, 0, 0, 0);
        h->setSpacing(2);
        h->addWidget(w, 1);
        h->addWidget(b);
        return pair;
    };
    auto* g = new QGridLayout;
    g->setHorizontalSpacing(8);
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
    g->addWidget(label("报修人"), 1, 0);
    g->addWidget(requesterBox, 1, 1);
    g->addWidget(label("联系电话"), 1, 2);
    g->addWidget(phoneBox, 1, 3);
    g->addWidget(label("报修时间"), 1, 4);
    g->addWidget(withButton(requestTimeBox, requestTimeButton), 1, 5);
    g->addWidget(label("地址"), 2, 0);
    g->addWidget(withButton(addressBox, addressButton), 2, 1, 1, 3);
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
    auto* frameLayout = new QVBoxLayout(this);
    frameLayout->addLayout(g);
    frameLayout->addLayout(buttons);
}

void ReceptionRequestPanel::bind(FieldBindings<ReceptionRequest>& fields)
{
    // Texts are saved as typed (blanks kept); the required ones are refused when only blanks.
    auto rule = [](const char* label, const char* column, const char* required = "") {
        return FieldRule{.label = QString::fromUtf8(label), .table = kOrderTable, .column = QString::fromUtf8(column),
                         .required = QString::fromUtf8(required), .trimmed = false};
    };
    auto none = [](ReceptionRequest&, const QString&) {};
    using R = ReceptionRequest;
    fields.bind(requesterBox->line(), &R::requester, rule("报修人", "报修人", "请输入报修人"))
        .bind(addressBox->line(), &R::address, rule("地址", "地址"))
        .bind(phoneBox->line(), &R::phone, rule("联系电话", "联系电话"))
        // The stored content keeps its line breaks as CR LF.
        .bind(
            contentBox->lines(), [](const R& r) { return QString(r.content).replace("\r\n", "\n"); },
            [](R& r, const QString& t) { r.content = QString(t).replace("\n", "\r\n"); },
            rule("报修内容", "报修内容", "请输入报修内容"))
        .bind(equipmentBox->line(), &R::equipmentName, rule("故障设备", "设备名称"))
        .bind(contractorBox->line(), &R::contractor, rule("维保单位", "维修单位"))
        // The place itself is read from the options.
        .bind(
            otherPlaceBox, [](const R& r) { return isOtherPlace(r.place) ? r.place : QString(); }, none,
            rule("其他部位", "报修部位"))
        .bind(receptionistBox, &R::receptionist, rule("接待/派工人", "接待人"))
        .bind(
            numberBox->line(), [](const R& r) { return r.number.isEmpty() ? kNumberPending : r.number; }, none)
        .bind(
            repairmanBox->line(), [](const R& r) { return r.repairmanText(); },
            [](R& r, const QString& t) {
                // An entry of the pick list is "工号 姓名\t岗位"; the order keeps the number.
                r.repairman = t.isEmpty() || t == kContractor ? t : widgets::beforeBlank(t.section('\t', 0, 0));
            })
        .bind(warrantyCheck, &R::warranty)
        .bind(paidCheck, &R::paid)
        .bind(handUpCheck, &R::handedUp);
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

SheetTexts ReceptionRequestPanel::sheetTexts() const
{
    SheetTexts t;
    t.number = numberBox->text();
    t.requestTime = requestTimeBox->text();
    t.requester = requesterBox->text();
    t.address = addressBox->text();
    t.phone = phoneBox->text();
    t.content = contentBox->text();
    t.appointment = appointmentBox->text();
    t.receptionist = receptionistBox->currentText();
    t.ownerRequest = ownerReportOption->isChecked();
    t.placeOption = ownPartOption->isChecked() ? 0 : (commonPartOption->isChecked() ? 1 : -1);
    t.otherPlace = otherPlaceBox->text();
    return t;
}
