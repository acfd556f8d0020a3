#pragma once
// The field-binding table of an editor: each row ties a widget to a member of the typed record
// it shows and to the column that member is stored in, with the field's rules. Showing a record
// and reading it back are then one table, not a line per widget each way:
//
//     m_fields.bind(codeBox, &Category::code,
//                   {.label = "类别编号", .table = "维修项目类别", .column = "编号",
//                    .required = "类别编号不能为空，请输入编号！"})
//             .bind(remarkBox, &Category::remark,
//                   {.label = "说明", .table = "维修项目类别", .column = "说明", .trimmed = false});
//     m_fields.load(category);                   // record -> widgets
//     if (!m_fields.accept()) return;            // refusal told, focus on the field
//     Category edited = m_fields.read(category); // widgets -> record; other members kept
//
// What a binding does once, when it is made: the widget takes the column's length limit and
// drops control characters (limitToColumn), a number field gets the numeric key filter
// ("只能输入数字和小数点", "小数点已经存在") and a money field the money editor's keys
// (widgets/money_box.h). At the save, accept() checks in this order: each field's required
// message and number or money rule (in the order bound), then every field against its column's
// size and for control characters (fieldCheckMessage, naming the field by its label).
//
// The kit keeps what it read. A field whose widget still shows its value as it was displayed
// (load(), or noteShown() while the widget shows the record) is untouched: read() hands back the
// record's own value, not the widget's text, and accept() holds it to no input rule but
// `required` when it is empty (and its column's size and control characters, as every field). A stored time with seconds behind a date box, CR LF in a text box
// (which shows LF), trailing blanks, a Null shown empty, an amount with four decimals: each is
// saved as it was read. Only what was typed follows the rules and is read back. Untouched means
// seen: a list the user can only choose from (a combo box that is not editable) that holds no
// entry for the value shows nothing, and the field is then empty, held to its `required` rule
// and to the window's own checks of an empty choice.
//
// An amount member (std::optional<qint64> cents) is bound as a money field by itself:
//
//     m_fields.bind(amountBox, &Contract::amountCents, {.label = "合同金额", .required = "请输入合同金额"});
#include "app/money.h"
#include "platform/vb.h"
#include <QHash>
#include <QList>
#include <QString>
#include <functional>
#include <optional>

class QWidget;
class QLineEdit;
class QPlainTextEdit;
class QCheckBox;
class QComboBox;

struct FieldRule {
    QString label;            // the field as messages name it ("类别名称")
    QString table, column;    // where it is stored; empty: not held to a column
    QString required;         // told when it is empty at the save; empty: it may stay empty
    bool number = false;      // digits and one point only, by key and at the save
    QString invalid;          // told when a number field holds no number; empty: `required`,
                              // else "“label”只能输入数字"; a money field: its own refusal
    bool money = false;       // an amount: the money keys, and at the save the money rule
                              // (its reason, "label只能输入最多两位小数的金额", "label不能超过…",
                              // unless `invalid` says otherwise)
    bool negative = false;    // a money field whose amount may be below zero
    bool trimmed = true;      // read back without the blanks around it
};

class FieldBindingsBase {
public:
    // The first refusal of the fields as they now stand (see above); empty when they may be
    // saved. `at` receives the field's widget.
    QString refusal(QWidget** at = nullptr) const;
    // The refusal told to the user (an information box), the focus on its field; true when none.
    bool accept() const;
    // Empties every field (a check box is cleared).
    void clear() const;
    // What a field's widget holds, as it is read back.
    QString text(const QWidget* w) const;
    // Whether a field's widget still shows the value of the record last loaded or held
    // (noteShown), untouched: the window uses that value as it was read, not the widget's text.
    bool showsAsHeld(const QWidget* w) const;
    int count() const { return int(m_bindings.size()); }
    // The widget of the first field bound (null when none): where the fields lie.
    QWidget* firstWidget() const { return m_bindings.isEmpty() ? nullptr : m_bindings.first().widget; }

protected:
    struct Binding {
        QWidget* widget = nullptr;
        FieldRule rule;
    };
    // Applies the rule to the widget (length limit, control characters, number keys).
    void attach(QWidget* w, const FieldRule& rule);
    static QString widgetText(const QWidget* w);
    static void setWidgetText(QWidget* w, const QString& text);
    static void setToolTip(QWidget* w, const QString& tip);
    // What the widget of `b` (an element of m_bindings) reads back as.
    QString readText(const Binding& b) const;
    // Binding i still shows the held record's value as it was displayed.
    bool asShown(int i) const;
    // The widgets display the record whose bindings read `values`: after load() each widget
    // shows its value; after noteShown() only a widget that showed the same value untouched,
    // or shows the value's very text.
    void noteDisplayed(const QStringList& values, bool loaded) const;
    QList<Binding> m_bindings;
    // Per binding: the held record's value as the binding's get() reads it, and the widget's
    // text as it displayed that value (absent: the widget does not show it as displayed).
    mutable QHash<int, QString> m_heldValues;
    mutable QHash<int, QString> m_shown;
};

