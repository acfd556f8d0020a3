// Saving, sending and reopening the document shown in the drafts window.
#include "documents/drafts/draft_window.h"

#include "app/db_errors.h"
#include "app/globals.h"
#include "documents/document_body.h"
#include "documents/drafts/draft_attachment_panel.h"
#include "documents/drafts/draft_header_panel.h"
#include "documents/drafts/drafter_choice.h"
#include "documents/rich_text_panel.h"
#include "documents/route_panel.h"
#include "platform/clock.h"
#include "platform/input_limits.h"
#include "platform/msgbox.h"
#include "platform/refuse.h"
#include "platform/treeview.h"
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTextEdit>

namespace {
// A body page that could not be written ends the save; its transaction is rolled back.
struct BodyNotWritten {
    // Shown to the user by saveDraft once the exception has left the store.
    QString message;
};

// Takes the text before the first space of each entry as the code: "D01 Sales" gives "D01". The
// save passes the list to the store, and reopen uses it to decide who may open a document.
QStringList userDepartments(const DrafterChoice* drafter)
{
    QStringList codes;
    for (int i = 0; i < drafter->deptBox->count(); ++i)
        codes.append(drafter->deptBox->itemText(i).section(' ', 0, 0));
    return codes;
}

// The focus widget is optional; several of the checks below name none.
void refuse(const QString& text, QWidget* focus = nullptr)
{
    Refuse(focus, text, vbInformation);
}
}

// The entries both the save and the send check, in their order; false after the first refusal.
bool DraftWindow::checkFields()
{
    QTreeWidgetItem* node = kindTree->node(m_kindKey);
    if (!node) {
        MsgBox(QStringLiteral("请选择文件类型"));
        return false;
    }
    // A group has children, and a key without a kind gives null. Past this point chosenKind() can
    // be dereferenced, which the due date rule below, askSealQuestions and saveDraft rely on.
    if (node->childCount() > 0 || !chosenKind()) {
        refuse(QStringLiteral("请选择文件类型！"));
        return false;
    }
    if (header->titleBox->text().trimmed().isEmpty()) {
        refuse(QStringLiteral("请填写文件标题！"), header->titleBox);
        return false;
    }
    // The length is tested on what titleText makes of the entry, not on the raw text of the box.
    if (const QString tooLong = fieldCheckMessage({draftstore::titleText(header->titleBox->text())}); !tooLong.isEmpty()) {
        refuse(tooLong, header->titleBox);
        return false;
    }
    // Only a body without a template type must hold text; one with a template type passes without
    // this test.
    if (body->templateType().isEmpty() && body->richPlainText().trimmed().isEmpty()) {
        refuse(QStringLiteral("请填写文件内容！"), body->richTextPanel->editor);
        return false;
    }
    bool ok = true;
    DraftHeaderPanel::dateOf(header->draftDateBox->text(), &ok);
    if (!ok) {
        refuse(QStringLiteral("拟稿日期非法"));
        return false;
    }
    // ok tells whether the text was legal, and the date tells whether there is one: ok true with
    // an invalid QDate means no due date, which the next two tests rely on.
    const QDate due = DraftHeaderPanel::dateOf(header->dueDateBox->text(), &ok);
    if (!ok) {
        refuse(QStringLiteral("到期日期非法"));
        return false;
    }
    // Today itself is allowed: on 10 May a due date of 10 May passes and 9 May is refused.
    if (due.isValid() && due < Clock::today()) {
        refuse(QStringLiteral("到期日期不能小于当前日期！"));
        return false;
    }
    // Other kinds may leave the due date out, but a notice or announcement may not.
    if (!due.isValid() && chosenKind()->noticeOrAnnouncement()) {
        refuse(QStringLiteral("必须输入到期日期"));
        return false;
    }
    if (header->drafter->deptCode().isEmpty()) {
        refuse(QStringLiteral("请选择所属部门！"));
        return false;
    }
    if (header->drafter->postCode().isEmpty()) {
        refuse(QStringLiteral("请选择所属岗位！"));
        return false;
    }
    if (header->drafter->urgency().isEmpty()) {
        refuse(QStringLiteral("请选择紧急程度"));
        return false;
    }
    return true;
}

