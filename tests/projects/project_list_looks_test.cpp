// How the project windows' lists and sheets look, as seen on the screen: the shaded rows of a
// list are told from the marked one at a glance, and a command that cannot be given looks grey.
#include "support/db_fixture.h"
#include "support/menu_windows.h"
#include "support/ui_actions.h"
#include "app/globals.h"
#include "platform/flexgrid.h"
#include "projects/application/application_window.h"
#include "projects/application_lists.h"
#include "projects/application_sheet.h"
#include "projects/approval/approval_window.h"
#include "projects/confirmation/confirmation_window.h"
#include <QHash>
#include <QImage>
#include <QPushButton>

namespace {

class ProjectListLooksTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        loadDemo();
    }
};

// The colour most of a rectangle of the picture shows (its face, not its text).
QColor faceOf(const QImage& picture, const QRect& r)
{
    QHash<QRgb, int> seen;
    const QRect in = r.intersected(picture.rect());
    for (int y = in.top(); y <= in.bottom(); ++y)
        for (int x = in.left(); x <= in.right(); ++x)
            ++seen[picture.pixel(x, y)];
    QRgb most = 0;
    int count = -1;
    for (auto it = seen.cbegin(); it != seen.cend(); ++it)
        if (it.value() > count) {
            most = it.key();
            count = it.value();
        }
    return QColor(most);
}

// Told apart at a glance: plainly lighter or darker, and not of the other's hue (a grey has none).
bool plainlyApart(const QColor& a, const QColor& b)
{
    const bool grey = a.hslSaturation() < 40 || b.hslSaturation() < 40;
    int hues = std::abs(a.hslHue() - b.hslHue());
    hues = std::min(hues, 360 - hues);
    return std::abs(a.lightness() - b.lightness()) >= 60 && (grey || hues >= 60);
}

QString rgb(const QColor& c) { return QString("rgb(%1,%2,%3)").arg(c.red()).arg(c.green()).arg(c.blue()); }

// The first list in sight with two rows: its first row marked by a click on its number, the
// second row's shade against the mark.
QString stripeFault(const QString& window, QWidget* form)
{
    for (auto* list : form->findChildren<application::ProjectListPanel*>()) {
        FlexGrid* g = list->grid;
        if (!g->isVisible() || g->Rows() < 3 || g->TextMatrix(2, 2).isEmpty())
            continue;
        ui::clickCell(g, 1, 2);
        const QImage shown = g->viewport()->grab().toImage();
        const QColor mark = faceOf(shown, g->cellRect(1, 2).adjusted(1, 1, -1, -1));
        const QColor stripe = faceOf(shown, g->cellRect(2, 2).adjusted(1, 1, -1, -1));
        if (!plainlyApart(mark, stripe))
            return window + ": the shaded row " + rgb(stripe) + " looks like the marked row " + rgb(mark);
        return {};
    }
    return window + ": no list with two rows in sight";
}

}

TEST_F(ProjectListLooksTest, TheShadedRowsOfTheProjectListsAreToldFromTheMarkedRow)
{
    QStringList faults;
    auto* application = openMenuWindow<ProjectApplicationWindow>("立项申请", 1400, 800);
    ASSERT_NE(application, nullptr);
    faults << stripeFault("立项申请", application);
    closeForm(application);

    auto* confirmation = openMenuWindow<ProjectConfirmationWindow>("项目确认", 1500, 950);
    ASSERT_NE(confirmation, nullptr);
    ui::press(confirmation->categoryButton);
    ui::clickItem(confirmation->categoryList, "公共设施维修");
    faults << stripeFault("项目确认", confirmation);
    closeForm(confirmation);

    // The dispatcher has projects to approve.
    setIdentity({"0103", "张伟", "D01", "工程部", "P0103", "派工调度员", "C1", "职能部门", "G2", "操作岗"});
    auto* approval = openMenuWindow<ProjectApprovalWindow>("立项审批", 1400, 860);
    ASSERT_NE(approval, nullptr);
    faults << stripeFault("立项审批", approval);
    closeForm(approval);

    faults.removeAll(QString());
    EXPECT_TRUE(faults.isEmpty()) << faults.join("\n").toStdString();
}

// 作废 of a new application cannot be pressed, and looks so: its face is not the face it shows
// on an application opened by 修改, where it can.
TEST_F(ProjectListLooksTest, AVoidThatCannotBeGivenLooksGrey)
{
    auto* w = openMenuWindow<ProjectApplicationWindow>("立项申请", 1400, 800);
    ASSERT_NE(w, nullptr);
    QPushButton* voiding = w->sheet->voidButton;
    const auto face = [voiding] { return faceOf(voiding->grab().toImage(), voiding->rect().adjusted(2, 2, -2, -2)); };

    ui::press(w->newButton);
    ASSERT_TRUE(voiding->isVisible());
    ASSERT_FALSE(voiding->isEnabled());
    const QColor grey = face();
    ui::press(w->sheet->backButton);

    FlexGrid* fresh = w->lists[int(application::State::New)]->grid;
    ASSERT_EQ(fresh->TextMatrix(1, 8), "修改");
    ui::clickCell(fresh, 1, 8);
    ASSERT_TRUE(voiding->isVisible());
    ASSERT_TRUE(voiding->isEnabled());
    const QColor live = face();
    EXPECT_TRUE(plainlyApart(grey, live) || std::abs(grey.hslSaturation() - live.hslSaturation()) >= 100)
        << "作废 looks the same when it cannot be given: " << rgb(grey).toStdString() << " and " << rgb(live).toStdString();
}
