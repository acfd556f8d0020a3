// Documents from templates: placeholders an editor split over runs, values that need escaping or
// break lines, read-only protection without a password in the file, and what an outside reader
// makes of the result.
#include "platform/docx_template.h"
#include "support/office_convert.h"
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <zip.h>

using namespace docx;

namespace {

std::string u8(const QString& s) { return s.toStdString(); }

// A template as an editor leaves it: the placeholders cut into runs, one of them bold, one in a
// table cell, one twice, one in a paragraph of its own.
QByteArray splitTemplate()
{
    Builder b;
    b.paragraph(Paragraph{{Run{"工程确认单", true, 36}}, true});
    b.paragraph(Paragraph{{Run{"编号："}, Run{"{确认", true}, Run{"单编"}, Run{"号}"}, Run{" 工程：{工程名称}"}}});
    b.table(Table{{{"出资方", "{出资方}"}, {"预算", "{预算}（{预算大写}）"}}});
    b.paragraph(Paragraph{{Run{"约定："}, Run{"{"}, Run{"其他约定"}, Run{"}"}}});
    b.paragraph("再次：{确认单编号}；未知：{没有这个键}");
    return b.bytes();
}

// The template file in the folder, as an editor saved it.
QString writeTemplate(const QTemporaryDir& dir)
{
    const QString path = dir.path() + "/模板.docx";
    QFile t(path);
    if (t.open(QIODevice::WriteOnly))
        t.write(splitTemplate());
    return path;
}

const QList<Value> kValues = {
    {"确认单编号", "QR-2026-00000042"},
    {"出资方", "业主 <A&B> \"东区\""},
    {"工程名称", "3号楼屋面防水"},
    {"其他约定", "一、工期十天\r\n二、保修两年"},
    {"预算", "12000.00元"},
    {"预算大写", "壹万贰仟元整"},
};

// Reads and rewrites parts of a package held in memory, as an outside check of what was written.
QByteArray partOf(const QByteArray& docxBytes, const QString& part)
{
    zip_error_t err;
    zip_error_init(&err);
    zip_source_t* src = zip_source_buffer_create(docxBytes.constData(), zip_uint64_t(docxBytes.size()), 0, &err);
    zip_t* z = src ? zip_open_from_source(src, ZIP_RDONLY, &err) : nullptr;
    zip_error_fini(&err);
    if (!z) {
        if (src)
            zip_source_free(src);
        return {};
    }
    QByteArray out;
    zip_stat_t st;
    if (zip_stat(z, part.toUtf8().constData(), 0, &st) == 0) {
        zip_file_t* f = zip_fopen(z, part.toUtf8().constData(), 0);
        out.resize(qsizetype(st.size));
        zip_fread(f, out.data(), st.size);
        zip_fclose(f);
    }
    zip_discard(z);
    return out;
}

// The package with one part left out and others replaced.
QByteArray rewritten(const QByteArray& docxBytes, const QString& dropped, const QList<std::pair<QString, QByteArray>>& parts)
{
    QTemporaryDir dir;
    const QString path = dir.path() + "/p.docx";
    int err = 0;
    zip_t* z = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE, &err);
    QList<QByteArray> keep;
    for (const QString& name : {QString("[Content_Types].xml"), QString("_rels/.rels"),
                                QString("word/_rels/document.xml.rels"), QString("word/document.xml"),
                                QString("word/settings.xml")}) {
        if (name == dropped)
            continue;
        QByteArray data = partOf(docxBytes, name);
        for (const auto& [n, d] : parts)
            if (n == name)
                data = d;
        keep << data;
        zip_file_add(z, name.toUtf8().constData(), zip_source_buffer(z, keep.last().constData(), keep.last().size(), 0),
                     ZIP_FL_OVERWRITE);
    }
    zip_close(z);
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

}

