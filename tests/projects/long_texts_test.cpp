// A project with a very long name and address in the lists of 立项申请, 立项审批 and 项目确认:
// the name and address give way (whole on hover) and every other column, the commands (操作)
// and dates among them, stays in view; the confirmation sheet shows the whole name inside it.
#include "platform/flexgrid.h"
#include "projects/application/application_window.h"
#include "projects/application_lists.h"
#include "projects/application_sheet.h"
#include "projects/approval/approval_sheet.h"
#include "projects/approval/approval_window.h"
#include "projects/confirmation/confirmation_sheet.h"
#include "projects/confirmation/confirmation_window.h"
#include "support/db_fixture.h"
#include "support/ui_actions.h"
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QToolTip>
#include <functional>

namespace {

std::string u8(const QString& s) { return s.toStdString(); }

// 78 and 300 characters, as long as names and addresses came in a day's work.
const QString kName = QString("翠湖花园小区一至十幢屋面防水层全面翻新及雨水管道排查更换与外墙渗漏点修补综合整治工程项目施工").repeated(2).left(78);
const QString kAddress = QString("翠湖花园一幢至十幢屋面及地下车库入口周边区域").repeated(20).left(300);

class LongTextsTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        loadDemo({"0", "1", "2", "3", "4", "5", "60_", "61_", "62_", "63_", "64_", "65_"});
    }
    template <class W>
    W* open(const char* item)
    {
        Forms::unloadAll();
        EXPECT_TRUE(Menu::open(item));
        auto* w = dynamic_cast<W*>(Forms::find(typeid(W)));
        EXPECT_NE(w, nullptr);
        w->resize(1400, 860);
        w->show();
        QApplication::processEvents();
        return w;
    }
    static int columnOf(FlexGrid* g, const QString& header)
    {
        for (int c = 0; c < g->Cols(); ++c)
            if (g->TextMatrix(0, c) == header)
                return c;
        return -1;
    }
    static int rowOf(FlexGrid* g, const QString& number)
    {
        const int c = columnOf(g, "工程编号");
        for (int r = 1; r < g->Rows(); ++r)
            if (g->TextMatrix(r, c) == number)
                return r;
        return -1;
    }
};

}

