// The visit panel's questionnaire of 报修回访: the answers as loaded and as given, the clicks
// that tick an option or open an answer's or an opinion's editor, and what the editors write.
#include "repair/followup/followup_window.h"
#include "app/db_errors.h"
#include "platform/db.h"
#include "platform/flexgrid.h"
#include "repair/followup/followup_grid.h"
#include "repair/followup/questionnaire_store.h"
#include "repair/unsaved_question.h"
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QTextDocument>
#include <QTextLayout>
#include <QtMath>

namespace {
const char* const kOptionIndent = "      ";
using Line = FollowUpWindow::AnswerLine;
}

// The indent keeps an option's cell from being empty even when its text is, so a click in
// answerClicked() ticks it instead of opening the answer editor.
QString FollowUpWindow::answerCell(const AnswerLine& l) { return l.option ? kOptionIndent + l.answer : l.answer; }

QPixmap FollowUpWindow::boxPicture(bool ticked)
{
    QPixmap p(15, 15);
    // A new QPixmap holds undefined pixels, so it is cleared before painting; the box's corners
    // and surroundings then let the cell show through.
    p.fill(Qt::transparent);
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    g.setPen(QPen(QColor(90, 90, 90), 1));
    g.setBrush(Qt::white);
    g.drawRect(1, 1, 12, 12);
    if (ticked) {
        g.setPen(QPen(QColor(20, 120, 40), 2));
        g.drawPolyline(QPolygonF({QPointF(3.5, 7.5), QPointF(6.5, 10.5), QPointF(11.5, 3.5)}));
    }
    return p;
}

void FollowUpWindow::loadQuestionnaire()
{
    const auto read = followupgrid::readQuestionnaire();
    // A failed read returns before the clear, so the questionnaire loaded earlier stays in use.
    if (!read)
        return;
    const QList<questionnaire::Question>& questions = *read;
    m_questionnaire.clear();
    int number = 0;
    for (const auto& q : questions) {
        ++number;
        // A group is the id of its question's first line. With three options in the first question
        // and none in the second, ids 1 to 3 get group 1 and number 1, and id 4 gets group 4 and
        // number 2.
        const qint64 first = m_questionnaire.size() + 1;
        // A question without options still takes one line, which holds the typed answer.
        const int count = qMax(1, int(q.options.size()));
        for (int i = 0; i < count; ++i) {
            Line l;
            l.id = m_questionnaire.size() + 1;
            l.group = first;
            l.number = number;
            l.question = q.text;
            l.guide = q.guide;
            l.option = !q.options.isEmpty();
            if (l.option) {
                l.answer = q.options[i].text;
                l.box = EmptyBox;
            }
            m_questionnaire << l;
        }
    }
    resetQuestionnaire();
}

FollowUpWindow::Box FollowUpWindow::boxOf(int row) const
{
    const Line* l = m_answers->lineAt(row);
    return l ? l->box : NoBox;
}

bool FollowUpWindow::opinionEntered(int row) const
{
    const Line* l = m_answers->lineAt(row);
    return l && l->opinionEntered;
}

void FollowUpWindow::resetQuestionnaire()
{
    // The handlers change the lines in m_answers and leave m_questionnaire as loaded, which makes
    // it both the blank form and the yardstick of mayDropAnswers().
    answerGrid->setRedraw(false);
    m_answers->setLines(m_questionnaire);
    answerGrid->setRedraw(true);
}

void FollowUpWindow::closeEditors()
{
    // Text typed is neither saved nor restored here: opinionTyped() and answerTyped() have already
    // put it in the lines.
    opinionEditor->hide();
    answerEditor->hide();
    m_editRow = -1;
    m_beforeEdit.clear();
}

void FollowUpWindow::giveUpEditor()
{
    // These three are read first because closeEditors() hides the editors and clears the row and
    // the kept lines.
    const bool opinion = opinionEditor->isVisible();
    const int row = m_editRow;
    const QList<Line> before = m_beforeEdit;
    closeEditors();
    for (const Line& l : before)
        m_answers->update(m_answers->rowOf(l.id), l);
    answerGrid->setFocus(Qt::OtherFocusReason);
    answerGrid->setRow(row);
    answerGrid->setCol(opinion ? QOpinion : QAnswer);
}

bool FollowUpWindow::mayDropAnswers()
{
    if (m_editor.mode() != Mode::Visiting)
        return true;
    const QList<Line>& given = m_answers->lines();
    bool any = false;
    for (int i = 0; i < given.size() && !any; ++i) {
        const Line& l = given[i];
        const Line* fresh = i < m_questionnaire.size() ? &m_questionnaire[i] : nullptr;
        // The opinion's text needs no comparison, since typing sets opinionEntered. An opinion
        // typed and then erased therefore still counts as given.
        any = !fresh || l.box != fresh->box || l.answer != fresh->answer || l.opinionEntered != fresh->opinionEntered;
    }
    return !any || dropUnsavedNew(QStringLiteral("任务单") + m_editor.record().number + QStringLiteral("的回访记录"));
}

void FollowUpWindow::closeVisit()
{
    // The question comes before anything is closed, so a refusal leaves the visit and an open
    // editor as they were.
    if (!mayDropAnswers())
        return;
    closeEditors();
    m_editor.setMode(m_editor.record().id ? Mode::Shown : Mode::Empty);
}

