/*
 * Runs the print dialog from the caller's conditions to one finished print job. The documents are
 * stored first, since listing the formats needs the caller's window name; picking a format then
 * reads its items and checks its queries, and only success there enables printing. Printing hands
 * each header condition, with the list condition of the same index, to a fresh PrintEngine. The
 * engines share one static printer, which therefore carries the orientation from one dialog to the
 * next.
 */
#include "services/print_dialog.h"
#include "app/db_errors.h"
#include "app/globals.h"
#include "platform/db.h"
#include "platform/msgbox.h"
#include "platform/printer.h"
#include "services/print_engine.h"
#include <QComboBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>

PrintControlWindow::PrintControlWindow()
{
    setObjectName("frm打印控制");
    setCaption("打印控制");
    auto* grid = new QGridLayout(this);
    const char* captions[] = {"打印机", "格式", "打印方向"};
    for (int i = 0; i < 3; ++i)
        grid->addWidget(new QLabel(QString::fromUtf8(captions[i]), this), i, 0);
    printerBox = new QLineEdit(this);
    printerBox->setReadOnly(true);
    printerButton = new QPushButton("打印机", this);
    grid->addWidget(printerBox, 0, 1);
    grid->addWidget(printerButton, 0, 2);
    formatBox = new QComboBox(this);
    formatBox->setMinimumWidth(260);
    grid->addWidget(formatBox, 1, 1, 1, 2);
    auto* orientation = new QHBoxLayout;
    portraitOption = new QRadioButton("纵向", this);
    landscapeOption = new QRadioButton("横向", this);
    orientation->addWidget(portraitOption);
    orientation->addWidget(landscapeOption);
    orientation->addStretch();
    grid->addLayout(orientation, 2, 1, 1, 2);
    auto* buttons = new QHBoxLayout;
    printButton = new QPushButton("打印", this);
    cancelButton = new QPushButton("取消", this);
    buttons->addStretch();
    buttons->addWidget(printButton);
    buttons->addWidget(cancelButton);
    grid->addLayout(buttons, 3, 0, 1, 3);
    grid->setColumnStretch(1, 1);
    printButton->setDefault(true);
    updateActions();

    // An index of -1 means no format is chosen, so there is nothing to read.
    connect(formatBox, &QComboBox::currentIndexChanged, this, [this](int i) {
        if (i >= 0)
            takeFormat();
    });
    // Connected to clicked, which setChecked does not emit: when showOrientation sets the buttons
    // from the printer, nothing is written back to it.
    for (QRadioButton* option : {portraitOption, landscapeOption})
        connect(option, &QRadioButton::clicked, this, [this] { takeOrientation(); });
    connect(printerButton, &QPushButton::clicked, this, [this] { choosePrinter(); });
    connect(printButton, &QPushButton::clicked, this, [this] { printAll(); });
    connect(cancelButton, &QPushButton::clicked, this, [this] { Unload(); });
}

Printer& PrintControlWindow::printer()
{
    // Lives as long as the program, like the system's printer object.
    static Printer* p = new Printer;
    return *p;
}

bool PrintControlWindow::hasFormatFor(const QString& windowName, const QString& deptCode, const QString& deptName)
{
    return !loadPrintFormats(windowName, deptCode, deptName).isEmpty();
}

void PrintControlWindow::printDocuments(const QString& callerWindow, const QList<PrintCondition>& headerConds,
                                 const QList<PrintCondition>& listConds)
{
    // The window that printed is in front again when the dialog has closed.
    const KeepInFront caller;
    PrintControlWindow* f = Forms::load<PrintControlWindow>();
    // Must come before showModal, which returns only when the dialog has closed.
    f->setDocuments(callerWindow, headerConds, listConds);
    f->showModal();
}

void PrintControlWindow::setDocuments(const QString& callerWindow, QList<PrintCondition> headerConds, QList<PrintCondition> listConds)
{
    m_callerWindow = callerWindow;
    mHeaderConds = std::move(headerConds);
    mListConds = std::move(listConds);
    // printAll reads both lists with the same index, so the shorter list is filled up with empty
    // conditions: three header conditions and one list condition get two empty ones. The number of
    // header conditions decides how many documents print; surplus list conditions are not used.
    while (mListConds.size() < mHeaderConds.size())
        mListConds << PrintCondition();
    listFormats();
}

void PrintControlWindow::Form_Load()
{
    Printer& p = printer();
    // Only read: the file a job writes is named when it prints.
    const QPrinter& device = p.settings();
    if (device.outputFormat() == QPrinter::PdfFormat) {
        printerBox->setText(QStringLiteral("PDF文件"));
        printerBox->setToolTip(printOutputDir());
    } else {
        printerBox->setText(device.printerName());
    }
    printerBox->setCursorPosition(0);
    showOrientation();
}

void PrintControlWindow::showOrientation()
{
    // Orientation 1 is upright; every other value shows as landscape.
    const bool portrait = printer().Orientation == 1;
    portraitOption->setChecked(portrait);
    landscapeOption->setChecked(!portrait);
}

