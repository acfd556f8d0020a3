#include "platform/whole_amount.h"
#include "platform/refuse.h"
#include <QEvent>
#include <QFocusEvent>
#include <QLineEdit>
#include <QMouseEvent>

namespace {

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
            if (m_doubleClicked && static_cast<QMouseEvent*>(e)->button() == Qt::LeftButton) {
                m_doubleClicked = false;
                m_box->selectAll();
            }
            break;
        case QEvent::FocusIn:
            switch (static_cast<QFocusEvent*>(e)->reason()) {
            case Qt::TabFocusReason:
            case Qt::BacktabFocusReason:
            case Qt::ShortcutFocusReason:
            case Qt::OtherFocusReason:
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

}

void selectWholeAmount(QLineEdit* box, std::function<bool()> active) { new WholeAmount(box, std::move(active)); }

bool meansPartOfAmount(QChar ch)
{
    static const QString points = QStringLiteral(".\u3002\uFF0E\uFF61");
    static const QString minuses = QStringLiteral("-\u2212\uFF0D\u2013\uFE63");
    return ch.isDigit() || points.contains(ch) || minuses.contains(ch);
}

void refuseAmountKey(QLineEdit* box, const QString& text) { Refuse(box, text); }
