#pragma once
// 其他记录: the project's construction-management records (uploaded files with a date, a name
// and the uploader, and the notes the handling of inspection results writes). A new record is
// typed into the last row of the list and saved under a generated number.
#include "projects/transactions/transaction_records_store.h"
#include <QFrame>

class Connection;
class FlexGrid;
class QLineEdit;
class QPushButton;

namespace transactions {

class OtherRecordsPanel : public QFrame {
    Q_OBJECT
public:
    explicit OtherRecordsPanel(QWidget* parent = nullptr);
    void showProject(Connection& conn, const projects::records::Project& p, const QString& userCode);
    // Lists the project's records again (after another pane added one).
    void reload();

    QPushButton* newButton;     // 新记录
    QPushButton* saveButton;    // 保存
    FlexGrid* recordGrid;
    QLineEdit* cellEditor;      // laid over the cell being typed
    QPushButton* fileButton;    // 添加 / 修改 / 查看 at the right end of a 记录原始件 cell
    QFrame* filePanel;          // 记录原始件
    QLineEdit* pathBox;
    QPushButton *browseButton, *okButton, *cancelButton;

private:
    struct Pending {
        QString date, name, author, path;
    };
    void fill();
    void addRecord();
    void cellClicked();
    void openFilePanel();
    void fileOk();
    void save();
    void updateActions();
    bool pendingRow(int row) const;

    Connection* m_conn = nullptr;
    projects::records::Project m_project;
    QString m_userCode;
    QList<projects::records::OtherRecord> m_records;
    std::optional<Pending> m_pending;   // the new row, last in the grid
    int m_editRow = -1, m_editCol = -1; // the cell the editor or the file button lies on
    bool m_viewing = false;             // the file panel shows a stored file
};

}
