/*
 * Turns the texts of a spare part into whole-number arithmetic and decides whether a row may be
 * stored. decimalOf parses a text into digits and a count of decimals; amountCents multiplies two
 * of these and rounds to cents, and refusal compares that product with the amount in the row. No
 * floating point takes part and no state is kept between calls.
 */
#include "equipment/spare_part_rules.h"
#include "app/money.h"
#include "platform/vb.h"

namespace equipment::spareparts {

namespace {
using Wide = __int128;

// A plain decimal number as digits × 10^-decimals; nothing for anything else.
struct Decimal {
    // 128 bits, because the 20 digits let through below go past what 64 bits hold.
    Wide digits = 0;
    int decimals = 0;
    bool negative = false;
};
std::optional<Decimal> decimalOf(const QString& text)
{
    const QString t = text.trimmed();
    Decimal d;
    qsizetype i = 0;
    if (i < t.size() && (t[i] == '-' || t[i] == '+'))
        d.negative = t[i++] == '-';
    int digits = 0;
    bool point = false;
    for (; i < t.size(); ++i) {
        if (t[i] == '.' && !point) {
            point = true;
        } else if (t[i] >= '0' && t[i] <= '9') {
            // Longer than its column: no quantity (and past what the arithmetic holds).
            if (++digits > 20)
                return std::nullopt;
            d.digits = d.digits * 10 + (t[i].unicode() - '0');
            // Digits after the point are gathered like the others and merely counted here: "12.50"
            // becomes digits 1250 with decimals 2.
            d.decimals += point ? 1 : 0;
        } else {
            return std::nullopt;
        }
    }
    if (digits == 0)
        return std::nullopt;
    // Zero carries no sign, so "-0" passes the checks for negative values; tidyZero therefore
    // looks for the minus in the text itself.
    d.negative = d.negative && d.digits != 0;
    return d;
}

const QString kBeyond = QStringLiteral("金额（数量 × 单价）超过了金额的上限（整数部分最多 13 位），请核对数量和单价");

bool given(const QStringList& values, int column) { return !values.value(column).trimmed().isEmpty(); }
}

std::optional<qint64> amountCents(const QString& quantity, const QString& price)
{
    const std::optional<Decimal> q = decimalOf(quantity);
    const std::optional<Decimal> p = decimalOf(price);
    if (!q || q->negative || !p || p->negative)
        return std::nullopt;
    // Cents of the product, the digits multiplied first (at most 20 and 18 of them: no wrap)
    // and rounded once.
    if (p->digits > Wide(1000000000000000000))
        return std::nullopt;
    Wide v = q->digits * p->digits;
    // How many decimals the product has beyond cents: 3 × 2.5 gives 75 with shift -1, so one
    // multiplication by ten makes it 750 cents.
    const int shift = q->decimals + p->decimals - 2;
    if (shift <= 0) {
        for (int d = shift; d < 0 && v <= Money::kMostCents; ++d)
            v *= 10;
    } else {
        Wide scale = 1;
        for (int d = 0; d < shift; ++d)
            scale *= 10;
        // Adding half the scale rounds halves up: 0.5 × 0.01 gives 5 with scale 10, and (5 + 5) /
        // 10 is 1 cent.
        v = (v + scale / 2) / scale;
    }
    if (v > Money::kMostCents)
        return std::nullopt;
    return qint64(v);
}

QString tidyZero(const QString& number)
{
    const std::optional<Decimal> q = decimalOf(number);
    if (q && q->digits == 0 && number.trimmed().startsWith(u'-'))
        return number.trimmed().mid(1);
    return number;
}

Refusal refusal(const QStringList& values, const QStringList* asRead)
{
    // Only a typed value is held to its rule.
    auto typed = [&](int column) { return !asRead || values.value(column) != asRead->value(column); };
    if (!typed(kQuantity) && !typed(kPrice) && !typed(kAmount))
        return {};
    const QString quantity = values.value(kQuantity).trimmed();
    const QString price = values.value(kPrice).trimmed();
    const QString amount = values.value(kAmount).trimmed();
    if (!quantity.isEmpty() && typed(kQuantity)) {
        const std::optional<Decimal> q = decimalOf(quantity);
        if (!q)
            return {QStringLiteral("数量只能输入数字和小数点"), kQuantity};
        if (q->negative)
            return {QStringLiteral("数量不能为负数"), kQuantity};
    }
    if (!price.isEmpty() && typed(kPrice) && !Money::cents(price))
        return {Money::refusal(QStringLiteral("单价"), price), kPrice};
    if (!amount.isEmpty() && typed(kAmount) && !Money::cents(amount))
        return {Money::refusal(QStringLiteral("金额"), amount), kAmount};
    if (given(values, kQuantity) && given(values, kPrice)) {
        const std::optional<qint64> product = amountCents(quantity, price);
        if (!product)
            return {kBeyond, kPrice};
        // Optionals are compared, so an amount that yields no cents differs from the product and
        // is refused too. This also catches an amount left untouched after the quantity or price
        // was changed.
        if (Money::cents(amount) != product)
            return {QStringLiteral("金额应为数量 × 单价：") + vb::centsText(*product) + QStringLiteral("，请核对金额"), kAmount};
    }
    return {};
}

}
