/*
 * Fills placeholders such as {name} in a Word document held in memory, can mark the result
 * read-only with a password hash, reads text and protection back, and builds simple documents from
 * scratch. fill() opens the zip archive, edits the XML of the main part and, if asked, of the
 * settings part, and collects the changed parts in a list that closePackage() writes into a new
 * archive. fillFile() wraps this for files on disk. Builder gathers body XML call by call, and its
 * bytes() packs it through the same archive helpers.
 */
#include "platform/docx_template.h"
#include <QCryptographicHash>
#include <QFile>
#include <QRandomGenerator>
#include <QSaveFile>
#include <pugixml.hpp>
#include <zip.h>
#include <functional>

namespace docx {
namespace {

const char* const kMainNs = "http://schemas.openxmlformats.org/wordprocessingml/2006/main";
const char* const kSettingsType = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/settings";
// Stand-ins for a line break and a tab inside a replaced text, turned into elements at the end.
const QChar kBreak(0xE000);
const QChar kTab(0xE001);

// Reads a whole part into `out`, sized from the archive's directory. False when the part is
// missing, its size is unknown or fewer bytes than that come out; `out` may then already be
// resized, so its content counts only on true.
bool readEntry(zip_t* z, const char* name, QByteArray& out)
{
    zip_stat_t st;
    if (zip_stat(z, name, 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE))
        return false;
    zip_file_t* f = zip_fopen(z, name, 0);
    if (!f)
        return false;
    out.resize(qsizetype(st.size));
    const zip_int64_t n = zip_fread(f, out.data(), st.size);
    zip_fclose(f);
    return n == zip_int64_t(st.size);
}

// Owns the archive and the memory source under it. Leaving early at any point throws away unsaved
// changes and frees both; after a successful closePackage() only the source is left to free.
struct Package
{
    zip_source_t* source = nullptr;
    zip_t* zip = nullptr;
    ~Package()
    {
        // Discarding the archive gives up its own reference to the source; the one taken by
        // zip_source_keep() is given up next.
        if (zip)
            zip_discard(zip);
        if (source)
            zip_source_free(source);
    }
};

// Opens an archive held in memory (an empty one when bytes is empty) so that parts can be read
// and replaced; the other parts are copied as they are.
bool openPackage(const QByteArray& bytes, Package& p)
{
    zip_error_t err;
    zip_error_init(&err);
    // The 0 tells libzip not to take over the buffer, and it makes no copy: `bytes` must outlive
    // the package.
    p.source = zip_source_buffer_create(bytes.isEmpty() ? nullptr : bytes.constData(), zip_uint64_t(bytes.size()), 0, &err);
    zip_error_fini(&err);
    if (!p.source)
        return false;
    zip_error_init(&err);
    // When this fails the source still belongs to the package and its destructor frees it; on
    // success the archive has taken that reference.
    p.zip = zip_open_from_source(p.source, bytes.isEmpty() ? ZIP_CREATE | ZIP_TRUNCATE : 0, &err);
    zip_error_fini(&err);
    if (!p.zip)
        return false;
    zip_source_keep(p.source);   // the archive's close writes the new bytes back into it
    return true;
}

// Writes the parts (kept alive by the caller until this returns) and hands back the new archive.
bool closePackage(Package& p, const QList<std::pair<QByteArray, QByteArray>>& parts, QByteArray* out)
{
    // libzip reads the part data only in zip_close(), not when the part is added, which is why the
    // caller has to keep the list alive.
    for (const auto& [name, data] : parts) {
        zip_source_t* s = zip_source_buffer(p.zip, data.constData(), zip_uint64_t(data.size()), 0);
        if (!s)
            return false;
        // Replaces a part of the same name or adds a new one. The archive owns the source once
        // this succeeds; on failure it is still ours to free.
        if (zip_file_add(p.zip, name.constData(), s, ZIP_FL_OVERWRITE | ZIP_FL_ENC_UTF_8) < 0) {
            zip_source_free(s);
            return false;
        }
    }
    const int closed = zip_close(p.zip);
    if (closed < 0)
        return false;
    // A successful zip_close() has freed the archive, so the destructor must not discard it again.
    // After a failed close the archive still exists and the pointer is kept for the destructor.
    p.zip = nullptr;
    zip_stat_t st;
    // The new archive is now in the memory source, and its size is asked for afresh because it
    // differs from that of the bytes first opened.
    if (zip_source_open(p.source) < 0)
        return false;
    bool ok = zip_source_stat(p.source, &st) == 0 && (st.valid & ZIP_STAT_SIZE);
    if (ok) {
        out->resize(qsizetype(st.size));
        ok = zip_source_read(p.source, out->data(), st.size) == zip_int64_t(st.size);
    }
    zip_source_close(p.source);
    return ok;
}

// Written raw, without indentation or added line breaks, so that saving puts no white space into
// the document that was not there.
QByteArray save(const pugi::xml_document& doc)
{
    struct Writer : pugi::xml_writer
    {
        QByteArray data;
        void write(const void* d, size_t n) override { data.append(static_cast<const char*>(d), qsizetype(n)); }
    } w;
    doc.save(w, "", pugi::format_raw, pugi::encoding_utf8);
    return w.data;
}

// White space between tags is kept as text, since a text node holding only a blank, as between two
// words, would otherwise be lost on saving. The XML declaration is kept as well.
bool load(pugi::xml_document& doc, const QByteArray& data)
{
    return doc.load_buffer(data.constData(), size_t(data.size()),
                           pugi::parse_default | pugi::parse_declaration | pugi::parse_ws_pcdata, pugi::encoding_utf8);
}

// The prefix the document gives the main namespace ("w" as editors write it).
std::string mainPrefix(const pugi::xml_node& root)
{
    // Looks for a declaration such as xmlns:w="..." whose value is the main namespace; the prefix
    // starts after the six characters of "xmlns:". Without one, "w" is assumed.
    for (auto a : root.attributes()) {
        const std::string name = a.name();
        if (std::string(a.value()) == kMainNs && name.rfind("xmlns:", 0) == 0)
            return name.substr(6);
    }
    return "w";
}

// The element names with the document's prefix already in front, built once per document because
// the tree walks compare them at every node.
struct Names
{
    std::string p, r, t, br, tab, cr, space;
    explicit Names(const std::string& w)
        : p(w + ":p"), r(w + ":r"), t(w + ":t"), br(w + ":br"), tab(w + ":tab"), cr(w + ":cr"), space("xml:space")
    {
    }
};

// Every paragraph in document order, text boxes' paragraphs included.
void paragraphs(const pugi::xml_node& n, const Names& w, QList<pugi::xml_node>& out)
{
    // A paragraph is listed before its children are searched, so one inside a text box follows the
    // one around it, and both are in the list.
    for (auto c : n.children()) {
        if (c.type() != pugi::node_element)
            continue;
        if (w.p == c.name())
            out << c;
        paragraphs(c, w, out);
    }
}

// The text nodes of one paragraph, without those of paragraphs nested in it.
void textNodes(const pugi::xml_node& n, const Names& w, QList<pugi::xml_node>& out)
{
    // Stopping at nested paragraphs keeps each text node with one paragraph only: paragraphs()
    // lists the nested ones separately, and no placeholder is matched across the border between
    // the two.
    for (auto c : n.children()) {
        if (c.type() != pugi::node_element || w.p == c.name())
            continue;
        if (w.t == c.name())
            out << c;
        else
            textNodes(c, w, out);
    }
}

// Turns a value into what writeText() expects. The order matters: "\r\n" goes first so that it
// gives one break instead of two, and tabs are exchanged before the remaining control characters
// are dropped.
QString valueText(QString v)
{
    v.replace("\r\n", QString(kBreak));
    v.replace('\r', kBreak);
    v.replace('\n', kBreak);
    v.replace('\t', kTab);
    // XML has no place for the other control characters.
    v.removeIf([](QChar c) { return c.unicode() < 0x20; });
    return v;
}

// Puts a text into a text node; line breaks and tabs become their own elements in the run.
void writeText(pugi::xml_node t, const QString& text, const Names& w)
{
    // There is always one piece more than there are separators, with empty pieces at the start, at
    // the end or between two neighbouring separators.
    QStringList pieces;
    QList<QChar> separators;
    QString cur;
    for (QChar c : text) {
        if (c == kBreak || c == kTab) {
            pieces << cur;
            separators << c;
            cur.clear();
        } else {
            cur += c;
        }
    }
    pieces << cur;
    // Without xml:space="preserve" an editor may drop blanks at the start or end of the text.
    auto set = [&](pugi::xml_node node, const QString& s) {
        node.text().set(s.toUtf8().constData());
        if (!node.attribute(w.space.c_str()))
            node.append_attribute(w.space.c_str());
        node.attribute(w.space.c_str()).set_value("preserve");
    };
    set(t, pieces[0]);
    // The new elements go into the run that holds the text node, right behind it, so they keep its
    // formatting. `after` moves along with each insertion to keep them in order.
    pugi::xml_node after = t;
    pugi::xml_node run = t.parent();
    // For "a", break, break, "b" the run gets the text "a", two break elements and the text "b";
    // the empty piece between the breaks needs no text element.
    for (int i = 0; i < separators.size(); ++i) {
        after = run.insert_child_after((separators[i] == kBreak ? w.br : w.tab).c_str(), after);
        if (pieces[i + 1].isEmpty())
            continue;
        after = run.insert_child_after(w.t.c_str(), after);
        set(after, pieces[i + 1]);
    }
}

// Replaces placeholders even when an editor has split them over several runs. The texts of all
// nodes are joined in `whole` for searching, while `parts` keeps them per node; joined, `parts`
// must equal `whole` after every replacement, because positions found in one are used in the
// other.
void fillParagraph(const pugi::xml_node& p, const QList<std::pair<QString, QString>>& values, const Names& w)
{
    QList<pugi::xml_node> nodes;
    textNodes(p, w, nodes);
    if (nodes.isEmpty())
        return;
    QStringList parts;
    QString whole;
    for (const auto& n : nodes) {
        parts << QString::fromUtf8(n.text().get());
        whole += parts.last();
    }
    // Every needle starts with a brace, so a paragraph without one can be left as it is.
    if (!whole.contains('{'))
        return;
    // Only nodes whose text changed are written back; the others keep their XML as it was.
    QList<bool> changed(nodes.size(), false);
    for (const auto& [needle, value] : values) {
        // The search goes on behind the inserted value, so a value that contains its own
        // placeholder does not make the loop run forever.
        qsizetype from = 0;
        for (;;) {
            const qsizetype at = whole.indexOf(needle, from);
            if (at < 0)
                break;
            const qsizetype end = at + needle.size();
            // The nodes holding the placeholder's first and last characters.
            qsizetype start = 0;
            // Example: the nodes "A{na" and "me}B" with {name} = "X" give at = 1 and end = 7. Node
            // 0 covers 0 to 4 and holds the first character (a = 0, startA = 0); node 1 covers 4
            // to 8 and holds the last (b = 1, startB = 4). The parts become "AX" and "B".
            int a = -1, b = -1;
            qsizetype startA = 0, startB = 0;
            for (int i = 0; i < parts.size(); ++i) {
                const qsizetype len = parts[i].size();
                if (a < 0 && at < start + len) {
                    a = i;
                    startA = start;
                }
                if (a >= 0 && end <= start + len) {
                    b = i;
                    startB = start;
                    break;
                }
                start += len;
            }
            if (a == b) {
                // The tail is cut from the old text: the right-hand side is evaluated in full
                // before the assignment.
                parts[a] = parts[a].left(at - startA) + value + parts[a].mid(end - startA);
            } else {
                // The value goes into the first node and so takes the formatting of the run where
                // the placeholder starts. Nodes in between are emptied, and the last keeps only
                // what follows the placeholder.
                parts[a] = parts[a].left(at - startA) + value;
                for (int k = a + 1; k < b; ++k) {
                    parts[k].clear();
                    changed[k] = true;
                }
                parts[b] = parts[b].mid(end - startB);
                changed[b] = true;
            }
            changed[a] = true;
            whole = whole.left(at) + value + whole.mid(end);
            from = at + value.size();
        }
    }
    for (int i = 0; i < nodes.size(); ++i)
        if (changed[i])
            writeText(nodes[i], parts[i], w);
}

// Where the protection element goes: after every element the schema puts before it.
bool precedesProtection(const std::string& local)
{
    static const char* const before[] = {"writeProtection", "view", "zoom", "removePersonalInformation",
        "removeDateAndTime", "doNotDisplayPageBoundaries", "displayBackgroundShape", "printPostScriptOverText",
        "printFractionalCharacterWidth", "printFormsData", "embedTrueTypeFonts", "embedSystemFonts",
        "saveSubsetFonts", "saveFormsData", "mirrorMargins", "alignBordersAndEdges", "bordersDoNotSurroundHeader",
        "bordersDoNotSurroundFooter", "gutterAtTop", "hideSpellingErrors", "hideGrammaticalErrors",
        "activeWritingStyle", "proofState", "formsDesign", "attachedTemplate", "linkStyles",
        "stylePaneFormatFilter", "stylePaneSortMethod", "documentType", "mailMerge", "revisionView",
        "trackRevisions", "doNotTrackMoves", "doNotTrackFormatting"};
    for (const char* b : before)
        if (local == b)
            return true;
    return false;
}

// The name without its prefix, so the list in precedesProtection() works whatever prefix the
// settings use.
std::string localName(const char* name)
{
    const std::string n = name;
    const auto colon = n.find(':');
    return colon == std::string::npos ? n : n.substr(colon + 1);
}

// Sets read-only protection in the settings tree. Without a password the protection is enforced
// but carries no hash, so nothing has to be typed to lift it.
void protect(pugi::xml_document& settings, const Protection& protection)
{
    pugi::xml_node root = settings.document_element();
    const std::string w = mainPrefix(root);
    const std::string name = w + ":documentProtection";
    // Earlier protection is removed first, all of it: the element may occur only once, and an old
    // hash must not remain beside the new one.
    while (pugi::xml_node old = root.child(name.c_str()))
        root.remove_child(old);
    // The last element that belongs before the protection decides the place. With zoom and
    // defaultTabStop present it goes between them; with defaultTabStop alone it becomes the first
    // child.
    pugi::xml_node last;
    for (auto c : root.children())
        if (c.type() == pugi::node_element && precedesProtection(localName(c.name())))
            last = c;
    pugi::xml_node e = last ? root.insert_child_after(name.c_str(), last) : root.prepend_child(name.c_str());
    e.append_attribute((w + ":edit").c_str()).set_value("readOnly");
    e.append_attribute((w + ":enforcement").c_str()).set_value("1");
    if (protection.password.isEmpty())
        return;
    // A fresh salt for each call, so the same password gives a different hash in each document.
    QByteArray salt(16, Qt::Uninitialized);
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(salt.data()), salt.size() / 4);
    // The count is stored with the hash because a reader has to repeat the same number of rounds
    // to check a password.
    const int spins = 100000;
    const QByteArray hash = protectionHash(protection.password, salt, spins);
    e.append_attribute((w + ":algorithmName").c_str()).set_value("SHA-512");
    e.append_attribute((w + ":hashValue").c_str()).set_value(hash.toBase64().constData());
    e.append_attribute((w + ":saltValue").c_str()).set_value(salt.toBase64().constData());
    e.append_attribute((w + ":spinCount").c_str()).set_value(spins);
}

// The settings part named by the main part's relationships, "word/settings.xml" by default.
QByteArray settingsPartName(zip_t* z, bool* listed)
{
    *listed = false;
    // `listed` tells the caller whether the name comes from the relationships or is only the
    // default; fill() treats a missing part differently in the two cases.
    QByteArray rels;
    if (readEntry(z, "word/_rels/document.xml.rels", rels)) {
        pugi::xml_document d;
        if (load(d, rels))
            for (auto r : d.document_element().children("Relationship"))
                if (std::string(r.attribute("Type").value()) == kSettingsType) {
                    *listed = true;
                    // A target is relative to the main part's folder unless it starts with a
                    // slash: "settings.xml" gives "word/settings.xml", and "/word/settings.xml"
                    // gives the same. Archive names have no leading slash.
                    QByteArray target = r.attribute("Target").value();
                    if (target.startsWith('/'))
                        return target.mid(1);
                    return "word/" + target;
                }
    }
    return "word/settings.xml";
}

// Declares the prefix "w", which protect() then finds through mainPrefix().
QByteArray newSettings()
{
    return QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<w:settings xmlns:w=\"")
        + kMainNs + "\"><w:defaultTabStop w:val=\"420\"/></w:settings>";
}

