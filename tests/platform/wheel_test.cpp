// The wheel turns only the control that has the keys; elsewhere it scrolls what lies under it.
#include "support/db_fixture.h"
#include "support/mouse_wheel.h"
#include <QComboBox>
#include <QDateEdit>
#include <QListWidget>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <QSpinBox>
#include <QTabBar>
#include <QVBoxLayout>
#include <functional>
#include <memory>

namespace {

// Builds a fresh window for each test. The unique_ptr owns the window, and through Qt's parent
// chain everything in it, so the plain pointers are dead once the window is reset. Tests take
// values() before and after a turn of the wheel to see whether a control changed.
class WheelTest : public UiTest {
protected:
    // A window whose controls stand in a scroll area too short for them, beside a long list.
    void SetUp() override
    {
        UiTest::SetUp();
        window = std::make_unique<QWidget>();
        auto* outer = new QVBoxLayout(window.get());
        area = new QScrollArea;
        auto* inside = new QWidget;
        auto* column = new QVBoxLayout(inside);
        combo = new QComboBox;
        combo->addItems({"李秀英", "张伟", "刘洋", "陈静"});
        // Starts away from both ends, as the other controls do, so that a turn either way could
        // change the value.
        combo->setCurrentIndex(1);
        editable = new QComboBox;
        editable->setEditable(true);
        editable->addItems({"01 翠湖花园管理处", "02 锦江苑管理处", "03 新城管理处"});
        editable->setCurrentIndex(1);
        spin = new QSpinBox;
        spin->setValue(5);
        date = new QDateEdit(QDate(2026, 12, 13));
        slider = new QSlider(Qt::Horizontal);
        slider->setValue(50);
        tabs = new QTabBar;
        tabs->addTab("年度计划");
        tabs->addTab("月度计划");
        tabs->addTab("审批情况");
        tabs->setCurrentIndex(1);
        for (QWidget* c : std::initializer_list<QWidget*>{combo, editable, spin, date, slider, tabs}) {
            column->addWidget(c);
            // Six gaps of 300 make the column at least 1800 high in a window of 500, so the area
            // has something to scroll.
            column->addSpacing(300);
        }
        // Comes after the layout is set and filled, as QScrollArea asks of the widget it is given.
        area->setWidget(inside);
        outer->addWidget(area);
        list = new QListWidget;
        for (int i = 0; i < 200; ++i)
            list->addItem(QString("第%1行").arg(i + 1));
        outer->addWidget(list);
        // A place for the focus outside all the controls under test.
        other = new QLineEdit;
        outer->addWidget(other);
        window->resize(400, 500);
        window->show();
        window->activateWindow();
        QApplication::processEvents();
    }
    void TearDown() override
    {
        // The window goes before the base fixture is taken down, the reverse of the order in
        // SetUp.
        window.reset();
        UiTest::TearDown();
    }
    // What each control holds, as one text.
    QString values() const
    {
        // At the start this reads 张伟|02 锦江苑管理处|5|2026-12-13|50|1.
        return QStringList{combo->currentText(), editable->currentText(), QString::number(spin->value()),
                           date->date().toString(Qt::ISODate), QString::number(slider->value()),
                           QString::number(tabs->currentIndex())}
            .join('|');
    }
    std::unique_ptr<QWidget> window;
    QScrollArea* area = nullptr;
    QComboBox* combo = nullptr;
    QComboBox* editable = nullptr;
    QSpinBox* spin = nullptr;
    QDateEdit* date = nullptr;
    QSlider* slider = nullptr;
    QTabBar* tabs = nullptr;
    QListWidget* list = nullptr;
    QLineEdit* other = nullptr;
};

}

// Over each control without the keys the wheel changes nothing and scrolls the area it stands in.
TEST_F(WheelTest, OverAControlWithoutTheKeysItScrollsWhatLiesUnder)
{
    other->setFocus(Qt::OtherFocusReason);
    // Taken once for the whole loop, so each turn is checked against all six controls, not just
    // the one under the wheel.
    const QString before = values();
    QScrollBar* bar = area->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 0) << "the area is to scroll";
    for (QWidget* c : std::initializer_list<QWidget*>{combo, editable, spin, date, slider, tabs}) {
        SCOPED_TRACE(c->metaObject()->className());
        area->ensureWidgetVisible(c);
        QApplication::processEvents();
        const int scrolled = bar->value();
        // Negative turns scroll down. With the bar already at its maximum a turn down could not
        // move it, so the wheel goes up there and the bar moves in either case.
        ui::turnWheel(c, scrolled < bar->maximum() ? -1 : 1);
        EXPECT_EQ(values(), before);
        EXPECT_NE(bar->value(), scrolled) << "the area scrolls under the wheel";
    }
    // The list under the mouse scrolls.
    const int top = list->verticalScrollBar()->value();
    // An item view gets its wheel events on the viewport, not on the frame around it.
    ui::turnWheel(list->viewport(), -2);
    EXPECT_GT(list->verticalScrollBar()->value(), top);
    // Qt's wheel focus policy lets a control take the focus when the wheel turns over it; after
    // all these turns it must still be here.
    EXPECT_TRUE(other->hasFocus());
}

// The control that has the keys takes the wheel as its own.
TEST_F(WheelTest, TheControlWithTheKeysTakesIt)
{
    const struct {
        QWidget* control;
        std::function<QString()> value;
    } cases[] = {
        {combo, [this] { return combo->currentText(); }},
        {editable, [this] { return editable->currentText(); }},
        {spin, [this] { return spin->text(); }},
        {date, [this] { return date->text(); }},
        {tabs, [this] { return QString::number(tabs->currentIndex()); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.control->metaObject()->className());
        area->ensureWidgetVisible(c.control);
        c.control->setFocus(Qt::TabFocusReason);
        // The focus may land on the control or on a widget inside it; both count as having the
        // keys.
        ASSERT_TRUE(c.control->hasFocus() || c.control->isAncestorOf(QApplication::focusWidget()));
        const QString before = c.value();
        // Needs a start with room in this direction, which SetUp gives: the lists and tabs stand
        // at index 1. Only a change is asked for, not which value follows.
        ui::turnWheel(c.control, 1);
        EXPECT_NE(c.value(), before);
    }
}
