// The equipment card opens over the ledger that opened it, on the clerk's screen of 1600 x 1000.
#include "ledger_fixture.h"
#include "support/ui_actions.h"
#include "app/main_window.h"
#include "platform/window_frame.h"
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTimer>

namespace {
// The ledger opened in the work area of `main`, shown at `geometry`.
EquipmentLedgerWindow* ledgerIn(MainWindow& main, const QRect& geometry)
{
    main.setGeometry(geometry);
    main.show();
    QApplication::processEvents();
    return Forms::show<EquipmentLedgerWindow>();
}
std::string text(const QRect& r)
{
    return QString("%1,%2 %3 x %4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height()).toStdString();
}
}

TEST_F(LedgerTest, TheCardOpensInsideTheLedgerAndTheWorkArea)
{
    MainWindow main;
    auto* ledger = ledgerIn(main, QRect(0, 0, 1600, 1000));
    auto* sub = qobject_cast<QMdiSubWindow*>(ledger->parentWidget());
    ASSERT_NE(sub, nullptr) << "the ledger is a window of the work area";
    // A ledger a little narrower than the work area's middle: the card still lies over it.
    sub->setGeometry(0, 0, 1000, 750);
    QApplication::processEvents();
    CLICK_NODE(ledger->equipmentTree, "SP1");
    // The card opens as the program opens it (its own modal wait), looked at once it shows.
    Forms::setModalHook(nullptr);
    QRect card, frame;
    bool buttonsInside = false;
    QTimer::singleShot(200, [&] {
        auto* f = Forms::instance<EquipmentCardWindow>();
        if (!f)
            return;
        card = f->frameGeometry();
        frame = QRect(sub->mapToGlobal(QPoint(0, 0)), sub->size());
        buttonsInside = true;
        for (QPushButton* b : {f->saveButton, f->exitButton, f->contractorsButton, f->itemsButton})
            buttonsInside = buttonsInside && f->rect().contains(QRect(b->mapTo(f, QPoint(0, 0)), b->size()));
        f->Unload();
    });
    PRESS(ledger->viewButton);
    Forms::setModalHook([](Form*) {});
    ASSERT_TRUE(card.isValid()) << "the card opened";
    EXPECT_TRUE(frame.contains(card)) << "card at " << text(card) << ", ledger at " << text(frame);
    const QRect area(main.mdiArea->viewport()->mapToGlobal(QPoint(0, 0)), main.mdiArea->viewport()->size());
    EXPECT_TRUE(area.contains(card)) << "card at " << text(card) << ", work area " << text(area);
    EXPECT_TRUE(buttonsInside) << "the card's buttons lie inside it";
    Forms::unloadAll();
}

// With the frame a window system draws round it (a title bar above, thin edges), the card still
// lies whole inside the work area: on a 1.5 scale desk the area is smaller than the card wants.
TEST(CardPlacement, TheFrameIsCountedInsideTheWorkArea)
{
    struct Case {
        const char* desk;
        QRect over, area;
        QMargins frame;
        QRect card;
    } cases[] = {
        {"1.5 scale, maximised ledger", QRect(0, 77, 1280, 600), QRect(0, 77, 1280, 620), QMargins(4, 30, 4, 4),
         QRect(190, 107, 900, 586)},
        {"normal scale, ledger of 1000 x 750", QRect(0, 0, 1000, 750), QRect(0, 0, 1600, 940), QMargins(4, 30, 4, 4),
         QRect(50, 30, 900, 720)},
        {"no frame", QRect(0, 77, 1280, 600), QRect(0, 77, 1280, 620), QMargins(), QRect(190, 77, 900, 600)},
        {"area below what the boxes need", QRect(0, 0, 800, 400), QRect(0, 0, 800, 400), QMargins(4, 30, 4, 4),
         QRect(4, 30, 792, 500)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.desk);
        const QRect at = EquipmentCardWindow::placeInside(c.over, c.area, QSize(900, 720), QSize(700, 500), c.frame);
        EXPECT_EQ(at, c.card);
        if (at.height() + c.frame.top() + c.frame.bottom() <= c.area.height()) {
            EXPECT_TRUE(c.area.contains(at.marginsAdded(c.frame)));
        }
    }
}

// On a desk of 1366 x 768 whose window system draws a title bar of 30 pixels and edges of 4 round
// the program's windows (as seen round the login window), the card opened from a ledger restored
// in the work area is placed before the window system frames it: frame and all, it lies whole in
// the work area, its own rectangle below the title bar.
TEST_F(LedgerTest, TheCardPlacedBeforeItIsFramedCountsTheFrameOfTheProgramsWindows)
{
    MainWindow main;
    auto* ledger = ledgerIn(main, QRect(0, 30, 1366, 734));
    auto* sub = qobject_cast<QMdiSubWindow*>(ledger->parentWidget());
    ASSERT_NE(sub, nullptr);
    ASSERT_FALSE(sub->isMaximized()) << "the ledger opens restored";
    CLICK_NODE(ledger->equipmentTree, "SP1");
    // The frame drawn round the program's windows so far, for this case alone.
    const QMargins frame(4, 30, 4, 4);
    const struct Seen {
        explicit Seen(const QMargins& m) { WindowFrame::note(m); }
        ~Seen() { WindowFrame::note(QMargins()); }
    } seen(frame);
    QRect framed;
    Forms::setModalHook([&](Form* f) { framed = QRect(f->pos(), f->size().grownBy(frame)); });
    PRESS(ledger->viewButton);
    ASSERT_TRUE(framed.isValid()) << "the card opened";
    const QRect area(main.mdiArea->viewport()->mapToGlobal(QPoint(0, 0)), main.mdiArea->viewport()->size());
    EXPECT_TRUE(area.contains(framed)) << "card and frame at " << text(framed) << ", work area " << text(area);
    Forms::unloadAll();
}