// Lists a new settings part with the main part and in the content types.
bool listSettings(zip_t* z, QList<std::pair<QByteArray, QByteArray>>& parts)
{
    // The relationships part may be missing, in which case an empty one is started. The content
    // types may not: without them the archive is no valid package and the function fails.
    QByteArray rels, types;
    readEntry(z, "word/_rels/document.xml.rels", rels);
    if (rels.isEmpty())
        rels = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<Relationships "
               "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\"></Relationships>";
    pugi::xml_document r, t;
    if (!load(r, rels) || !readEntry(z, "[Content_Types].xml", types) || !load(t, types))
        return false;
    pugi::xml_node root = r.document_element();
    // Relationship ids must be unique within the part, so the number goes up until it is free:
    // rIdSettings1, then rIdSettings2 and so on.
    int n = 1;
    auto used = [&](const QString& id) {
        for (auto x : root.children("Relationship"))
            if (id == QString::fromUtf8(x.attribute("Id").value()))
                return true;
        return false;
    };
    while (used(QString("rIdSettings%1").arg(n)))
        ++n;
    pugi::xml_node rel = root.append_child("Relationship");
    rel.append_attribute("Id").set_value(QString("rIdSettings%1").arg(n).toUtf8().constData());
    rel.append_attribute("Type").set_value(kSettingsType);
    rel.append_attribute("Target").set_value("settings.xml");
    pugi::xml_node o = t.document_element().append_child("Override");
    o.append_attribute("PartName").set_value("/word/settings.xml");
    o.append_attribute("ContentType").set_value("application/vnd.openxmlformats-officedocument.wordprocessingml.settings+xml");
    // Both parts are appended only when everything has succeeded; on failure the list is
    // unchanged.
    parts.append({"word/_rels/document.xml.rels", save(r)});
    parts.append({"[Content_Types].xml", save(t)});
    return true;
}

