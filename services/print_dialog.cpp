#include "services/print_dialog.h"
#include "app/db_errors.h"
#include "app/globals.h"
#include "platform/db.h"
#include "platform/msgbox.h"
#include "platform/printer.h"
#include "services/print_engine.h"
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>

frm打印控制::frm打印控制()
{
    setObjectName("frm打印控制");
    setCaption("打印控制");
    auto* grid = new QGridLayout(this);
    const char* captions[] = {"打印机", "格式", "打印方向"};
    for (int i = 0; i < 3; ++i) {
        Label1.set(i, new QLabel(QString::fromUtf8(captions[i]), this));
        grid->addWidget(Label1(i), i, 0);
    }
    Text1 = new QLineEdit(this);
    Text1->setReadOnly(true);
    Command1 = new QPushButton("打印机", this);
    grid->addWidget(Text1, 0, 1);
    grid->addWidget(Command1, 0, 2);
    Combo1 = new QComboBox(this);
    Combo1->setMinimumWidth(260);
    grid->addWidget(Combo1, 1, 1, 1, 2);
    auto* orientation = new QHBoxLayout;
    Option1.set(0, new QRadioButton("纵向", this));
    Option1.set(1, new QRadioButton("横向", this));
    orientation->addWidget(Option1(0));
    orientation->addWidget(Option1(1));
    orientation->addStretch();
    grid->addLayout(orientation, 2, 1, 1, 2);
    auto* buttons = new QHBoxLayout;
    Command2 = new QPushButton("打印", this);
    Command3 = new QPushButton("取消", this);
    buttons->addStretch();
    buttons->addWidget(Command2);
    buttons->addWidget(Command3);
    grid->addLayout(buttons, 3, 0, 1, 3);
    List1 = new QListWidget(this);
    List2 = new QListWidget(this);
    List1->hide();
    List2->hide();
    grid->setColumnStretch(1, 1);
    Command2->setEnabled(false);
    Command2->setDefault(true);

    connect(Combo1, &QComboBox::currentIndexChanged, this, [this](int i) {
        if (i >= 0)
            Combo1_Click();
    });
    for (int i = 0; i < 2; ++i)
        connect(Option1(i), &QRadioButton::clicked, this, [this, i] { Option1_Click(i); });
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
    connect(Command3, &QPushButton::clicked, this, [this] { Command3_Click(); });
}

Printer& frm打印控制::printer()
{
    // Lives as long as the program, like the system's printer object.
    static Printer* p = new Printer;
    return *p;
}

bool frm打印控制::hasFormatFor(const QString& windowName, const QString& deptCode, const QString& deptName)
{
    return !loadPrintFormats(windowName, deptCode, deptName).isEmpty();
}

void frm打印控制::printDocuments(const QString& callerWindow, const QList<PrintCondition>& headerConds,
                                 const QList<PrintCondition>& listConds)
{
    // The window that printed is in front again when the dialog has closed.
    const KeepInFront caller;
    frm打印控制* f = Forms::load<frm打印控制>();
    f->setDocuments(callerWindow, headerConds, listConds);
    f->showModal();
}

void frm打印控制::setDocuments(const QString& callerWindow, QList<PrintCondition> headerConds, QList<PrintCondition> listConds)
{
    Tag = callerWindow;
    mHeaderConds = std::move(headerConds);
    mListConds = std::move(listConds);
    while (mListConds.size() < mHeaderConds.size())
        mListConds << PrintCondition();
    List1->clear();
    List2->clear();
    for (int i = 0; i < mHeaderConds.size(); ++i) {
        List1->addItem(mHeaderConds[i].describe());
        List2->addItem(mListConds[i].describe());
    }
    获取自定义打印格式();
}

