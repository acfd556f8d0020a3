// A draft's route in the route panel, hosted as the drafts window hosts it: the kind's default
// route, steps added, changed, moved and deleted in both forms, the checks of a save and a send,
// the route stored and read back, and the drafter's department moving the head step.
#include "documents/route_host.h"
#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSignalSpy>

namespace {

using RoutePanelTest = RouteHostTest;

QString card(const QStringList& lines)
{
    QStringList l;
    for (const QString& s : lines)
        l << "    " + s;
    return l.join("\r\n");
}

TEST_F(RoutePanelTest, AKindLaysDownItsDefaultRoute)
{
    QSignalSpy approval(p, &RoutePanel::approvalChanged);

    // 请示: sequential approval document headed by the drafting department's head.
    p->loadKindRoute(gConn, "QS");
    EXPECT_EQ(str(cards()), str(QStringList({card({"[ 1 ]", "工程部", "工程部经理", "王建国", "审批环节"}) + "|→",
                                    card({"[ 2 ]", "客户服务部", "客服专员", "赵磊", "审批环节"})})));
    EXPECT_TRUE(p->route().steps[0].deptHead);
    EXPECT_TRUE(p->sequentialOption->isChecked());
    ASSERT_EQ(approval.count(), 1);
    EXPECT_TRUE(approval.last().at(0).toBool());
    EXPECT_FALSE(p->lockedLabel->isVisible());
    ui::press(p->closeButton);
    ui::press(host->routeButton);
    EXPECT_EQ(p->allReplyButton->text(), "全部为审批环节");
    EXPECT_EQ(p->noneReplyButton->text(), "全部为非审批环节");

    // 公告: parallel and locked: no numbers, no arrows, nothing to change.
    p->loadKindRoute(gConn, "GG");
    EXPECT_EQ(str(cards()), str(QStringList({card({"工程部", "工程部经理", "王建国", "不需回复"}),
                                    card({"客户服务部", "客服专员", "赵磊", "不需回复"}),
                                    card({"客户服务部", "档案管理员", "孙强", "不需回复"})})));
    EXPECT_FALSE(approval.last().at(0).toBool());
    EXPECT_TRUE(p->lockedLabel->isVisible());
    EXPECT_FALSE(p->addStepButton->isVisible());
    EXPECT_FALSE(p->sequentialOption->isEnabled());
    clickCard(1);
    EXPECT_EQ(p->board->CellForeColor(0, 1), QColor(255, 0, 0));
    EXPECT_FALSE(p->cardChangeButton->isVisible());
    EXPECT_FALSE(p->cardDeleteButton->isVisible());

    // A kind the office system does not know: an empty route anyone may change.
    p->loadKindRoute(gConn, "无此类");
    EXPECT_TRUE(cards().isEmpty());
    EXPECT_TRUE(p->addStepButton->isVisible());
    EXPECT_TRUE(p->sequentialOption->isEnabled());
    EXPECT_TRUE(dialogs->messages.isEmpty());
}

TEST_F(RoutePanelTest, DefaultStepsFollowTheirOrderAndAHeadlessDepartmentIsTold)
{
    exec(R"(
INSERT INTO XZ文件名称 (文件编号, 文件名称, 文件类型, 流程类型, 审批文件, 修改路径, 部门主管审批) VALUES ('SP', '审批单', 'XZ', '多级', 0, 0, 1);
INSERT INTO XZ文件默认流转路径设置 (文件编号, 部门编号, 岗位编号, 环节序号, 需要回复) VALUES ('SP', 'D01', 'P0104', 2, 0);
INSERT INTO XZ文件默认流转路径设置 (文件编号, 部门编号, 岗位编号, 环节序号, 需要回复) VALUES ('SP', 'D01', 'P0102', 1, 1);
INSERT INTO XZ文件默认流转路径设置 (文件编号, 部门编号, 岗位编号, 环节序号, 需要回复) VALUES ('SP', 'D01', 'P9999', 3, 1);
)");
    // The drafter writes for 客户服务部, which has no head post.
    ui::choose(host->drafter->deptBox, 1);
    p->loadKindRoute(gConn, "SP");
    EXPECT_EQ(dialogs->last(), "未能确定D02 客户服务部 的部门主管");
    EXPECT_EQ(str(posts()), str(QStringList({"1:Z", "2:P0102", "3:P0104"})));
    EXPECT_EQ(str(cards().first()), str(card({"[ 1 ]", "客户服务部", "请确定主管岗位", "", "需回复"}) + "|→"));
    EXPECT_EQ(str(cards().at(1)), str(card({"[ 2 ]", "工程部", "报修接待员", "李秀英", "需回复"}) + "|→"));

    // The head step's post can be chosen even in a locked route; it cannot be deleted there.
    clickCard(0);
    EXPECT_TRUE(p->cardChangeButton->isVisible());
    EXPECT_FALSE(p->cardDeleteButton->isVisible());
    ui::press(p->cardChangeButton);
    EXPECT_FALSE(p->stepDeleteButton->isVisibleTo(p->stepEditor));
    ui::press(p->stepPostDropButton);
    ui::clickNode(p->stepTree, "$D02");
    ui::clickNode(p->stepTree, "GP0202");
    EXPECT_EQ(p->stepPostBox->text(), "P0202 档案管理员 [孙强]");
    ui::press(p->stepOkButton);
    EXPECT_EQ(str(posts()), str(QStringList({"1:P0202", "2:P0102", "3:P0104"})));
    EXPECT_TRUE(p->route().steps[0].deptHead);
    EXPECT_TRUE(p->route().steps[0].reply);

    // The drafter turns to 工程部: the head step goes to that department's head.
    ui::choose(host->drafter->deptBox, 0);
    EXPECT_EQ(str(posts()), str(QStringList({"1:P0101", "2:P0102", "3:P0104"})));
    EXPECT_EQ(str(cards().first()), str(card({"[ 1 ]", "工程部", "工程部经理", "王建国", "需回复"}) + "|→"));
}

TEST_F(RoutePanelTest, SequentialStepsAreAddedChangedMovedAndDeleted)
{
    p->loadKindRoute(gConn, "YCBG");   // 派工调度员, then 工程部经理
    ASSERT_EQ(str(posts()), str(QStringList({"1:P0103", "2:P0101"})));

    ui::press(p->addStepButton);
    ui::press(p->postTab);
    EXPECT_EQ(p->addPositionBox->text(), "3");
    // Nothing picked yet.
    ui::press(p->addPostButton);
    EXPECT_EQ(dialogs->last(), "请确定流转环节的信息");

    // A post put first asks; No keeps everything, Yes inserts and numbers the steps again.
    ui::clickNode(p->addTree, "$D02");
    ui::clickNode(p->addTree, "GP0201");
    EXPECT_EQ(p->addDeptBox->text(), "D02 客户服务部");
    EXPECT_EQ(p->addPostBox->text(), "P0201 客服专员");
    ui::retype(p->addPositionBox, "1");
    dialogs->answers << vbNo;
    ui::press(p->addPostButton);
    EXPECT_EQ(dialogs->last(), "确定指定的流转环节其流转顺序是 1");
    EXPECT_EQ(str(posts()), str(QStringList({"1:P0103", "2:P0101"})));
    dialogs->answers << vbYes;
    ui::press(p->addPostButton);
    EXPECT_EQ(str(posts()), str(QStringList({"1:P0201", "2:P0103", "3:P0101"})));
    EXPECT_EQ(p->addPositionBox->text(), "4");
    EXPECT_TRUE(p->addDeptBox->text().isEmpty());

    // A position past the end appends without a question.
    ui::clickNode(p->addTree, "$D01");
    ui::clickNode(p->addTree, "GP0104");
    ui::retype(p->addPositionBox, "99");
    ui::press(p->addPostButton);
    EXPECT_EQ(str(posts()), str(QStringList({"1:P0201", "2:P0103", "3:P0101", "4:P0104"})));
    ui::press(p->addPanelCloseButton);

    // The third step to the first place; a place out of range is refused and nothing changes.
    clickCard(2);
    ui::press(p->cardChangeButton);
    EXPECT_EQ(p->stepDeptBox->text(), "D01 工程部");
    EXPECT_EQ(p->stepPostBox->text(), "P0101 工程部经理 [王建国]");
    EXPECT_EQ(p->stepPositionBox->text(), "3");
    for (const char* wrong : {"0", "5"}) {
        ui::retype(p->stepPositionBox, wrong);
        ui::press(p->stepReplyBox);
        ui::press(p->stepOkButton);
        EXPECT_EQ(dialogs->last(), "流转环节号只能在1 到 4范围内，请核对流转环节号");
        EXPECT_TRUE(p->route().steps[2].reply);
    }
    ui::retype(p->stepPositionBox, "1");
    ui::press(p->stepRecipientBox);
    ui::press(p->stepOkButton);
    EXPECT_EQ(str(posts()), str(QStringList({"1:P0101", "2:P0201", "3:P0103", "4:P0104"})));
    EXPECT_TRUE(p->route().steps[0].recipient);
    EXPECT_EQ(str(cards().first()), str(card({"[ 1 ]", "工程部", "工程部经理", "王建国", "审批环节"}) + "|→|蓝"));

    // The last step shown as recipient instead: the first loses the mark; the last has no arrow.
    clickCard(3);
    ui::press(p->cardChangeButton);
    ui::press(p->stepRecipientBox);
    ui::press(p->stepOkButton);
    EXPECT_FALSE(p->route().steps[0].recipient);
    EXPECT_EQ(str(cards().last()), str(card({"[ 4 ]", "工程部", "维修工", "刘洋", "非审批环节"}) + "|蓝"));
    EXPECT_EQ(str(cards().first()), str(card({"[ 1 ]", "工程部", "工程部经理", "王建国", "审批环节"}) + "|→"));

    // Moving the second step to the end.
    clickCard(1);
    ui::press(p->cardChangeButton);
    ui::retype(p->stepPositionBox, "4");
    ui::press(p->stepOkButton);
    EXPECT_EQ(str(posts()), str(QStringList({"1:P0101", "2:P0103", "3:P0104", "4:P0201"})));

    // Deleting asks first.
    clickCard(1);
    dialogs->answers << vbNo;
    ui::press(p->cardDeleteButton);
    EXPECT_EQ(dialogs->last(), "确定要删除工程部 派工调度员 这个流转环节？");
    EXPECT_EQ(p->route().steps.size(), 4);
    dialogs->answers << vbYes;
    clickCard(1);
    ui::press(p->cardDeleteButton);
    EXPECT_EQ(str(posts()), str(QStringList({"1:P0101", "2:P0104", "3:P0201"})));

    // Finding a step by part of its names.
    ui::press(p->findButton);
    ui::press(p->findOkButton);
    EXPECT_EQ(dialogs->last(), "请输入查询条件");
    ui::type(p->findPostBox, "客服");
    ui::press(p->findOkButton);
    EXPECT_EQ(p->board->selected(), 2);
    EXPECT_FALSE(p->findPanel->isVisible());
    ui::press(p->findButton);
    ui::type(p->findHolderBox, "无此人");
    ui::press(p->findOkButton);
    EXPECT_EQ(dialogs->last(), "匹配环节未找到");

    // All steps need no reply; the stored route reads back the same.
    ui::press(p->noneReplyButton);
    EXPECT_EQ(str(cards().at(1)), str(card({"[ 2 ]", "工程部", "维修工", "刘洋", "非审批环节"}) + "|→|蓝"));
    const qint64 doc = gConn.scalar("SELECT UniqueID FROM XZ文件记录 WHERE 是否发送 = 0 ORDER BY UniqueID").toLongLong();
    {
        Transaction t(gConn);
        p->storeRoute(gConn, doc);
        t.commit();
    }
    const RecordSet rows = gConn.query("SELECT 岗位, 顺序, 是否主送, 显示收件人, 部门主管审批 FROM XZ文件流转路径 WHERE 文件ID = ? ORDER BY 顺序", {doc});
    ASSERT_EQ(rows.count(), 3);
    EXPECT_EQ(rows.text(2, "岗位"), "P0201");
    EXPECT_EQ(rows.toInt(2, "顺序"), 3);
    EXPECT_EQ(rows.toInt(2, "是否主送"), 0);
    const QList<routes::RouteStep> stored = p->route().steps;
    p->loadKindRoute(gConn, "TZ");
    p->loadDocumentRoute(gConn, doc, "多级");
    EXPECT_EQ(p->route().steps, stored);
    EXPECT_TRUE(p->route().steps[1].recipient);
    EXPECT_TRUE(p->sequentialOption->isChecked());
}

TEST_F(RoutePanelTest, ParallelRoutesTakeEveryTickedPost)
{
    p->loadKindRoute(gConn, "TZ");   // parallel: 工程部经理, 客服专员
    ASSERT_EQ(str(posts()), str(QStringList({"0:P0101", "0:P0201"})));
    ui::press(p->addStepButton);
    ui::press(p->postTab);
    EXPECT_EQ(p->addPositionBox->text(), "0");
    // In a parallel route a click on a post hands nothing over; ticks do.
    ui::clickNode(p->addTree, "$D02");
    ui::clickNode(p->addTree, "GP0202");
    EXPECT_TRUE(p->addDeptBox->text().isEmpty());
    ui::key(p->addTree, Qt::Key_Space, " ");
    ui::clickNode(p->addTree, "$D01");
    ui::key(p->addTree, Qt::Key_Space, " ");   // the whole department
    ui::press(p->addReplyBox);
    ui::press(p->addPostButton);
    EXPECT_EQ(str(posts()), str(QStringList({"0:P0101", "0:P0201", "0:P0202", "0:P0101", "0:P0102", "0:P0103", "0:P0104", "0:P0105"})));
    EXPECT_TRUE(p->route().steps.last().reply);
    for (const QString& c : cards())
        EXPECT_FALSE(c.contains("[ ") || c.contains("→")) << c.toStdString();

    // Made sequential, the steps are numbered and all but the last get arrows.
    ui::press(p->sequentialOption);
    EXPECT_EQ(p->route().steps[7].order, 8);
    EXPECT_EQ(str(cards().at(2)), str(card({"[ 3 ]", "客户服务部", "档案管理员", "孙强", "需回复"}) + "|→"));
    EXPECT_FALSE(cards().last().contains("→"));
    EXPECT_EQ(p->flowType(), "多级");
    // A narrower board wraps the cards to further rows (the panel laid as it opened first).
    QApplication::processEvents();
    p->resize(700, p->height());
    QApplication::processEvents();
    QApplication::processEvents();
    EXPECT_EQ(p->board->cardsPerRow(), 4);
    EXPECT_EQ(p->board->Rows(), 2);
    EXPECT_EQ(str(p->board->TextMatrix(1, 0)), str(card({"[ 5 ]", "工程部", "报修接待员", "李秀英", "需回复"})));
}

// Red pixels (the chosen card's text) inside a rectangle of an image.
int redPixels(const QImage& image, const QRect& area)
{
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            n += c.red() > 200 && c.green() < 90 && c.blue() < 90;
        }
    return n;
}