// Looks only at the first bytes. Another kind of zip archive passes here and is turned down later,
// when it has no word/document.xml.
Failure kindOf(const QByteArray& bytes)
{
    static const QByteArray ole("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
    if (bytes.startsWith(ole))
        return Failure::LegacyFormat;
    if (!bytes.startsWith("PK"))
        return Failure::NotADocument;
    return Failure::None;
}

// Walks the same nodes as textNodes(), but also turns break and tab elements back into characters,
// so a value with line breaks written by writeText() reads back with them. A tab counts only
// directly inside a run, because paragraph properties use the same element name for tab stops.
QString paragraphText(const pugi::xml_node& p, const Names& w)
{
    QString s;
    std::function<void(const pugi::xml_node&)> walk = [&](const pugi::xml_node& n) {
        for (auto c : n.children()) {
            if (c.type() != pugi::node_element || w.p == c.name())
                continue;
            if (w.t == c.name())
                s += QString::fromUtf8(c.text().get());
            else if (w.br == c.name() || w.cr == c.name())
                s += '\n';
            else if (w.tab == c.name() && w.r == c.parent().name())
                s += '\t';
            else
                walk(c);
        }
    };
    walk(p);
    return s;
}

// The entities this produces for <, >, & and the double quote are all predefined in XML as well.
QString escaped(const QString& s)
{
    return s.toHtmlEscaped();
}

}

