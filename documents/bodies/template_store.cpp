/*
 * Reads template rows and reads, inserts and deletes body image rows, with plain SQL on the
 * connection passed in. Both image lists go through one row reader, so a query feeding it must
 * return columns named ImageName and Image. Nothing is cached between calls.
 */
#include "documents/bodies/template_store.h"

#include "platform/html_body.h"

namespace templatestore {

namespace {
// A value held as QString becomes UTF-8 bytes, which the decoder can recognise; other types go
// through toByteArray, and NULL ends as an empty array.
QByteArray bytesOf(const QVariant& v)
{
    return v.typeId() == QMetaType::QString ? v.toString().toUtf8() : v.toByteArray();
}

// Rows of ImageName and Image.
QList<Image> imagesOf(const RecordSet& rs)
{
    QList<Image> images;
    for (int r = 0; r < rs.count(); ++r)
        images.append({rs.text(r, QStringLiteral("ImageName")), bytesOf(rs.value(r, QStringLiteral("Image")))});
    return images;
}
}

std::optional<BodyTemplate> bodyTemplate(Connection& c, int kindId)
{
    // When a kind has several templates the lowest ID wins; without the ORDER BY the one-row limit
    // could pick a different one from call to call.
    const RecordSet rs = c.query(c.dialect().limit(
        QStringLiteral("SELECT ID, 模板标题, 模板文件类型, 模板内容 FROM XZ文件模板 WHERE 行政文件ID = ? ORDER BY ID"), 1),
        {kindId});
    if (rs.isEmpty())
        return std::nullopt;
    BodyTemplate t;
    t.id = rs.toInt(0, QStringLiteral("ID"));
    t.title = rs.text(0, QStringLiteral("模板标题"));
    t.type = rs.text(0, QStringLiteral("模板文件类型"));
    // The stored text carries no charset: a byte-order mark or UTF-8 says so, else it is GBK.
    t.content = htmlpage::decode(bytesOf(rs.value(0, QStringLiteral("模板内容"))));
    return t;
}

QList<Image> templateImages(Connection& c, int templateId)
{
    return imagesOf(c.query(
        QStringLiteral("SELECT ImageName, Image FROM XZ文件模板图片 WHERE TemplatID = ? ORDER BY ID"), {templateId}));
}

void insertBodyImage(Connection& c, int documentId, const QString& name, const QByteArray& bytes)
{
    // Empty bytes are bound as a null of byte-array type, so the column receives NULL and not a
    // zero-length value.
    c.execute(QStringLiteral("INSERT INTO XZ文件记录图片 (FileID, ImageName, Image) VALUES (?, ?, ?)"),
              {documentId, name, bytes.isEmpty() ? QVariant(QMetaType(QMetaType::QByteArray)) : QVariant(bytes)});
}

QList<Image> bodyImages(Connection& c, int documentId)
{
    return imagesOf(c.query(
        QStringLiteral("SELECT ImageName, Image FROM XZ文件记录图片 WHERE FileID = ? ORDER BY ID"), {documentId}));
}

void deleteBodyImages(Connection& c, int documentId)
{
    c.execute(QStringLiteral("DELETE FROM XZ文件记录图片 WHERE FileID = ?"), {documentId});
}

}