TEST_F(RoutePanelTest, TheChosenCardsButtonsCoverNoneOfItsText)
{
    // Long names, and a sequential route of 101 steps: one, two and three digits in "[ n ]".
    exec("UPDATE 职能部门new SET 职能部门名称 = '工程部设备设施维修保养管理中心' WHERE 职能部门编号 = 'D01'");
    exec("UPDATE 岗位信息new SET 岗位名称 = '工程部经理兼设备设施主管工程师' WHERE 岗位代号 = 'P0101'");
    for (int i = 3; i <= 101; ++i)
        gConn.insert("XZ文件默认流转路径设置",
                     {{"文件编号", "YCBG"}, {"部门编号", "D01"}, {"岗位编号", "P0101"}, {"环节序号", i}, {"需要回复", 1}});
    const struct {
        const char* kind;
        int card;
    } cases[] = {{"YCBG", 0}, {"YCBG", 10}, {"YCBG", 100}, {"TZ", 0}};   // TZ: parallel, no number line
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.kind) + " card " + std::to_string(c.card));
        p->loadKindRoute(gConn, c.kind);
        clickCard(c.card);
        ASSERT_TRUE(p->cardChangeButton->isVisible());
        ASSERT_TRUE(p->cardDeleteButton->isVisible());
        QWidget* shown = p->board->viewport();
        const QRect cell = p->board->cardRect(c.card);
        // On the chosen card's cell...
        EXPECT_TRUE(cell.contains(p->cardChangeButton->geometry()));
        EXPECT_TRUE(cell.contains(p->cardDeleteButton->geometry()));
        // ... where the board without them shows every red pixel of the text the same.
        QImage bare(shown->size(), QImage::Format_ARGB32), withButtons = bare;
        shown->render(&bare, QPoint(), QRegion(), QWidget::DrawWindowBackground);
        shown->render(&withButtons, QPoint(), QRegion(), QWidget::DrawWindowBackground | QWidget::DrawChildren);
        const int red = redPixels(bare, cell);
        EXPECT_GT(red, 100);
        EXPECT_EQ(redPixels(withButtons, cell), red);
    }
    // A name too long for its card ends in "…" there; the card's tip shows its lines whole.
    EXPECT_EQ(str(p->board->CellToolTip(0, 0)), "工程部设备设施维修保养管理中心\n工程部经理兼设备设施主管工程师\n王建国\n不需回复");
    EXPECT_EQ(str(p->board->CellToolTip(0, 1)), "");
}