// Hashes the salt followed by the password, then hashes the result again spinCount times with the
// round number appended. Byte order and the position of the counter have to stay as they are, or
// an editor computes another hash and refuses the right password.
QByteArray protectionHash(const QString& password, const QByteArray& salt, int spinCount)
{
    QByteArray utf16;
    // The password goes in as UTF-16 with the low byte first, built by hand so that it does not
    // depend on the machine's byte order.
    for (QChar c : password) {
        utf16.append(char(c.unicode() & 0xFF));
        utf16.append(char(c.unicode() >> 8));
    }
    QByteArray h = QCryptographicHash::hash(salt + utf16, QCryptographicHash::Sha512);
    // One buffer serves all rounds: the 64 bytes of the previous hash and 4 for the counter.
    QByteArray buf(h.size() + 4, Qt::Uninitialized);
    for (int i = 0; i < spinCount; ++i) {
        memcpy(buf.data(), h.constData(), size_t(h.size()));
        const quint32 n = quint32(i);
        // The counter is little-endian too: round 258 appends the bytes 2, 1, 0, 0. Counting
        // starts at 0.
        for (int k = 0; k < 4; ++k)
            buf[h.size() + k] = char((n >> (8 * k)) & 0xFF);
        h = QCryptographicHash::hash(buf, QCryptographicHash::Sha512);
    }
    return h;
}

