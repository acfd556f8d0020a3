// The message boxes the program really shows, as the window manager frames them.
#include "platform/msgbox.h"
#include "support/db_fixture.h"
#include "support/ui_actions.h"
#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

namespace {
class MessageBoxTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        setDialogHandler(nullptr);   // the boxes the program really shows
    }
};
}

// A short message keeps its whole title in the bar: the box is as wide as the title in the
// bar's bold letters, beside the window's icon and its three buttons (each about a line high).
TEST_F(MessageBoxTest, AShortMessageShowsItsWholeTitle)
{
    struct Case {
        const char* text;
        const char* title;   // empty: the program's own
        int flags;
        int answer;
    };
    const Case cases[] = {
        {"删除完成", "", vbOKOnly, vbOK},
        {"完成", "", vbInformation, vbOK},
        {"是否删除?", "", vbYesNo | vbQuestion, vbNo},
        {"无法读取图片文件：a.png", "写图像数据出错!", vbInformation, vbOK},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        int width = 0, needed = 0;
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            QFont font = QApplication::font("QMdiSubWindowTitleBar");
            font.setBold(true);
            const QFontMetrics bar(font);
            width = box->width();
            needed = bar.horizontalAdvance(box->windowTitle()) + 4 * bar.height();
            // The answer, with the mouse.
            QAbstractButton* answer = c.answer == vbNo ? box->button(QMessageBox::No) : box->buttons().first();
            ASSERT_NE(answer, nullptr);
            ui::press(answer);
        });
        EXPECT_EQ(MsgBox(QString::fromUtf8(c.text), c.flags, QString::fromUtf8(c.title)), c.answer);
        EXPECT_GE(width, needed);
    }
}

// What a message quotes (a code typed with markup in it) is shown as written, as plain text:
// never read as markup, which would show another code than the stored one. The same for the
// prompt of an input box and for every label.
TEST_F(MessageBoxTest, QuotedTextShowsAsWritten)
{
    const QString text = QString::fromUtf8("确认在2026-01-01起报废 G5-'\"<b>1</b> 水泵 设备？");
    QString shown;
    Qt::TextFormat format = Qt::RichText;
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        auto* label = box->findChild<QLabel*>("qt_msgbox_label");
        ASSERT_NE(label, nullptr);
        shown = label->text();
        format = label->textFormat();
        ui::press(box->button(QMessageBox::No));
    });
    EXPECT_EQ(MsgBox(text, vbYesNo | vbQuestion), vbNo);
    EXPECT_EQ(shown, text);
    EXPECT_EQ(format, Qt::PlainText);

    QTimer::singleShot(0, [&] {
        QWidget* dialog = QApplication::activeModalWidget();
        ASSERT_NE(dialog, nullptr);
        for (QLabel* label : dialog->findChildren<QLabel*>())
            if (label->text().contains("<b>"))
                format = label->textFormat();
        ui::press(dialog->findChildren<QPushButton*>().last());
    });
    format = Qt::RichText;
    InputBox(QString::fromUtf8("请输入 <b>1</b> 的名称"));
    EXPECT_EQ(format, Qt::PlainText);

    QWidget window;
    auto* label = new QLabel("<i>G5</i>", &window);
    window.show();
    EXPECT_EQ(label->textFormat(), Qt::PlainText);
    // A label the program words in markup says so where it is made.
    auto* worded = new QLabel(&window);
    worded->setTextFormat(Qt::RichText);
    worded->setText("<b>提示</b>");
    worded->show();
    EXPECT_EQ(worded->textFormat(), Qt::RichText);
}
