// A window's own drop-down list made by dropDownOf(): it opens under its box by a click on its
// "…", by F4 and Alt+Down in the box or on the "…", with the focus on its entry; it is as wide
// as its entries need, never narrower than its box, and stays inside the window.
#include "support/db_fixture.h"
#include "widgets/picker_panel.h"
#include <QApplication>
#include <QFrame>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <functional>
#include <memory>

namespace {

class DropDownTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        window = std::make_unique<QWidget>();
        window->resize(600, 400);
        box = new QLineEdit(window.get());
        box->setGeometry(20, 20, 100, 22);
        button = new QPushButton("…", window.get());
        button->setGeometry(120, 20, 24, 22);
        list = new QListWidget(window.get());
        list->addItems({"K01 工程部仓库", "K02 锦江苑备件库"});
        list->hide();
        dropDownOf(list, box, button);
        pickFromDropDown(list, button, [this] {
            if (!list->currentItem())
                return false;
            box->setText(list->currentItem()->text());
            list->hide();
            return true;
        });
        window->show();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }
    void openByClick() { QTest::mouseClick(button, Qt::LeftButton); }
    QRect inWindow(const QWidget* w) const { return QRect(w->mapTo(window.get(), QPoint(0, 0)), w->size()); }
    std::unique_ptr<QWidget> window;
    QLineEdit* box = nullptr;
    QPushButton* button = nullptr;
    QListWidget* list = nullptr;
};

}

TEST_F(DropDownTest, OpensUnderItsBoxByAClickF4AndAltDownInTheBoxOrOnTheButton)
{
    struct Way {
        const char* name;
        std::function<void()> open;
    };
    const auto keyIn = [](QWidget* w, Qt::Key key, Qt::KeyboardModifiers mods) {
        return [w, key, mods] {
            QTest::mouseClick(w, Qt::LeftButton);
            QTest::keyClick(w, key, mods);
        };
    };
    const Way ways[] = {{"click on the …", [this] { openByClick(); }},
                        {"F4 in the box", keyIn(box, Qt::Key_F4, Qt::NoModifier)},
                        {"Alt+Down in the box", keyIn(box, Qt::Key_Down, Qt::AltModifier)},
                        {"F4 on the …", [this] {
                             button->setFocus(Qt::TabFocusReason);
                             QTest::keyClick(button, Qt::Key_F4);
                         }},
                        {"Alt+Down on the …", [this] {
                             button->setFocus(Qt::TabFocusReason);
                             QTest::keyClick(button, Qt::Key_Down, Qt::AltModifier);
                         }}};
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        way.open();
        ASSERT_TRUE(list->isVisible());
        EXPECT_EQ(inWindow(list).topLeft(), QPoint(20, 42));
        EXPECT_EQ(QApplication::focusWidget(), list);
        EXPECT_TRUE(list->currentIndex().isValid());
        QTest::keyClick(list, Qt::Key_Escape);
        EXPECT_FALSE(list->isVisible());
        EXPECT_EQ(QApplication::focusWidget(), button);
    }
    // A second click puts it away; Enter picks as a click does.
    openByClick();
    openByClick();
    EXPECT_FALSE(list->isVisible());
    openByClick();
    QTest::keyClick(list, Qt::Key_Down);
    QTest::keyClick(list, Qt::Key_Return);
    EXPECT_EQ(box->text(), "K02 锦江苑备件库");
    EXPECT_FALSE(list->isVisible());
}

TEST_F(DropDownTest, KeysInTheBoxOpenNothingWhileItsButtonIsGreyOrPutAway)
{
    for (const bool grey : {true, false}) {
        SCOPED_TRACE(grey ? "grey" : "put away");
        grey ? button->setEnabled(false) : button->hide();
        QTest::mouseClick(box, Qt::LeftButton);
        QTest::keyClick(box, Qt::Key_F4);
        EXPECT_FALSE(list->isVisible());
        button->setEnabled(true);
        button->show();
    }
}

