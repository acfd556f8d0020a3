/*
 * Supplies the repair settings windows with office lists read from the database, an error message,
 * small grid and focus helpers, and ready-made rows and frames. Both office fillers go through
 * officeList() and turn a DbError into a message box, so their callers see an unfilled control
 * instead of an exception. Helpers that return a frame or a row leave it without a parent, and the
 * caller puts it into a layout of its own.
 */
#include "repair/settings/settings_common.h"
#include "app/text_values.h"
#include "app/common.h"
#include "app/db_errors.h"
#include "app/globals.h"
#include "app/program.h"
#include "platform/db.h"
#include "platform/flexgrid.h"
#include "platform/msgbox.h"
#include "platform/treeview.h"
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTimer>

namespace repairsettings {

QList<Office> officeList() { return settingsstore::officesByRight(gConn, currentIdentity()); }

namespace {
void reportOfficeListError(const DbError& e)
{
    MsgBox(dbErrorText(e), vbInformation);
}
}

void fillOfficeTree(TreeView* tree)
{
    try {
        // Nodes join whatever the tree already holds; an office with code 12 gets the key 12G.
        for (const Office& o : officeList())
            tree->addNode(QString(), o.code + "G", o.code + " " + o.name);
    } catch (const DbError& e) {
        reportOfficeListError(e);
    }
}

QList<Office> fillOfficeCombo(QComboBox* box)
{
    // Clearing the box and adding the first item both move the current index, so a connected index
    // handler can run before the offices are returned.
    box->clear();
    try {
        const QList<Office> offices = officeList();
        for (const Office& o : offices)
            box->addItem(o.code + " " + o.name);
        // Same order as the items in the freshly cleared box, so the box's current index also
        // indexes this list.
        return offices;
    } catch (const DbError& e) {
        reportOfficeListError(e);
        return {};
    }
}


void reportDbError(const DbError& e)
{
    ::reportDbError(e, DbErrorStyle::NumberSpace, QString(), Program::exeName());
}

QString dateText(const QVariant& v) { return ::dateText(v); }

namespace {
class SelectAllOnFocus : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() == QEvent::FocusIn)
            if (auto* box = qobject_cast<QLineEdit*>(o))
                // After the mouse press that gave the focus has placed the cursor.
                QTimer::singleShot(0, box, [box] { box->selectAll(); });
        // False passes the event on, so the box still handles its focus normally.
        return false;
    }
};
}

// The box is the filter's parent, so the filter is deleted along with it.
void selectAllOnFocus(QLineEdit* box) { box->installEventFilter(new SelectAllOnFocus(box)); }

void setCellColor(FlexGrid* grid, int row, int col, const QColor& color)
{
    if (color.isValid()) {
        grid->setCellForeColor(row, col, color);
        return;
    }
    grid->setCellForeColor(row, col, grid->palette().color(QPalette::Text));
}

void initGrid(FlexGrid* grid, const QStringList& headers, const QList<int>& widths)
{
    grid->setCols(headers.size());
    grid->setRows(1);
    grid->setFixedRows(1);
    grid->setFixedCols(1);
    for (int c = 0; c < headers.size(); ++c) {
        grid->setTextMatrix(0, c, headers[c]);
        // A column without a width gets 1200: three headers with widths {600, 900} give 600, 900,
        // 1200.
        grid->setColWidth(c, widths.value(c, 1200));
        grid->setColAlignment(c, flexAlignLeftCenter);
    }
}

QGroupBox* framed(const QString& title, QWidget* inner)
{
    auto* box = new QGroupBox(title);
    (new QVBoxLayout(box))->addWidget(inner);
    return box;
}

QHBoxLayout* officeRow(QComboBox* office)
{
    office->setMinimumWidth(260);
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel("项目"));
    row->addWidget(office);
    row->addStretch();
    return row;
}

void OfficeListButtons::layOutOfficeList(QWidget* window, QComboBox* office, FlexGrid* grid, const QString& addCaption)
{
    // The button pointers are null until this runs, so signals are connected after it.
    addButton = new QPushButton(addCaption);
    confirmButton = new QPushButton("确定");
    endButton = new QPushButton("终止");
    deleteButton = new QPushButton("删除");
    exitButton = new QPushButton("退出");
    auto* top = new QVBoxLayout(window);
    top->addLayout(officeRow(office));
    top->addWidget(grid, 1);
    top->addLayout(buttonRow({addButton, confirmButton, endButton, deleteButton, exitButton}));
}

QGroupBox* gridWithCheck(const QString& title, FlexGrid* grid, QCheckBox* check)
{
    auto* box = new QGroupBox(title);
    auto* layout = new QVBoxLayout(box);
    layout->addWidget(grid, 1);
    layout->addWidget(check, 0, Qt::AlignRight);
    return box;
}

void onListChoice(QListWidget* list, QObject* context, std::function<void()> choose)
{
    // A click on another row raises both signals, so choose may run twice for one choice; a click
    // on the current row raises just this one.
    QObject::connect(list, &QListWidget::itemClicked, context, [choose] { choose(); });
    QObject::connect(list, &QListWidget::currentRowChanged, context, [choose](int row) {
        // Row -1 means that no item is current, as after the list is cleared.
        if (row >= 0)
            choose();
    });
}

}
