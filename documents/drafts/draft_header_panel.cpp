/*
 * Builds the header form of a draft as one grid above the attachment list, and reads the dates
 * typed into it. The constructor creates the widgets, lays them out and then ties each date box to
 * its ▼ button, so a mouse click, F4 and Alt+Down all end in the button's clicked signal and from
 * there in the one calendar both dates share. The date boxes hold plain text, which dateOf turns
 * into a date when a caller asks.
 */
#include "documents/drafts/draft_header_panel.h"

#include "documents/drafts/draft_attachment_panel.h"
#include "documents/drafts/drafter_choice.h"
#include "platform/input_limits.h"
#include "widgets/date_picker.h"
#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
QPushButton* dropButton(QWidget* parent)
{
    auto* b = new QPushButton(QStringLiteral("▼"), parent);
    b->setFixedWidth(22);
    b->setCursor(Qt::PointingHandCursor);
    return b;
}

// F4 or Alt+Down in a date box, or on its ▼, presses the ▼ as a drop-down box does.
class DropKey : public QObject {
public:
    // The button is the parent and deletes this filter with itself, so nothing else has to keep
    // the pointer.
    DropKey(QPushButton* button, QLineEdit* box) : QObject(button), m_button(button)
    {
        button->installEventFilter(this);
        box->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() != QEvent::KeyPress)
            return false;
        const auto* k = static_cast<QKeyEvent*>(e);
        // Arrow keys on the number pad carry KeypadModifier; left in, it would make the exact
        // comparison with AltModifier below fail.
        const Qt::KeyboardModifiers mods = k->modifiers() & ~Qt::KeypadModifier;
        // The modifiers must match exactly, so Alt+F4 passes through and can still close the
        // window. While the button is disabled the keys go on to the box as usual.
        if (!((k->key() == Qt::Key_F4 && mods == Qt::NoModifier) || (k->key() == Qt::Key_Down && mods == Qt::AltModifier))
            || !m_button->isEnabled())
            return false;
        // click() emits the same signal as the mouse does; returning true then keeps the key from
        // the box.
        m_button->click();
        return true;
    }

private:
    QPushButton* m_button;
};

// Adding the two to the row makes the new widget their parent, so the grid can place box and
// button as a single cell without a gap.
QWidget* withButton(QLineEdit* box, QPushButton* button)
{
    auto* w = new QWidget(box->parentWidget());
    auto* row = new QHBoxLayout(w);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addWidget(box, 1);
    row->addWidget(button);
    return w;
}
}

DraftHeaderPanel::DraftHeaderPanel(QWidget* parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("headerPanel"));
    setFrameShape(QFrame::StyledPanel);
    titleBox = new QLineEdit(this);
    limitToColumn(titleBox, QStringLiteral("XZ文件记录"), QStringLiteral("文件标题"), QStringLiteral("文件标题"));
    drafterBox = new QLineEdit(this);
    drafterBox->setReadOnly(true);
    draftDateBox = new QLineEdit(this);
    draftDateButton = dropButton(this);
    dueDateBox = new QLineEdit(this);
    dueDateButton = dropButton(this);
    // Dates, checked by their reading at the save.
    dropControlChars(draftDateBox);
    dropControlChars(dueDateBox);
    drafter = new DrafterChoice(this);
    approvalBox = new QCheckBox(QStringLiteral("审批文件"), this);
    mayEditBox = new QCheckBox(QStringLiteral("允许审批（回复）人修改正文"), this);
    kindNameLabel = new QLabel(QStringLiteral("请选择文件类型"), this);
    kindNameLabel->setStyleSheet(QStringLiteral("color: rgb(0,0,160); font-weight: bold;"));
    calendar = new DatePicker(this);
    attachments = new DraftAttachmentPanel(this);

    // The grid starts without a parent; layout->addLayout below gives it to the panel.
    auto* fields = new QGridLayout;
    auto caption = [this](const char* text) { return new QLabel(QString::fromUtf8(text), this); };
    fields->addWidget(caption("文件标题"), 0, 0);
    fields->addWidget(titleBox, 0, 1, 1, 5);
    fields->addWidget(kindNameLabel, 0, 6, Qt::AlignRight);
    fields->addWidget(caption("拟 稿 人"), 1, 0);
    fields->addWidget(drafterBox, 1, 1);
    fields->addWidget(caption("拟稿日期"), 1, 2);
    fields->addWidget(withButton(draftDateBox, draftDateButton), 1, 3);
    fields->addWidget(caption("到期日期"), 1, 4);
    fields->addWidget(withButton(dueDateBox, dueDateButton), 1, 5);
    fields->addWidget(drafter, 2, 0, 1, 4);
    auto* checks = new QHBoxLayout;
    checks->addWidget(approvalBox);
    checks->addWidget(mayEditBox);
    checks->addStretch(1);
    fields->addLayout(checks, 1, 6);
    // The columns that stretch hold inputs; the caption columns 0, 2 and 4 keep their natural
    // width.
    fields->setColumnStretch(1, 1);
    fields->setColumnStretch(3, 1);
    fields->setColumnStretch(5, 1);
    fields->setColumnStretch(6, 1);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 4, 6, 4);
    layout->addLayout(fields);
    layout->addWidget(attachments);

    new DropKey(draftDateButton, draftDateBox);
    new DropKey(dueDateButton, dueDateBox);
    connect(draftDateButton, &QPushButton::clicked, this, [this] { calendar->openUnder(draftDateButton, draftDateBox); });
    connect(dueDateButton, &QPushButton::clicked, this, [this] { calendar->openUnder(dueDateButton, dueDateBox); });
}

// A caller must test `ok`, not the date, to tell an empty box from unreadable text, since both
// give a null date. `ok` is written unconditionally and must not be null.
QDate DraftHeaderPanel::dateOf(const QString& text, bool* ok)
{
    const QString t = text.trimmed();
    *ok = true;
    if (t.isEmpty())
        return {};
    // The first form that gives a valid date wins. 20240305 fits the last one and gives 5 March
    // 2024; 2024-02-30 fits none, as that day does not exist, and ends with `ok` false.
    for (const char* f : {"yyyy-MM-dd", "yyyy-M-d", "yyyy/M/d", "yyyy/MM/dd", "yyyyMMdd"}) {
        const QDate d = QDate::fromString(t, QString::fromLatin1(f));
        if (d.isValid())
            return d;
    }
    *ok = false;
    return {};
}