// The seal questions of a draft written for itself (a draft for the project window skips them).
bool DraftWindow::askSealQuestions()
{
    if (fromProjectWindow())
        return true;
    // Dereferenced without a test, so checkFields must have passed first, as it has in both the
    // save and the send.
    const draftstore::Kind& k = *chosenKind();
    const QString seal = sealBox->text();
    // Asked only when the seal differs from the kind's own; if the kind has one, the question
    // names it as well.
    if (seal != k.seal) {
        const QString question = k.seal.isEmpty()
                                     ? QStringLiteral("你选择加盖") + seal + QStringLiteral("印章？")
                                     : QStringLiteral("你选择加盖") + seal + QStringLiteral("这个印章？(设置为") + k.seal + QStringLiteral("印章)");
        if (MsgBox(question, vbYesNo) != vbYes)
            return false;
    }
    // This question announces what sendDraft does with a sealed notice or announcement: the
    // request then carries the seal's name and no deliveries.
    if (!seal.isEmpty() && k.noticeOrAnnouncement()) {
        const QString question = QStringLiteral("通知或公告如需加盖") + seal
                                 + QStringLiteral("印章，发送后将先由印章管理人进行审核，同意后才发送到其他人处？") + QStringLiteral("\r\n")
                                 + QStringLiteral("是否继续保存？");
        if (MsgBox(question, vbYesNo) != vbYes)
            return false;
    }
    return true;
}

// Stores the whole document shown in one transaction; true when it is stored.
bool DraftWindow::saveDraft(bool forSend)
{
    // A send has already run these steps in its own order, so they are skipped to avoid asking
    // twice. Here the texts about unedited attachments are only shown and the save goes on,
    // whereas a send stops at the first one.
    if (!forSend) {
        if (!checkFields())
            return false;
        for (const QString& text : header->attachments->uneditedTexts())
            MsgBox(text);
        if (!routePanel->confirmForSave(header->drafter->deptCode()))
            return false;
        if (!askSealQuestions())
            return false;
    }
    const draftstore::Kind kind = *chosenKind();
    draftstore::SaveRequest r;
    r.id = m_documentId;
    r.number = m_number;
    // Points into m_read, which is not replaced until the store call has returned. It is null for
    // a draft that was never stored or read.
    r.read = m_read ? &*m_read : nullptr;
    r.deptAbbreviation = header->drafter->deptAbbreviation();
    QString error;
    // The files are gathered before the store is called, so a failure here ends the save with
    // nothing written.
    if (!header->attachments->filesToStore(&r.files, &error)) {
        MsgBox(error, vbInformation);
        return false;
    }
    draftstore::DraftFields& f = r.fields;
    f.kind = kind;
    f.approval = header->approvalBox->isChecked();
    f.title = header->titleBox->text();
    f.dept = header->drafter->deptCode();
    f.post = header->drafter->postCode();
    f.urgency = header->drafter->urgency();
    f.seal = sealBox->text();
    f.flowType = routePanel->flowType();
    f.recipientPost = recipientPanel->postCode();
    bool ok = true;
    // ok is not tested again, because checkFields has already refused an illegal date on both
    // paths.
    f.dueDate = DraftHeaderPanel::dateOf(header->dueDateBox->text(), &ok);
    f.approversMayEdit = header->mayEditBox->isChecked();
    f.drafter = gUserCode;
    const bool html = body->isHtml();
    // The body is a callback because its text contains the document's number, which a first save
    // does not have until the store assigns it. It captures locals by reference, which holds
    // because the store call is made within this function.
    r.body = [&](const QString& number) -> QPair<QString, QString> {
        if (html) {
            const DocumentBody::Capture cap = body->captureHtml(number, f.title);
            // Throwing is the way out of the store call from inside the callback; the handler
            // below shows the message.
            if (!cap.ok)
                throw BodyNotWritten{cap.error};
            return {QStringLiteral("HTML"), cap.body};
        }
        // The placeholders are filled in the body before rtfToStore reads it, so the stored text
        // carries the real number and title.
        body->fillRichTextPlaceholders({{QStringLiteral("{文件编号}"), number},
                                        {QStringLiteral("{所属部门}"), header->drafter->deptName()},
                                        {QStringLiteral("{紧急程度}"), f.urgency},
                                        {QStringLiteral("{主题}"), f.title}});
        return {QStringLiteral("RTF"), body->rtfToStore()};
    };
    QString stored;
    // Images and route go through the connection handed in, so they belong to the same save as the
    // document. The text is kept in a local first and reaches m_savedBody only when the save has
    // succeeded.
    r.alsoStore = [&](Connection& c, qint64 id, const QString& text) {
        stored = text;
        if (html)
            body->storeBodyImages(c, int(id), text);
        routePanel->storeRoute(c, id);
    };
    const WaitCursor wait;
    try {
        const draftstore::SaveResult result = draftstore::saveDraft(gConn, r, userDepartments(header->drafter));
        if (!result.refusal.isEmpty()) {
            MsgBox(result.refusal);
            // The document as now stored is shown; what was typed here is not merged into it.
            if (result.changedElsewhere)
                reopen(m_number);
            return false;
        }
        // The window's identity changes only after success, so a failed save leaves it tied to the
        // document it had, and the next attempt uses the same id and number.
        m_documentId = result.id;
        m_number = result.number;
        // As this save left it: a read after the save could take another desk's save for it.
        m_read = result.stored;
        m_savedBody = stored;
        showNumber();
        showStoredTitle(f.title);
        header->attachments->setDocument(m_documentId, false);
        header->attachments->markStored(result.storedFiles);
        return true;
    } catch (const BodyNotWritten& e) {
        MsgBox(e.message, vbInformation);
    } catch (const DbError& e) {
        reportDbError(e);
    }
    return false;
}

