#pragma once
// The attachments of a draft: one grid row per file with its links "浏览"/"编辑", "更新" and
// "删除", the commands that add one or several files and remove all, and the count. A file the
// user adds stays where it is until the save stores it; a stored attachment or a kind's required
// template taken out for reading or editing is written into the program's Temp/草稿箱 folder
// under a safe name, and only there.
#include "documents/drafts/draft_store.h"
#include <QFrame>

class FlexGrid;
class QLabel;
class QPushButton;

class DraftAttachmentPanel : public QFrame {
    Q_OBJECT
public:
    explicit DraftAttachmentPanel(QWidget* parent = nullptr);

    // The stored document the rows belong to (0: not stored yet).
    void setDocument(qint64 id, bool sent) { m_documentId = id; m_sent = sent; updateActions(); }
    // A reopened document's stored attachments. Throws DbError.
    void listStored(Connection& c, qint64 documentId);
    // The kind's required attachments, to be edited from their templates; every row before goes
    // but the files another window handed over, which follow them.
    void listRequired(Connection& c, const QString& kindCode);
    // Local files the user chose, or (`handedOver`) another window handed over, stored with the
    // next save; a file the document already stores (the same name and bytes) is not added again.
    void appendFiles(const QStringList& paths, bool handedOver = false);
    void clear();

    // Texts of required rows not edited yet ("请编辑…").
    QStringList uneditedTexts() const;
    // The local files the next save stores, read now; false with `error` when one cannot be read.
    bool filesToStore(QList<draftstore::FileToStore>* files, QString* error) const;
    // The save stored them: the rows show their stored files, which later saves leave alone.
    void markStored(const QList<QPair<int, qint64>>& stored);
    int rowCount() const { return m_rows.size(); }

    // The folder local copies are written to (created when missing).
    static QString stagingFolder();
    // Where a stored name is staged: inside the folder, whatever the name holds.
    static QString stagedPath(const QString& storedName);

    QLabel* countLabel;             // "0件"
    QPushButton* addManyButton;     // "+ 批量添加附件": several files at once
    QPushButton* addOneButton;      // "+ 添加附件"
    QPushButton* deleteAllButton;   // "× 删除全部附件"
    FlexGrid* grid;

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    struct Row {
        QString shown;         // column 1: the stored or local file's name, or "请编辑…"
        QString localPath;     // the local file the next save stores (empty: none)
        qint64 storedId = 0;   // XZ文件附件.UniqueID
        QString storedName;    // the stored file's name (title and extension)
        bool changed = false;  // the local file replaces the stored one at the next save
        bool required = false; // asked for by the kind: cannot be removed
        QString requiredPath;  // where its template or stored copy is staged
        int templateId = 0;    // until the template was taken out
        bool handedOver = false; // given by the window that opened the draft: no kind choice drops it
    };
    // What the link in the cell does (浏览/编辑, 更新, 删除); nothing in the file's column.
    void actOnCell(int row, int col);
    void addMany();
    void addOne();
    void deleteRow(int row);
    void deleteAll();
    void openRow(int row);
    void replaceRow(int row);
    bool takeOut(Row& r, QString* path);
    void addLocalRow(const QString& path, bool handedOver = false);
    bool storedAlready(const QString& path) const;
    void showRows();
    void updateActions();

    QList<Row> m_rows;
    qint64 m_documentId = 0;
    bool m_sent = false;
};