TEST_F(RoutePanelTest, SaveAndSendCheckTheRouteFirst)
{
    struct Case {
        const char* kind;
        int drafterDept;           // entry of the department list
        QList<int> answers;        // to the save's question
        bool save;
        QString saveMessage;
        bool send;
        QString sendMessage;
    };
    const Case cases[] = {
        {"无此类", 0, {vbNo}, false, "没有设置文件流转路径，是否继续保存？", false, "您没有确定发送对象，请定义流转路径"},
        {"无此类", 0, {vbYes}, true, "没有设置文件流转路径，是否继续保存？", false, "您没有确定发送对象，请定义流转路径"},
        {"QS", 0, {}, true, "", true, ""},
        {"QS", 1, {}, false, "请确定部门主管的具体岗位", false, "请确定部门主管的具体岗位"},
        {"TZ", 1, {}, true, "", true, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.kind) + " " + std::to_string(c.drafterDept));
        ui::choose(host->drafter->deptBox, c.drafterDept);
        p->loadKindRoute(gConn, c.kind);
        dialogs->clear();
        for (int a : c.answers)
            dialogs->answers << a;
        EXPECT_EQ(p->confirmForSave(host->drafter->deptCode()), c.save);
        EXPECT_EQ(dialogs->last(), c.saveMessage);
        dialogs->clear();
        EXPECT_EQ(p->checkForSend(host->drafter->deptCode()), c.send);
        EXPECT_EQ(dialogs->last(), c.sendMessage);
    }
    // A head step of another department than the drafter's.
    ui::choose(host->drafter->deptBox, 0);
    p->loadKindRoute(gConn, "QS");
    dialogs->clear();
    EXPECT_FALSE(p->checkForSend("D02"));
    EXPECT_EQ(dialogs->last(), "流转路径中部门主管审批环节是非本部门的主管，请核对！");
}

