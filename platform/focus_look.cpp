#include "platform/focus_look.h"
#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QPushButton>
#include <QApplication>
#include <QHash>
#include <QIcon>
#include <QPainter>
#include <QPointer>
#include <QProxyStyle>
#include <QMenuBar>
#include <QStyleFactory>
#include <QStyleOption>

namespace {

// A colour that stands out on `back`.
QColor against(const QColor& back) { return qGray(back.rgb()) < 128 ? QColor(Qt::white) : QColor(Qt::black); }

void dotted(QPainter* p, const QRect& r, const QColor& ink)
{
    p->save();
    p->setRenderHint(QPainter::Antialiasing, false);
    p->setBrush(Qt::NoBrush);
    p->setPen(QPen(ink, 1, Qt::DotLine));
    p->drawRect(r.adjusted(0, 0, -1, -1));
    p->restore();
}

class FocusShownStyle : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;

    void drawPrimitive(PrimitiveElement pe, const QStyleOption* o, QPainter* p, const QWidget* w) const override
    {
        if (pe != PE_FrameFocusRect) {
            QProxyStyle::drawPrimitive(pe, o, p, w);
            return;
        }
        // A dotted frame in the text's colour, or one that stands out on the cell: seen on a
        // teal or orange face as on a white one. The base style would draw it only after a key,
        // and faintly.
        const auto* f = qstyleoption_cast<const QStyleOptionFocusRect*>(o);
        dotted(p, o->rect, f && f->backgroundColor.isValid() ? against(f->backgroundColor) : o->palette.color(QPalette::ButtonText));
    }

    static bool inCell(const QWidget* w)
    {
        const QWidget* viewport = w ? w->parentWidget() : nullptr;
        return qobject_cast<const QPushButton*>(w) && viewport
               && qobject_cast<const QAbstractItemView*>(viewport->parentWidget());
    }

    void drawControl(ControlElement ce, const QStyleOption* o, QPainter* p, const QWidget* w) const override
    {
        // The menu bar's title the keys made active (Alt, or a menu closed by Esc) is drawn as
        // an open one is: the base style marks only a title whose menu is open.
        if (const auto* m = qstyleoption_cast<const QStyleOptionMenuItem*>(o); ce == CE_MenuBarItem && m
            && (m->state & State_Selected) && !(m->state & State_Sunken) && w && w->hasFocus()) {
            QStyleOptionMenuItem active = *m;
            active.state |= State_Sunken;
            QProxyStyle::drawControl(ce, &active, p, w);
            return;
        }
        QProxyStyle::drawControl(ce, o, p, w);
        if (!(o->state & State_HasFocus))
            return;
        // A list, grid, tree or text box with the focus is framed whole: an empty one has no
        // current entry to mark, a read-only one no cursor.
        if (ce == CE_ShapedFrame && qobject_cast<const QAbstractScrollArea*>(w))
            dotted(p, o->rect, o->palette.color(QPalette::WindowText));
        // A flat button draws no panel that could show it.
        if (const auto* b = qstyleoption_cast<const QStyleOptionButton*>(o);
            ce == CE_PushButton && b && (b->features & QStyleOptionButton::Flat))
            dotted(p, subElementRect(SE_PushButtonFocusRect, o, w), o->palette.color(QPalette::ButtonText));
        // A button laid on a list's or grid's cell (its "…") is drawn through the view's style
        // sheet, which leaves the mark out: drawn here, inside its edge.
        if ((ce == CE_PushButton || ce == CE_PushButtonBevel) && inCell(w))
            dotted(p, o->rect.adjusted(3, 3, -4, -4), o->palette.color(QPalette::ButtonText));
    }

    int styleHint(StyleHint hint, const QStyleOption* o, const QWidget* w, QStyleHintReturn* r) const override
    {
        // Alt alone makes the menu bar's first title active, for the arrows and Enter.
        if (hint == SH_MenuBar_AltKeyNavigation)
            return 1;
        // The arrows pass a menu bar's grey titles: none can be chosen (platform/menu_keys.h).
        if (hint == SH_Menu_AllowActiveAndDisabled && qobject_cast<const QMenuBar*>(w))
            return 0;
        // A drop-down list opens below its box, never laid over it: a list with nothing chosen
        // yet does not look as if its entry were chosen before it is clicked.
        if (hint == SH_ComboBox_Popup)
            return 0;
        return QProxyStyle::styleHint(hint, o, w, r);
    }

    // The base style reads every size of a standard icon from its image files on each call, and
    // each window, picker and tree asks again as it is built: each icon is read once.
    QIcon standardIcon(StandardPixmap sp, const QStyleOption* o, const QWidget* w) const override
    {
        const bool rtl = o ? o->direction == Qt::RightToLeft : QGuiApplication::isRightToLeft();
        const int key = int(sp) * 2 + int(rtl);
        if (const auto it = m_icons.constFind(key); it != m_icons.cend())
            return *it;
        const QIcon icon = QProxyStyle::standardIcon(sp, o, w);
        m_icons.insert(key, icon);
        return icon;
    }

private:
    mutable QHash<int, QIcon> m_icons;
};

}

namespace FocusLook {

void install()
{
    if (!qApp || dynamic_cast<FocusShownStyle*>(QApplication::style()))
        return;
    QApplication::setStyle(new FocusShownStyle(QStyleFactory::create(QApplication::style()->name())));
}

}