// Checks, questions, save, request, send, close, in that order. The save is finished before the
// send starts, so a refused send leaves the draft stored and the window open for another attempt.
void DraftWindow::sendDraft()
{
    if (!kindTree->node(m_kindKey)) {
        MsgBox(QStringLiteral("请选择文件类型"));
        return;
    }
    if (!routePanel->checkForSend(header->drafter->deptCode()) || !checkFields())
        return;
    const QStringList unedited = header->attachments->uneditedTexts();
    if (!unedited.isEmpty()) {
        MsgBox(unedited.first());
        return;
    }
    if (!askSealQuestions() || !saveDraft(true))
        return;
    const draftstore::Kind kind = *chosenKind();
    draftstore::SendRequest s;
    s.id = m_documentId;
    s.sender = gUserCode;
    const routes::Route& route = routePanel->route();
    // A sealed notice or announcement carries only the seal's name. A sequential route delivers to
    // its first step alone, any other route to all steps at once: steps A, B, C give one delivery
    // to A with 1, or three deliveries with 0.
    if (!sealBox->text().isEmpty() && kind.noticeOrAnnouncement()) {
        s.sealName = sealBox->text();
    } else if (route.sequential()) {
        if (!route.steps.isEmpty())
            s.deliveries.append({route.steps.first().dept, route.steps.first().post, 1, route.steps.first().reply});
    } else {
        for (const routes::RouteStep& step : route.steps)
            s.deliveries.append({step.dept, step.post, 0, step.reply});
    }
    s.html = body->isHtml();
    if (s.html) {
        const routes::Recipient& to = recipientPanel->recipient();
        bodytext::SendValues v;
        v.title = header->titleBox->text().trimmed();
        v.drafter = gUserName;
        v.draftDate = header->draftDateBox->text();
        v.sendTime = Clock::now().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        v.drafterEnglish = m_english;
        v.department = header->drafter->deptName();
        v.post = header->drafter->postName();
        v.dueDate = header->dueDateBox->text();
        v.urgency = header->drafter->urgency();
        v.attachmentCount = QString::number(header->attachments->rowCount()) + QStringLiteral("件");
        v.recipientDepartment = to.deptName;
        v.recipientPost = to.postName;
        v.recipient = to.holder;
        v.recipientEnglish = to.holderEnglish;
        // Works from the text that the save just above stored, not from the live page, so what
        // goes out matches what is in the database. Other body types leave both texts of the
        // request unset.
        const QPair<QString, QString> sending = DocumentBody::forSending(m_savedBody, v);
        s.modifiedBody = sending.first;
        s.frozenBody = sending.second;
    }
    QString refusal;
    try {
        const WaitCursor wait;
        // A refusal is returned as text and a database failure is thrown; either way m_sent stays
        // false and the window stays open.
        refusal = draftstore::sendDocument(gConn, s);
    } catch (const DbError& e) {
        reportDbError(e);
        return;
    }
    if (!refusal.isEmpty()) {
        MsgBox(refusal);
        if (!s.sealName.isEmpty())
            MsgBox(QStringLiteral("发送失败！"));
        return;
    }
    MsgBox(QStringLiteral("发送成功！"));
    // Set before the window closes, because Form_Unload puts it into the outcome for the opener.
    m_sent = true;
    Unload();
}