void PrintControlWindow::listFormats()
{
    QList<PrintFormat> formats;
    // After a failed read the list stays empty, and the steps below still clear the formats and
    // items of an earlier call.
    try {
        formats = loadPrintFormats(m_callerWindow, gDeptCode, gDeptName);
    } catch (const DbError& e) {
        reportDbError(e, DbErrorStyle::NumberLines, QStringLiteral("打印格式未能读取。"));
    }
    {
        // Filling an empty combo box makes its first item current, which would start takeFormat
        // for a format nobody picked. The block ends before the single format is selected further
        // down, because that selection has to reach takeFormat.
        QSignalBlocker block(formatBox);
        formatBox->clear();
        // Kept in the order of the box's items, as the box's index is used directly as the index
        // into this list.
        mFormats = formats;
        mItems.clear();
        m_formatReady = false;
        for (const PrintFormat& f : mFormats)
            formatBox->addItem(f.格式名称);
        formatBox->setCurrentIndex(-1);
    }
    updateActions();
    // A single format is taken at once; with several the user picks one.
    if (formatBox->count() == 1)
        formatBox->setCurrentIndex(0);
    // The focus starts where the next step is: 打印 when a format is ready, else the formats.
    (m_formatReady ? static_cast<QWidget*>(printButton) : formatBox)->setFocus(Qt::OtherFocusReason);
}

void PrintControlWindow::keyPressEvent(QKeyEvent* e)
{
    // As in a dialog: Enter presses the button that has the focus, else 打印; Esc is 取消.
    const bool plain = !(e->modifiers() & ~Qt::KeypadModifier);
    // The keypad's Enter carries KeypadModifier, so that modifier alone still counts as plain.
    // With the format box focused, Enter goes to the print button; if the button is disabled the
    // key is swallowed.
    if (plain && (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter)) {
        auto* focused = qobject_cast<QPushButton*>(focusWidget());
        QPushButton* button = focused && isAncestorOf(focused) ? focused : printButton;
        if (button->isEnabled())
            button->click();
        return;
    }
    if (plain && e->key() == Qt::Key_Escape) {
        cancelButton->click();
        return;
    }
    Form::keyPressEvent(e);
}

void PrintControlWindow::updateActions() { printButton->setEnabled(m_formatReady); }

QStringList PrintControlWindow::headerDescriptions() const
{
    QStringList out;
    for (const PrintCondition& c : mHeaderConds)
        out << c.describe();
    return out;
}

QStringList PrintControlWindow::listDescriptions() const
{
    QStringList out;
    for (const PrintCondition& c : mListConds)
        out << c.describe();
    return out;
}

void PrintControlWindow::takeFormat()
{
    // Withdrawn before anything is read, so each early return below leaves printing disabled
    // instead of leaving the previous format's readiness in force.
    m_formatReady = false;
    updateActions();
    mItems.clear();
    const int i = formatBox->currentIndex();
    if (i < 0 || i >= mFormats.size())
        return;
    const PrintFormat& f = mFormats[i];
    try {
        mItems = loadPrintItems(formatKey(f));
    } catch (const DbError& e) {
        reportDbError(e, DbErrorStyle::NumberLines, QStringLiteral("打印格式未能读取。"));
        return;
    }
    // The stored queries are the designer's; only a single SELECT is run.
    for (const auto& [which, sql] : {std::pair{QStringLiteral("表头查询语句"), f.Sql}, std::pair{QStringLiteral("列表查询语句"), f.LSql}}) {
        // Both queries must pass, and an objection to the first ends the check before the second.
        // The engine repeats the check for each document it prints.
        if (const QString refused = storedQueryRefusal(f.格式名称, which, sql); !refused.isEmpty()) {
            MsgBox(refused, vbOKOnly | vbExclamation);
            return;
        }
    }
    m_formatReady = true;
    updateActions();
}

void PrintControlWindow::takeOrientation() { printer().Orientation = portraitOption->isChecked() ? 1 : 2; }

void PrintControlWindow::choosePrinter()
{
    printer().setup();
    // The set-up may have changed the orientation, so the buttons are read back from the printer.
    showOrientation();
}

void PrintControlWindow::printOne(const PrintCondition& header, const PrintCondition& list)
{
    const int i = formatBox->currentIndex();
    // Thrown as PrintError, which printAll catches and shows as the message of a failed run.
    if (i < 0 || i >= mFormats.size())
        throw PrintError(QStringLiteral("请先选择打印格式。"));
    // A new engine for each document, so no field values, totals or row positions carry over from
    // the one before.
    PrintEngine engine(printer(), mFormats[i], mItems);
    engine.打印(header, list);
}

void PrintControlWindow::printAll()
{
    if (formatBox->currentIndex() < 0)
        return;
    Printer& p = printer();
    p.JobName = mFormats[formatBox->currentIndex()].格式名称;
    QString error;
    {
        // The inner block limits the wait cursor to the printing, so it is gone before a message
        // box opens.
        WaitCursor wait;
        try {
            for (int i = 0; i < mHeaderConds.size(); ++i) {
                printOne(mHeaderConds[i], mListConds[i]);
                p.NewPage();
            }
            // Reached only when every document went through. If the third of five throws, the loop
            // and this call are skipped, and the two already laid out are dropped with the job
            // below.
            p.EndDoc();
        } catch (const PrintError& e) {
            error = e.message();
        } catch (const std::exception& e) {
            // The stored queries run here: a database failure is worded by the reporter.
            error = failureText(e, DbErrorStyle::NumberLines);
        }
    }
    // After a failure the dialog stays open with its format and documents unchanged; only a
    // successful run unloads it.
    if (!error.isEmpty()) {
        // Nothing of a failed run is printed, so pressing "打印" again starts afresh.
        p.KillDoc();
        MsgBox(error, vbOKOnly);
        return;
    }
    // The job's end named the file in the status bar.
    Unload();
}

