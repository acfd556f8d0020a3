/*
 * Builds the confirmation sheet's form and moves one project's record between the database, the
 * record editor and the shares panel. open() reads the stored sheet or starts a new one, and sets
 * the editor mode from which updateActions() derives what can be typed, saved and printed. save()
 * takes the typed shares first, then the bound fields, and hands both to saveSheet() along with
 * the state last read, so that a change from another workstation is noticed. print() goes through
 * save() first. A project found to be no longer waiting closes the sheet through closeOvertaken().
 */
#include "projects/confirmation/confirmation_sheet.h"
#include "app/db_errors.h"
#include "app/globals.h"
#include "app/money.h"
#include "platform/clock.h"
#include "platform/keys.h"
#include "platform/msgbox.h"
#include "projects/confirmation/confirmation_rules.h"
#include "projects/confirmation/confirmation_shares.h"
#include "projects/project_frame.h"
#include "widgets/picker_panel.h"
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace confirmation {

namespace {
// The table behind the sheet, named in the field bindings next to the column each box is stored
// in.
const char* const kTable = "零星工程确认单";
const char* const kUnsaved = "编号:【保存时自动生成】";
const char* const kNotWaiting = "该工程的确认单已打印或工程已撤销，确认单不能再修改";

QPushButton* command(const QString& text, QWidget* parent)
{
    return projects::sheetButton(text, QStringLiteral("rgb(255,128,0)"), parent);
}

// The rows follow the order of `picked` in the constructor and of pickButtons and pickLists: team,
// materials, labour. A new row needs its counterpart in all of them. The chosen text goes into the
// box word for word, the closing "其他…" entry with its hint included, and can be typed over there.
const QStringList kPickItems[3] = {
    {"委托物业", "业委会选定", "招标或议标", "其他方式（输入确定方式）"},
    {"进口材料", "合资材料", "国产材料", "其他（输入选用的材料）"},
    {"依据施工合同作附件约定", "另行约定", "其他（输入约定方式）"},
};
}

// Creates the widgets, lays them out, binds the boxes to the record and only then connects the
// signals. The shares panel gets two callbacks into this sheet, one for the budget its percentages
// divide and one for deleting a stored share, so it needs no knowledge of the editor or the
// project.
ConfirmationSheet::ConfirmationSheet(QWidget* parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("confirmationSheet"));
    setFrameShape(QFrame::Box);
    setAutoFillBackground(true);
    setStyleSheet(QStringLiteral("QLineEdit, QPlainTextEdit { background: rgb(218,240,250); }"));
    auto* title = new QLabel(QStringLiteral("工 程 确 认 单"), this);
    title->setFont(QFont(QStringLiteral("微软雅黑"), 15));
    title->setAlignment(Qt::AlignCenter);
    numberLabel = new QLabel(QString::fromUtf8(kUnsaved), this);
    numberLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    projectLabel = new QLabel(this);
    nameLabel = new QLabel(this);
    addressLabel = new QLabel(this);
    // A long name or address wraps inside the sheet instead of running past its edge.
    for (QLabel* l : {nameLabel, addressLabel}) {
        l->setWordWrap(true);
        // With an ignored horizontal size hint a long text cannot widen the sheet; it has to wrap
        // within the column's width.
        l->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    }
    funderBox = new QLineEdit(this);
    teamBox = new QLineEdit(this);
    materialsBox = new QLineEdit(this);
    labourBox = new QLineEdit(this);
    termsBox = new QPlainTextEdit(this);
    budgetBox = new QLineEdit(this);
    budgetBox->setAlignment(Qt::AlignRight);
    budgetWords = new QLabel(this);
    QLineEdit* const picked[3] = {teamBox, materialsBox, labourBox};
    for (int i = 0; i < 3; ++i) {
        pickButtons[i] = projects::dropButton(this);
        pickLists[i] = new QListWidget(this);
        pickLists[i]->addItems(kPickItems[i]);
        pickLists[i]->hide();
        opensByButtonAndKeys(picked[i], pickButtons[i], [this, i] { togglePickList(i); });
        // Returning false tells the drop-down that nothing was taken, which happens when no item
        // is current. Otherwise the text is copied and the list closes.
        pickFromDropDown(pickLists[i], pickButtons[i], [this, i, box = picked[i]] {
            QListWidgetItem* item = pickLists[i]->currentItem();
            if (!item)
                return false;
            box->setText(item->text());
            pickLists[i]->hide();
            return true;
        });
    }
    shares = new SharesPanel(this);
    // The budget as the editor holds it: one nobody typed over as it was read.
    shares->setBudgetSource([this] { return budgetCents(m_editor.edited().budget, m_editor.record().budget).value_or(0); });
    shares->setStoredDeletion([this](const Share& l) { return deleteStoredShare(l); });
    saveButton = command(QStringLiteral("保存"), this);
    printButton = command(QStringLiteral("打印输出"), this);
    exitButton = command(QStringLiteral("退出"), this);
    applicationButton = command(QStringLiteral("查看立项申请内容"), this);

    auto* g = new QGridLayout;
    auto caption = [this](const char* t) { return new QLabel(QString::fromUtf8(t), this); };
    g->addWidget(caption("工程编号"), 0, 0);
    g->addWidget(projectLabel, 0, 1);
    g->addWidget(caption("工程名称"), 0, 2);
    g->addWidget(nameLabel, 0, 3);
    g->addWidget(caption("工程地址"), 1, 0);
    g->addWidget(addressLabel, 1, 1, 1, 3);
    g->addWidget(caption("出资方（业委会）"), 2, 0);
    g->addWidget(funderBox, 2, 1, 1, 3);
    g->addWidget(caption("1、资金渠道"), 3, 0, Qt::AlignTop);
    g->addWidget(shares, 3, 1, 1, 3);
    g->addWidget(caption("2、施工队伍确定方式"), 4, 0);
    g->addLayout(projects::withButton(teamBox, pickButtons[0]), 4, 1, 1, 3);
    g->addWidget(caption("3、主材选用"), 5, 0);
    g->addLayout(projects::withButton(materialsBox, pickButtons[1]), 5, 1, 1, 3);
    g->addWidget(caption("4、定额内费率及人工单价约定"), 6, 0);
    g->addLayout(projects::withButton(labourBox, pickButtons[2]), 6, 1, 1, 3);
    g->addWidget(caption("5、其他约定"), 7, 0, Qt::AlignTop);
    g->addWidget(termsBox, 7, 1, 1, 3);
    g->addWidget(caption("预算报价 RMB"), 8, 0);
    g->addWidget(budgetBox, 8, 1);
    g->addWidget(caption("（大写）"), 8, 2);
    g->addWidget(budgetWords, 8, 3);
    g->setColumnStretch(3, 1);
    // Spare height goes to the two rows that can use it, three parts to the shares grid and two to
    // the other agreements; the single-line rows keep their height.
    g->setRowStretch(3, 3);
    g->setRowStretch(7, 2);
    auto* v = new QVBoxLayout(this);
    auto* head = new QHBoxLayout;
    head->addWidget(title, 1);
    head->addWidget(numberLabel);
    v->addLayout(head);
    v->addLayout(g, 1);
    auto* commands = new QHBoxLayout;
    commands->addWidget(applicationButton);
    commands->addStretch(1);
    commands->addWidget(saveButton);
    commands->addWidget(printButton);
    commands->addWidget(exitButton);
    v->addLayout(commands);

    const QString table = QString::fromUtf8(kTable);
    // Each binding ties a box to a member of OpenSheet, and the label names the field to the user.
    // The agreements are bound untrimmed, so blanks and line breaks at their ends stay as typed.
    // The budget is bound as money and names no column, since it is not stored as text.
    m_editor.fields()
        .bind(funderBox, &OpenSheet::funder, {.label = "出资方", .table = table, .column = "出资方"})
        .bind(teamBox, &OpenSheet::team, {.label = "施工队伍确定方式", .table = table, .column = "施工队伍"})
        .bind(materialsBox, &OpenSheet::materials, {.label = "主材选用", .table = table, .column = "材料选用"})
        .bind(labourBox, &OpenSheet::labour, {.label = "定额内费率及人工单价约定", .table = table, .column = "人工费"})
        .bind(termsBox, &OpenSheet::terms, {.label = "其他约定", .table = table, .column = "约定", .trimmed = false})
        .bind(budgetBox, &OpenSheet::budget, {.label = "预算报价", .money = true});
    m_editor.onChange([this] { updateActions(); });

    // The words follow each keystroke, but the percentage shares are worked out again only on
    // Enter. Half-typed amounts therefore do not run through the grid.
    connect(budgetBox, &QLineEdit::textChanged, this, [this] { budgetChanged(); });
    connect(budgetBox, &QLineEdit::returnPressed, this, [this] { shares->recompute(); });
    connect(saveButton, &QPushButton::clicked, this, [this] { save(true); });
    connect(printButton, &QPushButton::clicked, this, [this] { print(); });
    connect(exitButton, &QPushButton::clicked, this, [this] {
        shares->closeEditors();
        hide();
        emit closed();
    });
    connect(applicationButton, &QPushButton::clicked, this, [this] { emit applicationRequested(shown().listed); });
    // Applies the Idle mode at once: until open() shows a project the boxes are read-only and the
    // save and print buttons are hidden.
    updateActions();
}