template <class Record>
class FieldBindings : public FieldBindingsBase {
public:
    using Get = std::function<QString(const Record&)>;
    using Set = std::function<void(Record&, const QString&)>;

    // A widget shown from and read into a text member.
    template <class Widget>
    FieldBindings& bind(Widget* w, QString Record::*member, FieldRule rule = {})
    {
        return bind(
            w, [member](const Record& r) { return r.*member; },
            [member](Record& r, const QString& t) { r.*member = t; }, std::move(rule));
    }
    // A box and an amount in cents (empty: none); the field follows the money rule.
    FieldBindings& bind(QLineEdit* w, std::optional<qint64> Record::*member, FieldRule rule = {})
    {
        rule.money = true;
        const bool negative = rule.negative;
        return bind(
            w, [member](const Record& r) { return r.*member ? vb::centsText(*(r.*member)) : QString(); },
            [member, negative](Record& r, const QString& t) { r.*member = Money::cents(t, negative); }, std::move(rule));
    }
    // A check box and a flag.
    FieldBindings& bind(QCheckBox* w, bool Record::*member, FieldRule rule = {})
    {
        return bind(
            w, [member](const Record& r) { return r.*member ? QStringLiteral("1") : QString(); },
            [member](Record& r, const QString& t) { r.*member = !t.isEmpty(); }, std::move(rule));
    }
    // Any widget, with the record's side spelled out (a number shown in its format, a code
    // taken from "code name" ...).
    FieldBindings& bind(QWidget* w, Get get, Set set, FieldRule rule = {})
    {
        attach(w, rule);
        m_bindings << Binding{w, std::move(rule)};
        m_get << std::move(get);
        m_set << std::move(set);
        return *this;
    }

    // The field bound last tells on hover what `tip` says of the record it shows: a stored value
    // the widget cannot show (a time that is no real date) is told from the first showing on.
    FieldBindings& toldOnHover(Get tip)
    {
        if (!m_bindings.isEmpty())
            m_tips.insert(int(m_bindings.size()) - 1, std::move(tip));
        return *this;
    }

    // Shows the record in the widgets; a box shows the start of its text, however long.
    void load(const Record& r) const
    {
        for (int i = 0; i < m_bindings.size(); ++i)
            setWidgetText(m_bindings[i].widget, m_get[i](r));
        for (auto it = m_tips.cbegin(); it != m_tips.cend(); ++it)
            setToolTip(m_bindings[it.key()].widget, it.value()(r));
        noteDisplayed(values(r), true);
    }
    // The record the editor now holds, the widgets left as they are.
    void noteShown(const Record& r) const { noteDisplayed(values(r), false); }
    // The record with the widgets' values read into it; members without a binding keep their
    // values from `into`, and so does every field whose widget is untouched (see above).
    Record read(Record into) const
    {
        for (int i = 0; i < m_bindings.size(); ++i)
            if (!asShown(i))
                m_set[i](into, readText(m_bindings[i]));
        return into;
    }

private:
    QStringList values(const Record& r) const
    {
        QStringList out;
        for (const Get& get : m_get)
            out << get(r);
        return out;
    }
    QList<Get> m_get;
    QList<Set> m_set;
    QHash<int, Get> m_tips;   // by binding
};