TEST(DocxTemplateTest, PlaceholdersSplitOverRunsAreFilledEverywhereWithTheirFirstRunsFormat)
{
    QByteArray out;
    const Result r = fill(splitTemplate(), kValues, {}, &out);
    ASSERT_TRUE(r.ok()) << u8(r.detail);
    const QString text = documentText(out);
    const QStringList lines = text.split('\n');
    EXPECT_TRUE(lines.contains("编号：QR-2026-00000042 工程：3号楼屋面防水")) << u8(text);
    EXPECT_TRUE(lines.contains("业主 <A&B> \"东区\"")) << u8(text);
    EXPECT_TRUE(lines.contains("12000.00元（壹万贰仟元整）")) << u8(text);
    // A value of several lines keeps its lines; a key the template lacks leaves the text alone.
    EXPECT_TRUE(text.contains("约定：一、工期十天\n二、保修两年")) << u8(text);
    EXPECT_TRUE(lines.contains("再次：QR-2026-00000042；未知：{没有这个键}")) << u8(text);
    EXPECT_FALSE(text.contains("{确认")) << u8(text);

    const QString xml = QString::fromUtf8(partOf(out, "word/document.xml"));
    // The number went into the bold run where its placeholder began; the runs after it are empty.
    EXPECT_TRUE(xml.contains("<w:r><w:rPr><w:b/></w:rPr><w:t xml:space=\"preserve\">QR-2026-00000042</w:t></w:r>"))
        << u8(xml);
    EXPECT_TRUE(xml.contains("&lt;A&amp;B&gt;")) << u8(xml);
    EXPECT_TRUE(xml.contains("一、工期十天</w:t><w:br/><w:t xml:space=\"preserve\">二、保修两年")) << u8(xml);
}

TEST(DocxTemplateTest, ReadOnlyProtectionStoresOnlyASaltedHash)
{
    QByteArray locked, open;
    ASSERT_TRUE(fill(splitTemplate(), kValues, {true, "机密口令Secret"}, &locked).ok());
    const StoredProtection p = storedProtection(locked);
    EXPECT_TRUE(p.readOnly);
    EXPECT_TRUE(p.enforced);
    EXPECT_EQ(p.algorithm, "SHA-512");
    EXPECT_EQ(p.spinCount, 100000);
    EXPECT_EQ(p.salt.size(), 16);
    EXPECT_EQ(p.hash, protectionHash("机密口令Secret", p.salt, p.spinCount));
    const QByteArray settings = partOf(locked, "word/settings.xml");
    EXPECT_FALSE(settings.contains("Secret"));
    EXPECT_FALSE(QString::fromUtf8(settings).contains("机密"));
    // The element sits where the schema wants it: before the default tab stop.
    EXPECT_LT(settings.indexOf("documentProtection"), settings.indexOf("defaultTabStop")) << settings.constData();

    // Without a configured password the protection is still enforced, with no hash at all.
    ASSERT_TRUE(fill(splitTemplate(), kValues, {true, {}}, &open).ok());
    const StoredProtection q = storedProtection(open);
    EXPECT_TRUE(q.readOnly && q.enforced);
    EXPECT_TRUE(q.hash.isEmpty() && q.algorithm.isEmpty());
    EXPECT_FALSE(storedProtection(splitTemplate()).readOnly);
}

TEST(DocxTemplateTest, ProtectionHashFollowsTheIteratedSaltedRule)
{
    // Worked out independently: SHA-512 over salt and UTF-16LE password, then five rounds.
    QByteArray salt;
    for (int i = 0; i < 16; ++i)
        salt.append(char(i));
    EXPECT_EQ(protectionHash("只读abc", salt, 5).toHex(),
              "08eedfc60054ae26c01fa977531273cecca60e468b8ce7fae14a7d545ef8377c"
              "4bb189ff379737ed3827f5f0a759f7ffcda1ce6beb79d2a1c54fdda912c5b735");
}