// Derives the whole state of the form from the editor's mode and record, and runs again on every
// change the editor reports. New, Saved and Loaded can be edited; Idle and Viewing cannot. A new
// mode has to be placed in one of these groups here.
void ConfirmationSheet::updateActions()
{
    const Mode mode = m_editor.mode();
    const OpenSheet& s = m_editor.record();
    const bool editable = mode == Mode::New || mode == Mode::Saved || mode == Mode::Loaded;
    numberLabel->setText(mode == Mode::New || s.number.isEmpty() ? QString::fromUtf8(kUnsaved)
                                                                 : QStringLiteral("编号：") + s.number);
    projectLabel->setText(s.listed.number);
    nameLabel->setText(s.listed.name);
    addressLabel->setText(s.listed.address);
    for (QLineEdit* box : {funderBox, teamBox, materialsBox, labourBox, budgetBox})
        box->setReadOnly(!editable);
    termsBox->setReadOnly(!editable);
    for (QPushButton* b : pickButtons)
        b->setVisible(editable);
    saveButton->setVisible(editable);
    printButton->setVisible(editable);
    // Only a sheet read back from the database is printed: its number is the stored one.
    printButton->setEnabled(mode == Mode::Loaded);
}

// Everything is read before a widget is touched, so a database error or a missing sheet returns
// false with the display as it was. The channels offered are read only for editing, because a
// viewed sheet has nothing to pick.
bool ConfirmationSheet::open(const application::Project& p, bool editable, const QString& defaultTerms)
{
    std::optional<Sheet> stored;
    QList<Share> lines;
    QList<ChannelOffer> offers;
    try {
        if (editable)
            offers = channelOffers(gConn, p.dept, p.category);
        stored = sheetOf(gConn, p.number);
        if (stored)
            lines = confirmation::shares(gConn, stored->number);
    } catch (const DbError& e) {
        reportDbError(e);
        return false;
    }
    if (!stored && !editable) {
        // A cancelled project may never have had a sheet: there is nothing to view.
        MsgBox(QStringLiteral("该工程没有确认单"), vbInformation);
        return false;
    }
    for (QListWidget* l : pickLists)
        l->hide();
    if (editable)
        shares->setOffers(offers);
    OpenSheet s;
    s.listed = p;
    // A new sheet has no stored row to take the project number from, yet saveSheet() finds and
    // holds the project by it.
    s.project = p.number;
    if (stored) {
        // Assigns only the Sheet part of the record; `listed`, the copy of the project, stays as
        // set above.
        static_cast<Sheet&>(s) = *stored;
        m_editor.show(editable ? Mode::Loaded : Mode::Viewing, s);
    } else {
        s.terms = defaultTerms;
        m_editor.show(editable ? Mode::New : Mode::Viewing, s);
    }
    // Comes after the editor has the new record, because the panel's budget source reads the
    // budget from the editor. In the other order percentages could be worked out from the previous
    // project's budget.
    shares->setShares(lines, editable);
    budgetChanged();
    Keys::showPanel(this, exitButton);
    return true;
}

