#pragma once
// The print of a confirmation sheet: the template (the one remembered, else the program's own)
// is filled with the sheet's values, protected for reading only and written under the name
// given; the document is stored with the sheet, then the budget is checked and the funds are
// frozen, and only then is the project marked printed.
#include "projects/confirmation/confirmation_sheet.h"
#include <QFrame>

class QLabel;
class QLineEdit;
class QPushButton;

namespace confirmation {

// The remembered template path and where the program keeps its own template.
QString rememberedTemplate();
QString ownTemplatePath();

class PrintPane : public QFrame {
    Q_OBJECT
public:
    explicit PrintPane(QWidget* parent);

    QLineEdit* templateBox = nullptr;       // 确认单模板文件
    QLineEdit* outputBox = nullptr;         // 确认单Word文件 (a name, no folder)
    QPushButton* outputButton = nullptr;    // 搜索合同文件
    QPushButton* templateButton = nullptr;  // 搜索合同模版文件
    QPushButton* rememberButton = nullptr;  // 保存合同模板文件的路径及文件名
    QPushButton* okButton = nullptr;        // 确定
    QPushButton* exitButton = nullptr;      // 退出

    // Opens for the sheet as it was just saved.
    void open(const ConfirmationSheet::Printed& job);

signals:
    // The project moved to the in-confirmation list.
    void printed();

private:
    void print();
    // Makes the document and stores it with the sheet; the file's path, empty when it failed
    // (the user was told).
    QString makeDocument();
    void chooseOutput();
    void chooseTemplate();
    void rememberTemplate();

    ConfirmationSheet::Printed m_job;
};

}
