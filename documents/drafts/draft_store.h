#pragma once
// The administrative documents the drafts window writes: kinds and their numbering rules,
// seals, the stored document with its attachments, and the save and the send, each one
// transaction on the document shown. Every function takes the connection it works on;
// failures throw DbError.
#include "documents/route_store.h"
#include "platform/db.h"
#include "platform/input_limits.h"
#include <QDate>
#include <QList>
#include <QString>
#include <functional>
#include <optional>

namespace draftstore {

// A document kind (XZ文件名称) with its numbering rule (编码规则); Null flags read as false,
// a missing rule as no head and width 6.
struct Kind {
    int id = 0;
    QString code, name, flowType, seal;
    bool notice = false, announcement = false, approval = false;
    QString head;
    bool withDeptAbbreviation = false, withYear = false, withMonth = false;
    int width = 6;
    bool custom = false;
    bool noticeOrAnnouncement() const { return notice || announcement; }
};
struct KindGroup {
    QString name, code;
    QList<Kind> kinds;
};
QList<KindGroup> kindGroups(Connection& c);
// The custom kind is offered unless SystemSetup "自定义文件" is "否".
bool customKindOffered(Connection& c);
Kind customKind();

struct Seal {
    int id = 0;
    QString name;
};
QList<Seal> sealsInUse(Connection& c);
QString englishName(Connection& c, const QString& userCode);

// The number of a kind's document: head, department abbreviation, year, month, "-", serial.
QString numberPrefix(const Kind& k, const QString& deptAbbreviation, const QDate& serverDate);
QString formatNumber(const QString& prefix, qint64 serial, int width);

// A file of the attachment grid the save stores: a new one, or one replacing stored row
// `replaces` of the same document.
struct FileToStore {
    int row = 0;               // the grid row, reported back
    QString name;              // the file's name without folder
    QByteArray bytes;
    bool fromTemplate = false;
    qint64 replaces = 0;
};

struct DraftFields {
    Kind kind;
    bool approval = false;     // the "审批文件" box, kept on new rows only
    QString title, dept, post, urgency, seal, flowType, recipientPost;
    QDate dueDate;             // null: none
    bool approversMayEdit = false;
    QString drafter;
};

// A stored document as the window reopens it.
struct StoredDocument {
    qint64 id = 0;
    QString number, kindCode, title, bodyType, body, flowType, urgency, seal, dept, post, drafter,
        recipientPost;
    QDate draftDate, dueDate;
    bool approval = false, approversMayEdit = false, sent = false;
    // The route rows as stored (routestore::storedRouteRows): the save writes the route afresh,
    // so a route changed elsewhere makes the document changed elsewhere.
    QList<routes::RouteStep> route;
    bool operator==(const StoredDocument&) const = default;
};

struct SaveRequest {
    qint64 id = 0;             // 0: a new document, numbered by this save
    QString number;            // the document's number when it has one
    // A stored document as the desk read it (documentByNumber): written only while it is so.
    const StoredDocument* read = nullptr;
    QString deptAbbreviation;
    DraftFields fields;
    // The body for the number (empty when the document had one already): its type ("HTML" or
    // "RTF") and text. Runs inside the transaction, once the number is known.
    std::function<QPair<QString, QString>(const QString& number)> body;
    QList<FileToStore> files;
    // Whatever else the document stores with it (images, route), inside the transaction.
    std::function<void(Connection&, qint64 id, const QString& bodyText)> alsoStore;
};

// The title as the save stores and checks it (without the blanks around it).
FieldText titleText(const QString& title);

struct SaveResult {
    qint64 id = 0;
    QString number;
    QList<QPair<int, qint64>> storedFiles;   // grid row, new key
    QString refusal;                          // set when the stored row may not be written
    bool changedElsewhere = false;            // refused: another desk saved it since it was read
    // Saved: the document as this save left it, read before the transaction ends (so no other
    // desk's save can be taken for it); what the desk's next save is compared with.
    std::optional<StoredDocument> stored;
};
// One transaction: the number (new documents; unique against another workstation numbering at
// the same time), the row, the attachments, and alsoStore. A stored document is written only
// while it is unsent, the user drafted it or belongs to its department, and it is still stored
// as `read`.
SaveResult saveDraft(Connection& c, const SaveRequest& r, const QStringList& userDepts);

struct Delivery {
    QString dept, post;
    int order = 0;
    bool reply = false;
};
struct SendRequest {
    qint64 id = 0;
    bool html = false;
    QString modifiedBody, frozenBody;   // HTML only
    QString sealName;                   // non-empty: the seal keeper's delivery only
    QList<Delivery> deliveries;
    QString sender;
};
// One transaction: marks the document sent (refused when it was already) and writes the first
// deliveries. Returns a refusal text, empty when sent.
QString sendDocument(Connection& c, const SendRequest& r);

std::optional<StoredDocument> documentByNumber(Connection& c, const QString& number);
// The statements reopening reads with (one value: the number; the document's key).
QString documentSql();
QString attachmentsSql();

struct StoredAttachment {
    qint64 id = 0;
    QString title, extension;
    bool fromTemplate = false;
    QString fileName() const { return title.isEmpty() ? extension : title + '.' + extension; }
};
QList<StoredAttachment> attachments(Connection& c, qint64 documentId);
// The bytes of a stored attachment of the document; nullopt when it is gone or holds none.
std::optional<QByteArray> attachmentBytes(Connection& c, qint64 documentId, qint64 attachmentId);
// Removes stored attachments of an unsent document at once; false when the document was sent.
bool deleteAttachments(Connection& c, qint64 documentId, const QList<qint64>& ids);

struct AttachmentTemplate {
    int id = 0;
    QString title, type;
};
QList<AttachmentTemplate> attachmentTemplates(Connection& c, const QString& kindCode);
std::optional<QByteArray> attachmentTemplateBytes(Connection& c, int templateId);

// The title and extension a file name is stored under: the text after the last dot is the
// extension (the whole name when it has none).
QPair<QString, QString> splitFileName(const QString& name);

}
