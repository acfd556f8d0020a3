/*
 * Drives the desk's address, equipment, in-suite and staff pickers by clicks, and checks both the
 * nodes they list and what a pick leaves in the request panel's boxes and in the keys of shown().
 * The desk stays open throughout a test, so each step starts from what the last one left, and
 * several checks rely on that. Some tests change tables while the desk is open, to tell a picker
 * that reads again from one that keeps what it has loaded. The expected texts and keys come mostly
 * from rows the fixture supplies, so changing those rows changes the results here.
 */
#include "../reception_fixture.h"

namespace {
// Children without a key are left out, so the lists and sizes compared below count keyed nodes
// alone.
QStringList childTexts(QTreeWidgetItem* n)
{
    QStringList out;
    for (int i = 0; i < n->childCount(); ++i)
        if (!TreeView::key(n->child(i)).isEmpty())
            out << n->child(i)->text(0);
    return out;
}
// Keys come in display order, so a comparison checks the sorting as well as the set. Unlike
// childTexts, a node without a key is not skipped: it would show up as an empty string.
QStringList topKeys(TreeView* t)
{
    QStringList out;
    for (int i = 0; i < t->topLevelItemCount(); ++i)
        out << TreeView::key(t->topLevelItem(i));
    return out;
}
}

TEST_F(ReceptionTest, ResidentialTreeLoadsRoomsOnTheFirstClick)
{
    open();
    TreeView* t = w->addressPicker->tree;
    ui::press(w->requestPanel->addressButton);
    // Address parts sort by length first: building 10 after building 2.
    EXPECT_EQ(topKeys(t), QStringList({"$101", "$102", "$103"}));
    EXPECT_EQ(t->node("$103")->text(0), "翠湖花园10幢");
    ui::clickNode(t, t->node("$101"));
    // Only each room's current household; rooms ordered as numbers.
    EXPECT_EQ(childTexts(t->node("$101")), QStringList({"101室 张晓明", "102室 李娟", "201室 王海涛", "1201室 陈国平"}));
    ui::clickNode(t, t->node("$102"));
    EXPECT_EQ(childTexts(t->node("$102")), QStringList({"101室 赵雪", "102 钱峰"}));
    // A second click reads nothing more.
    gConn.execute("INSERT INTO 室表 (S_ID, L_ID, 室, 字) VALUES (10301, 101, '301', '室')");
    // The new room gets a household too; otherwise its absence from the tree could be put down to
    // the room standing empty.
    gConn.execute("INSERT INTO 业主表 (ZH_ID, S_ID, 姓名, 说明) VALUES ('100099', 10301, '新业主', '新进户')");
    ui::clickNode(t, t->node("$101"));
    // Still the four rooms listed above: a fresh read would have had room 301 to add.
    EXPECT_EQ(childTexts(t->node("$101")).size(), 4);

    struct Case {
        const char* key;
        const char* name;
        const char* address;
        const char* phone;
        const char* owner;
        const char* room;
    };
    // A room's key is "@", the room, a space and the household: "@10101 100001" must give roomId
    // 10101 and ownerId 100001. The phone box takes one number or two with a space between, as the
    // first two cases show.
    const Case cases[] = {
        {"@10101 100001", "张晓明", "翠湖花园1幢101室", "0571-86001101 13905710001", "100001", "10101"},
        {"@10102 100002", "李娟", "翠湖花园1幢102室", "13905710002", "100002", "10102"},
        {"@10201 100003", "王海涛", "翠湖花园1幢201室", "0571-86001201", "100003", "10201"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        pickAddress(QString::fromUtf8(c.key));
        EXPECT_EQ(w->requestPanel->requesterBox->text(), QString::fromUtf8(c.name));
        EXPECT_EQ(w->requestPanel->addressBox->text(), QString::fromUtf8(c.address));
        EXPECT_EQ(w->requestPanel->phoneBox->text(), QString::fromUtf8(c.phone));
        EXPECT_EQ(w->shown().ownerId, QString::fromUtf8(c.owner));
        EXPECT_EQ(w->shown().roomId, QString::fromUtf8(c.room));
        EXPECT_TRUE(w->addressPicker->isHidden());
    }
    // A household removed meanwhile: both keys cleared, the panel stays.
    gConn.execute("DELETE FROM 业主表 WHERE ZH_ID = '100004'");
    pickAddress("@11201 100004");
    EXPECT_TRUE(w->shown().ownerId.isEmpty());
    EXPECT_TRUE(w->shown().roomId.isEmpty());
    // The name is left over from the last case, household 100003: a pick that finds no household
    // empties the keys but not the requester box.
    EXPECT_EQ(w->requestPanel->requesterBox->text(), "王海涛");
    EXPECT_FALSE(w->addressPicker->isHidden());
}

TEST_F(ReceptionTest, CommercialTreeShowsUnitsTenantsAndStatesOfToday)
{
    open();
    ui::press(w->requestPanel->addressButton);
    chooseOffice(2);
    TreeView* t = w->addressPicker->tree;
    EXPECT_EQ(topKeys(t), QStringList({"L301", "L302"}));
    EXPECT_EQ(childTexts(t->node("L301")), QStringList({"101 [已出租]", "201 [已出租]", "202 [空置]"}));
    // The unit whose own end date has passed is gone.
    EXPECT_EQ(childTexts(t->node("L302")), QStringList({"1501 []"}));

    // A unit's key holds the unit alone, 60201; the tenant K0002 has to be found through its
    // tenancy, whereas a residential key names the household itself.
    ui::clickNode(t, t->node("S60201"));
    EXPECT_EQ(w->requestPanel->requesterBox->text(), "杭州云帆科技有限公司");
    EXPECT_EQ(w->shown().ownerId, "K0002");
    EXPECT_EQ(w->requestPanel->addressBox->text(), "环球商务中心A座201");
    EXPECT_EQ(w->shown().roomId, "60201");
    EXPECT_EQ(w->requestPanel->phoneBox->text(), "0571-87002001");
    // The tenancy ended a month ago: the unit is there, without a tenant.
    pickAddress("S60202");
    // The previous pick left a tenant's name and K0002 here. Both must be emptied, or the request
    // for unit 60202 would carry the tenant of 60201.
    EXPECT_EQ(w->requestPanel->requesterBox->text(), "");
    EXPECT_EQ(w->shown().ownerId, "");
    EXPECT_EQ(w->shown().roomId, "60202");
    EXPECT_EQ(w->requestPanel->addressBox->text(), "环球商务中心A座202");

    // A commercial request stores the tenant as 客户编号.
    ui::press(w->requestPanel->newButton);
    ui::press(w->requestPanel->ownPartOption);
    pickAddress("S60101");
    typeInto(w->requestPanel->contentBox, "门口地砖松动");
    ui::press(w->requestPanel->saveButton);
    const RecordSet o = order("00000010");
    EXPECT_EQ(o.text(0, "客户编号"), "K0001");
    // The owner key goes to one of two columns: with a tenant in 客户编号, the household column ZH_ID
    // must stay null.
    EXPECT_TRUE(o.isNull(0, "ZH_ID"));
    EXPECT_EQ(o.text(0, "室ID"), "60101");
    EXPECT_EQ(o.text(0, "管理处"), "03");

    // A second tenancy of the same unit does not make a second node.
    exec("INSERT INTO 合同单元信息 (合同ID, 单元ID, 起始日期) SELECT ID, 60101, '2024-01-01 00:00:00' FROM 合同信息 WHERE 合同编号 = 'ZL2023002';");
    ui::press(w->requestPanel->addressButton);
    chooseOffice(2);
    // Unit 60101 now has two tenancy rows, yet L301 keeps the three units listed at the start:
    // 101, 201 and 202.
    EXPECT_EQ(childTexts(t->node("L301")).size(), 3);
    ui::clickNode(t, t->node("S60101"));
    EXPECT_EQ(w->shown().ownerId, "K0001");
    // Queued as the last step because nothing in the body closes the desk: the question comes only
    // once the test is over.
    dialogs->answers.enqueue(vbYes);   // closing drops the unsaved pick
}

TEST_F(ReceptionTest, EquipmentTreeNamesPartsAndInheritsContractors)
{
    open();
    ui::press(w->requestPanel->commonPartOption);   // common parts: the department's equipment
    TreeView* t = w->equipmentPicker->tree;
    // Three kinds of nesting: a part under its equipment, an equipment under its category, and a
    // category under a wider one.
    EXPECT_EQ(t->node("SDT-001-01")->parent(), t->node("SDT-001"));
    EXPECT_EQ(t->node("SSB-001")->parent(), t->node("T0101"));
    EXPECT_EQ(t->node("T0101")->parent(), t->node("T01"));
    EXPECT_FALSE(t->exists("SSB-000"));   // scrapped

    struct Case {
        const char* key;
        const char* name;
        const char* code;
        const char* contractor;
    };
    // The code is the key without its first letter: "SDT-001-01" gives DT-001-01 and "T0101" gives
    // 0101. A part's name is led by its equipment's name. The two parts of SDT-001 show different
    // contractors, so a part is not simply given its parent's. SXF-001 follows a case with a
    // contractor, so its empty text also shows that the box is cleared.
    const Case cases[] = {
        {"SDT-001-01", "1幢1号客梯 曳引机", "DT-001-01", "杭州迅捷电梯维保有限公司"},
        {"SDT-001-02", "1幢1号客梯 门机系统", "DT-001-02", "宁波门控技术服务部"},
        {"SSB-001", "1号生活水泵", "SB-001", "杭州清泉水务工程有限公司"},
        {"SXF-001", "消防喷淋泵", "XF-001", ""},
        // A category is taken by its code and name, as an equipment is.
        {"T02", "电梯系统", "02", ""},
        {"T0101", "生活水泵", "0101", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        ui::press(w->requestPanel->equipmentButton);
        // Here a click only marks the node; the choose button takes it over and hides the picker.
        // In the address tree the click alone is the pick.
        ui::clickNode(t, t->node(QString::fromUtf8(c.key)));
        ui::press(w->equipmentPicker->chooseButton);
        EXPECT_EQ(w->requestPanel->equipmentBox->text(), QString::fromUtf8(c.name));
        EXPECT_EQ(w->shown().equipmentId, QString::fromUtf8(c.code));
        EXPECT_EQ(w->requestPanel->contractorBox->text(), QString::fromUtf8(c.contractor));
        EXPECT_TRUE(w->equipmentPicker->isHidden());
    }
    // 取消 changes nothing.
    ui::press(w->requestPanel->equipmentButton);
    ui::clickNode(t, t->node("SXF-001"));
    // The button being enabled shows that a choice was ready to be taken, so it is 取消 that keeps
    // it out.
    EXPECT_TRUE(w->equipmentPicker->chooseButton->isEnabled());
    ui::press(w->equipmentPicker->cancelButton);
    EXPECT_TRUE(w->equipmentPicker->isHidden());
    // The code of T0101, the last case above, not XF-001.
    EXPECT_EQ(w->shown().equipmentId, "0101");
}

TEST_F(ReceptionTest, InSuiteEquipmentOfTheHousehold)
{
    open();
    ui::press(w->requestPanel->newButton);
    ui::press(w->requestPanel->ownPartOption);
    // No household chosen: nothing shows.
    ui::press(w->requestPanel->equipmentButton);
    EXPECT_TRUE(w->suitePicker->isHidden());
    pickAddress("@10101 100001");
    ui::press(w->requestPanel->equipmentButton);
    ASSERT_FALSE(w->suitePicker->isHidden());
    QStringList items;
    for (int i = 0; i < w->suitePicker->tree->topLevelItemCount(); ++i)
        items << w->suitePicker->tree->topLevelItem(i)->text(0);
    EXPECT_EQ(items, QStringList({"燃气热水器 <交房配置> [0]", "客厅空调 <交房配置> [2]"}));
    // The second entry, 客厅空调. The box takes the bare name, without the bracketed additions of the
    // tree's text.
    ui::clickNode(w->suitePicker->tree, w->suitePicker->tree->topLevelItem(1));
    ui::press(w->suitePicker->chooseButton);
    EXPECT_EQ(w->requestPanel->equipmentBox->text(), "客厅空调");
    EXPECT_EQ(w->requestPanel->contractorBox->text(), "杭州冷暖空调服务部");
    // The key is the row's ID, asked of the table by name; this has to come before the table is
    // emptied below.
    EXPECT_EQ(w->shown().equipmentId, gConn.scalar("SELECT ID FROM 业主套内设备清单 WHERE 名称 = '客厅空调'").toString());
    EXPECT_TRUE(w->suitePicker->isHidden());
    // Twice: open, then close; the list is not read again for the same household.
    gConn.execute("DELETE FROM 业主套内设备清单");
    ui::press(w->requestPanel->equipmentButton);
    EXPECT_FALSE(w->suitePicker->isHidden());
    // The table is empty by now, so two entries can only be those loaded before.
    EXPECT_EQ(w->suitePicker->tree->topLevelItemCount(), 2);
    ui::press(w->requestPanel->equipmentButton);
    EXPECT_TRUE(w->suitePicker->isHidden());
    // Common parts use the department's equipment instead.
    ui::press(w->requestPanel->commonPartOption);
    // The household is still chosen, so it is the common part option alone that decides which
    // picker opens.
    ui::press(w->requestPanel->equipmentButton);
    EXPECT_FALSE(w->equipmentPicker->isHidden());
    EXPECT_TRUE(w->suitePicker->isHidden());
    dialogs->answers.enqueue(vbYes);   // closing drops the request being typed
}

TEST_F(ReceptionTest, StaffListAndAddressPanelToggle)
{
    open();
    ui::press(w->requestPanel->repairmanButton);
    EXPECT_FALSE(w->repairmanPicker->isHidden());
    ui::press(w->requestPanel->repairmanButton);
    EXPECT_TRUE(w->repairmanPicker->isHidden());
    ui::press(w->requestPanel->addressButton);
    EXPECT_FALSE(w->addressPicker->isHidden());
    ui::press(w->addressPicker->closeButton);
    EXPECT_TRUE(w->addressPicker->isHidden());
    // Typing over a picked address drops its room key.
    pickAddress("@10101 100001");
    EXPECT_EQ(w->shown().roomId, "10101");
    w->requestPanel->addressBox->line()->setFocus();
    // A single key press is enough: the text no longer matches the room picked, so roomId goes,
    // while the household 100001 stays as the owner.
    ui::key(w->requestPanel->addressBox->line(), Qt::Key_Backspace);
    EXPECT_EQ(w->shown().roomId, "");
    EXPECT_EQ(w->shown().ownerId, "100001");
}
