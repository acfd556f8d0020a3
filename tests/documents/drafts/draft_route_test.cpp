// A draft's route inside the drafts window: laid down by the kind, changed in the route panel,
// moved by the drafter's department, checked and stored by the save, and back on reopening.
#include "app/draft_handover.h"
#include "app/globals.h"
#include "documents/document_body.h"
#include "documents/drafts/draft_header_panel.h"
#include "documents/rich_text_panel.h"
#include "documents/drafts/draft_window.h"
#include "documents/drafts/drafter_choice.h"
#include "documents/route_panel.h"
#include "documents/routes/saved_route_editor.h"
#include "platform/flexgrid.h"
#include "platform/forms.h"
#include "platform/html_body.h"
#include "platform/treeview.h"
#include "widgets/route_board.h"
#include "support/db_fixture.h"
#include "support/ui_actions.h"
#include <QCheckBox>
#include <QComboBox>
#include <QScreen>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTextEdit>
#include <functional>

namespace {

class DraftRouteTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        loadDemo();
        setWindowHtmlBackend(HtmlBackend::TextModel);
        // 张伟: 派工调度员 in 工程部 and 客服专员 in 客户服务部.
        setIdentity({"0103", "张伟", "D01", "工程部", "P0103", "派工调度员", "C1", "职能部门", "G2", "操作岗"});
    }
    void TearDown() override
    {
        setWindowHtmlBackend(HtmlBackend::Engine);
        DbTest::TearDown();
    }
    DraftWindow* open(const QString& number = {})
    {
        EXPECT_TRUE(DraftHandover::open({number, {}}, [](const DraftHandover::Outcome&) {}));
        DraftWindow* w = Forms::instance<DraftWindow>();
        EXPECT_NE(w, nullptr);
        if (w)
            w->resize(1400, 900);
        return w;
    }
    static QStringList posts(const RoutePanel* p)
    {
        QStringList out;
        for (const routes::RouteStep& s : p->route().steps)
            out << QString::number(s.order) + ":" + s.post + (s.deptHead ? "*" : "");
        return out;
    }
    static std::string str(const QStringList& l) { return l.join(" / ").toStdString(); }
    // A post appended through the route panel: its department's node, then the post's.
    static void appendPost(DraftWindow* w, const QString& deptNode, const QString& postNode)
    {
        RoutePanel* p = w->routePanel;
        ui::press(w->routeButton);
        ASSERT_TRUE(p->isVisible());
        ui::press(p->addStepButton);
        ui::press(p->postTab);
        ui::clickNode(p->addTree, deptNode);
        ui::clickNode(p->addTree, postNode);
        ui::press(p->addPostButton);
        ui::press(p->addPanelCloseButton);
        ui::press(p->closeButton);
    }
    // The kind clicked in the kind tree, its group opened first.
    static void chooseKind(DraftWindow* w, const QString& name)
    {
        const QList<QTreeWidgetItem*> kind = w->kindTree->findItems(name, Qt::MatchExactly | Qt::MatchRecursive);
        ASSERT_EQ(kind.size(), 1);
        kind.first()->parent()->setExpanded(true);
        ui::clickNode(w->kindTree, kind.first());
    }
    // The window shown with the kind chosen, as the user works on its route.
    DraftWindow* openWithKind(const QString& kind)
    {
        DraftWindow* w = open();
        if (!w)
            return nullptr;
        chooseKind(w, kind);
        w->show();
        QApplication::processEvents();
        return HasFatalFailure() ? nullptr : w;
    }
    // The window at its narrowest, 760 high, its right edge `pastRight` pixels right of the
    // screen's and its top `aboveTop` pixels above the screen's.
    static void placeWindow(DraftWindow* w, int pastRight, int aboveTop)
    {
        w->show();
        w->resize(w->minimumSizeHint().width(), 760);
        const QRect screen = w->screen()->availableGeometry();
        const QRect at = w->geometry();
        w->move(w->pos() + QPoint(screen.right() + pastRight - at.right(), screen.top() - aboveTop - at.top()));
        QApplication::processEvents();
    }
    static QRect onScreen(const QWidget* x) { return QRect(x->mapToGlobal(QPoint()), x->size()); }
    // A drop-down shown inside its window and on the screen.
    static ::testing::AssertionResult inView(const QWidget* popup, const char* what)
    {
        const auto text = [](const QRect& r) {
            return QString("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height()).toStdString();
        };
        if (!popup->isVisible())
            return ::testing::AssertionFailure() << what << " is not shown";
        const QRect shown = onScreen(popup);
        const QRect window = onScreen(popup->window());
        const QRect screen = popup->screen()->availableGeometry();
        if (window.contains(shown) && screen.contains(shown))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << what << " at " << text(shown) << ", the window at " << text(window)
                                             << ", the screen at " << text(screen);
    }
};

