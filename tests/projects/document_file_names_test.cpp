// The confirmation sheet's Word file is named after its funder and project: a name too long for
// a file gives up the funder first, then the end of the project's name, never the extension, and
// what the user keeps in the name box names the file as it was offered.
#include "projects/confirmation/confirmation_rules.h"
#include <QFile>
#include <gtest/gtest.h>

#include "support/qt_print.h"

TEST(DocumentFileNames, AConfirmationSheetKeepsItsProjectInItsFileName)
{
    const QString longProject = "楼道照明改造" + QString(194, QChar(0x4FEE));
    const QString longFunder = QString(300, QChar(0x4E1A));
    const struct {
        const char* name;
        QString funder, project;
        QString starts;   // the file name begins so
        bool wholeProject;
    } cases[] = {
        {"short", "翠湖花园业主委员会", "楼道照明改造", "翠湖花园业主委员会楼道照明改造", true},
        {"long funder", longFunder, "楼道照明改造", QString(50, QChar(0x4E1A)), true},
        {"long project", "翠湖花园业主委员会", longProject, "楼道照明改造修修", false},
        {"funder with a line break and a separator", "翠湖花园\r\n业主/委员会", "楼道照明改造", "翠湖花园业主_委员会楼道照明改造", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString offered = confirmation::offeredFileName(c.funder, c.project);
        const QString file = confirmation::outputFileName(offered);
        EXPECT_EQ(file, offered + ".docx") << "the file is not named as offered";
        EXPECT_TRUE(file.startsWith(c.starts)) << file.toStdString();
        EXPECT_LE(QFile::encodeName(file).size(), 255);
        if (c.wholeProject) {
            EXPECT_TRUE(file.endsWith(c.project + ".docx")) << file.toStdString();
        }
    }
}
