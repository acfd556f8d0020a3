// The closing desk as a user meets it with the keys: whatever a button of the order lays over the
// desk is found from outside and works as a dialog (takes the focus, keeps Tab, closes on Esc back
// to the button), as chosen by a click and after 刷新; and the work list highlights the order the
// panel shows, or none, whatever filled it.
#include "closing_desk.h"
#include "closing_fixture.h"
#include "platform/flexgrid.h"
#include "repair/closing/closing_record_panel.h"
#include "repair/closing/closing_request_panel.h"
#include "repair/closing/closing_window.h"
#include "../panel_checks.h"
#include "../ui_driver.h"
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QPushButton>
#include <QSet>
#include <QStyle>
#include <QTest>
#include <algorithm>
#include <functional>

namespace {

class ClosingPanelsTest : public ClosingDeskFixture {
protected:
    // The order shown as the list's highlighted line: its number, or "" for none highlighted.
    QString highlighted() const
    {
        const QModelIndexList rows = w->workList->selectionModel()->selectedRows();
        if (rows.isEmpty())
            return {};
        return w->workList->TextMatrix(rows[0].row() + w->workList->FixedRows(), ClosingWindow::ColNumber);
    }
    // 销单 pressed by the keys on the order, then Tab from 到达时间 to 确定: every control reached.
    QList<QWidget*> tabThroughTheClosingRecord(const QString& number)
    {
        open(number);
        panelchecks::pressByKeys(w->closeOrderButton);
        ClosingRecordPanel* p = w->recordPanel;
        EXPECT_EQ(QApplication::focusWidget(), p->arrivalTimeBox);
        QList<QWidget*> walked{p->arrivalTimeBox};
        for (int tabs = 0; tabs < 60 && walked.last() != p->okButton; ++tabs)
            walked << ui::keyOnFocus(Qt::Key_Tab);
        EXPECT_EQ(walked.last(), p->okButton);
        return walked;
    }
};

}

TEST_F(ClosingPanelsTest, WhatTheOrdersButtonsLayOverTheDeskWorksAsADialog)
{
    struct State {
        const char* name;
        std::function<void()> reach;
    } states[] = {
        {"an order clicked", [this] { open("00000301"); }},
        {"after 刷新", [this] {
             open("00000301");
             ui::press(w->refreshButton);
         }},
    };
    for (const State& s : states) {
        SCOPED_TRACE(s.name);
        s.reach();
        ASSERT_EQ(w->numberBox->text(), "00000301");
        for (QPushButton* b : {w->materialsButton, w->requestButton, w->labourButton, w->closeOrderButton})
            panelchecks::expectPanel(w, b);
    }
    // The request's own panels over it: a new line's entry and, from that, a new material.
    open("00000301");
    panelchecks::pressByKeys(w->requestButton);
    ui::press(w->requestPanel->newRequestButton);
    EXPECT_EQ(panelchecks::expectPanel(w->requestPanel, w->requestPanel->addItemButton), w->requestPanel->itemEntry);
    ui::press(w->requestPanel->addItemButton);
    EXPECT_EQ(panelchecks::expectPanel(w->requestPanel, w->requestPanel->itemEntry->newMaterialButton), w->requestPanel->newMaterialDialog);
}

// Shift+Tab from the first box of the closing record stays in it, and Tab reaches its 确定.
TEST_F(ClosingPanelsTest, TheClosingRecordKeepsTheKeysFromItsFirstBox)
{
    open("00000301");
    panelchecks::pressByKeys(w->closeOrderButton);
    ClosingRecordPanel* p = w->recordPanel;
    ASSERT_EQ(QApplication::focusWidget(), p->arrivalTimeBox);
    QWidget* back = ui::keyOnFocus(Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_TRUE(p->isAncestorOf(back)) << (back ? back->metaObject()->className() : "nothing");
    int tabs = 0;
    for (p->arrivalTimeBox->setFocus(); QApplication::focusWidget() != p->okButton && tabs < 60; ++tabs)
        ui::keyOnFocus(Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), p->okButton) << "after " << tabs << " Tabs";
}

// Tab walks the closing record as staff read it: down its boxes from 到达时间, then over to the
// fund source beside them.
TEST_F(ClosingPanelsTest, TabWalksTheClosingRecordDownBeforeTheFundSource)
{
    const QList<QWidget*> walked = tabThroughTheClosingRecord("00000301");
    ClosingRecordPanel* p = w->recordPanel;
    ASSERT_EQ(walked.last(), p->okButton);
    qsizetype fund = -1;
    for (qsizetype i = 0; i < walked.size() && fund < 0; ++i)
        if (std::find(p->fundOptions.begin(), p->fundOptions.end(), walked[i]) != p->fundOptions.end())
            fund = i;
    ASSERT_GE(fund, 0) << "Tab never reached the fund source";
    QList<QWidget*> down;
    down << p->arrivalTimeBox << p->completionTimeBox << p->repairmanBox << p->faultBox << p->processBox << p->consumptionBox
         << p->unfinishedCheck << p->signedCheck << p->adviceBox << p->warrantyCheck;
    qsizetype last = -1;
    for (QWidget* box : down) {
        const qsizetype at = walked.indexOf(box);
        EXPECT_GT(at, last) << box->metaObject()->className() << " out of order";
        EXPECT_LT(at, fund) << box->metaObject()->className() << " after the fund source";
        last = std::max(last, at);
    }
    EXPECT_GT(walked.indexOf(p->receivedCheck), fund);
}

