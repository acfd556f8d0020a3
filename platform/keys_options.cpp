#include "platform/keys_rules.h"
#include <QAbstractButton>
#include <QButtonGroup>
#include <QEvent>
#include <QKeyEvent>
#include <QRadioButton>
#include <algorithm>

namespace {

// The option buttons chosen among together with `option`: its button group, else the
// auto-exclusive option buttons beside it.
QList<QAbstractButton*> optionSet(QRadioButton* option)
{
    QList<QAbstractButton*> set;
    if (option->group())
        set = option->group()->buttons();
    else if (option->autoExclusive() && option->parentWidget())
        for (QRadioButton* r : option->parentWidget()->findChildren<QRadioButton*>(Qt::FindDirectChildrenOnly))
            if (r->autoExclusive())
                set << r;
    return set;
}

// The arrows move among a set of option buttons and choose the one they reach, as a click
// does, wrapping round: the set is its button group, or the auto-exclusive buttons beside it.
bool chooseNextOption(QRadioButton* from, bool forward)
{
    QList<QAbstractButton*> set = optionSet(from);
    set.removeIf([from](QAbstractButton* b) { return b != from && (!b->isEnabled() || !b->isVisible()); });
    if (set.size() < 2)
        return false;
    // In the order Tab reaches them: by rows, left to right.
    std::stable_sort(set.begin(), set.end(), [](QAbstractButton* a, QAbstractButton* b) {
        const QPoint pa = a->mapToGlobal(QPoint(0, 0));
        const QPoint pb = b->mapToGlobal(QPoint(0, 0));
        return pa.y() != pb.y() ? pa.y() < pb.y() : pa.x() < pb.x();
    });
    const qsizetype n = set.size();
    QAbstractButton* next = set[((set.indexOf(from) + (forward ? 1 : -1)) % n + n) % n];
    next->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    if (!next->isChecked())
        next->click();
    return true;
}

class OptionRule : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() != QEvent::KeyPress || !o->isWidgetType())
            return false;
        auto* k = static_cast<QKeyEvent*>(e);
        const Qt::KeyboardModifiers mods = k->modifiers() & ~Qt::KeypadModifier;
        if ((k->key() == Qt::Key_Left || k->key() == Qt::Key_Right || k->key() == Qt::Key_Up || k->key() == Qt::Key_Down)
            && mods == Qt::NoModifier)
            if (auto* option = qobject_cast<QRadioButton*>(o))
                return chooseNextOption(option, k->key() == Qt::Key_Right || k->key() == Qt::Key_Down);
        return false;
    }
};

}

namespace KeysOptions {

void install(QObject* application) { application->installEventFilter(new OptionRule(application)); }

// Tab reaches a set of options on the one chosen (the arrows then move the choice); while none is
// chosen, on each. Qt's own focus policies of a button group follow the choice only at times, so
// the choice alone decides. Null when `w` is no option of a set.
std::optional<bool> optionTakesTab(const QWidget* w)
{
    auto* option = qobject_cast<QRadioButton*>(const_cast<QWidget*>(w));
    if (!option || option->focusPolicy() == Qt::NoFocus || !option->isEnabled())
        return std::nullopt;
    const QList<QAbstractButton*> set = optionSet(option);
    if (set.size() < 2)
        return std::nullopt;
    const bool chosenOne = std::any_of(set.begin(), set.end(), [option](QAbstractButton* b) {
        return b->isChecked() && b->isEnabled() && b->isVisibleTo(option->parentWidget());
    });
    return option->isChecked() || !chosenOne;
}

}
