/*
 * Builds the option buttons, ticks and receptionist box of a repair order and translates between
 * them and the texts an order stores. The create methods have to run first, because the others use
 * the controls without checking their pointers. showChoices turns a stored source and place into
 * checked options, and chosenSource and chosenPlace turn them back; the free place box gets its
 * text from the bindings, not from showChoices. The captions of the fixed options are also the
 * stored values, so rewording one changes what is saved and how older orders are recognised.
 */
#include "repair/order_choices.h"
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>

namespace {
const QString kOwnerReport = QStringLiteral("业户报修");
const QString kOwnPart = QStringLiteral("自用部位");
const QString kCommonPart = QStringLiteral("公共部位");
}

QString orderNumberText(const OrderRow& r)
{
    return r.number.isEmpty() ? QStringLiteral("<保存时自动生成>") : r.number;
}

// An empty place counts as other too, so an order without one shows the third option with an empty
// box.
bool isOtherPlace(const QString& place) { return place != kOwnPart && place != kCommonPart; }

QString otherPlaceText(const OrderRow& r) { return isOtherPlace(r.place) ? r.place : QString(); }

QString contentShown(const QString& stored) { return QString(stored).replace("\r\n", "\n"); }

// Expects text with bare LF breaks, as the editor gives it: "a\nb" becomes "a\r\nb". Text that
// already has CR LF would get a second CR, so it must not be applied twice.
QString contentStored(const QString& shown) { return QString(shown).replace("\n", "\r\n"); }

namespace {
// A set of options that chooses on its own, its first chosen.
void oneChosen(std::initializer_list<QRadioButton*> options, QObject* groupOwner)
{
    // Radio buttons under one parent exclude each other by default; without a group per set,
    // choosing a place would clear the chosen source.
    auto* group = new QButtonGroup(groupOwner);
    for (QRadioButton* o : options)
        group->addButton(o);
    (*options.begin())->setChecked(true);
}
}

void OrderChoices::createSourceOptions(QWidget* parent, QObject* groupOwner)
{
    ownerReportOption = new QRadioButton(kOwnerReport, parent);
    internalReportOption = new QRadioButton(QStringLiteral("内部报修"), parent);
    oneChosen({ownerReportOption, internalReportOption}, groupOwner);
}

void OrderChoices::createPlaceOptions(QWidget* parent, QObject* groupOwner)
{
    ownPartOption = new QRadioButton(kOwnPart, parent);
    commonPartOption = new QRadioButton(kCommonPart, parent);
    otherPartOption = new QRadioButton(QStringLiteral("其他部位"), parent);
    oneChosen({ownPartOption, commonPartOption, otherPartOption}, groupOwner);
    otherPlaceBox = new QLineEdit(parent);
}

void OrderChoices::createTicks(QWidget* parent)
{
    warrantyCheck = new QCheckBox(QStringLiteral("保修期内"), parent);
    paidCheck = new QCheckBox(QStringLiteral("收取维修费用（有偿服务）"), parent);
}

void OrderChoices::createReceptionistBox(QWidget* parent)
{
    receptionistBox = new QComboBox(parent);
    receptionistBox->setEditable(true);
}

// A source other than 业户报修, even an empty one, shows as internal, and chosenSource would then
// return 内部报修.
void OrderChoices::showChoices(const OrderRow& r)
{
    (r.source == kOwnerReport ? ownerReportOption : internalReportOption)->setChecked(true);
    if (r.place == kOwnPart)
        ownPartOption->setChecked(true);
    else if (r.place == kCommonPart)
        commonPartOption->setChecked(true);
    else
        otherPartOption->setChecked(true);
}

void OrderChoices::followSource()
{
    // This overrides whatever place was chosen before, 其他部位 included. Going back to an owner's
    // report leaves the paid tick off; it is not restored.
    const bool internal = internalReportOption->isChecked();
    (internal ? commonPartOption : ownPartOption)->setChecked(true);
    if (internal)
        paidCheck->setChecked(false);
}

int OrderChoices::listReceptionists(const QStringList& names, const QString& userName)
{
    receptionistBox->clear();
    int found = -1;
    for (int i = 0; i < names.size(); ++i) {
        receptionistBox->addItem(names[i]);
        if (found < 0 && names[i].trimmed() == userName.trimmed())
            found = i;
    }
    // Qt selects the first item added to an empty combo box, so the index is set even when it is
    // -1; otherwise the first name would appear chosen for a user not on the list. Names are
    // compared trimmed and the first match wins: "A " at index 0 matches user "A" and gives 0.
    receptionistBox->setCurrentIndex(found);
    if (found < 0)
        receptionistBox->setEditText(QString());
    return found;
}

QString OrderChoices::chosenSource() const
{
    return ownerReportOption->isChecked() ? ownerReportOption->text() : internalReportOption->text();
}

QString OrderChoices::chosenPlace() const
{
    // With 其他部位 chosen the typed text is returned untrimmed, and an empty box gives an empty
    // place.
    return otherPartOption->isChecked() ? otherPlaceBox->text()
           : ownPartOption->isChecked() ? ownPartOption->text()
                                        : commonPartOption->text();
}

SheetTexts OrderChoices::sheetTexts(const OrderBoxes& boxes) const
{
    SheetTexts t;
    t.number = boxes.number->text();
    t.requestTime = boxes.requestTime->text();
    t.requester = boxes.requester->text();
    t.address = boxes.address->text();
    t.phone = boxes.phone->text();
    t.content = boxes.content->toPlainText();
    t.appointment = boxes.appointment->text();
    t.receptionist = receptionistBox->currentText();
    t.ownerRequest = ownerReportOption->isChecked();
    // 0 is the own part, 1 the common part and -1 the free place. otherPlace is copied whichever
    // option is chosen, so it counts only with -1.
    t.placeOption = ownPartOption->isChecked() ? 0 : (commonPartOption->isChecked() ? 1 : -1);
    t.otherPlace = otherPlaceBox->text();
    return t;
}
