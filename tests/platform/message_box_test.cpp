// The message boxes the program really shows, as the window manager frames them.
#include "platform/msgbox.h"
#include "support/db_fixture.h"
#include "support/ui_actions.h"
#include <QApplication>
#include <QMessageBox>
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