TEST_F(DraftRouteTest, TheRouteChangedInTheWindowIsSavedAndComesBackWithTheDraft)
{
    DraftWindow* w = open();
    ASSERT_NE(w, nullptr);
    chooseKind(w, "请示(多级)");
    ASSERT_FALSE(HasFatalFailure());
    RoutePanel* p = w->routePanel;
    EXPECT_EQ(str(posts(p)), str({"1:P0101*", "2:P0201"}));

    // A post appended through the route panel.
    appendPost(w, "$D01", "GP0104");
    EXPECT_EQ(str(posts(p)), str({"1:P0101*", "2:P0201", "3:P0104"}));

    // Drafting for 客户服务部, which has no head: the head step waits for its post, and the save
    // is refused with nothing written.
    DrafterChoice* drafter = w->header->drafter;
    ui::choose(drafter->deptBox, 1);
    EXPECT_EQ(dialogs->last(), "未能确定D02 客户服务部 的部门主管");
    EXPECT_EQ(str(posts(p)), str({"1:Z*", "2:P0201", "3:P0104"}));
    ui::replaceText(w->header->titleBox, "关于更换水泵的请示");
    const int before = gConn.scalar("SELECT COUNT(*) FROM XZ文件记录").toInt();
    dialogs->clear();
    ui::press(w->saveButton);
    EXPECT_EQ(dialogs->last(), "请确定部门主管的具体岗位");
    EXPECT_EQ(gConn.scalar("SELECT COUNT(*) FROM XZ文件记录").toInt(), before);

    // Back to 工程部: its head takes the step, and the save stores the route as shown.
    ui::choose(drafter->deptBox, 0);
    EXPECT_EQ(str(posts(p)), str({"1:P0101*", "2:P0201", "3:P0104"}));
    dialogs->clear();
    ui::press(w->saveButton);
    ASSERT_FALSE(w->documentNumber().isEmpty()) << dialogs->texts().join(" / ").toStdString();
    const RecordSet rows = gConn.query("SELECT 部门, 岗位, 顺序, 是否主送, 部门主管审批 FROM XZ文件流转路径 WHERE 文件ID = ? ORDER BY 顺序",
                                       {w->documentId()});
    ASSERT_EQ(rows.count(), 3);
    const char* expected[][5] = {{"D01", "P0101", "1", "1", "1"}, {"D02", "P0201", "2", "1", "0"}, {"D01", "P0104", "3", "0", "0"}};
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 5; ++c)
            EXPECT_EQ(rows.text(r, c), QString(expected[r][c])) << r << "," << c;

    // Reopened, the route is the stored one.
    const QString number = w->documentNumber();
    ui::press(w->exitButton);
    DraftWindow* again = open(number);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(str(posts(again->routePanel)), str({"1:P0101*", "2:P0201", "3:P0104"}));
    EXPECT_TRUE(again->routePanel->route().sequential());
}

