// A refusal hands the keys back to the box it names with the refused text selected, whatever
// kind of box it is: what is typed next replaces the text instead of going on after it.
#include "platform/refuse.h"
#include "support/db_fixture.h"
#include "support/ui_actions.h"
#include <QComboBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QWidget>

namespace {
class RefusalTest : public UiTest {};

// A box of two parts whose line takes the keys for it (as the repair windows' text boxes).
class ProxiedBox : public QWidget {
public:
    ProxiedBox()
    {
        line = new QLineEdit(this);
        setFocusProxy(line);
        (new QHBoxLayout(this))->addWidget(line);
    }
    QLineEdit* line;
};
}

TEST_F(RefusalTest, TheRefusedTextIsSelectedInEveryKindOfBox)
{
    QWidget window;
    auto* layout = new QHBoxLayout(&window);
    auto* line = new QLineEdit(&window);
    auto* proxied = new ProxiedBox;
    auto* combo = new QComboBox(&window);
    combo->setEditable(true);
    auto* save = new QPushButton("保存", &window);
    for (QWidget* w : std::initializer_list<QWidget*>{line, proxied, combo, save})
        layout->addWidget(w);
    window.show();
    ui::activateWindowOf(&window);
    struct Case {
        const char* name;
        QWidget* named;       // what the refusal names
        QWidget* typedInto;   // where the keys go
        std::function<void(const QString&)> fill;
        std::function<QString()> text;
        const char* typed;
        const char* after;
    };
    const Case cases[] = {
        {"line box", line, line, [&](const QString& t) { line->setText(t); }, [&] { return line->text(); },
         "20261217 12:15", "20261217 12:15"},
        {"box with a line inside", proxied, proxied->line, [&](const QString& t) { proxied->line->setText(t); },
         [&] { return proxied->line->text(); }, "20261217 12:15", "20261217 12:15"},
        {"editable combo box", combo, combo, [&](const QString& t) { combo->setEditText(t); },
         [&] { return combo->currentText(); }, "张三", "张三"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.fill("2026-12-32 10:00");
        save->setFocus();
        QWidget* box = c.typedInto;
        // The caret at the end, as after typing.
        for (QLineEdit* l : {line, proxied->line, combo->lineEdit()})
            l->end(false);
        Refuse(c.named, "不是有效的日期");
        EXPECT_EQ(dialogs->last(), "不是有效的日期");
        ASSERT_EQ(QApplication::focusWidget(), box);
        ui::type(box, QString::fromUtf8(c.typed));
        EXPECT_EQ(c.text(), QString::fromUtf8(c.after));
    }
}
