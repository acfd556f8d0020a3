#pragma once
// Text steps on a captured HTML body (the serialized form of platform/ie_html.h): the number
// and send-time placeholders, freezing the form fields into static text for sending, the
// images a body refers to, and the rows a template marks as insertable.
#include <QList>
#include <QString>
#include <QStringList>

namespace bodytext {

// "《编号自动生成》" -> the number, everywhere; an empty number removes the placeholder.
QString fillNumber(const QString& body, const QString& number);

// The values of the fourteen send-time placeholders, as the window shows them.
struct SendValues {
    QString title, drafter, draftDate, sendTime, drafterEnglish, department, post, dueDate,
        urgency, attachmentCount, recipientDepartment, recipientPost, recipient, recipientEnglish;
};
// Fills "《标题》" ... "《审批人Eng》" in their fixed order; the values are HTML-escaped, so a
// typed title cannot add markup to the stored body.
QString fillSendPlaceholders(const QString& body, const SendValues& values);

// Input fields other than check boxes become SPANs holding their value, text areas P
// elements with one "<br />" per line, drop-down lists a SPAN with the chosen option's text.
// A field whose closing tag is missing is left as it stands.
QString freeze(const QString& body);

// The src values of the body's "<IMG" tags, in order.
QStringList imageSources(const QString& body);
// The file an image name refers to inside the template folder; empty for an absolute path,
// an address with a scheme, or a name that leads outside the folder.
QString imageFile(const QString& templateFolder, const QString& src);

// A row the template marks with a quoted NAME as the first attribute of its TR.
struct InsertableRow {
    QString name;
    QString marker;    // the row's opener as it stands, up to the closing quote of NAME
    QString content;   // the row up to its "</TR>", opened by "<TR " without the NAME
};
QList<InsertableRow> insertableRows(const QString& body);
// A copy of the row placed right before the named row; the body unchanged when the named
// row is no longer in it.
QString insertRow(const QString& body, const InsertableRow& row);

}