void FollowUpWindow::answerClicked()
{
    closeEditors();
    auto* g = answerGrid;
    const int r = g->Row();
    const int c = g->Col();
    const Line* clicked = m_answers->lineAt(r);
    if (!clicked)
        return;
    const qint64 group = clicked->group;
    // The group is the id of the question's first line, so its row is where the question starts;
    // the loop below runs to the last row of that group.
    const int first = m_answers->rowOf(group);
    int last = first;
    while (m_answers->lineAt(last + 1) && m_answers->lineAt(last + 1)->group == group)
        ++last;
    if (c == QAnswer && !answerCell(*clicked).isEmpty()) {
        // One tick per question.
        g->setRedraw(false);
        for (int i = first; i <= last; ++i) {
            Line l = *m_answers->lineAt(i);
            l.box = i == r ? TickedBox : EmptyBox;
            m_answers->update(i, l);
        }
        g->setRedraw(true);
        // The redraw drops the current cell: the keys go on from the option ticked.
        g->setRow(r);
        g->setCol(c);
    } else if (c == QAnswer) {
        m_editRow = r;
        // Only this line is kept for giveUpEditor(), as answerTyped() changes no other.
        m_beforeEdit = {*clicked};
        answerEditor->setText(clicked->answer);
        g->placeEditor(answerEditor, r, QAnswer);
    } else if (c == QOpinion) {
        // An opinion belongs to the whole question: the editor starts at its first row whichever
        // row was clicked, and all its lines are kept because opinionTyped() writes to all of
        // them.
        m_editRow = first;
        m_beforeEdit.clear();
        for (int i = first; i <= last; ++i)
            m_beforeEdit << *m_answers->lineAt(i);
        {
            // Filling the editor signals a text change; unblocked, it could pass for typing and
            // mark the opinion as entered on a mere click.
            const QSignalBlocker quiet(opinionEditor);
            opinionEditor->setPlainText(clicked->opinionEntered ? clicked->opinion : QString());
        }
        g->placeEditor(opinionEditor, first, QOpinion);
        fitOpinionEditor();
    }
}

namespace {
// The height the lines of a plain text take at `width`, wrapped as a plain text editor wraps them.
int wrappedHeight(const QString& text, const QFont& font, qreal width)
{
    qreal height = 0;
    // QTextLayout does not break lines at a newline character, so each paragraph is laid out by
    // itself and the heights are added up.
    for (const QString& paragraph : text.split('\n')) {
        QTextLayout layout(paragraph, font);
        QTextOption wrap;
        wrap.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(wrap);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLeadingIncluded(true);
            line.setLineWidth(width);
            height += line.height();
        }
        layout.endLayout();
    }
    return qCeil(height);
}
}

void FollowUpWindow::fitOpinionEditor()
{
    const AnswerLine* at = m_answers->lineAt(m_editRow);
    if (!at || opinionEditor->isHidden())
        return;
    FlexGrid* g = answerGrid;
    int last = m_editRow;
    while (m_answers->lineAt(last + 1) && m_answers->lineAt(last + 1)->group == at->group)
        ++last;
    // Over the question's rows, and as high as its whole text (one line at the least) with the
    // editor's frame and margins, so that nothing it holds is out of sight; within the grid's
    // view, where it scrolls.
    QRect over = g->cellRect(m_editRow, QOpinion).united(g->cellRect(last, QOpinion));
    QPlainTextEdit* e = opinionEditor;
    const qreal margin = e->document()->documentMargin();
    // With a margin of 4 and a frame of 1 this is 2 * (4 + 1) + 2 = 12; a text 40 high then needs
    // 52, which replaces a row height of 45 but not one of 60.
    const int around = 2 * (qCeil(margin) + e->frameWidth()) + 2;
    const int text = wrappedHeight(e->toPlainText(), e->font(), over.width() - 2 * e->frameWidth() - 2 * margin);
    over.setHeight(qMax(over.height(), qMax(text, e->fontMetrics().lineSpacing()) + around));
    const int room = g->viewport()->height();
    // QRect::bottom() is the last row inside, so in a view 200 high the lowest bottom allowed is
    // 199.
    if (over.bottom() >= room)
        over.moveBottom(room - 1);
    // setTop() keeps the bottom and shortens the rectangle, so an editor taller than the view is
    // cut to it.
    if (over.top() < 0)
        over.setTop(0);
    e->setGeometry(over);
}

void FollowUpWindow::opinionTyped()
{
    const Line* at = m_answers->lineAt(m_editRow);
    if (!at)
        return;
    fitOpinionEditor();
    // Copied before the loop, which replaces the very line that at points to.
    const qint64 group = at->group;
    for (int i = m_answers->rowOf(group); m_answers->lineAt(i) && m_answers->lineAt(i)->group == group; ++i) {
        Line l = *m_answers->lineAt(i);
        l.opinion = opinionEditor->toPlainText();
        l.opinionEntered = true;
        m_answers->update(i, l);
    }
}

void FollowUpWindow::answerTyped()
{
    const Line* at = m_answers->lineAt(m_editRow);
    if (!at)
        return;
    // The whole line is copied so that its box and opinion survive the update.
    Line l = *at;
    l.answer = answerEditor->text();
    m_answers->update(m_editRow, l);
}
