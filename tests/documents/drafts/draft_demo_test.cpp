// The demo company's administrative documents load on every database, with their bodies,
// images and attachments as the bytes the drafts window and the office system read.
#include "support/db_fixture.h"
#include <QImage>

namespace {
class DraftDemoTest : public DbTest {};

QByteArray bytesOf(const QVariant& v)
{
    return v.typeId() == QMetaType::QString ? v.toString().toUtf8() : v.toByteArray();
}

QString utf16(const QByteArray& b)
{
    return QString::fromUtf16(reinterpret_cast<const char16_t*>(b.constData()), b.size() / 2);
}
}

TEST_F(DraftDemoTest, DocumentsKindsAndTemplatesLoadAsTheirBytes)
{
    loadDemo();
    // Every kind has its numbering rule and a default route of current posts.
    EXPECT_EQ(gConn.scalar("SELECT COUNT(*) FROM XZ文件名称 k WHERE NOT EXISTS (SELECT 1 FROM 编码规则 r WHERE r.编号 = k.文件编号)")
                  .toInt(), 0);
    EXPECT_EQ(gConn.scalar("SELECT COUNT(*) FROM XZ文件默认流转路径设置 s"
                           " WHERE NOT EXISTS (SELECT 1 FROM 岗位信息new p WHERE p.岗位代号 = s.岗位编号 AND p.职能部门代号 = s.部门编号)")
                  .toInt(), 0);

    // Bodies are UTF-16LE text without a byte-order mark; the sent notice is frozen and delivered.
    const RecordSet docs = gConn.query("SELECT 编号, 模板类型, 文件内容, 文件修改内容, 是否发送 FROM XZ文件记录 ORDER BY 编号");
    ASSERT_EQ(docs.count(), 3);
    for (int r = 0; r < docs.count(); ++r) {
        const QString body = utf16(bytesOf(docs.value(r, "文件内容")));
        const bool html = docs.text(r, "模板类型") == "HTML";
        EXPECT_TRUE(body.startsWith(html ? "<HTML>" : "{\\rtf1")) << docs.text(r, "编号").toStdString();
        if (docs.toInt(r, "是否发送") == 1) {
            // Sent: the fields as filled in, and frozen into text in the stored body.
            const QString sent = utf16(bytesOf(docs.value(r, "文件修改内容")));
            EXPECT_TRUE(sent.contains("<INPUT"));
            EXPECT_TRUE(sent.contains(docs.text(r, "编号")));
            EXPECT_TRUE(body.contains(docs.text(r, "编号")));
            EXPECT_FALSE(body.contains("<INPUT"));
        }
    }
    EXPECT_EQ(gConn.scalar("SELECT COUNT(*) FROM XZ文件流转情况 d JOIN XZ文件记录 f ON f.UniqueID = d.文件ID WHERE f.是否发送 = 1")
                  .toInt(), 3);

    // Template images and stored images are PNG pictures; text attachments are UTF-8.
    const RecordSet images = gConn.query("SELECT Image FROM XZ文件模板图片 UNION ALL SELECT Image FROM XZ文件记录图片");
    ASSERT_EQ(images.count(), 4);
    for (int r = 0; r < images.count(); ++r)
        EXPECT_FALSE(QImage::fromData(bytesOf(images.value(r, 0)), "PNG").isNull());
    EXPECT_TRUE(QString::fromUtf8(bytesOf(gConn.scalar("SELECT 附件内容 FROM XZ文件附件 WHERE 附件标题 = ?", {QStringLiteral("费用预算表")})))
                    .startsWith("项目,数量,单价,金额\n水泵,2,"));
    EXPECT_TRUE(QString::fromUtf8(bytesOf(gConn.scalar("SELECT 模板内容 FROM XZ文件模板 WHERE 模板文件类型 = ?", {QStringLiteral("HTML")})))
                    .contains("《编号自动生成》"));
}

TEST_F(DraftDemoTest, TwoDocumentsCannotShareANumber)
{
    gConn.insert("XZ文件记录", {{"编号", "TZ工程202612-001"}, {"文头", "TZ"}, {"流水号", 1}}, "UniqueID");
    EXPECT_THROW(gConn.insert("XZ文件记录", {{"编号", "TZ工程202612-001"}, {"文头", "TZ"}, {"流水号", 1}}, "UniqueID"), DbError);
}