// Fills a template in memory. `document` is not touched until the archive is closed, so a failure
// found before that leaves it as it was. The result's detail names the part at fault where there
// is one, and is empty otherwise.
Result fill(const QByteArray& templateBytes, const QList<Value>& values, const Protection& protection,
            QByteArray* document)
{
    if (const Failure f = kindOf(templateBytes); f != Failure::None)
        return {f, {}};
    Package pkg;
    if (!openPackage(templateBytes, pkg))
        return {Failure::NotADocument, {}};
    QByteArray main;
    pugi::xml_document doc;
    if (!readEntry(pkg.zip, "word/document.xml", main) || !load(doc, main))
        return {Failure::NotADocument, "word/document.xml"};

    const Names w(mainPrefix(doc.document_element()));
    // A key is given without braces, and they are added here; the value is cleaned once instead of
    // at every place it is used.
    QList<std::pair<QString, QString>> needles;
    for (const Value& v : values)
        needles.append({"{" + v.key + "}", valueText(v.value)});
    // The list holds handles to nodes, not copies, so filling a paragraph changes `doc` itself.
    QList<pugi::xml_node> paras;
    paragraphs(doc.document_element(), w, paras);
    for (const auto& p : paras)
        fillParagraph(p, needles, w);

    // From here on `parts` owns the new data, and it lives until closePackage() has written the
    // archive.
    QList<std::pair<QByteArray, QByteArray>> parts{{"word/document.xml", save(doc)}};
    if (protection.readOnly) {
        bool listed = false;
        const QByteArray name = settingsPartName(pkg.zip, &listed);
        QByteArray settingsXml;
        // A settings part that is listed but cannot be read means a damaged document. One that is
        // neither listed nor present is created and has to be announced in the relationships and
        // content types, or an editor would ignore it.
        if (!readEntry(pkg.zip, name.constData(), settingsXml)) {
            if (listed)
                return {Failure::NotADocument, QString::fromUtf8(name)};
            settingsXml = newSettings();
            if (!listSettings(pkg.zip, parts))
                return {Failure::NotADocument, "[Content_Types].xml"};
        }
        pugi::xml_document settings;
        if (!load(settings, settingsXml))
            return {Failure::NotADocument, QString::fromUtf8(name)};
        protect(settings, protection);
        parts.append({name, save(settings)});
    }
    if (!closePackage(pkg, parts, document))
        return {Failure::CannotWrite, {}};
    return {};
}

