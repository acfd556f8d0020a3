// The requester's key and the paid-service flag are stored by one rule, whether the editor holds
// a new request or changes a listed one.
#include "../reception_fixture.h"

namespace {
class ReceptionTermsTest : public ReceptionTest {
protected:
    struct Terms {
        int place;      // 0 自用部位, 1 公共部位, 2 其他部位
        bool warranty;  // 保修期内
        bool paid;      // 收取维修费用（有偿服务）, ticked after the warranty box
    };
    // Household 100001 picked from the address tree (on the own premises, where the address
    // button is offered), then the place and the two boxes.
    void enterTerms(const Terms& t)
    {
        ui::press(w->requestPanel->ownPartOption);
        pickAddress("@10101 100001");
        ASSERT_EQ(w->shown().ownerId, "100001");
        QRadioButton* places[] = {w->requestPanel->ownPartOption, w->requestPanel->commonPartOption,
                                  w->requestPanel->otherPartOption};
        ui::press(places[t.place]);
        if (w->requestPanel->warrantyCheck->isChecked() != t.warranty)
            ui::press(w->requestPanel->warrantyCheck);
        if (w->requestPanel->paidCheck->isChecked() != t.paid)
            ui::press(w->requestPanel->paidCheck);
    }
    struct Stored {
        QVariant owner, customer, paid;
    };
    Stored stored(const QString& number)
    {
        const RecordSet o = order(number);
        return {o.value(0, "ZH_ID"), o.value(0, "客户编号"), o.value(0, "费用自理")};
    }
};
}

// A new request keeps the household only on its own premises; an edit stores the household
// picked for it whatever the place. Under warranty a new request leaves 费用自理 Null and an edit
// stores 0.
TEST_F(ReceptionTermsTest, NewAndChangedRequestsStoreKeyAndPaymentAlike)
{
    const struct Case {
        const char* name;
        Terms terms;
        QVariant owner, paid, newPaid;
    } cases[] = {
        {"own premises, paid", {0, false, true}, QString("100001"), 1, 1},
        {"own premises, free", {0, false, false}, QString("100001"), 0, 0},
        {"own premises under warranty", {0, true, false}, QString("100001"), 0, QVariant()},
        {"elsewhere under warranty", {2, true, false}, QVariant(), 0, QVariant()},
        {"common parts: no household", {1, false, false}, QVariant(), 0, 0},
        {"elsewhere, paid", {2, false, true}, QVariant(), 1, 1},
    };
    open();
    QString number = "00000010";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new request.
        ui::press(w->requestPanel->newButton);
        typeInto(w->requestPanel->contentBox, "测试报修内容");
        enterTerms(c.terms);
        ui::press(w->requestPanel->saveButton);
        ASSERT_EQ(w->requestPanel->numberBox->text(), number);
        const Stored added = stored(number);
        // The same terms entered on a listed request (household 100003, paid service).
        click("00000008");
        enterTerms(c.terms);
        ui::press(w->requestPanel->saveButton);
        const Stored changed = stored("00000008");
        EXPECT_TRUE(dialogs->messages.isEmpty()) << dialogs->last().toStdString();

        EXPECT_EQ(added.owner.isNull(), c.owner.isNull());
        EXPECT_EQ(added.owner.toString(), c.owner.toString());
        EXPECT_EQ(changed.owner.toString(), "100001");
        for (const Stored& s : {added, changed})
            EXPECT_TRUE(s.customer.isNull());
        EXPECT_EQ(added.paid.isNull(), c.newPaid.isNull());
        EXPECT_EQ(added.paid.toInt(), c.newPaid.toInt());
        EXPECT_FALSE(changed.paid.isNull());
        EXPECT_EQ(changed.paid.toInt(), c.paid.toInt());
        number = QString("%1").arg(number.toInt() + 1, 8, 10, QChar('0'));
    }
}

// An edit of a request not on its owner's own premises (or whose place was never stored) keeps
// the household's ZH_ID and the tenant's 客户编号 as stored when only the telephone changed.
TEST_F(ReceptionTermsTest, AnEditKeepsTheKeysWhateverThePlace)
{
    using testorders::null;
    const struct Case {
        const char* number;
        QVariant place, office, owner, customer;
    } cases[] = {
        {"00000011", QString("公共部位"), QString("01"), QString("100002"), null()},
        {"00000012", QString("楼道照明"), QString("01"), QString("100002"), null()},
        {"00000013", null(), QString("01"), QString("100002"), null()},
        {"00000014", QString("公共部位"), QString("03"), null(), QString("K0002")},
        {"00000015", QString("公共部位"), QString("03"), QString("100004"), QString("K0001")},
        {"00000016", QString("自用部位"), QString("01"), QString("100002"), QString("K0001")},
    };
    for (const Case& c : cases)
        add(c.number, {{"报修部位", c.place}, {"管理处", c.office}, {"ZH_ID", c.owner}, {"客户编号", c.customer}});
    open();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number);
        click(c.number);
        typeInto(w->requestPanel->phoneBox, "0571-86009999");
        ui::press(w->requestPanel->saveButton);
        EXPECT_TRUE(dialogs->messages.isEmpty()) << dialogs->last().toStdString();
        const Stored s = stored(c.number);
        EXPECT_EQ(order(c.number).text(0, "联系电话"), "0571-86009999");
        EXPECT_EQ(s.owner.isNull(), c.owner.isNull());
        EXPECT_EQ(s.owner.toString(), c.owner.toString());
        EXPECT_EQ(s.customer.isNull(), c.customer.isNull());
        EXPECT_EQ(s.customer.toString(), c.customer.toString());
    }
}
