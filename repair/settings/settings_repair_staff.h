#pragma once
#include "platform/forms.h"
#include "repair/settings/settings_common.h"
#include "widgets/line_grid.h"

class FlexGrid;
class GridEditKit;
class QComboBox;
class QLineEdit;
class QPushButton;
struct DropDownPlace;

// 工程维护人员设置: the repair workers of each management office, picked from the holders of a
// post in the office's department. Assignments are ended, never deleted (删除 stays off). Its
// add button reads 新增 / 取消新增. Object name frm工程维护人员设置.
// No Q_OBJECT: the handlers are connected through lambdas.
class RepairStaffSettingsWindow : public Form, public repairsettings::OfficeListButtons {
public:
    RepairStaffSettingsWindow();
    QSize sizeHint() const override { return {900, 520}; }

    QComboBox* officeBox;             // 项目: the offices
    FlexGrid* workerGrid;             // the office's workers
    FlexGrid* candidateList;          // the post holders who may become workers, a drop-down list
    QPushButton* candidatesButton;    // opens the candidates, at the right end of the name cell
    QLineEdit* cellEditorBox;         // editor over the name or remark cell

    void Form_Load() override;

private:
    // What the window shows: the office's workers, an open or ended assignment opened by a click,
    // or the new row.
    enum class Mode { NoOffice, List, Editing, Ended, Adding };
    struct State {
        Mode mode = Mode::NoOffice;
        qint64 id = 0;   // the assignment opened
    };
    void setState(Mode mode, qint64 id = 0);
    void updateActions();
    void showOffice();
    // The worker on the clicked row is shown and its cell opened; `open` false (the keys chose
    // the row) shows the worker only, the cell opening by Enter or F2.
    void openClickedCell(bool open = true);
    void closeCellEditors();
    // Where the candidates drop down.
    DropDownPlace candidatesPlace() const;
    void closeCandidates();
    // The candidate the list highlights goes into the shown row; false when none could be taken.
    bool takeCandidate();
    void addOrCancel();
    void save();
    // Another desk saved, ended or deleted the shown worker since it was read: told, and the
    // workers read again.
    void showStoredWorker();
    repairsettings::LinesAsRead<settingsstore::Worker> m_asRead;
    void endShownAssignment();
    void hideEditors();
    void showLists(const QList<settingsstore::Candidate>& candidates, const QList<settingsstore::Worker>& workers,
                   qint64 shownId = 0);
    // The candidates and workers read as stored and shown, the worker `shownId` marked where
    // listed, else the first.
    void readLists(qint64 shownId = 0);
    // Shows or hides the first candidate line of a person: an open worker is not offered.
    void offerCandidate(const QString& code, bool offered);
    void offerRow(int row, bool offered);
    // Every candidate offered but the office's open workers.
    void offerAllButOpenWorkers();
    void startNewRow();
    void highlight(int row);
    // The grid row of the shown assignment or of the new row; -1 when there is none.
    int shownRow() const;
    QList<repairsettings::Office> m_offices;
    bool m_officeMode = true;
    QString m_office;        // the office whose workers are listed; empty without offices
    QList<settingsstore::Candidate> m_candidates;   // as candidateList shows them
    int m_highlight = -1;
    // The office's workers: typed lines the grid shows.
    LineGrid<settingsstore::Worker>* m_lines;
    GridEditKit* m_kit;   // m_lines' cell editors
    State m_state;
};
