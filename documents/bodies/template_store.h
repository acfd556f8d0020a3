#pragma once
// The body templates of the document kinds and the images of HTML bodies. Every function
// takes the connection it works on; failures throw DbError.
#include "platform/db.h"
#include <QByteArray>
#include <QList>
#include <QString>
#include <optional>

namespace templatestore {

struct BodyTemplate {
    int id = 0;
    QString title;     // also the staged page's file name
    QString type;      // "HTML" for a page, anything else is rich text
    QString content;   // the page's HTML or the RTF text
};
// The first template of a kind (XZ文件名称.ID), if it has one.
std::optional<BodyTemplate> bodyTemplate(Connection& c, int kindId);

struct Image {
    QString name;      // relative to the template folder, as the page refers to it
    QByteArray bytes;
};
QList<Image> templateImages(Connection& c, int templateId);

// One image of a saved body; empty bytes store the name without an image.
void insertBodyImage(Connection& c, int documentId, const QString& name, const QByteArray& bytes);
QList<Image> bodyImages(Connection& c, int documentId);
void deleteBodyImages(Connection& c, int documentId);

}
