#include "repair/order_choices.h"
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

struct Choices : OrderChoices {
    QWidget frame;
    Choices()
    {
        createSourceOptions(&frame, &frame);
        createPlaceOptions(&frame, &frame);
        createTicks(&frame);
        createReceptionistBox(&frame);
    }
};

}

// A stored source and place show in the options and read back as stored; the sheet ticks the
// place's option or prints the free place.
TEST(OrderChoicesTest, AStoredSourceAndPlaceReadBackAsStored)
{
    const struct {
        const char* source;
        const char* place;
        int placeOption;
        const char* otherPlace;
    } cases[] = {
        {"业户报修", "自用部位", 0, ""},
        {"内部报修", "公共部位", 1, ""},
        {"内部报修", "2号客梯轿厢", -1, "2号客梯轿厢"},
        {"业户报修", "", -1, ""},
    };
    Choices c;
    for (const auto& k : cases) {
        SCOPED_TRACE(k.place);
        OrderRow r;
        r.source = QString::fromUtf8(k.source);
        r.place = QString::fromUtf8(k.place);
        c.showChoices(r);
        c.otherPlaceBox->setText(otherPlaceText(r));
        EXPECT_EQ(c.chosenSource(), r.source);
        EXPECT_EQ(c.chosenPlace(), r.place);
        QLineEdit line;
        QPlainTextEdit lines;
        const SheetTexts t =
            c.sheetTexts({&line, &line, &line, &line, &line, &line, &lines, &line, &line});
        EXPECT_EQ(t.ownerRequest, r.source == "业户报修");
        EXPECT_EQ(t.placeOption, k.placeOption);
        EXPECT_EQ(t.otherPlace, QString::fromUtf8(k.otherPlace));
    }
}

// An internal request is about a common part and unpaid; an owner's goes back to his own part.
TEST(OrderChoicesTest, ChoosingTheSourceSetsThePlaceAndThePaidTick)
{
    Choices c;
    c.paidCheck->setChecked(true);
    c.internalReportOption->setChecked(true);
    c.followSource();
    EXPECT_TRUE(c.commonPartOption->isChecked());
    EXPECT_FALSE(c.paidCheck->isChecked());
    c.ownerReportOption->setChecked(true);
    c.paidCheck->setChecked(true);
    c.followSource();
    EXPECT_TRUE(c.ownPartOption->isChecked());
    EXPECT_TRUE(c.paidCheck->isChecked());
}

// The user's own name is chosen among the receptionists, blanks around it aside; else none.
TEST(OrderChoicesTest, TheUsersNameIsChosenAmongTheReceptionists)
{
    Choices c;
    EXPECT_EQ(c.listReceptionists({"李秀英", "赵磊 "}, "赵磊"), 1);
    EXPECT_EQ(c.receptionistBox->currentText(), "赵磊 ");
    EXPECT_EQ(c.listReceptionists({"李秀英"}, "赵磊"), -1);
    EXPECT_EQ(c.receptionistBox->count(), 1);
    EXPECT_EQ(c.receptionistBox->currentText(), "");
}