// The template is read and filled completely before the output is opened, so a bad template never
// disturbs an existing output file.
Result fillFile(const QString& templatePath, const QString& outputPath, const QList<Value>& values,
                const Protection& protection)
{
    QFile in(templatePath);
    if (!in.open(QIODevice::ReadOnly))
        return {Failure::NoTemplate, templatePath};
    QByteArray filled;
    Result r = fill(in.readAll(), values, protection, &filled);
    if (!r.ok()) {
        // A failure without a detail of its own concerns the template as a whole, so its path is
        // given.
        if (r.detail.isEmpty())
            r.detail = templatePath;
        return r;
    }
    // QSaveFile writes to a temporary file and puts it in place only in commit(); on an earlier
    // failure the file that stood there stays as it was. The mode is set before the first byte is
    // written.
    QSaveFile out(outputPath);
    // The saved file takes over the mode of one it replaces, or the process's default: the
    // document is the user's alone whatever stood there before.
    if (!out.open(QIODevice::WriteOnly) || !out.setPermissions(QFile::ReadOwner | QFile::WriteOwner)
        || out.write(filled) != filled.size() || !out.commit())
        return {Failure::CannotWrite, outputPath};
    return {};
}

// One line per paragraph in document order, table cells and text boxes included. Empty when the
// bytes are not a document that can be read, which looks the same as a document without text.
QString documentText(const QByteArray& document)
{
    if (kindOf(document) != Failure::None)
        return {};
    Package pkg;
    QByteArray main;
    pugi::xml_document doc;
    if (!openPackage(document, pkg) || !readEntry(pkg.zip, "word/document.xml", main) || !load(doc, main))
        return {};
    const Names w(mainPrefix(doc.document_element()));
    QList<pugi::xml_node> paras;
    paragraphs(doc.document_element(), w, paras);
    QStringList lines;
    for (const auto& p : paras)
        lines << paragraphText(p, w);
    return lines.join('\n');
}

