#pragma once
// The parts of the drafts window a draft's route works with, hosted as that window hosts them:
// the drafter's fields, the route panel over the body and the strip button that opens it.
#include "app/globals.h"
#include "documents/drafts/drafter_choice.h"
#include "documents/route_panel.h"
#include "support/db_fixture.h"
#include "support/ui_actions.h"
#include "widgets/route_board.h"
#include <QPushButton>
#include <QHBoxLayout>
#include <QVBoxLayout>
#include <memory>

struct RouteHost : QWidget {
    RouteHost()
    {
        resize(1280, 860);
        auto* v = new QVBoxLayout(this);
        drafter = new DrafterChoice(this);
        v->addWidget(drafter);
        v->addStretch(1);
        auto* strip = new QHBoxLayout;
        routeButton = new QPushButton("文件流转路径", this);
        recipientButton = new QPushButton("收件人设置", this);
        strip->addStretch(1);
        strip->addWidget(routeButton);
        strip->addWidget(recipientButton);
        v->addLayout(strip);
        panel = new RoutePanel(this);
        panel->setGeometry(0, 110, 1280, 680);
        QObject::connect(routeButton, &QPushButton::clicked, panel, &RoutePanel::open);
        panel->followDrafter(drafter);
        recipient = new RecipientPanel(this);
        QObject::connect(recipientButton, &QPushButton::clicked, recipient, [this] { recipient->openAbove(recipientButton); });
    }
    DrafterChoice* drafter;
    QPushButton* routeButton;
    QPushButton* recipientButton;
    RoutePanel* panel;
    RecipientPanel* recipient;
};

// The demo company's organisation and document settings; 张伟 drafts (派工调度员 in 工程部,
// 客服专员 in 客户服务部) with the route panel open.
class RouteHostTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        loadDemo({"01_", "68_"});
        setIdentity({"0103", "张伟", "D01", "工程部", "P0103", "派工调度员", "C1", "职能部门", "G2", "操作岗"});
        host = std::make_unique<RouteHost>();
        host->drafter->load(gConn, gUserCode, gDeptCode);
        host->panel->load(gConn);
        host->recipient->load(gConn);
        host->show();
        host->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(host.get()));
        ui::press(host->routeButton);
        p = host->panel;
    }
    void TearDown() override
    {
        host.reset();
        DbTest::TearDown();
    }
    // Each card's text with its marks: "text|→" (arrow), "|蓝" (the recipient's colour).
    QStringList cards() const
    {
        QStringList out;
        for (const RouteCard& c : p->board->cards())
            out << c.text + (c.arrow ? "|→" : "") + (c.blue ? "|蓝" : "");
        return out;
    }
    // The route in short: "order:post" per step.
    QStringList posts() const
    {
        QStringList out;
        for (const routes::RouteStep& s : p->route().steps)
            out << QString::number(s.order) + ":" + s.post;
        return out;
    }
    void clickCard(int index) { ui::clickCell(p->board, p->board->rowOf(index), p->board->colOf(index)); }

    std::unique_ptr<RouteHost> host;
    RoutePanel* p = nullptr;
};

// Lists compared as text, so that a failure shows them readably.
inline std::string str(const QStringList& l) { return l.join(" / ").toStdString(); }
inline std::string str(const QString& s) { return s.toStdString(); }