TEST_F(DropDownTest, ShowsItsEntriesWholeAtLeastAsWideAsItsBoxAndInsideTheWindow)
{
    const QString longEntry = "K09 锦江苑二期地下车库东区备件及工具仓库";
    const QString tooLong = longEntry.repeated(6);
    struct Case {
        const char* name;
        QStringList entries;
        int boxLeft;
    };
    for (const Case& c : {Case{"short entries", {"K01", "K02"}, 20}, Case{"a long entry", {"K01", longEntry}, 20},
                          Case{"a long entry near the right edge", {longEntry}, 440},
                          Case{"an entry wider than the window", {tooLong}, 20}}) {
        SCOPED_TRACE(c.name);
        list->clear();
        list->addItems(c.entries);
        box->move(c.boxLeft, 20);
        button->move(c.boxLeft + box->width(), 20);
        openByClick();
        ASSERT_TRUE(list->isVisible());
        const QRect at = inWindow(list);
        EXPECT_GE(at.width(), box->width());
        EXPECT_TRUE(window->rect().contains(at));
        int widest = 0;
        for (const QString& e : c.entries)
            widest = std::max(widest, list->fontMetrics().horizontalAdvance(e));
        if (widest < window->width() - 40) {
            for (int i = 0; i < list->count(); ++i)
                EXPECT_LE(list->visualItemRect(list->item(i)).right(), list->viewport()->width()) << i;
        }
        QTest::keyClick(list, Qt::Key_Escape);
    }
}

// As a combo box's list, an open drop-down goes away when the user goes on to another control of
// the window, by a click or by the focus moved there; a click in its own box leaves it open.
TEST_F(DropDownTest, IsPutAwayWhenTheFocusGoesOnToAnotherControlOfTheWindow)
{
    auto* other = new QPushButton("其他", window.get());
    other->setGeometry(300, 300, 80, 24);
    other->show();
    struct Way {
        const char* name;
        std::function<void()> goOn;
        bool putAway;
    };
    const Way ways[] = {{"a click on another button", [other] { QTest::mouseClick(other, Qt::LeftButton); }, true},
                        {"the focus moved to another button", [other] { other->setFocus(Qt::TabFocusReason); }, true},
                        {"a click in its own box", [this] { QTest::mouseClick(box, Qt::LeftButton); }, false}};
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        openByClick();
        ASSERT_TRUE(list->isVisible());
        way.goOn();
        EXPECT_EQ(list->isVisible(), !way.putAway);
        list->hide();
    }
}

// Put away by a second click on its button (one a click gives no focus, as a "…" laid on a cell),
// the list hands the focus back to the button, and no other control gets it on the way (a cell's
// editor the list lies over would close); a press on a "…" laid on a control that takes the
// click's focus (a grid) puts it away as well.
TEST_F(DropDownTest, ASecondClickPutsItAwayHandingTheFocusBackToTheButton)
{
    auto* grid = new QFrame(window.get());
    grid->setFocusPolicy(Qt::StrongFocus);
    grid->setGeometry(button->geometry());
    grid->show();
    button->setFocusPolicy(Qt::NoFocus);
    for (QWidget* under : {window.get(), static_cast<QWidget*>(grid)}) {
        SCOPED_TRACE(under == grid ? "laid on a grid" : "on the window");
        button->setParent(under);
        button->move(under == grid ? QPoint(0, 0) : grid->pos());
        button->show();
        button->raise();
        openByClick();
        ASSERT_EQ(QApplication::focusWidget(), list);
        QList<QWidget*> reached;
        const QMetaObject::Connection watch =
            QObject::connect(qApp, &QApplication::focusChanged, [&reached](QWidget*, QWidget* now) { reached << now; });
        openByClick();
        QObject::disconnect(watch);
        EXPECT_FALSE(list->isVisible());
        EXPECT_EQ(QApplication::focusWidget(), button);
        reached.removeAll(grid);
        EXPECT_EQ(reached, QList<QWidget*>{button});
    }
}

// A list whose first lines are hidden (entries not offered now) opens on its first shown entry.
TEST_F(DropDownTest, OpensOnItsFirstShownEntry)
{
    list->addItem("K03 翠湖花园备件库");
    list->setRowHidden(0, true);
    openByClick();
    ASSERT_TRUE(list->isVisible());
    ASSERT_NE(list->currentItem(), nullptr);
    EXPECT_EQ(list->currentItem()->text(), "K02 锦江苑备件库");
    QTest::keyClick(list, Qt::Key_Return);
    EXPECT_EQ(box->text(), "K02 锦江苑备件库");
}