// Reads back what protect() writes. Without a readable document, settings part or protection
// element the result keeps its default values.
StoredProtection storedProtection(const QByteArray& document)
{
    StoredProtection s;
    Package pkg;
    if (kindOf(document) != Failure::None || !openPackage(document, pkg))
        return s;
    bool listed = false;
    QByteArray xml;
    pugi::xml_document d;
    if (!readEntry(pkg.zip, settingsPartName(pkg.zip, &listed).constData(), xml) || !load(d, xml))
        return s;
    const std::string w = mainPrefix(d.document_element());
    pugi::xml_node e = d.document_element().child((w + ":documentProtection").c_str());
    if (!e)
        return s;
    // A missing attribute gives an empty string, which becomes an empty hash or salt and a spin
    // count of 0 below.
    auto attr = [&](const char* n) { return QString::fromUtf8(e.attribute((w + ":" + n).c_str()).value()); };
    s.readOnly = attr("edit") == "readOnly";
    // The standard allows both spellings of a true value; protect() writes "1".
    s.enforced = attr("enforcement") == "1" || attr("enforcement") == "true";
    s.algorithm = attr("algorithmName");
    s.hash = QByteArray::fromBase64(attr("hashValue").toLatin1());
    s.salt = QByteArray::fromBase64(attr("saltValue").toLatin1());
    s.spinCount = attr("spinCount").toInt();
    return s;
}

// Shorthand for a paragraph with a single run; a size of 0 or less leaves the document's default
// size.
Builder& Builder::paragraph(const QString& text, bool bold, int halfPoints)
{
    return paragraph(Paragraph{{Run{text, bold, halfPoints}}});
}