TEST_F(LongTextsTest, ALongNameLeavesEveryColumnOfTheListsInView)
{
    struct Case {
        const char* window;
        QString number;
        std::function<FlexGrid*()> list;   // opens the window and shows the project's list
    };
    const QList<Case> cases{
        {"立项申请", "GG-01(2026)-00000001",
         [this] {
             auto* w = open<ProjectApplicationWindow>("立项申请");
             ui::press(w->navButtons[int(application::State::New)]);
             return w->lists[int(application::State::New)]->grid;
         }},
        {"立项审批", "GG-01(2026)-00000003", [this] { return open<ProjectApprovalWindow>("立项审批")->pendingList->grid; }},
        {"项目确认", "GG-01(2026)-00000010",
         [this] {
             auto* w = open<ProjectConfirmationWindow>("项目确认");
             ui::press(w->categoryButton);
             ui::clickItem(w->categoryList, "公共设施维修");
             return w->lists[int(confirmation::ListState::Waiting)]->grid;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.window);
        exec(QString("UPDATE 零星工程立项记录 SET 工程名称 = '%1', 工程地址 = '%2' WHERE 立项编号 = '%3'")
                 .arg(kName, kAddress, c.number));
        FlexGrid* g = c.list();
        QApplication::processEvents();
        const int row = rowOf(g, c.number);
        ASSERT_GT(row, 0);
        const int name = columnOf(g, "工程名称");
        ASSERT_EQ(g->TextMatrix(row, name), kName);
        ASSERT_NE(columnOf(g, "操作"), -1);
        for (int col = g->FixedCols(); col < g->Cols(); ++col)
            if (g->ColWidth(col) > 0) {
                EXPECT_LE(g->cellRect(row, col).right(), g->viewport()->width())
                    << u8(g->TextMatrix(0, col)) << " lies past the grid's right edge";
            }
        bool cut = false;
        g->shownText(row, name, &cut);
        EXPECT_TRUE(cut);
        ui::hover(g->viewport(), g->cellRect(row, name).center());
        EXPECT_EQ(u8(QToolTip::text()), u8(kName)) << "the whole name on hover";
    }
}

// The application and approval sheets open with a long name and address showing their start,
// not their end.
TEST_F(LongTextsTest, TheSheetsShowTheStartOfALongNameAndAddress)
{
    struct Case {
        const char* window;
        QString number;
        // opens the window, then the project's sheet with a click in its list; the sheet's boxes
        std::function<QList<QLineEdit*>()> sheet;
    };
    const QList<Case> cases{
        {"立项申请", "GG-01(2026)-00000001",
         [this] {
             auto* w = open<ProjectApplicationWindow>("立项申请");
             FlexGrid* g = w->lists[int(application::State::New)]->grid;
             ui::clickCell(g, rowOf(g, "GG-01(2026)-00000001"), columnOf(g, "操作"));   // 修改
             EXPECT_TRUE(w->sheet->isVisible());
             return QList<QLineEdit*>{w->sheet->nameBox, w->sheet->addressBox};
         }},
        {"立项审批", "GG-01(2026)-00000003",
         [this] {
             auto* w = open<ProjectApprovalWindow>("立项审批");
             FlexGrid* g = w->pendingList->grid;
             ui::clickCell(g, rowOf(g, "GG-01(2026)-00000003"), columnOf(g, "操作"));   // 审批
             EXPECT_TRUE(w->sheet->isVisible());
             return QList<QLineEdit*>{w->sheet->nameBox, w->sheet->addressBox};
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.window);
        exec(QString("UPDATE 零星工程立项记录 SET 工程名称 = '%1', 工程地址 = '%2' WHERE 立项编号 = '%3'")
                 .arg(kName, kAddress, c.number));
        const QList<QLineEdit*> boxes = c.sheet();
        QApplication::processEvents();
        for (QLineEdit* box : boxes) {
            SCOPED_TRACE(u8(box->text().left(10)));
            ASSERT_TRUE(box->text() == kName || box->text() == kAddress);
            ASSERT_GT(box->fontMetrics().horizontalAdvance(box->text()), box->width()) << "the text is longer than the box";
            EXPECT_EQ(box->cursorPosition(), 0) << "the box shows the start of its text";
        }
    }
}

// The sheet drawn up for the project shows its whole name and address within its edges.
TEST_F(LongTextsTest, TheConfirmationSheetWrapsALongNameWithinItsEdges)
{
    const QString number = "GG-01(2026)-00000010";
    exec(QString("UPDATE 零星工程立项记录 SET 工程名称 = '%1', 工程地址 = '%2' WHERE 立项编号 = '%3'").arg(kName, kAddress, number));
    auto* w = open<ProjectConfirmationWindow>("项目确认");
    ui::press(w->categoryButton);
    ui::clickItem(w->categoryList, "公共设施维修");
    FlexGrid* g = w->lists[int(confirmation::ListState::Waiting)]->grid;
    const int row = rowOf(g, number);
    ASSERT_GT(row, 0);
    ui::clickCell(g, row, columnOf(g, "操作"));   // 打印确认单: the sheet opens
    confirmation::ConfirmationSheet* sheet = w->sheet;
    ASSERT_TRUE(sheet->isVisible());
    QApplication::processEvents();
    for (QLabel* label : {sheet->nameLabel, sheet->addressLabel}) {
        SCOPED_TRACE(u8(label->text().left(10)));
        ASSERT_TRUE(label->text() == kName || label->text() == kAddress);
        const QRect at(label->mapTo(sheet, QPoint(0, 0)), label->size());
        EXPECT_LE(at.right(), sheet->contentsRect().right()) << "the label runs past the sheet";
        // Laid out at the width it has, the whole text fits the height it was given.
        QFontMetrics fm(label->font());
        const QRect needed = fm.boundingRect(QRect(0, 0, label->contentsRect().width(), 100000), Qt::TextWordWrap, label->text());
        EXPECT_LE(needed.width(), label->contentsRect().width());
        EXPECT_LE(needed.height(), label->contentsRect().height()) << "the text is cut at the bottom";
    }
}
