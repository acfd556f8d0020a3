#pragma once
// One state list of the application window: its title, the grid and the columns it shows of
// each project. Row r of the grid shows project r - 1 of the list it was drawn from; the
// command cells ("修改", "提交", "作废", "查看", "审批情况") are blue and a click on one, or a
// double click on a row, is handed to the window with the project's position.
#include "projects/application_store.h"
#include <QFrame>
#include <functional>

class FlexGrid;
class QLabel;

namespace application {

struct ListColumn {
    QString header;        // the header text, its trailing blanks giving the width
    int align = 4;         // FlexGrid alignment code
    std::function<QString(const Project&)> text;   // empty for a command column
    QString command;       // the fixed text of a command column
    bool alarm = false;    // a command drawn red (cancelling, deciding) instead of blue
    // Instead of `text`: a text member shown as it is (no copy made per row).
    QString Project::*field = nullptr;
};
// A column showing a text member of the project.
ListColumn fieldColumn(const QString& header, int align, QString Project::*field);

class ProjectListPanel : public QFrame {
    Q_OBJECT
public:
    // `shaded`: even rows get the blue shade on columns 1 to `lastShaded`. The columns fit their
    // texts; column `wide` takes the width the others leave.
    ProjectListPanel(const QString& title, QList<ListColumn> columns, bool shaded, QWidget* parent,
                     int wide = 3, int lastShaded = 7);

    QLabel* titleLabel = nullptr;
    FlexGrid* grid = nullptr;

    void draw(const QList<Project>& projects);
    // A list of `count` rows that are projects: row i + 1 shows at(i), its hidden cell id(i).
    void draw(int count, const std::function<const Project&(int)>& at, const std::function<qint64(int)>& id);
    int count() const { return m_count; }

signals:
    void command(const QString& command, int index);
    void opened(int index);

private:
    void clicked();
    QList<ListColumn> m_columns;
    bool m_shaded;
    int m_wide, m_lastShaded;
    int m_count = 0;
};

}
