#include "reception_fixture.h"
#include <QListWidget>

// 陈静 (0105) works for both offices of the department.
TEST_F(ReceptionTest, PickListTellsApartAWorkerOfTwoOffices)
{
    open();
    QStringList entries;
    for (int i = 0; i < w->List1->count(); ++i)
        entries << w->List1->item(i)->text();
    EXPECT_EQ(entries, QStringList({"维保单位", "0103 张伟\t派工调度员", "0104 刘洋\t维修工",
                                    "0105 陈静（翠湖花园管理处）\t维修工", "0105 陈静（锦江苑管理处）\t维修工"}));

    // Either entry dispatches to the same employee number.
    click("00000008");
    chooseStaff("0105 陈静（锦江苑管理处）");
    EXPECT_EQ(w->Text1(9)->text(), "0105 陈静（锦江苑管理处）\t维修工");
    ui::press(w->Command12);
    EXPECT_EQ(order("00000008").text(0, "维修人"), "0105");
}
