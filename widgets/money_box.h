#pragma once
// The money editor: every box and grid cell where a user types an amount of money (or a
// percentage of one) takes its keys and its reading from here, by the one rule of app/money.h,
// and the stores hold what they are handed to the same rule.
//
//     equipMoneyBox(amountBox, {.label = "付款金额"});                  // a box of its own
//     fields.bind(amountBox, &Contract::amountCents, {.label = "合同金额"});   // a bound box
//     {.header = "支付金额", ..., .amount = AmountKind::Money}           // a LineGrid cell
//     if (const MoneyField f{.label = "付款金额"}; !f.reads(amountBox->text())) refuse(f.refusal(amountBox->text()));
//
// Keys: digits, one ".", a leading "-" only where the field allows amounts below zero. A key
// whose loss changes the amount typed is refused by a message the user answers, the box's text
// then selected for retyping (refuseAmountKey): a second point ("小数点已经存在"), a digit beyond
// the last decimal or the 13th before the point (the field's refusal), a misplaced minus. Any
// other character (a letter) is dropped with "只能输入数字和小数点" beside the box (showBoxNotice)
// and the keys after it still arrive. A double click, and the keys arriving, select the whole
// amount (selectWholeAmount). Pasted text is kept whole and a paste that leaves no amount is told
// beside the box; the save refuses it, naming the field and the reason.
#include <QObject>
#include <QString>
#include <functional>
#include <optional>

class QLineEdit;

enum class AmountKind {
    None,          // not an amount
    Money,         // digits with at most two decimals
    SignedMoney,   // the same with a leading minus allowed (the store says whether it may stay)
    Percent,       // 0 to 100 with at most four decimals
};

struct MoneyField {
    QString label;                       // how the refusal names the field
    AmountKind kind = AmountKind::Money;

    // The text reads as the field's amount, or is empty (whether it may stay empty is the
    // field's own rule).
    bool reads(const QString& text) const;
    // What the field is told for the text it holds, by the money rule's reason ("付款金额只能输入
    // 最多两位小数的金额", "付款金额不能超过9999999999999.99" ...); empty when it reads.
    QString refusal(const QString& text) const;
};

// The text the box holds once a typed character goes in at the cursor, over any selection: what
// a key filter holds to the rule before the key arrives.
QString textWithKey(const QLineEdit* box, QChar ch);

// A box of its own that takes an amount: right-aligned, the amount keys, as wide as
// widenForAmounts() makes it.
void equipMoneyBox(QLineEdit* box, const MoneyField& f);
// A box that shows or takes an amount made wide enough for the longest one a column keeps
// ("-999999999999999.9999", which another program may have stored): no digit out of sight.
void widenForAmounts(QLineEdit* box);

// The amount keys on a box that takes an amount only while `field()` gives one: one cell editor
// serves the amount and text cells of a grid.
class MoneyKeys : public QObject {
public:
    MoneyKeys(QLineEdit* box, std::function<std::optional<MoneyField>()> field);

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    QLineEdit* m_box;
    std::function<std::optional<MoneyField>()> m_field;
    bool m_toldPaste = false;   // the box's notice tells of a paste (or drop) that was no amount
};
