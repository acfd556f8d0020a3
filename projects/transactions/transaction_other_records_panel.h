#pragma once
// 其他记录: the project's construction-management records (uploaded files with a date, a name
// and the uploader, and the notes the handling of inspection results writes). A new record is
// typed into the last row of the list and saved under a generated number.
#include "projects/transactions/transaction_records_store.h"
#include <QFrame>

class Connection;
class FlexGrid;
class GridCellEditor;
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
    // A new record typed and not saved is asked about before it is given up; false: kept.
    bool mayLeave();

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
    // What the new record holds for a cell (a stored row's cell: its text).
    QString pendingText(int row, int col) const;

    Connection* m_conn = nullptr;
    projects::records::Project m_project;
    QString m_userCode;
    QList<projects::records::OtherRecord> m_records;
    std::optional<Pending> m_pending;   // the new row, last in the grid
    GridCellEditor* m_cell = nullptr;   // the editor over a typed cell: Esc gives up that cell only
    int m_editRow = -1;                 // the row the file button lies on
    bool m_viewing = false;             // the file panel shows a stored file
};

}