// The save writes the route afresh, so the route is part of what it compares: a desk saving
// again and again, its route changed or not, is never refused; a route changed at another desk
// (by another program) is never written over, the desk is told and shown the draft as stored.
TEST_F(DraftRouteTest, ARouteChangedAtAnotherDeskIsNeverWrittenOver)
{
    const QString number = "YC工程202612-001";
    const qint64 id = gConn.scalar("SELECT UniqueID FROM XZ文件记录 WHERE 编号 = ?", {number}).toLongLong();
    const auto storedRoute = [id] {
        QStringList out;
        const RecordSet rs = gConn.query("SELECT 顺序, 岗位 FROM XZ文件流转路径 WHERE 文件ID = ? ORDER BY 顺序", {id});
        for (int r = 0; r < rs.count(); ++r)
            out << rs.text(r, 0) + ":" + rs.text(r, 1);
        return out;
    };
    const auto storedTitle = [id] {
        return gConn.scalar("SELECT 文件标题 FROM XZ文件记录 WHERE UniqueID = ?", {id}).toString();
    };
    DraftWindow* w = open(number);
    ASSERT_NE(w, nullptr);
    RoutePanel* p = w->routePanel;
    ASSERT_EQ(str(posts(p)), str({"1:P0103", "2:P0101"}));

    // Saved, its route changed, saved again: never refused.
    ui::press(w->saveButton);
    appendPost(w, "$D01", "GP0104");
    ui::press(w->saveButton);
    ui::replaceText(w->header->titleBox, "翠湖花园3栋屋面防水复查");
    ui::press(w->saveButton);
    EXPECT_TRUE(dialogs->messages.isEmpty()) << dialogs->texts().join(" / ").toStdString();
    EXPECT_EQ(str(storedRoute()), str({"1:P0103", "2:P0101", "3:P0104"}));
    EXPECT_EQ(storedTitle(), "翠湖花园3栋屋面防水复查");

    // Another program puts another post into the first step; only the route changed.
    secondConnection()->execute("UPDATE XZ文件流转路径 SET 岗位 = 'P0102' WHERE 文件ID = ? AND 顺序 = 1", {id});
    ui::replaceText(w->header->titleBox, "翠湖花园3栋屋面防水复查（二）");
    ui::press(w->saveButton);
    EXPECT_EQ(dialogs->texts(), QStringList{"这份文件的草稿刚被其他用户保存过，已重新读入，请核对后再修改。"});
    EXPECT_EQ(str(storedRoute()), str({"1:P0102", "2:P0101", "3:P0104"}));
    EXPECT_EQ(storedTitle(), "翠湖花园3栋屋面防水复查");
    EXPECT_EQ(str(posts(p)), str({"1:P0102", "2:P0101", "3:P0104"}));
    EXPECT_EQ(w->header->titleBox->text(), "翠湖花园3栋屋面防水复查");

    // Shown as stored, the redone change saves.
    dialogs->clear();
    ui::replaceText(w->header->titleBox, "翠湖花园3栋屋面防水复查（二）");
    ui::press(w->saveButton);
    EXPECT_TRUE(dialogs->messages.isEmpty()) << dialogs->texts().join(" / ").toStdString();
    EXPECT_EQ(storedTitle(), "翠湖花园3栋屋面防水复查（二）");
    EXPECT_EQ(str(storedRoute()), str({"1:P0102", "2:P0101", "3:P0104"}));
}
}

