/*
 * Builds two dialogs in code, one giving the product, version and company, the other listing facts
 * about the machine, Qt, the database and the folders. The constructors create widgets, layouts
 * and button connections; Form_Load then fills in the texts, so gCompanyName and gCompanyNameEn
 * must be set before it runs. The first dialog's second button loads the other dialog modally,
 * whose text comes from a static function that reads the state of gConn without opening it.
 */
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

REGISTER_MENU_WINDOW("关于软件", AboutWindow);

AboutWindow::AboutWindow()
{
    setObjectName("frmAbout");
    setWindowTitle(QStringLiteral("关于Orvane系统2011版"));
    bannerPicture = new QLabel(this);
    bannerPicture->setObjectName("bannerPicture");
    bannerPicture->setPixmap(QPixmap(":/share/banner.png"));
    // The picture is stretched to the label's size without keeping its proportions. The Ignored
    // policy keeps the picture's own width from dictating how wide the dialog must be.
    bannerPicture->setScaledContents(true);
    bannerPicture->setFixedHeight(40);
    bannerPicture->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    titleLabel = new QLabel(this);
    titleLabel->setObjectName("titleLabel");
    // The size is relative to the font the label already has: 9 points become 12.6, a fraction
    // that the integer point size could not hold.
    QFont big = titleLabel->font();
    big.setPointSizeF(big.pointSizeF() * 1.4);
    big.setBold(true);
    titleLabel->setFont(big);
    versionCaption = new QLabel(this);
    versionCaption->setObjectName("versionCaption");
    versionLabel = new QLabel(this);
    versionLabel->setObjectName("versionLabel");
    companyLabel = new QLabel(this);
    companyLabel->setObjectName("companyLabel");
    companyEnLabel = new QLabel(this);
    companyEnLabel->setObjectName("companyEnLabel");
    okButton = new QPushButton(QStringLiteral("确定"), this);
    okButton->setObjectName("okButton");
    systemInfoButton = new QPushButton(QStringLiteral("系统信息"), this);
    systemInfoButton->setObjectName("systemInfoButton");

    // Title and company rows span both columns. Column 1 takes the spare width, so the version
    // number stays right beside its caption.
    auto* text = new QGridLayout;
    text->addWidget(titleLabel, 0, 0, 1, 2);
    text->addWidget(versionCaption, 1, 0);
    text->addWidget(versionLabel, 1, 1);
    text->addWidget(companyLabel, 2, 0, 1, 2);
    text->addWidget(companyEnLabel, 3, 0, 1, 2);
    text->setColumnStretch(1, 1);
    text->setVerticalSpacing(8);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(okButton);
    buttons->addWidget(systemInfoButton);
    auto* body = new QVBoxLayout;
    body->setContentsMargins(20, 14, 20, 14);
    body->addLayout(text);
    // Spare height goes here, which keeps the buttons at the bottom when the dialog is enlarged.
    body->addStretch();
    body->addLayout(buttons);
    // The outer layout has no margins so that the banner reaches the window's edges; the inset of
    // the texts comes from the body layout alone.
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(bannerPicture);
    outer->addLayout(body);
    setMinimumSize(420, 230);

    connect(okButton, &QPushButton::clicked, this, [this] { Unload(); });
    connect(systemInfoButton, &QPushButton::clicked, this, [this] { showSystemInformation(); });
}

void AboutWindow::Form_Load()
{
    CenterForm(this);
    titleLabel->setText(QStringLiteral("Orvane系统2011版的一部分"));
    versionCaption->setText(QStringLiteral("版本"));
    // Each arg() replaces the lowest-numbered marker left, so the order major, minor, patch
    // matters: 1, 0 and 0 give 1.0.0.
    versionLabel->setText(QStringLiteral("Veltrane系统%1.%2.%3")
                        .arg(VELTRANE_VERSION_MAJOR)
                        .arg(VELTRANE_VERSION_MINOR)
                        .arg(VELTRANE_VERSION_PATCH));
    companyLabel->setText(gCompanyName);
    companyEnLabel->setText(gCompanyNameEn);
}

void AboutWindow::showSystemInformation()
{
    // No outside program is started: the facts are gathered and shown here.
    Forms::load<SystemInfoWindow>()->showModal();
}

SystemInfoWindow::SystemInfoWindow()
{
    setObjectName("frmSysInfo");
    setWindowTitle(QStringLiteral("系统信息"));
    infoText = new QPlainTextEdit(this);
    infoText->setObjectName("infoText");
    infoText->setReadOnly(true);
    okButton = new QPushButton(QStringLiteral("确定"), this);
    okButton->setObjectName("okButton");
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(okButton);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(infoText);
    layout->addLayout(buttons);
    resize(520, 320);
    connect(okButton, &QPushButton::clicked, this, [this] { Unload(); });
}

void SystemInfoWindow::Form_Load()
{
    // The facts are taken once per load; a connection opened or closed afterwards does not change
    // the text on display.
    infoText->setPlainText(systemInformation());
    CenterForm(this);
}

// Needs no window, being static. Each fact is one line of caption and value, and the join leaves
// no newline after the last.
QString SystemInfoWindow::systemInformation()
{
    QStringList lines;
    lines << QStringLiteral("操作系统：") + QSysInfo::prettyProductName();
    lines << QStringLiteral("内核：") + QSysInfo::kernelType() + " " + QSysInfo::kernelVersion();
    lines << QStringLiteral("处理器架构：") + QSysInfo::currentCpuArchitecture();
    lines << QStringLiteral("计算机名：") + QSysInfo::machineHostName();
    // qVersion() gives the Qt library running now, which can differ from the one compiled against.
    lines << QStringLiteral("Qt 版本：") + QString::fromLatin1(qVersion());
    // The parentheses are needed because + binds tighter than ?:. describe() is asked only while
    // the connection is open.
    lines << QStringLiteral("数据库：") + (gConn.isOpen() ? gConn.describe() : QStringLiteral("未连接"));
    lines << QStringLiteral("程序文件夹：") + AppPath();
    // The name must stay equal to Store::App, under which Store::get reads the settings, or the
    // path shown would belong to other settings.
    lines << QStringLiteral("设置文件：") + settingsFile(QStringLiteral("Orvane2011"));
    return lines.join('\n');
}
