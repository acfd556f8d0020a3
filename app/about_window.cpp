#include "app/about_window.h"
#include "app/common.h"
#include "app/globals.h"
#include "platform/apppath.h"
#include "platform/db.h"
#include "platform/msgbox.h"
#include "platform/settings.h"
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSysInfo>
#include <QVBoxLayout>

REGISTER_MENU_WINDOW("关于软件", frmAbout);

frmAbout::frmAbout()
{
    setObjectName("frmAbout");
    setWindowTitle(QStringLiteral("关于Orvane系统2011版"));
    picIcon = new QLabel(this);
    picIcon->setObjectName("picIcon");
    picIcon->setPixmap(QPixmap(":/share/banner.png"));
    picIcon->setScaledContents(true);
    picIcon->setFixedHeight(40);
    picIcon->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    lblTitle = new QLabel(this);
    lblTitle->setObjectName("lblTitle");
    QFont big = lblTitle->font();
    big.setPointSizeF(big.pointSizeF() * 1.4);
    big.setBold(true);
    lblTitle->setFont(big);
    lblVersion = new QLabel(this);
    lblVersion->setObjectName("lblVersion");
    Label7 = new QLabel(this);
    Label7->setObjectName("Label7");
    Label4 = new QLabel(this);
    Label4->setObjectName("Label4");
    Label5 = new QLabel(this);
    Label5->setObjectName("Label5");
    cmdOK = new QPushButton(QStringLiteral("确定"), this);
    cmdOK->setObjectName("cmdOK");
    cmdSysInfo = new QPushButton(QStringLiteral("系统信息"), this);
    cmdSysInfo->setObjectName("cmdSysInfo");

    auto* text = new QGridLayout;
    text->addWidget(lblTitle, 0, 0, 1, 2);
    text->addWidget(lblVersion, 1, 0);
    text->addWidget(Label7, 1, 1);
    text->addWidget(Label4, 2, 0, 1, 2);
    text->addWidget(Label5, 3, 0, 1, 2);
    text->setColumnStretch(1, 1);
    text->setVerticalSpacing(8);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdSysInfo);
    auto* body = new QVBoxLayout;
    body->setContentsMargins(20, 14, 20, 14);
    body->addLayout(text);
    body->addStretch();
    body->addLayout(buttons);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(picIcon);
    outer->addLayout(body);
    setMinimumSize(420, 230);

    connect(cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
    connect(cmdSysInfo, &QPushButton::clicked, this, [this] { cmdSysInfo_Click(); });
}

void frmAbout::Form_Load()
{
    CenterForm(this);
    lblTitle->setText(QStringLiteral("Orvane系统2011版的一部分"));
    lblVersion->setText(QStringLiteral("版本"));
    Label7->setText(QStringLiteral("Veltrane系统%1.%2.%3")
                        .arg(VELTRANE_VERSION_MAJOR)
                        .arg(VELTRANE_VERSION_MINOR)
                        .arg(VELTRANE_VERSION_PATCH));
    Label4->setText(gCompanyName);
    Label5->setText(gCompanyNameEn);
}

void frmAbout::cmdOK_Click() { Unload(); }

void frmAbout::cmdSysInfo_Click() { StartSysInfo(); }

void frmAbout::StartSysInfo()
{
    // No outside program is started: the facts are gathered and shown here.
    Forms::load<frmSysInfo>()->showModal();
}

frmSysInfo::frmSysInfo()
{
    setObjectName("frmSysInfo");
    setWindowTitle(QStringLiteral("系统信息"));
    txtInfo = new QPlainTextEdit(this);
    txtInfo->setObjectName("txtInfo");
    txtInfo->setReadOnly(true);
    cmdOK = new QPushButton(QStringLiteral("确定"), this);
    cmdOK->setObjectName("cmdOK");
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdOK);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(txtInfo);
    layout->addLayout(buttons);
    resize(520, 320);
    connect(cmdOK, &QPushButton::clicked, this, [this] { Unload(); });
}

void frmSysInfo::Form_Load()
{
    txtInfo->setPlainText(systemInformation());
    CenterForm(this);
}

QString frmSysInfo::systemInformation()
{
    QStringList lines;
    lines << QStringLiteral("操作系统：") + QSysInfo::prettyProductName();
    lines << QStringLiteral("内核：") + QSysInfo::kernelType() + " " + QSysInfo::kernelVersion();
    lines << QStringLiteral("处理器架构：") + QSysInfo::currentCpuArchitecture();
    lines << QStringLiteral("计算机名：") + QSysInfo::machineHostName();
    lines << QStringLiteral("Qt 版本：") + QString::fromLatin1(qVersion());
    lines << QStringLiteral("数据库：") + (gConn.isOpen() ? gConn.describe() : QStringLiteral("未连接"));
    lines << QStringLiteral("程序文件夹：") + AppPath();
    lines << QStringLiteral("设置文件：") + settingsFile(QStringLiteral("Orvane2011"));
    return lines.join('\n');
}
