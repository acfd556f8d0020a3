#pragma once
// The application sheet of the project application window: one project's fields, editable
// while it is a new application, read-only otherwise, with its attachments. It saves (insert
// with the project number, or update) and hands submission back to the window; every action
// is on the project shown, never on a list's current row.
#include "projects/application_store.h"
#include "projects/attachment_files.h"
#include "projects/settings_store.h"
#include "widgets/record_editor.h"
#include <QFrame>

class FlexGrid;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;

namespace application {

class ProjectAddressPicker;

class ApplicationSheet : public QFrame {
    Q_OBJECT
public:
    ApplicationSheet(QWidget* parent);

    QLabel* titleLabel = nullptr;           // 工程立项审批单 / 新工程立项审批单 / 审批中工程 ...
    QLabel* numberLabel = nullptr;          // 项目编号 《保存时自动生成》 / 工程编号【...】
    QLineEdit* officeBox = nullptr;         // 申报单位: the chosen office, never typed
    QLineEdit* applicantBox = nullptr;      // 申报人
    QLineEdit* dateBox = nullptr;           // 申报日期 (yyyy-MM-dd)
    QLineEdit* addressBox = nullptr;        // 工程地址
    QPushButton* addressButton = nullptr;   // opens the address picker
    QLineEdit* categoryBox = nullptr;       // 工程类别: only chosen from the list
    QPushButton* categoryButton = nullptr;
    QListWidget* categoryList = nullptr;
    QLineEdit* nameBox = nullptr;           // 工程部位或项目(名称)
    QLineEdit* periodBox = nullptr;         // 工程期限
    QLineEdit* urgentBox = nullptr;         // 急修项目
    QPushButton* urgentButton = nullptr;
    QListWidget* urgentList = nullptr;      // 电梯, 给排水, 消防, 屋面外墙渗漏, 屋面外墙脱落
    QPlainTextEdit* introBox = nullptr;     // 情况概述
    QPlainTextEdit* funderBox = nullptr;    // 出资方（业委会）要求
    FlexGrid* fileGrid = nullptr;           // 附件名称, 附件性质, 操作 (查看), ID
    QPushButton* addFileButton = nullptr;   // 添加
    QPushButton* removeFileButton = nullptr;   // 删除: attachments are never removed
    QPushButton* saveButton = nullptr;      // 确定
    QPushButton* submitButton = nullptr;    // 提交
    QPushButton* voidButton = nullptr;      // 作废: no action on the sheet
    QPushButton* backButton = nullptr;      // 返回
    ProjectAddressPicker* addressPicker = nullptr;

    void setCategories(const QList<projects::Category>& categories);
    // A new application of `office` (code empty: none chosen).
    void startNew(const Office& office, const QString& applicant, const QDate& today);
    // A listed project: editable when it is a new application.
    void showProject(const Project& p, const QString& officeEntry);
    const Project& shown() const { return m_editor.record(); }
    bool isNewApplication() const;

signals:
    // The application as stored: after its save, or read again when another desk saved it first.
    void saved(const application::Project& p, bool inserted);
    void submitRequested(const QString& number);
    // The application shown was deleted elsewhere; the sheet hid itself.
    void gone();
    void closed();

private:
    enum class Mode { Idle, Adding, Editing, Viewing };
    void updateActions();
    void save();
    void addFile();
    void openFile(int row);
    void drawFiles();
    void listFiles(const QString& number);
    void categoryChosen();
    void urgentChosen();

    RecordEditor<Mode, Project> m_editor{Mode::Idle};
    QList<FileLine> m_files;
    QList<projects::Category> m_categories;
    Office m_office;   // the office a new application is filed under
    // The application shown was just inserted: its number reads "项目编号：…".
    bool m_numberGiven = false;
};

// Opens a file staged for the desktop; programs and scripts are only named, never run.
void openStaged(const QString& path);
// Opens stored attachment `id` from its staged copy (Temp/<id>/<safe name>), which is fetched
// from the database first unless *staged says this list wrote it already; sets *staged then.
void openStoredAttachment(qint64 id, const QString& name, bool* staged);

}
