#pragma once
#include "platform/forms.h"

class QLabel;
class QPlainTextEdit;
class QPushButton;

// The About box (object name frmAbout): program, version and the company it is set up for.
class AboutWindow : public Form {
    Q_OBJECT
public:
    AboutWindow();
    QLabel* bannerPicture;     // the program's banner
    QLabel* titleLabel;        // Orvane系统2011版的一部分
    QLabel* versionCaption;    // 版本
    QLabel* versionLabel;      // Veltrane系统1.0.0
    QLabel* companyLabel;      // the company's name
    QLabel* companyEnLabel;    // its English name
    QPushButton* okButton;     // 确定
    QPushButton* systemInfoButton;   // 系统信息

    void Form_Load() override;

private:
    // Shows the built-in system information window.
    void showSystemInformation();
};

// 系统信息 (object name frmSysInfo): what the program runs on: system, Qt, database and folders
// (no password, nothing started).
class SystemInfoWindow : public Form {
    Q_OBJECT
public:
    SystemInfoWindow();
    QPlainTextEdit* infoText;
    QPushButton* okButton;     // 确定
    void Form_Load() override;
    static QString systemInformation();
};
