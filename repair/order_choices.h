#pragma once
// What the reception desk and the dispatcher both show of a repair order besides its text
// boxes: the source and place options (a free place typed beside 其他部位), the warranty and
// paid ticks and the receptionist box; and how the order's boxes are bound, shown from a stored
// order and printed. Each window lays the controls out in its own way and keeps what only it does.
#include "repair/order_list.h"
#include "widgets/field_bindings.h"
#include <QString>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QObject;
class QPlainTextEdit;
class QRadioButton;
class QWidget;

// The text boxes of an order both editors show, as lines (the content: several lines).
struct OrderBoxes {
    QLineEdit* number = nullptr;
    QLineEdit* requestTime = nullptr;
    QLineEdit* requester = nullptr;
    QLineEdit* phone = nullptr;
    QLineEdit* address = nullptr;
    QLineEdit* appointment = nullptr;
    QPlainTextEdit* content = nullptr;
    QLineEdit* equipment = nullptr;
    QLineEdit* contractor = nullptr;
};

// The number box's text: the stored number, or a note that saving gives one.
QString orderNumberText(const OrderRow& r);
// The free place box's text: the stored place unless it is one of the two options.
QString otherPlaceText(const OrderRow& r);
bool isOtherPlace(const QString& place);
// The content is stored with CR LF line breaks and edited with LF.
QString contentShown(const QString& stored);
QString contentStored(const QString& shown);

// Binds a box that shows a stored time of the order (as the lists show it) and is not read back;
// a stored time that is no real date shows empty, the stored text on hover.
template <class Row>
void bindShownTime(FieldBindings<Row>& fields, QLineEdit* box, QDateTime Row::*member, const char* caption,
                   const char* column)
{
    fields.bind(box, [member](const Row& r) { return orderListTime(r.*member); }, [](Row&, const QString&) {})
        .toldOnHover([caption, column](const Row& r) {
            return impossibleTimeTip(r.impossibleTimes, QString::fromUtf8(caption), column);
        });
}

class OrderChoices {
public:
    QRadioButton* ownerReportOption = nullptr;      // 业户报修
    QRadioButton* internalReportOption = nullptr;   // 内部报修
    QRadioButton* ownPartOption = nullptr;          // 自用部位
    QRadioButton* commonPartOption = nullptr;       // 公共部位
    QRadioButton* otherPartOption = nullptr;        // 其他部位
    QLineEdit* otherPlaceBox = nullptr;             // the place when it is 其他部位
    QCheckBox* warrantyCheck = nullptr;             // 保修期内
    QCheckBox* paidCheck = nullptr;                 // 收取维修费用（有偿服务）
    QComboBox* receptionistBox = nullptr;           // 接待/派工人, editable

    // Make the controls in `parent`, each where the window's order of focus wants it. Each set
    // of options chooses on its own (a button group owned by `groupOwner`), its first chosen.
    void createSourceOptions(QWidget* parent, QObject* groupOwner);
    void createPlaceOptions(QWidget* parent, QObject* groupOwner);   // and the free place box
    void createTicks(QWidget* parent);
    void createReceptionistBox(QWidget* parent);
    // The options of a stored order's source and place.
    void showChoices(const OrderRow& r);
    // A source was chosen: an internal request is about a common part and never paid for, an
    // owner's about his own part.
    void followSource();
    // The receptionists to pick from, the user's name chosen when it is one of them (else none);
    // returns its index or -1.
    int listReceptionists(const QStringList& names, const QString& userName);
    // The source and the place as chosen, as stored.
    QString chosenSource() const;
    QString chosenPlace() const;
    // What the editor shows, for the printed task sheet.
    SheetTexts sheetTexts(const OrderBoxes& boxes) const;

    // Binds the boxes, the receptionist, the free place and the two ticks to an order's members.
    // `heldToColumns`: the editor saves them, so each is held to its column of PG派工单 (texts
    // saved as typed, 报修人 and 报修内容 required); otherwise they only show the order.
    template <class Row>
    void bindOrder(FieldBindings<Row>& fields, const OrderBoxes& b, bool heldToColumns) const
    {
        auto rule = [heldToColumns](const char* label, const char* column, const char* required = "") {
            if (!heldToColumns)
                return FieldRule{};
            return FieldRule{.label = QString::fromUtf8(label), .table = QStringLiteral("PG派工单"),
                             .column = QString::fromUtf8(column), .required = QString::fromUtf8(required),
                             .trimmed = false};
        };
        auto none = [](Row&, const QString&) {};
        fields.bind(b.requester, &Row::requester, rule("报修人", "报修人", "请输入报修人"))
            .bind(b.address, &Row::address, rule("地址", "地址"))
            .bind(b.phone, &Row::phone, rule("联系电话", "联系电话"))
            .bind(
                b.content, [](const Row& r) { return contentShown(r.content); },
                [](Row& r, const QString& t) { r.content = contentStored(t); },
                rule("报修内容", "报修内容", "请输入报修内容"))
            .bind(b.equipment, &Row::equipmentName, rule("故障设备", "设备名称"))
            .bind(b.contractor, &Row::contractor, rule("维保单位", "维修单位"))
            // The place itself is read from the options.
            .bind(
                otherPlaceBox, [](const Row& r) { return otherPlaceText(r); }, none, rule("其他部位", "报修部位"))
            .bind(receptionistBox, &Row::receptionist, rule("接待/派工人", "接待人"))
            .bind(
                b.number, [](const Row& r) { return orderNumberText(r); }, none)
            .bind(warrantyCheck, &Row::warranty)
            .bind(paidCheck, &Row::paid);
    }
};
