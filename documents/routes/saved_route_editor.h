#pragma once
// The editor of the user's saved routes (自定义流转环节设置): one of his routes chosen from a
// drop-down list, its steps in a grid with delete, up and down in each row and an empty row
// last for a new step; a post double-clicked in the drop-down tree goes into the chosen row.
// Routes are created and renamed in the name panel, and deleted with × 删除. Every change is stored at once, and only
// on the user's own routes.
#include "documents/route_store.h"
#include "widgets/org_check_tree.h"
#include <QFrame>
#include <functional>

class Connection;
class FlexGrid;
class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;

class SavedRouteEditor : public QFrame {
    Q_OBJECT
public:
    explicit SavedRouteEditor(QWidget* parent);

    // The post tree from departments already read, and the user's routes. Throws DbError.
    void load(Connection& c, const QList<DepartmentRow>& departments);
    // Shows the editor with no route chosen.
    void open();

    QLineEdit* routeBox = nullptr;            // the route edited (read only)
    QPushButton* routeDropButton = nullptr;   // ▼ shows routeList
    QListWidget* routeList = nullptr;         // the user's own saved routes
    QLabel* formLabel = nullptr;              // 本流转环节设定为 …
    FlexGrid* stepsGrid = nullptr;            // 序 部门 岗位 姓名 操作 操作 操作 (ID hidden)
    QPushButton* postDropButton = nullptr;    // ▼ level with the chosen row: shows postTree
    OrgCheckTree* postTree = nullptr;         // a double click puts the post into the chosen row
    QPushButton* newRouteButton = nullptr;    // + 添加
    QPushButton* deleteRouteButton = nullptr; // × 删除
    QPushButton* renameRouteButton = nullptr; // ┫ 修改
    QPushButton* closeButton = nullptr;       // 返回
    QFrame* namePanel = nullptr;              // 名称
    QLineEdit* nameBox = nullptr;
    QCheckBox* sequentialBox = nullptr;       // 逐级流转
    QPushButton* nameOkButton = nullptr;      // 确定
    QPushButton* nameCancelButton = nullptr;  // 取消

signals:
    // A route was created, renamed or deleted (here or, as found, elsewhere): the lists of saved
    // routes are read again.
    void routesChanged();

private:
    void updateActions();
    void refreshRoutes(qint64 choose);
    void routeChosen(QListWidgetItem* item);
    void showRoute(qint64 routeId);
    void fillSteps();
    void chooseRow(int row);
    void gridClicked();
    void postPicked(const PickedPost& p);
    void openNamePanel(bool rename);
    void confirmName();
    // × 删除: the route shown and its steps, after a question.
    void deleteRoute();
    // The route shown was deleted elsewhere: told, the list read again, nothing shown.
    void routeGone(const QString& name);
    // The lists read again without the route, nothing shown.
    void routeRemoved();
    QString shownName() const;
    // Runs a change of the chosen route; false (after telling the user) when it failed.
    bool change(const std::function<routestore::Saved()>& step);

    Connection* m_conn = nullptr;
    QList<routestore::SavedRoute> m_routes;   // routeList's routes, in its order
    qint64 m_route = 0;                       // the route shown, 0 none
    QList<routestore::SavedStepRow> m_steps;  // its steps, grid rows 1 … n
    int m_row = -1;                           // the chosen grid row, -1 none
    bool m_renaming = false;
};