TEST_F(RoutePanelTest, TheDraftersDepartmentBringsItsPosts)
{
    DrafterChoice* d = host->drafter;
    EXPECT_EQ(d->deptBox->currentText(), "D01 工程部");
    EXPECT_EQ(d->postBox->currentText(), "P0103 派工调度员");
    EXPECT_EQ(d->deptAbbreviation(), "工程");
    EXPECT_EQ(d->urgency(), "普通");
    ui::choose(d->deptBox, 1);
    EXPECT_EQ(d->deptCode(), "D02");
    EXPECT_EQ(d->postCode(), "P0201");
    EXPECT_EQ(d->postName(), "客服专员");
    ui::choose(d->urgencyBox, 2);
    EXPECT_EQ(d->urgency(), "特急");

    // The user left 客服专员 after the window opened: choosing that department keeps the post shown.
    exec("UPDATE 岗位员工new SET 离岗日期 = '2026-12-01 00:00:00' WHERE 员工代号 = '0103' AND 岗位代号 = 'P0201'");
    ui::choose(d->deptBox, 0);
    ui::choose(d->deptBox, 1);
    EXPECT_EQ(d->deptCode(), "D02");
    EXPECT_EQ(d->postCode(), "P0103");

    // A reopened document shows its own department, post and urgency.
    d->showStored("D01", "P0103", "紧急");
    EXPECT_EQ(d->deptName(), "工程部");
    EXPECT_EQ(d->postName(), "派工调度员");
    EXPECT_EQ(d->urgency(), "紧急");
}