// The route panel's commands show their captions whole inside the drafts window, clear of their
// frames, the approval route's longer captions too.
TEST_F(DraftRouteTest, TheRoutePanelsCommandsShowTheirCaptionsWhole)
{
    DraftWindow* w = open();
    ASSERT_NE(w, nullptr);
    w->show();
    // A document of its own kind: the drafter says whether it is an approval.
    chooseKind(w, "自定义文件");
    ASSERT_FALSE(HasFatalFailure());
    RoutePanel* p = w->routePanel;
    for (bool approval : {false, true}) {
        SCOPED_TRACE(approval ? "approval" : "plain");
        if (approval)
            ui::press(w->header->approvalBox);
        ASSERT_EQ(w->header->approvalBox->isChecked(), approval);
        ui::press(w->routeButton);
        ASSERT_TRUE(p->isVisible());
        QApplication::processEvents();
        for (QPushButton* b : {p->allReplyButton, p->noneReplyButton, p->addStepButton, p->findButton, p->closeButton}) {
            SCOPED_TRACE(b->text().toStdString());
            // The caption's ink, half a character clear of the frame on either side.
            const QImage shot = b->grab().toImage();
            int left = shot.width(), right = -1;
            for (int x = 0; x < shot.width(); ++x)
                for (int y = 4; y < shot.height() - 4; ++y)
                    if (qGray(shot.pixel(x, y)) < 100) {
                        left = std::min(left, x);
                        right = x;
                    }
            const int clear = b->fontMetrics().horizontalAdvance(QStringLiteral("字")) / 2;
            EXPECT_GE(left, clear);
            EXPECT_LE(right, shot.width() - 1 - clear);
        }
        ui::press(p->closeButton);
    }
}

// 收件人设置 opens just above its button and its 部门 tree just above the department box, each
// ending where its button or box ends; each moves only as far as it must to stay inside the window
// and on the screen.
TEST_F(DraftRouteTest, TheRecipientAndItsDepartmentTreeOpenInsideTheWindowAndOnTheScreen)
{
    DraftWindow* w = open();
    ASSERT_NE(w, nullptr);
    RecipientPanel* r = w->recipientPanel;
    const struct {
        const char* what;
        int pastRight, aboveTop;
    } cases[] = {
        {"the window's right edge on the screen's", 0, 0},
        {"the window 40 pixels past the screen's right edge", 40, 0},
        {"the window's top far above the screen: no room above the box", 0, 420},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        placeWindow(w, c.pastRight, c.aboveTop);
        const QRect screen = w->screen()->availableGeometry();
        ui::press(w->recipientButton);
        ui::press(r->dropButton);
        EXPECT_TRUE(inView(r, "收件人设置"));
        EXPECT_TRUE(inView(r->tree, "部门 tree"));
        const QRect panel = onScreen(r), button = onScreen(w->recipientButton);
        const QRect tree = onScreen(r->tree), box = onScreen(r->deptBox);
        EXPECT_EQ(panel.bottom() + 1, button.top());
        EXPECT_EQ(panel.right(), std::min(button.right(), screen.right()));
        EXPECT_EQ(tree.right(), box.right());
        if (c.aboveTop == 0)
            EXPECT_EQ(tree.bottom() + 1, box.top());
        else
            EXPECT_EQ(tree.top(), screen.top());
        // The tree still picks the recipient.
        ui::clickNode(r->tree, "$D02");
        ui::clickNode(r->tree, "GP0201");
        EXPECT_FALSE(r->tree->isVisible());
        EXPECT_EQ(r->postCode(), "P0201");
        ui::press(r->closeButton);
    }
}