// Text that does not convert to an amount gives empty words instead of a message; the refusal is
// left to the save.
void ConfirmationSheet::budgetChanged()
{
    const QString text = budgetBox->text();
    // No amount, no words: the caption "（大写）" stands alone.
    budgetWords->setText(text.isEmpty() ? QString() : MoneyToChinese(text).value_or(QString()));
}

void ConfirmationSheet::togglePickList(int i)
{
    QListWidget* list = pickLists[i];
    // Taken before the lists are hidden, otherwise a second click on the button would find its own
    // list closed and open it again.
    const bool open = !list->isVisible();
    for (QListWidget* l : pickLists)
        l->hide();
    if (!open)
        return;
    // Its right edge under the button's.
    QWidget* button = pickButtons[i];
    // The list is 260 wide and the x offset is the button's width less 260. For a button 24 wide
    // that is -236, so the right edge falls at 24, level with the button's.
    showDropDown(list, button, {.cell = QRect(button->width() - 260, 0, 260, button->height())});
}

// Returns true only when the sheet is stored. The order matters: a cell still being typed is taken
// first, then the bound boxes, then the split is checked against the accepted budget, and only
// then is the database written.
bool ConfirmationSheet::save(bool tell)
{
    if (!shares->acceptTyped())
        return false;
    // No refusal text is asked for, since acceptTyped() has just made sure that each share reads.
    QList<Share> lines = shares->shares(nullptr);
    if (!m_editor.accept())
        return false;
    OpenSheet s = m_editor.edited();
    const std::optional<qint64> budget = budgetCents(s.budget, m_editor.record().budget);
    // A typed budget is held to the money rule as it is accepted; one left as another program
    // stored it beyond the rule's digits cannot be split to the cent, and is named as such.
    QString refusal = !budget && !s.budget.trimmed().isEmpty() ? Money::refusal(QStringLiteral("预算报价"), Money::Fault::Beyond)
                                                               : shareRefusal(s.funder, budget, lines);
    // Done before the refusal is shown, so the grid holds the lines as the check left them and the
    // user corrects what the message speaks of.
    shares->putShares(lines);
    if (!refusal.isEmpty()) {
        MsgBox(refusal);
        return false;
    }
    SheetSave outcome;
    std::optional<Sheet> stored;
    try {
        // The record and the panel's read() are the state this desk last saw; saveSheet() compares
        // them with the database. `s` and `lines` are passed to be changed: they come back with
        // the number, the IDs and the budget text.
        outcome = saveSheet(gConn, {m_editor.record(), shares->read()}, s, lines, Clock::today());
        if (outcome == SheetSave::Saved) {
            // Shown as read back, so that the next save compares with what is stored.
            stored = sheetOf(gConn, s.project);
            shares->setShares(confirmation::shares(gConn, s.number), true, shares->currentRow());
        }
    } catch (const DbError& e) {
        reportDbError(e);
        return false;
    }
    // The outcomes are handled outside the try block, each with its own message. Those that return
    // false here, apart from a reload or a closing, leave what was typed in place.
    if (outcome == SheetSave::NotWaiting) {
        closeOvertaken();
        return false;
    }
    if (outcome == SheetSave::Refused) {
        MsgBox(QStringLiteral("确认单的资金渠道与预算报价不符，没有保存"));
        return false;
    }
    if (outcome == SheetSave::SheetGone) {
        MsgBox(QStringLiteral("这张确认单已被删除，请重新打开工程"), vbInformation);
        return false;
    }
    if (outcome == SheetSave::SavedElsewhere) {
        // The other workstation's sheet is shown as stored; what was typed here is not merged.
        MsgBox(QStringLiteral("这个工程的确认单刚被其他用户保存过，已重新读入，请核对后再修改。"), vbInformation);
        // `s` is a local copy, so its project remains valid while open() replaces the editor's
        // record.
        open(s.listed, true, QString());
        return false;
    }
    // A first save leads to Saved, not Loaded, and so the print button stays disabled until open()
    // reads the sheet again. Later saves keep the mode they started in.
    const Mode mode = m_editor.mode() == Mode::New ? Mode::Saved : m_editor.mode();
    if (stored)
        static_cast<Sheet&>(s) = *stored;
    m_editor.show(mode, s);
    budgetChanged();
    if (tell)
        MsgBox(QStringLiteral("保存完成"), vbOKOnly);
    return true;
}

