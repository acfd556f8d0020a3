/*
 * Two event filters on a QLineEdit steer how a number is typed. One selects the whole text after a
 * left double click, or when focus comes from the keyboard or the program. The other holds a box
 * to ASCII digits and sorts each other printable key into a refusal or a notice, and its
 * constructor adds the first filter to the same box. Each filter is a child of its box, so it
 * lives as long as the box does.
 */
#include "platform/whole_amount.h"
#include "platform/box_notice.h"
#include "platform/refuse.h"
#include <QEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <algorithm>

namespace {

// Watches and never consumes: eventFilter() returns false on each path, so the box still handles
// the event itself. m_active is asked again at each event, so an editor shared between cells can
// change its answer; an empty function counts as active.
class WholeAmount : public QObject {
public:
    WholeAmount(QLineEdit* box, std::function<bool()> active) : QObject(box), m_box(box), m_active(std::move(active))
    {
        box->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (o != m_box || (m_active && !m_active()))
            return false;
        switch (e->type()) {
        case QEvent::MouseButtonDblClick:
            // The toolkit selects the word under the mouse as it takes the double click; the
            // whole text is selected as the button comes up.
            m_doubleClicked = static_cast<QMouseEvent*>(e)->button() == Qt::LeftButton;
            break;
        case QEvent::MouseButtonRelease:
            // A plain click also ends in a release, so the flag set by the double click tells the
            // two apart and is cleared here; otherwise the next single click would select
            // everything too.
            if (m_doubleClicked && static_cast<QMouseEvent*>(e)->button() == Qt::LeftButton) {
                m_doubleClicked = false;
                m_box->selectAll();
            }
            break;
        case QEvent::FocusIn:
            // A plain setFocus() arrives as OtherFocusReason. Mouse and window activation fall to
            // the default, so a click keeps its cursor position.
            switch (static_cast<QFocusEvent*>(e)->reason()) {
            case Qt::TabFocusReason:
            case Qt::BacktabFocusReason:
            case Qt::ShortcutFocusReason:
            case Qt::OtherFocusReason:
                // setText() clears the modified flag and typing sets it, so a half-typed amount is
                // not selected and overwritten by the next key.
                if (!m_box->isModified())
                    m_box->selectAll();
                break;
            default:
                break;
            }
            break;
        default:
            break;
        }
        return false;
    }

private:
    QLineEdit* m_box;
    std::function<bool()> m_active;
    bool m_doubleClicked = false;
};

const QString kWholeOnly = QStringLiteral("只能输入整数");

// Narrower than QChar::isDigit(), which also accepts digits of other scripts.
bool asciiDigit(QChar ch) { return ch >= u'0' && ch <= u'9'; }

class WholeNumber : public QObject {
public:
    explicit WholeNumber(QLineEdit* box) : QObject(box), m_box(box)
    {
        box->installEventFilter(this);
        // textEdited is not emitted for setText(), so a value put in by the program raises no
        // notice here.
        connect(box, &QLineEdit::textEdited, this, [this](const QString& t) {
            if (!isWholeNumberText(t))
                showBoxNotice(m_box, kWholeOnly);
        });
        selectWholeAmount(box);
    }

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (o != m_box || e->type() != QEvent::KeyPress)
            return false;
        const auto* k = static_cast<QKeyEvent*>(e);
        // Shortcuts such as Ctrl+V must reach the box, even where their key also has a text.
        if (k->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
            return false;
        const QString typed = k->text();
        // Movement and editing keys carry no printable character: not typing.
        if (typed.isEmpty() || !typed.at(0).isPrint() || std::all_of(typed.begin(), typed.end(), asciiDigit))
            return false;
        // A full-width "5" fails asciiDigit() but is a digit to meansPartOfAmount(), so it is
        // refused; an "a" gets the notice alone.
        if (std::any_of(typed.begin(), typed.end(), meansPartOfAmount))
            refuseAmountKey(m_box, kWholeOnly);
        else
            showBoxNotice(m_box, kWholeOnly);
        // Consumes the key, so the box's text never receives it.
        return true;
    }

private:
    QLineEdit* m_box;
};

}

void selectWholeAmount(QLineEdit* box, std::function<bool()> active) { new WholeAmount(box, std::move(active)); }

bool meansPartOfAmount(QChar ch)
{
    static const QString points = QStringLiteral(".\u3002\uFF0E\uFF61");
    static const QString minuses = QStringLiteral("-\u2212\uFF0D\u2013\uFE63");
    return ch.isDigit() || points.contains(ch) || minuses.contains(ch);
}

void refuseAmountKey(QLineEdit* box, const QString& text) { Refuse(box, text); }

void holdToWholeNumber(QLineEdit* box) { new WholeNumber(box); }

bool isWholeNumberText(const QString& text)
{
    const QString t = text.trimmed();
    return std::all_of(t.begin(), t.end(), asciiDigit);
}