// The stored document of the number, shown as it was saved (as it was sent, once sent).
void DraftWindow::reopen(const QString& number)
{
    // Also called by saveDraft when the document was changed elsewhere, and then it replaces what
    // was typed. The two early returns come before the first change, so a number not found or not
    // permitted leaves the window as it was.
    try {
        const std::optional<draftstore::StoredDocument> doc = draftstore::documentByNumber(gConn, number);
        if (!doc) {
            MsgBox(QStringLiteral("没有找到文号为") + number + QStringLiteral("的文件。"));
            return;
        }
        // The drafter may open the document, and so may a user whose department list contains its
        // department. The list comes from the department box, so the drafter choice must be loaded
        // before this runs.
        if (doc->drafter != gUserCode && !userDepartments(header->drafter).contains(doc->dept)) {
            MsgBox(QStringLiteral("该文件不是您或您所在部门起草的，不能打开。"));
            return;
        }
        QString error;
        if (!body->showStored(gConn, int(doc->id), doc->bodyType, doc->body, &error))
            MsgBox(error, vbInformation);
        header->drafter->showStored(doc->dept, doc->post, doc->urgency);
        header->approvalBox->setChecked(doc->approval);
        routePanel->loadDocumentRoute(gConn, doc->id, doc->flowType);
        header->mayEditBox->setChecked(doc->approversMayEdit);
        sealBox->setText(doc->seal);
        const QString today = Clock::today().toString(QStringLiteral("yyyy-MM-dd"));
        header->draftDateBox->setText(doc->draftDate.isValid() ? doc->draftDate.toString(QStringLiteral("yyyy-MM-dd")) : today);
        // No due date stays none: showing today would store one at the next save.
        header->dueDateBox->setText(doc->dueDate.isValid() ? doc->dueDate.toString(QStringLiteral("yyyy-MM-dd")) : QString());
        header->titleBox->setText(doc->title);
        QString kindKey;
        // The hash is keyed by tree node, so the stored kind code has to be searched for; the loop
        // ends once kindKey is filled.
        for (auto it = m_kinds.cbegin(); it != m_kinds.cend() && kindKey.isEmpty(); ++it)
            if (it.value().code == doc->kindCode)
                kindKey = it.key();
        // The highlight and key are set directly instead of through chooseKind, which would load
        // the kind's template over the stored body and the kind's route over the document's own.
        if (!kindKey.isEmpty()) {
            kindTree->selectNode(kindKey);
            m_kindKey = kindKey;
            header->kindNameLabel->setText(kindTree->node(kindKey)->text(0));
        }
        // The kind of a stored document is fixed; newDraft enables the tree again.
        kindTree->setEnabled(false);
        if (const draftstore::Kind* k = chosenKind())
            kindCodeLabel->setText(QStringLiteral("文件编号：") + k->code);
        m_documentId = doc->id;
        m_number = doc->number;
        m_storedSent = doc->sent;
        m_read = doc;
        // Nothing has been saved from this window for the document yet. A send saves first and so
        // fills this before it is read.
        m_savedBody.clear();
        showNumber();
        showStoredTitle(doc->title);
        if (!doc->recipientPost.isEmpty())
            recipientPanel->loadRecipient(gConn, doc->recipientPost);
        header->attachments->setDocument(doc->id, doc->sent);
        header->attachments->listStored(gConn, doc->id);
    } catch (const DbError& e) {
        reportDbError(e);
    }
    // m_storedSent may have changed above, and the save and send buttons depend on it.
    updateActions();
}