void frm打印控制::Form_Load()
{
    Printer& p = printer();
    QPrinter* device = p.qprinter();
    if (device->outputFormat() == QPrinter::PdfFormat) {
        Text1->setText(QStringLiteral("PDF文件"));
        Text1->setToolTip(printOutputDir());
    } else {
        Text1->setText(device->printerName());
    }
    Text1->setCursorPosition(0);
    showOrientation();
}

void frm打印控制::showOrientation()
{
    const bool portrait = printer().Orientation == 1;
    Option1(0)->setChecked(portrait);
    Option1(1)->setChecked(!portrait);
}

void frm打印控制::获取自定义打印格式()
{
    QList<PrintFormat> formats;
    try {
        formats = loadPrintFormats(Tag, gDeptCode, gDeptName);
    } catch (const DbError& e) {
        reportDbError(e, DbErrorStyle::NumberLines, QStringLiteral("打印格式未能读取。"));
    }
    {
        QSignalBlocker block(Combo1);
        Combo1->clear();
        mFormats = formats;
        mItems.clear();
        for (const PrintFormat& f : mFormats)
            Combo1->addItem(f.格式名称);
        Combo1->setCurrentIndex(-1);
    }
    Command2->setEnabled(false);
    // A single format is taken at once; with several the user picks one.
    if (Combo1->count() == 1)
        Combo1->setCurrentIndex(0);
}

void frm打印控制::读取格式详细(int formatKey)
{
    mItems = loadPrintItems(formatKey);
}

void frm打印控制::Combo1_Click()
{
    Command2->setEnabled(false);
    mItems.clear();
    const int i = Combo1->currentIndex();
    if (i < 0 || i >= mFormats.size())
        return;
    const PrintFormat& f = mFormats[i];
    try {
        读取格式详细(formatKey(f));
    } catch (const DbError& e) {
        reportDbError(e, DbErrorStyle::NumberLines, QStringLiteral("打印格式未能读取。"));
        return;
    }
    // The stored queries are the designer's; only a single SELECT is run.
    for (const QString& sql : {f.Sql, f.LSql}) {
        const QString problem = storedSelectProblem(sql);
        if (!problem.isEmpty()) {
            MsgBox(QStringLiteral("打印格式“%1”的查询语句不能执行（%2）：只允许一条SELECT语句。").arg(f.格式名称, problem),
                   vbOKOnly | vbExclamation);
            return;
        }
    }
    Command2->setEnabled(true);
}

void frm打印控制::Option1_Click(int)
{
    printer().Orientation = Option1(0)->isChecked() ? 1 : 2;
}

void frm打印控制::Command1_Click()
{
    printer().setup();
    showOrientation();
}

void frm打印控制::打印(const PrintCondition& header, const PrintCondition& list)
{
    const int i = Combo1->currentIndex();
    if (i < 0 || i >= mFormats.size())
        throw PrintError(QStringLiteral("请先选择打印格式。"));
    PrintEngine engine(printer(), mFormats[i], mItems);
    engine.打印(header, list);
}

void frm打印控制::Command2_Click()
{
    if (Combo1->currentIndex() < 0)
        return;
    Printer& p = printer();
    p.JobName = mFormats[Combo1->currentIndex()].格式名称;
    QString error;
    {
        WaitCursor wait;
        try {
            for (int i = 0; i < mHeaderConds.size(); ++i) {
                打印(mHeaderConds[i], mListConds[i]);
                p.NewPage();
            }
            p.EndDoc();
        } catch (const PrintError& e) {
            error = e.message();
        } catch (const std::exception& e) {
            // The stored queries run here: a database failure is worded by the reporter.
            error = failureText(e, DbErrorStyle::NumberLines);
        }
    }
    if (!error.isEmpty()) {
        // Nothing of a failed run is printed, so pressing "打印" again starts afresh.
        p.KillDoc();
        MsgBox(error, vbOKOnly);
        return;
    }
    // The job's end named the file in the status bar.
    Unload();
}

void frm打印控制::Command3_Click() { Unload(); }