// The route panel's and the body's drop-downs and small panels, the window reaching 40 pixels past
// the screen's right edge: each opens inside the window and on the screen.
TEST_F(DraftRouteTest, TheRouteAndBodyDropDownsOpenInsideTheWindowAndOnTheScreen)
{
    DraftWindow* w = open();
    ASSERT_NE(w, nullptr);
    chooseKind(w, "请示(多级)");
    ASSERT_FALSE(HasFatalFailure());
    placeWindow(w, 40, 0);

    RichTextPanel* body = w->body->richTextPanel;
    ui::press(body->paragraphButton);
    EXPECT_TRUE(inView(body->paragraphPanel, "格式调整"));
    ui::press(body->paragraphCancelButton);
    ui::press(body->colorSwatch);
    EXPECT_TRUE(inView(body->palette, "颜色"));
    ui::press(body->colorSwatch);

    RoutePanel* p = w->routePanel;
    ui::press(w->routeButton);
    ui::press(p->findButton);
    EXPECT_TRUE(inView(p->findPanel, "查找"));
    ui::press(p->findCloseButton);
    ui::clickCell(p->board, p->board->rowOf(1), p->board->colOf(1));
    ui::press(p->cardChangeButton);
    EXPECT_TRUE(inView(p->stepEditor, "流转环节信息"));
    ui::press(p->stepPostDropButton);
    EXPECT_TRUE(inView(p->stepTree, "岗位 tree"));
    ui::press(p->stepCloseButton);

    ui::press(p->addStepButton);
    EXPECT_TRUE(inView(p->addPanel, "添加流转环节"));
    ui::press(p->savedRouteTab);
    ui::press(p->savedRouteDropButton);
    EXPECT_TRUE(inView(p->savedRouteList, "自定义流转环节 list"));
    ui::press(p->savedRouteDropButton);

    // The saved-route editor is wider than what the screen leaves of the route panel there: with
    // the window's right edge back on the screen's, it opens whole, and so do its drop-downs.
    placeWindow(w, 0, 0);
    SavedRouteEditor* e = p->savedRouteEditor;
    ui::press(p->editSavedRoutesButton);
    EXPECT_TRUE(inView(e, "自定义流转环节设置"));
    ui::press(e->routeDropButton);
    EXPECT_TRUE(inView(e->routeList, "saved route list"));
    ui::clickItem(e->routeList, "工程请示");
    ui::clickCell(e->stepsGrid, 1, 2);
    ui::press(e->postDropButton);
    EXPECT_TRUE(inView(e->postTree, "saved route post tree"));
}

