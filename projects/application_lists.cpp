#include "projects/application_lists.h"
#include "app/text_values.h"
#include "platform/flexgrid.h"
#include "widgets/grid_columns.h"
#include <QLabel>
#include <QVBoxLayout>

namespace application {

namespace {
// The even rows' shade: a light grey, never taken for the blue of the marked row.
const QColor kStripe(235, 235, 235);
}

ListColumn fieldColumn(const QString& header, int align, QString Project::*field)
{
    ListColumn c{header, align, {}, QString()};
    c.field = field;
    return c;
}


ProjectListPanel::ProjectListPanel(const QString& title, QList<ListColumn> columns, bool shaded, QWidget* parent,
                                   int wide, int lastShaded)
    : QFrame(parent), m_columns(std::move(columns)), m_shaded(shaded), m_wide(wide), m_lastShaded(lastShaded)
{
    setFrameShape(QFrame::Box);
    setAutoFillBackground(true);
    titleLabel = new QLabel(title, this);
    QFont f(QStringLiteral("微软雅黑"), 12);
    titleLabel->setFont(f);
    titleLabel->setStyleSheet(QStringLiteral("color: rgb(255,128,0)"));
    grid = new FlexGrid(this);
    grid->setCols(int(m_columns.size()) + 1);
    grid->setRows(2);   // the header and one empty row until the list is drawn
    grid->setFixedRows(1);
    grid->setFixedCols(1);
    QList<int> designed;
    for (int c = 0; c < m_columns.size(); ++c) {
        const ListColumn& col = m_columns[c];
        grid->setTextMatrix(0, c, col.header.trimmed());
        // The header's blanks set the width; the designed font's blank was as wide as a digit.
        designed << grid->textWidthTwips(QString(col.header).replace(' ', '0')) + 120;
        grid->setColAlignment(c, col.align);
    }
    designed << 0;   // the project's id
    // The wide column takes what the others leave, never less than 1200 twips.
    widgets::keepColumnsFitted(grid, designed, m_wide);
    auto* l = new QVBoxLayout(this);
    l->addWidget(titleLabel);
    l->addWidget(grid, 1);
    // The command cells are blue (red for an alarm) and even rows shaded on columns 1 to
    // `lastShaded`, worked out per cell as it is drawn: a list of many thousand projects stores
    // no colours.
    grid->setCellLookSource([this](int row, int col) {
        FlexGrid::CellLook look;
        if (row > m_count)
            return look;
        if (col < m_columns.size() && !m_columns[col].command.isEmpty())
            look.fore = m_columns[col].alarm ? QColor(255, 0, 0) : QColor(0, 0, 255);
        if (m_shaded && row % 2 == 0 && col >= 1 && col <= m_lastShaded)
            look.back = kStripe;
        return look;
    });
    connect(grid, &FlexGrid::Click, this, &ProjectListPanel::clicked);
    connect(grid, &FlexGrid::DblClick, this, [this] {
        if (grid->Rows() > 1 && m_count > 0 && grid->Row() >= 1)
            emit opened(grid->Row() - 1);
    });
}

void ProjectListPanel::draw(const QList<Project>& projects)
{
    draw(int(projects.size()), [&](int i) -> const Project& { return projects[i]; }, [&](int i) { return projects[i].id; });
}

void ProjectListPanel::draw(int count, const std::function<const Project&(int)>& at, const std::function<qint64(int)>& id)
{
    m_count = count;
    const int cols = int(m_columns.size()) + 1;
    grid->setRedraw(false);
    grid->setRows(m_count + 1);
    // Each cell points at its text: a member of the project, a command's fixed text or one made
    // for the row in a string kept from row to row.
    QList<QString> made(cols);
    QList<const QString*> cells(cols);
    const QList<ListColumn>& columns = m_columns;
    for (int c = 1; c < columns.size(); ++c)
        cells[c] = columns[c].field || columns[c].text ? &made[c] : &columns[c].command;
    cells[0] = &made[0];
    cells[cols - 1] = &made[cols - 1];
    for (int i = 0; i < m_count; ++i) {
        const Project& p = at(i);
        const int r = i + 1;
        writeNumber(made[0], r);
        for (int c = 1; c < columns.size(); ++c) {
            if (columns[c].field)
                cells[c] = &(p.*columns[c].field);
            else if (columns[c].text)
                made[c] = columns[c].text(p);
        }
        writeNumber(made[cols - 1], id(i));
        grid->setRowTexts(r, cells.constData(), cols);
    }
    grid->setRedraw(true);
}

void ProjectListPanel::clicked()
{
    if (m_count == 0 || grid->Row() < 1)
        return;
    const int row = grid->Row(), col = grid->Col();
    if (col > 0 && col < m_columns.size() && !m_columns[col].command.isEmpty())
        emit command(m_columns[col].command, row - 1);
}

}