// Appends to m_body and returns the builder so that calls can be chained; the order of the calls
// is the order in the document.
Builder& Builder::paragraph(const Paragraph& p)
{
    m_body += "<w:p>";
    // The properties have to be the paragraph's first child, and the page break comes before the
    // alignment because the schema fixes their order. Without either, no empty element is written.
    if (p.centered || p.pageBreakBefore) {
        m_body += "<w:pPr>";
        if (p.pageBreakBefore)
            m_body += "<w:pageBreakBefore/>";
        if (p.centered)
            m_body += "<w:jc w:val=\"center\"/>";
        m_body += "</w:pPr>";
    }
    for (const Run& r : p.runs) {
        m_body += "<w:r>";
        if (r.bold || r.halfPoints > 0) {
            m_body += "<w:rPr>";
            if (r.bold)
                m_body += "<w:b/>";
            // Word counts font sizes in half points, so 28 means 14 points. The second element
            // sets the same size for complex scripts.
            if (r.halfPoints > 0)
                m_body += QString("<w:sz w:val=\"%1\"/><w:szCs w:val=\"%1\"/>").arg(r.halfPoints);
            m_body += "</w:rPr>";
        }
        m_body += "<w:t xml:space=\"preserve\">" + escaped(r.text) + "</w:t></w:r>";
    }
    m_body += "</w:p>";
    return *this;
}

Builder& Builder::table(const Table& t)
{
    m_body += "<w:tbl><w:tblPr><w:tblW w:w=\"0\" w:type=\"auto\"/><w:tblBorders>";
    for (const char* side : {"top", "left", "bottom", "right", "insideH", "insideV"})
        m_body += QString("<w:%1 w:val=\"single\" w:sz=\"4\" w:space=\"0\" w:color=\"000000\"/>").arg(side);
    m_body += "</w:tblBorders></w:tblPr>";
    for (const QStringList& row : t.rows) {
        m_body += "<w:tr>";
        // A cell must hold at least one paragraph, so an empty text still gets one.
        for (const QString& cell : row)
            m_body += "<w:tc><w:p><w:r><w:t xml:space=\"preserve\">" + escaped(cell) + "</w:t></w:r></w:p></w:tc>";
        m_body += "</w:tr>";
    }
    m_body += "</w:tbl>";
    return *this;
}

// Packs the body gathered so far into a complete archive with the five parts written here. It
// changes nothing in the builder, so more can be added and bytes() called again. Empty on failure.
QByteArray Builder::bytes() const
{
    const QByteArray head = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n";
    const QByteArray types = head +
        "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
        "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
        "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
        "<Override PartName=\"/word/document.xml\" "
        "ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml\"/>"
        "<Override PartName=\"/word/settings.xml\" "
        "ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml.settings+xml\"/>"
        "</Types>";
    const QByteArray rootRels = head +
        "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
        "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
        "officeDocument\" Target=\"word/document.xml\"/></Relationships>";
    // Lists the settings part from the start, so fill() finds it when this document serves as a
    // template and only has to add the protection.
    const QByteArray docRels = head +
        "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
        "<Relationship Id=\"rId1\" Type=\"" + kSettingsType + "\" Target=\"settings.xml\"/></Relationships>";
    // The section properties with page size and margins have to be the last element of the body,
    // so they are added here and not in m_body.
    const QByteArray main = head + "<w:document xmlns:w=\"" + kMainNs + "\"><w:body>" + m_body.toUtf8() +
        "<w:sectPr><w:pgSz w:w=\"11906\" w:h=\"16838\"/>"
        "<w:pgMar w:top=\"1440\" w:right=\"1800\" w:bottom=\"1440\" w:left=\"1800\" w:header=\"851\" "
        "w:footer=\"992\" w:gutter=\"0\"/></w:sectPr></w:body></w:document>";
    // The empty input makes openPackage() start a new archive. The part list in the call is a
    // temporary that lives until the whole condition is evaluated, which is long enough for
    // closePackage().
    Package pkg;
    QByteArray out;
    if (!openPackage({}, pkg) || !closePackage(pkg, {{"[Content_Types].xml", types}, {"_rels/.rels", rootRels},
                                                    {"word/_rels/document.xml.rels", docRels},
                                                    {"word/document.xml", main}, {"word/settings.xml", newSettings()}},
                                              &out))
        return {};
    return out;
}

}