// The drafts window's drop-down lists and trees open with the focus on an entry and close as a
// combo box's list does: at a click anywhere outside them (which goes on to what it was meant
// for), at Esc (the focus back on their button), and at their button pressed again.
TEST_F(DraftRouteTest, ADropDownClosesAtAClickOutsideItAtEscAndAtItsButton)
{
    DraftWindow* w = openWithKind("请示(多级)");
    ASSERT_NE(w, nullptr);
    RichTextPanel* body = w->body->richTextPanel;
    RoutePanel* p = w->routePanel;
    RecipientPanel* r = w->recipientPanel;
    SavedRouteEditor* e = p->savedRouteEditor;
    const struct {
        const char* what;
        std::function<void()> before;   // brings the drop-down's button into view
        QWidget* popup;
        QAbstractButton* button;
        QWidget* outside;               // clicked while the drop-down is open
    } cases[] = {
        {"自定义流转环节 list",
         [&] {
             ui::press(w->routeButton);
             ui::press(p->addStepButton);
             ui::press(p->savedRouteTab);
         },
         p->savedRouteList, p->savedRouteDropButton, p->savedRouteBox},
        {"岗位 tree of the step",
         [&] {
             ui::press(p->addPanelCloseButton);
             ui::clickCell(p->board, p->board->rowOf(1), p->board->colOf(1));
             ui::press(p->cardChangeButton);
         },
         p->stepTree, p->stepPostDropButton, p->stepDeptBox},
        {"saved route list",
         [&] {
             ui::press(p->stepCloseButton);
             ui::press(p->addStepButton);
             ui::press(p->editSavedRoutesButton);
         },
         e->routeList, e->routeDropButton, e->stepsGrid->viewport()},
        {"收件人 部门 tree",
         [&] {
             ui::press(e->closeButton);
             ui::press(p->closeButton);
             ui::press(w->recipientButton);
         },
         r->tree, r->dropButton, r->postBox},
        {"颜色", [&] { ui::press(r->closeButton); }, body->palette, body->colorSwatch, body->editor->viewport()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.before();
        ASSERT_FALSE(HasFatalFailure());
        ui::press(c.button);
        ASSERT_TRUE(c.popup->isVisible());
        // A list or tree opens with the focus on an entry, so the arrows move there at once.
        if (auto* view = qobject_cast<QAbstractItemView*>(c.popup)) {
            EXPECT_TRUE(view->hasFocus()) << "opened without the focus";
            EXPECT_TRUE(view->currentIndex().isValid()) << "no entry to move from";
        }
        ui::press(c.button);
        EXPECT_FALSE(c.popup->isVisible()) << "its button closes it";
        ui::press(c.button);
        ASSERT_TRUE(c.popup->isVisible()) << "its button opens it again";
        ui::key(c.popup, Qt::Key_Escape);
        EXPECT_FALSE(c.popup->isVisible()) << "Esc closes it";
        EXPECT_TRUE(c.button->hasFocus()) << "Esc leaves the focus on its button";
        ui::press(c.button);
        ASSERT_TRUE(c.popup->isVisible());
        ASSERT_FALSE(c.popup->geometry().contains(c.popup->parentWidget()->mapFrom(w, c.outside->mapTo(w, c.outside->rect().center()))));
        ui::mouseClick(c.outside, c.outside->rect().center());
        EXPECT_FALSE(c.popup->isVisible()) << "a click outside closes it";
        EXPECT_TRUE(c.outside->isVisible());
        ui::press(c.button);
        EXPECT_TRUE(c.popup->isVisible()) << "and the button opens it again";
        ui::press(c.button);
    }
}

// A route step worked by the keys: the route panel opens on its cards, the arrows choose a
// card, Enter opens its editor (Esc closes it back to the cards), the editor's 环节 moves the
// step, and Delete deletes the card the keys are on.
TEST_F(DraftRouteTest, ARouteStepIsChosenChangedMovedAndDeletedByTheKeys)
{
    DraftWindow* w = openWithKind("请示(多级)");
    ASSERT_NE(w, nullptr);
    appendPost(w, "$D02", "GP0201");
    ASSERT_FALSE(HasFatalFailure());
    RoutePanel* p = w->routePanel;
    const QStringList before = posts(p);
    ASSERT_EQ(before.size(), 3) << str(before);

    w->routeButton->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(w->routeButton, Qt::Key_Return);
    ASSERT_TRUE(p->isVisible());
    RouteBoard* board = p->board;
    ASSERT_TRUE(board->hasFocus());
    struct Step {
        Qt::Key key;
        int chosen;   // the card chosen after the key
    };
    for (const Step& s : {Step{Qt::Key_Home, 0}, Step{Qt::Key_Right, 1}, Step{Qt::Key_Right, 2}, Step{Qt::Key_Left, 1}}) {
        QTest::keyClick(board, s.key);
        EXPECT_EQ(board->selected(), s.chosen);
        EXPECT_TRUE(p->cardChangeButton->isVisible());
    }

    // Enter opens the step's editor with the focus in it; Esc closes it, nothing changed.
    QTest::keyClick(board, Qt::Key_Return);
    ASSERT_TRUE(p->stepEditor->isVisible());
    ASSERT_TRUE(p->stepEditor->isAncestorOf(QApplication::focusWidget()));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_FALSE(p->stepEditor->isVisible());
    EXPECT_TRUE(board->hasFocus());
    EXPECT_EQ(posts(p), before);

    // The third step moved to the first place by its 环节, typed in the editor, then 确定.
    QTest::keyClick(board, Qt::Key_Right);
    ASSERT_EQ(board->selected(), 2);
    QTest::keyClick(board, Qt::Key_F2);
    ASSERT_TRUE(p->stepEditor->isVisible());
    QWidget* at = QApplication::focusWidget();
    for (int i = 0; i < 10 && at != p->stepPositionBox; ++i) {
        QTest::keyClick(at, Qt::Key_Tab);
        at = QApplication::focusWidget();
        ASSERT_TRUE(p->stepEditor->isAncestorOf(at)) << "Tab left the step's editor";
    }
    ASSERT_EQ(at, p->stepPositionBox);
    QTest::keyClick(at, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(at, "1");
    for (int i = 0; i < 10 && at != p->stepOkButton; ++i) {
        QTest::keyClick(at, Qt::Key_Tab);
        at = QApplication::focusWidget();
    }
    ASSERT_EQ(at, p->stepOkButton);
    QTest::keyClick(at, Qt::Key_Return);
    EXPECT_FALSE(p->stepEditor->isVisible());
    EXPECT_TRUE(board->hasFocus());
    const auto postsOnly = [](const QStringList& l) {
        QStringList out;
        for (const QString& x : l)
            out << x.section(':', 1);
        return out;
    };
    const QStringList moved = posts(p);
    EXPECT_EQ(postsOnly(moved), postsOnly({before[2], before[0], before[1]})) << str(moved);

    // Delete on the first card: asked, then gone.
    QTest::keyClick(board, Qt::Key_Home);
    ASSERT_EQ(board->selected(), 0);
    dialogs->answers.enqueue(vbNo);
    QTest::keyClick(board, Qt::Key_Delete);
    EXPECT_EQ(posts(p), moved);
    dialogs->answers.enqueue(vbYes);
    QTest::keyClick(board, Qt::Key_Delete);
    EXPECT_TRUE(dialogs->last().startsWith("确定要删除")) << dialogs->last().toStdString();
    EXPECT_EQ(postsOnly(posts(p)), postsOnly({before[0], before[1]})) << str(posts(p));
    EXPECT_TRUE(board->hasFocus());
}

// The recipient worked by the keys: 收件人设置 opens its panel with the focus in it, Tab walks it
// alone, its ▼ opens the department tree with the focus on an entry, Enter picks a post, and 确定
// (or Esc) hands the focus back to 收件人设置, never on to 新草稿.
TEST_F(DraftRouteTest, TheRecipientIsPickedByTheKeysAndTheFocusGoesBackToItsButton)
{
    DraftWindow* w = openWithKind("请示(多级)");
    ASSERT_NE(w, nullptr);
    RecipientPanel* r = w->recipientPanel;

    w->recipientButton->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(w->recipientButton, Qt::Key_Return);
    ASSERT_TRUE(r->isVisible());
    ASSERT_TRUE(r->dropButton->hasFocus());
    for (int i = 0; i < 8; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        ASSERT_TRUE(r->isAncestorOf(QApplication::focusWidget())) << "Tab left the panel after " << i << " presses";
    }

    r->dropButton->setFocus(Qt::TabFocusReason);
    QTest::keyClick(r->dropButton, Qt::Key_Space);
    ASSERT_TRUE(r->tree->isVisible());
    ASSERT_TRUE(r->tree->hasFocus());
    ASSERT_NE(r->tree->currentItem(), nullptr);
    QTest::keyClick(r->tree, Qt::Key_Escape);
    EXPECT_FALSE(r->tree->isVisible());
    EXPECT_TRUE(r->dropButton->hasFocus());

    QTest::keyClick(r->dropButton, Qt::Key_Return);
    ASSERT_TRUE(r->tree->hasFocus());
    const auto walkTo = [&](const QString& key) {
        for (int i = 0; i < 40 && TreeView::key(r->tree->currentItem()) != key; ++i)
            QTest::keyClick(r->tree, Qt::Key_Down);
        return TreeView::key(r->tree->currentItem()) == key;
    };
    ASSERT_TRUE(walkTo("$D02"));
    QTest::keyClick(r->tree, Qt::Key_Return);   // the department's posts, opened
    ASSERT_TRUE(walkTo("GP0201"));
    QTest::keyClick(r->tree, Qt::Key_Return);
    EXPECT_FALSE(r->tree->isVisible());
    EXPECT_EQ(r->postCode(), "P0201");
    EXPECT_TRUE(r->dropButton->hasFocus());

    QWidget* at = r->dropButton;
    for (int i = 0; i < 8 && at != r->okButton; ++i) {
        QTest::keyClick(at, Qt::Key_Tab);
        at = QApplication::focusWidget();
    }
    ASSERT_EQ(at, r->okButton);
    QTest::keyClick(at, Qt::Key_Return);
    EXPECT_FALSE(r->isVisible());
    EXPECT_TRUE(w->recipientButton->hasFocus());
    EXPECT_FALSE(w->newButton->hasFocus());
    EXPECT_EQ(r->postCode(), "P0201");

    QTest::keyClick(w->recipientButton, Qt::Key_Return);
    ASSERT_TRUE(r->isVisible());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_FALSE(r->isVisible());
    EXPECT_TRUE(w->recipientButton->hasFocus());
}

// Every panel laid over the drafts window holds the keys while it is open: the focus in it, Tab
// walking its own controls only, and Esc (from any of them, the ▼ of a list too) pressing its
// exit, the focus back on what opened it.
TEST_F(DraftRouteTest, EveryPanelOverTheWindowHoldsTheKeysAndEscPutsItAway)
{
    DraftWindow* w = openWithKind("请示(多级)");
    ASSERT_NE(w, nullptr);
    ui::activateWindowOf(w);
    RoutePanel* p = w->routePanel;
    SavedRouteEditor* e = p->savedRouteEditor;
    const auto focus = [] { return QApplication::focusWidget(); };
    const auto inside = [&focus](QWidget* panel) { return focus() && (focus() == panel || panel->isAncestorOf(focus())); };
    const auto openRoute = [&] {
        if (!p->isVisible())
            ui::press(w->routeButton);
    };
    const struct {
        const char* name;
        std::function<void()> open;
        QWidget* panel;
        QWidget* opener;
        QWidget* escFrom;   // where Esc is pressed; null: where the focus is
    } panels[] = {
        {"文件流转路径", openRoute, p, w->routeButton, nullptr},
        {"添加流转环节", [&] { openRoute(); ui::press(p->addStepButton); ui::press(p->savedRouteTab); },
         p->addPanel, p->addStepButton, p->savedRouteDropButton},
        {"查找", [&] { openRoute(); ui::press(p->findButton); }, p->findPanel, p->findButton, nullptr},
        {"流转环节信息", [&] {
             openRoute();
             ui::clickCell(p->board, p->board->rowOf(1), p->board->colOf(1));
             ui::press(p->cardChangeButton);
         }, p->stepEditor, p->board, nullptr},
        {"自定义流转环节设置", [&] {
             openRoute();
             ui::press(p->addStepButton);
             ui::press(p->savedRouteTab);
             ui::press(p->editSavedRoutesButton);
         }, e, p->editSavedRoutesButton, nullptr},
        {"自定义流转环节名称", [&] {
             openRoute();
             ui::press(p->addStepButton);
             ui::press(p->savedRouteTab);
             ui::press(p->editSavedRoutesButton);
             ui::press(e->newRouteButton);
         }, e->namePanel, e->newRouteButton, nullptr},
        {"收件人设置", [&] { ui::press(w->recipientButton); }, w->recipientPanel, w->recipientButton, nullptr},
        {"用印设置", [&] { ui::press(w->sealButton); }, w->sealPanel, w->sealButton, nullptr},
    };
    for (const auto& c : panels) {
        SCOPED_TRACE(c.name);
        c.open();
        ASSERT_TRUE(c.panel->isVisible());
        EXPECT_TRUE(inside(c.panel)) << (focus() ? focus()->metaObject()->className() : "nothing");
        for (int i = 0; i < 20 && inside(c.panel); ++i)
            QTest::keyClick(focus(), Qt::Key_Tab);
        EXPECT_TRUE(inside(c.panel)) << "Tab left it for " << (focus() ? focus()->metaObject()->className() : "nothing");
        QWidget* at = c.escFrom ? c.escFrom : focus();
        at->setFocus(Qt::TabFocusReason);
        QTest::keyClick(at, Qt::Key_Escape);
        EXPECT_FALSE(c.panel->isVisible());
        EXPECT_EQ(focus(), c.opener) << (focus() ? focus()->metaObject()->className() : "nothing");
        // The panels it lay in are put away the same way.
        while (p->isVisible() && focus() && inside(p))
            QTest::keyClick(focus(), Qt::Key_Escape);
        ASSERT_FALSE(p->isVisible());
    }
}