// True covers a share deleted here and one already gone elsewhere, because the panel may drop the
// row in both cases. After an error or for an overtaken project it is false and the row stays.
bool ConfirmationSheet::deleteStoredShare(const Share& l)
{
    const OpenSheet& s = m_editor.record();
    ShareDelete outcome;
    try {
        outcome = deleteShare(gConn, s.project, s.number, l.id);
    } catch (const DbError& e) {
        reportDbError(e);
        return false;
    }
    if (outcome == ShareDelete::NotWaiting) {
        closeOvertaken();
        return false;
    }
    if (outcome == ShareDelete::Gone)
        MsgBox(QStringLiteral("资金渠道“%1”已被其他用户删除。").arg(l.channel), vbInformation);
    return true;
}

// Reached from a save and from a share's deletion, whenever the store finds the project no longer
// waiting. `closed` is emitted as for the exit button, `overtaken` in addition so that the lists
// are read again.
void ConfirmationSheet::closeOvertaken()
{
    MsgBox(QString::fromUtf8(kNotWaiting), vbInformation);
    // Nothing of it can be stored any more: it is not left open to be typed into.
    shares->closeEditors();
    hide();
    emit closed();
    emit overtaken();
}

// Saves without the "保存完成" message, so the document is made from what is stored; a failed save
// ends the print.
void ConfirmationSheet::print()
{
    if (!save(false))
        return;
    emit printRequested();
}

// Takes the sheet from the editor's record, which the save before a print has just renewed, and
// the lines from the grid.
ConfirmationSheet::Printed ConfirmationSheet::printed() const
{
    QList<Share> lines = shares->shares(nullptr);
    return {m_editor.record(), lines, budgetWords->text()};
}

}