// As the desk opens and after every fill the highlighted line is the order the panel shows, or
// no line is, so that what 材料清单, 人工费核算 and 销单 act on is what the list shows chosen.
TEST_F(ClosingPanelsTest, TheListHighlightsTheOrderThePanelShowsOrNone)
{
    EXPECT_EQ(highlighted(), "") << "as the desk opens no order is shown";
    EXPECT_FALSE(w->workList->currentIndex().isValid());

    open("00000301");
    ASSERT_NE(w->workList->Row(), w->workList->Rows() - 1) << "the order is not the last line";
    ui::press(w->refreshButton);
    EXPECT_EQ(w->numberBox->text(), "00000301");
    EXPECT_EQ(highlighted(), "00000301");
    EXPECT_EQ(w->workList->TextMatrix(w->workList->Row(), ClosingWindow::ColNumber), "00000301");

    // Closed at another desk meanwhile: the next fill lists it no more, no line is highlighted
    // and no order is shown.
    gConn.execute("UPDATE PG派工单 SET 是否销单 = 1 WHERE 编号 = ?", {QString("00000301")});
    ui::press(w->refreshButton);
    EXPECT_EQ(w->numberBox->text(), "");
    EXPECT_EQ(highlighted(), "");
    EXPECT_FALSE(w->workList->currentIndex().isValid());

    // The first arrow from there chooses a line and shows its order.
    w->workList->setFocus();
    ui::keyOnFocus(Qt::Key_Down);
    ASSERT_FALSE(highlighted().isEmpty());
    EXPECT_EQ(w->numberBox->text(), highlighted());
}

// The fees to book are worked out from the stored lines: they look read-only, as every box only
// the window fills, and Tab passes them by on its way through the closing record.
TEST_F(ClosingPanelsTest, TheFeesToBookLookReadOnlyAndTabPassesThem)
{
    const QList<QWidget*> walked = tabThroughTheClosingRecord("00000301");
    ClosingRecordPanel* p = w->recordPanel;
    ASSERT_EQ(walked.last(), p->okButton);
    for (QLineEdit* fee : {p->labourFeeBox, p->materialFeeBox, p->totalFeeBox}) {
        SCOPED_TRACE(fee->objectName().toStdString());
        EXPECT_TRUE(fee->isReadOnly());
        EXPECT_EQ(fee->palette().color(QPalette::Base), fee->palette().color(QPalette::Window));
        EXPECT_FALSE(walked.contains(fee)) << "Tab stops on a fee nobody types";
    }
}

// In the little window a 1366 × 768 screen at one and a half times leaves (its work area 910 ×
// 512), 签字人 still holds a name of four characters in sight, and 确定 comes within the window
// as the keys reach it.
TEST_F(ClosingPanelsTest, TheSignerHoldsANameInTheWindowOfAScaledScreen)
{
    w->resize(906, 460);
    QApplication::processEvents();
    open("00000301");
    ui::press(w->closeOrderButton);
    ClosingRecordPanel* p = w->recordPanel;
    ASSERT_TRUE(p->isVisible());
    QApplication::processEvents();
    EXPECT_GE(p->signerBox->width(), p->signerBox->fontMetrics().horizontalAdvance(QStringLiteral("张某某某")) + 8)
        << "签字人 is " << p->signerBox->width() << " px";
    // 确定, reached by Tab, is brought into the window.
    QWidget* at = QApplication::focusWidget();
    for (int i = 0; i < 40 && at != p->okButton; ++i)
        at = ui::keyOnFocus(Qt::Key_Tab);
    ASSERT_EQ(at, p->okButton);
    const QRect ok(p->okButton->mapTo(w, QPoint(0, 0)), p->okButton->size());
    EXPECT_TRUE(w->rect().contains(ok));
}

// However little the desk is (a large scale leaves it a small work area), the order's boxes show
// their values whole: a time, the number, the telephone, the names and the fees.
TEST_F(ClosingPanelsTest, TheOrdersBoxesShowTheirValuesWholeInALittleWindow)
{
    w->resize(560, 360);
    QApplication::processEvents();
    open("00000301");
    QApplication::processEvents();
    for (QLineEdit* box : {w->numberBox, w->reportedTimeBox, w->appointmentBox, w->requesterBox, w->phoneBox, w->receptionistBox,
                           w->dispatcherBox, w->labourFeeBox, w->materialFeeBox, w->totalFeeBox}) {
        if (box->text().isEmpty())
            continue;
        // The part of the box text is drawn in: its frame and the toolkit's margins left out.
        const int room = box->width() - 2 * box->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, box) - 4;
        EXPECT_GE(room, box->fontMetrics().horizontalAdvance(box->text()))
            << box->text().toStdString() << " in a box of " << box->width() << " px";
    }
}