TEST_F(RoutePanelTest, TheRecipientIsAPostPickedFromTheTree)
{
    ui::press(p->closeButton);
    // On the screen whole (the panel keeps to the screen).
    host->resize(760, 700);
    QApplication::processEvents();
    RecipientPanel* r = host->recipient;
    ui::press(host->recipientButton);
    ASSERT_TRUE(r->isVisible());
    // Just above the button, ending where it ends.
    const QRect button = host->recipientButton->geometry();
    EXPECT_EQ(r->geometry().bottom() + 1, button.top());
    EXPECT_EQ(r->geometry().right(), button.right());

    ui::press(r->dropButton);
    ui::clickNode(r->tree, "$D02");
    EXPECT_TRUE(r->tree->isVisible());   // a department only opens
    ui::clickNode(r->tree, "GP0201");
    EXPECT_FALSE(r->tree->isVisible());
    EXPECT_EQ(r->deptBox->text(), "客户服务部");
    EXPECT_EQ(r->postBox->text(), "客服专员");
    EXPECT_EQ(r->holderBox->text(), "赵磊");
    EXPECT_EQ(r->postCode(), "P0201");
    EXPECT_EQ(r->recipient().holderEnglish, "Zhao Lei");
    ui::press(r->clearButton);
    EXPECT_TRUE(r->isVisible());
    EXPECT_TRUE(r->postCode().isEmpty());
    EXPECT_TRUE(r->postBox->text().isEmpty());
    ui::press(r->okButton);
    EXPECT_FALSE(r->isVisible());

    // A reopened document's recipient; a post that is gone changes nothing.
    r->loadRecipient(gConn, "P0101");
    EXPECT_EQ(r->holderBox->text(), "王建国");
    r->loadRecipient(gConn, "P9999");
    EXPECT_EQ(r->postCode(), "P0101");
}

}
