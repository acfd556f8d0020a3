/*
 * Builds the pick list's texts and shows them as two aligned columns in a popup panel. A text
 * holds name and post parted by a tab; setStaff() measures the names, gives the delegate the post
 * column's position and then adds the entries. The delegate uses that one position both for
 * drawing and for its size hint, and the panel's own sizeHint() builds on the width the list
 * reports from there. Mouse and keyboard both end in pick(), which sends the entry's text.
 */
#include "repair/repairman_pick_list.h"
#include "widgets/text_parts.h"
#include <QApplication>
#include <QHash>
#include <QListWidget>
#include <QPainter>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

namespace repairview {

QStringList repairmanPickList(const QList<RepairLookups::Repairman>& staff)
{
    // Counted in a pass of its own, because the first entry of a code must already know whether
    // another follows. With 012 present for two offices, both entries get the office in brackets;
    // a code found once gets none.
    QHash<QString, int> entries;
    for (const RepairLookups::Repairman& m : staff)
        ++entries[m.code];
    // This heading has no tab, so the delegate draws it in the ordinary way as a single column.
    QStringList out{QStringLiteral("维保单位")};
    for (const RepairLookups::Repairman& m : staff) {
        QString name = m.code + " " + m.name;
        if (entries.value(m.code) > 1)
            name += QStringLiteral("（") + (m.officeName.isEmpty() ? m.office : m.officeName) + QStringLiteral("）");
        out << name + "\t" + widgets::afterBlank(m.post);
    }
    return out;
}

}

namespace {

// An entry is drawn as two columns, name and post: every post starts at one edge, past the longest
// name, instead of at whichever tab stop its name reaches.
class NameAndPost : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    int postAt = 0;   // pixels from the text's left edge

    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QStyleOptionViewItem opt(option);
        initStyleOption(&opt, index);
        const QString text = opt.text;
        const qsizetype tab = text.indexOf('\t');
        if (tab < 0) {
            QStyledItemDelegate::paint(p, option, index);
            return;
        }
        const QWidget* w = opt.widget;
        const QStyle* style = w ? w->style() : QApplication::style();
        // With the text cleared, the style draws just the item's background, selection and focus.
        // Left in, the text would appear a second time under the two columns.
        opt.text.clear();
        style->drawControl(QStyle::CE_ItemViewItem, &opt, p, w);
        const QRect r = style->subElementRect(QStyle::SE_ItemViewItemText, &opt, w).adjusted(textMargin(w), 0, 0, 0);
        // The view uses the same painter for other items, so font and pen must be put back.
        p->save();
        p->setFont(opt.font);
        p->setPen(opt.palette.color(opt.state & QStyle::State_Enabled ? QPalette::Normal : QPalette::Disabled,
                                    opt.state & QStyle::State_Selected ? QPalette::HighlightedText : QPalette::Text));
        p->drawText(r, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text.left(tab));
        // Same rectangle with its left edge moved: if the text starts at 4 and postAt is 120, each
        // post starts at 124.
        p->drawText(r.adjusted(postAt, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text.mid(tab + 1));
        p->restore();
    }
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QSize s = QStyledItemDelegate::sizeHint(option, index);
        const QString text = index.data(Qt::DisplayRole).toString();
        // The default hint knows nothing of the post column. With a margin of 3, postAt 120 and a
        // post 40 pixels wide, the entry needs 6 + 120 + 40 + 4 = 170.
        if (const qsizetype tab = text.indexOf('\t'); tab >= 0)
            s.setWidth(std::max(s.width(), 2 * textMargin(option.widget) + postAt
                                               + option.fontMetrics.horizontalAdvance(text.mid(tab + 1)) + 4));
        return s;
    }

private:
    // Gives the same gap that Qt's common style leaves beside an item's text, so the columns line
    // up with entries drawn by the base class.
    static int textMargin(const QWidget* w)
    {
        const QStyle* style = w ? w->style() : QApplication::style();
        return style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, w) + 1;
    }
};

}

RepairmanPicker::RepairmanPicker(QWidget* parent) : PickerPanel(parent)
{
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(1, 1, 1, 1);
    list = new QListWidget(this);
    list->setObjectName("repairmanList");
    list->setMinimumSize(260, 180);
    // A view does not take ownership of its delegate; the list as parent is what frees it.
    list->setItemDelegate(new NameAndPost(list));
    v->addWidget(list);
    connect(list, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) { pick(item); });
    pickOnEnter(list, [this] { return pick(list->currentItem()); });
}

bool RepairmanPicker::pick(const QListWidgetItem* item)
{
    if (!item)
        return false;
    // The text is copied before the signal goes out, because a receiver that calls setStaff()
    // clears the list and so deletes the item.
    const QString entry = item->text();
    closeForPick([&] { emit picked(entry); });
    return true;
}

void RepairmanPicker::setStaff(const QList<RepairLookups::Repairman>& staff)
{
    list->clear();
    const QStringList entries = repairview::repairmanPickList(staff);
    // The posts start two characters past the longest name.
    const QFontMetrics fm(list->font());
    int widest = 0;
    for (const QString& e : entries)
        if (const qsizetype tab = e.indexOf('\t'); tab >= 0)
            widest = std::max(widest, fm.horizontalAdvance(e.left(tab)));
    // The cast relies on the constructor having installed a NameAndPost. The position is set
    // before the entries are added, so they are measured with the new value: a widest name of 96
    // and two characters of 14 give 124.
    static_cast<NameAndPost*>(list->itemDelegate())->postAt = widest + fm.horizontalAdvance(QStringLiteral("国国"));
    list->addItems(entries);
}

QSize RepairmanPicker::sizeHint() const
{
    const QSize base = PickerPanel::sizeHint();
    // Applies the style and its font first; widths measured before that could be out of date.
    list->ensurePolished();
    const int entries = list->sizeHintForColumn(0) + 2 * list->frameWidth() + list->verticalScrollBar()->sizeHint().width();
    // What the panel puts around the list: its frame and margins.
    const int around = base.width() - std::max(list->sizeHint().width(), list->minimumWidth());
    // With a base width of 262 and 260 for the list, 2 remain around it, so entries needing 300
    // make the panel 302 wide. It never gets narrower than the base, and the height is left alone.
    return {std::max(base.width(), around + entries), base.height()};
}
