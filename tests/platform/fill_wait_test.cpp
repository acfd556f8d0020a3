#include "platform/fill_wait.h"
#include "platform/flexgrid.h"
#include "support/db_fixture.h"
#include "support/ui_actions.h"
#include <QApplication>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QPushButton>
#include <QThread>
#include <QVBoxLayout>
#include <functional>
#include <memory>

// A list window in the work area: 查询 fills its grid for as long as a fill takes, and what the
// user does meanwhile waits in the event queue, as the window system hands it over once the fill
// lets it.
class FillWaitTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        if (IsSkipped())
            return;
        area = std::make_unique<QMdiArea>();
        auto* page = new QWidget;
        auto* layout = new QVBoxLayout(page);
        box = new QLineEdit;
        query = new QPushButton("查询");
        grid = new FlexGrid;
        grid->setCols(2);
        layout->addWidget(box);
        layout->addWidget(query);
        layout->addWidget(grid);
        sub = area->addSubWindow(page);
        sub->setAttribute(Qt::WA_DeleteOnClose, false);   // still there to be asked once closed
        area->resize(800, 600);
        area->show();
        QApplication::processEvents();
        QObject::connect(query, &QPushButton::clicked, [this] { fill(); });
    }
    void TearDown() override
    {
        area.reset();
        UiTest::TearDown();
    }
    void fill()
    {
        ++fills;
        grid->setRedraw(false);
        grid->setRows(1);
        grid->setRows(101);
        for (int r = 1; r <= 100; ++r) {
            const QString cells[] = {QString::number(r), QString("第%1次").arg(fills)};
            grid->setRowTexts(r, cells, 2);
        }
        cursorDuringFill = QApplication::overrideCursor() ? QApplication::overrideCursor()->shape() : Qt::ArrowCursor;
        if (meanwhile)
            std::exchange(meanwhile, nullptr)();
        QThread::msleep(fillMs);
        grid->setRedraw(true);
    }
    // Input as the window system queues it while the program is busy.
    static void queueClick(QWidget* w)
    {
        const QPointF at = w->rect().center();
        const QPointF global = w->mapToGlobal(at);
        QCoreApplication::postEvent(w, new QMouseEvent(QEvent::MouseButtonPress, at, at, global, Qt::LeftButton,
                                                       Qt::LeftButton, Qt::NoModifier));
        QCoreApplication::postEvent(w, new QMouseEvent(QEvent::MouseButtonRelease, at, at, global, Qt::LeftButton,
                                                       Qt::NoButton, Qt::NoModifier));
    }
    static void queueKey(QWidget* w, Qt::Key k, Qt::KeyboardModifiers mods = Qt::NoModifier, const QString& text = {})
    {
        QCoreApplication::postEvent(w, new QKeyEvent(QEvent::KeyPress, k, mods, text));
        QCoreApplication::postEvent(w, new QKeyEvent(QEvent::KeyRelease, k, mods, text));
    }

    std::unique_ptr<QMdiArea> area;
    QMdiSubWindow* sub = nullptr;
    QLineEdit* box = nullptr;
    QPushButton* query = nullptr;
    FlexGrid* grid = nullptr;
    int fills = 0;
    int fillMs = 0;
    Qt::CursorShape cursorDuringFill = Qt::ArrowCursor;
    std::function<void()> meanwhile;
};

// 查询 pressed twice and keys typed while a long list fills: one fill, nothing typed, the busy
// cursor meanwhile and the normal one after. Ctrl+F4 among them still closes the window.
TEST_F(FillWaitTest, InputMadeWhileAListFillsIsDroppedButAClosingKeyCloses)
{
    const struct {
        const char* what;
        int fillMs;
        bool close;
        int fills;
        QString typed;
    } cases[] = {
        {"clicks and keys during a long fill", FillWait::kBusyMs + 100, false, 1, ""},
        {"clicks during a fill too short to wait for", 0, false, 3, "x"},
        {"Ctrl+F4 among them", FillWait::kBusyMs + 100, true, 1, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fills = 0;
        box->clear();
        box->setFocus();
        fillMs = c.fillMs;
        meanwhile = [&] {
            queueClick(query);
            queueKey(box, Qt::Key_X, Qt::NoModifier, "x");
            queueClick(query);
            if (c.close)
                queueKey(box, Qt::Key_F4, Qt::ControlModifier);
        };
        ui::press(query);
        EXPECT_EQ(cursorDuringFill, Qt::WaitCursor);
        for (int i = 0; i < 3; ++i)
            QApplication::processEvents();
        EXPECT_EQ(fills, c.fills);
        EXPECT_EQ(box->text(), c.typed);
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
        EXPECT_EQ(sub->isVisible(), !c.close);
        EXPECT_EQ(grid->TextMatrix(100, 1), QString("第%1次").arg(c.fills));
        meanwhile = nullptr;
    }
}