TEST(DocxTemplateTest, WhatIsNoDocxIsRefusedAndNothingIsWritten)
{
    QTemporaryDir dir;
    const QString out = dir.path() + "/out.docx";
    struct Case
    {
        const char* name;
        QByteArray bytes;
        Failure expected;
    } cases[] = {
        {"old binary format", QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + QByteArray(600, '\0'), Failure::LegacyFormat},
        {"plain text", "{确认单编号}", Failure::NotADocument},
        {"zip without a main part", rewritten(Builder().paragraph("x").bytes(), "word/document.xml", {}), Failure::NotADocument},
    };
    for (const Case& c : cases) {
        const QString templ = dir.path() + "/t";
        QFile f(templ);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(c.bytes);
        f.close();
        const Result r = fillFile(templ, out, kValues, {true, {}});
        EXPECT_EQ(r.failure, c.expected) << c.name;
        EXPECT_FALSE(QFile::exists(out)) << c.name;
    }
    EXPECT_EQ(fillFile(dir.path() + "/missing.docx", out, kValues, {}).failure, Failure::NoTemplate);
    EXPECT_FALSE(QFile::exists(out));
}

// The filled document is its user's alone: written anew, or over a file another program left
// readable by all, under the usual default mode of new files.
TEST(DocxTemplateTest, TheFilledDocumentIsTheUsersAlone)
{
    QTemporaryDir dir;
    const QString templ = writeTemplate(dir);
    const mode_t umaskBefore = ::umask(022);
    const auto modeOf = [](const QString& path) {
        struct stat st {};
        return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 0777) : -1;
    };
    const QString fresh = dir.path() + "/确认单.docx";
    const QString replaced = dir.path() + "/旧确认单.docx";
    QFile old(replaced);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.close();
    ASSERT_TRUE(QFile::setPermissions(replaced, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther));
    for (const QString& out : {fresh, replaced}) {
        EXPECT_TRUE(fillFile(templ, out, kValues, {}).ok()) << u8(out);
        EXPECT_EQ(modeOf(out), 0600) << u8(out);
    }
    ::umask(umaskBefore);
}

TEST(DocxTemplateTest, ATemplateWithoutSettingsGetsAListedSettingsPart)
{
    const QByteArray bare = Builder().paragraph("{工程名称}").bytes();
    QByteArray rels = partOf(bare, "word/_rels/document.xml.rels");
    rels.remove(rels.indexOf("<Relationship "), rels.indexOf("</Relationships>") - rels.indexOf("<Relationship "));
    QByteArray types = partOf(bare, "[Content_Types].xml");
    const qsizetype o = types.indexOf("<Override PartName=\"/word/settings.xml\"");
    types.remove(o, types.indexOf("</Types>") - o);
    const QByteArray stripped = rewritten(bare, "word/settings.xml",
                                          {{"word/_rels/document.xml.rels", rels}, {"[Content_Types].xml", types}});
    ASSERT_TRUE(partOf(stripped, "word/settings.xml").isEmpty());

    QByteArray out;
    ASSERT_TRUE(fill(stripped, {{"工程名称", "屋面"}}, {true, {}}, &out).ok());
    EXPECT_TRUE(storedProtection(out).readOnly);
    EXPECT_TRUE(partOf(out, "word/_rels/document.xml.rels").contains("Target=\"settings.xml\""));
    EXPECT_TRUE(partOf(out, "[Content_Types].xml").contains("/word/settings.xml"));
    EXPECT_EQ(documentText(out), "屋面");
}

// An outside word processor reads the filled, protected file with every value in place.
TEST(DocxTemplateTest, AnOutsideWordProcessorReadsEveryValue)
{
    QTemporaryDir dir;
    const QString templ = writeTemplate(dir);
    const QString doc = dir.path() + "/确认单.docx";
    ASSERT_TRUE(fillFile(templ, doc, kValues, {true, "口令"}).ok());

    QString error;
    const QString converted = officeConvert(doc, "txt:Text (encoded):UTF8", dir.path(), &error);
    ASSERT_FALSE(converted.isEmpty()) << u8(error);
    QFile txt(converted);
    ASSERT_TRUE(txt.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(txt.readAll());
    for (const QString& expected : {QString("编号：QR-2026-00000042 工程：3号楼屋面防水"), QString("业主 <A&B> \"东区\""),
                                    QString("12000.00元（壹万贰仟元整）"), QString("一、工期十天"),
                                    QString("二、保修两年"), QString("再次：QR-2026-00000042")})
        EXPECT_TRUE(text.contains(expected)) << u8(expected) << "\n" << u8(text);
    EXPECT_FALSE(text.contains("{确认单编号}")) << u8(text);
}
