#pragma once
#include "platform/forms.h"

class QLabel;
class QPlainTextEdit;
class QPushButton;

// The About box: program, version and the company it is set up for.
class frmAbout : public Form {
    Q_OBJECT
public:
    frmAbout();
    QLabel* picIcon;
    QLabel* lblTitle;
    QLabel* lblVersion;
    QLabel* Label7;
    QLabel* Label4;
    QLabel* Label5;
    QPushButton* cmdOK;
    QPushButton* cmdSysInfo;

    void Form_Load() override;
    void cmdOK_Click();
    void cmdSysInfo_Click();
    // Shows the built-in system information window.
    void StartSysInfo();
};

// What the program runs on: system, Qt, database and folders (no password, nothing started).
class frmSysInfo : public Form {
    Q_OBJECT
public:
    frmSysInfo();
    QPlainTextEdit* txtInfo;
    QPushButton* cmdOK;
    void Form_Load() override;
    static QString systemInformation();
};
