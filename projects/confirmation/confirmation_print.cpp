/*
 * Turns a saved sheet into a Word document and then has its budget funds frozen. open() keeps a
 * copy of the job in m_job and fills the two path boxes, and the confirm button starts print().
 * print() first calls makeDocument(), which writes the file from m_job and the boxes and stores
 * it, and only when that gives a path does it ask for the freeze. An empty path means the user has
 * already been told why. A refusal on the way leaves the pane open for another try, and printed()
 * is emitted only after the freeze went through.
 */
#include "projects/confirmation/confirmation_print.h"
#include "app/connection.h"
#include "app/db_errors.h"
#include "app/globals.h"
#include "platform/apppath.h"
#include "platform/clock.h"
#include "platform/docx_template.h"
#include "platform/input_limits.h"
#include "platform/keys.h"
#include "platform/msgbox.h"
#include "platform/settings.h"
#include "platform/shell.h"
#include "projects/confirmation/confirmation_rules.h"
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace confirmation {

namespace {
// Despite its extension this holds one plain line, the template's path, written by
// rememberTemplate() and read by rememberedTemplate().
const char* const kRemembered = "工程确认单模板.INI";
const char* const kFilter = "Word 文件 (*.docx *.DOCX)";

// The document's protection: read only, with the deployment's password when one is set.
docx::Protection protection()
{
    return {true, GetSetting(Store::App, QStringLiteral("Documents"), QStringLiteral("ProtectionPassword"))};
}
}

QString ownTemplatePath() { return AppFile(QStringLiteral("工程确认单模板.docx")); }

// Only the first line counts, and trimming takes off the CR LF that rememberTemplate() writes. A
// file that is absent or blank gives an empty path, which open() takes as the sign to use the
// program's own template.
QString rememberedTemplate()
{
    QFile f(AppFile(QString::fromUtf8(kRemembered)));
    if (!f.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(f.readLine()).trimmed();
}

PrintPane::PrintPane(QWidget* parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("printPane"));
    setFrameShape(QFrame::Box);
    setAutoFillBackground(true);
    auto* title = new QLabel(QStringLiteral("工程确认单打印文件输出"), this);
    title->setFont(QFont(QStringLiteral("微软雅黑"), 12));
    templateBox = new QLineEdit(this);
    outputBox = new QLineEdit(this);
    // Files on the workstation: the stored name is checked when the sheet's file is stored.
    dropControlChars(templateBox);
    dropControlChars(outputBox);
    templateButton = new QPushButton(QStringLiteral("搜索合同模版文件"), this);
    outputButton = new QPushButton(QStringLiteral("搜索合同文件"), this);
    rememberButton = new QPushButton(QStringLiteral("保存合同模板文件的路径及文件名"), this);
    okButton = new QPushButton(QStringLiteral("确定"), this);
    exitButton = new QPushButton(QStringLiteral("退出"), this);
    auto* note = new QLabel(QStringLiteral("确认单文件生成后保存在确认单中，并按资金渠道冻结预算资金。"), this);
    note->setWordWrap(true);
    auto* g = new QGridLayout;
    g->addWidget(new QLabel(QStringLiteral("确认单模板文件"), this), 0, 0);
    g->addWidget(templateBox, 0, 1);
    g->addWidget(templateButton, 0, 2);
    g->addWidget(new QLabel(QStringLiteral("确认单Word文件"), this), 1, 0);
    auto* name = new QHBoxLayout;
    name->addWidget(outputBox, 1);
    name->addWidget(new QLabel(QStringLiteral(".docx"), this));
    g->addLayout(name, 1, 1);
    g->addWidget(outputButton, 1, 2);
    auto* v = new QVBoxLayout(this);
    v->addWidget(title);
    v->addLayout(g);
    v->addWidget(note);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(rememberButton);
    buttons->addStretch(1);
    buttons->addWidget(okButton);
    buttons->addWidget(exitButton);
    v->addLayout(buttons);
    connect(okButton, &QPushButton::clicked, this, [this] { print(); });
    // Leaving only hides the pane, with its job still in m_job; the next open() replaces the job
    // and the text of both boxes.
    connect(exitButton, &QPushButton::clicked, this, &QWidget::hide);
    connect(outputButton, &QPushButton::clicked, this, [this] { chooseOutput(); });
    connect(templateButton, &QPushButton::clicked, this, [this] { chooseTemplate(); });
    connect(rememberButton, &QPushButton::clicked, this, [this] { rememberTemplate(); });
}

// A remembered path is put in the box unchecked; whether it is a file is tested in makeDocument(),
// once the user has had the chance to change it.
void PrintPane::open(const ConfirmationSheet::Printed& job)
{
    m_job = job;
    QString path = rememberedTemplate();
    if (path.isEmpty()) {
        // The program's own template, written the first time it is needed.
        path = ownTemplatePath();
        // A template already there is never overwritten, so changes made to it in Word last. It
        // also means that a change to sheetTemplate() shows only where this file does not exist
        // yet.
        if (!QFileInfo::exists(path)) {
            QFile f(path);
            if (f.open(QIODevice::WriteOnly))
                f.write(sheetTemplate());
            f.close();
            OwnerOnly(path);
        }
    }
    templateBox->setText(path);
    outputBox->setText(offeredFileName(job.sheet.funder, job.sheet.listed.name));
    // Setting the text leaves the cursor at its end, which would scroll a long name so that its
    // beginning is out of sight.
    outputBox->setCursorPosition(0);
    Keys::showPanel(this, exitButton);
}

// The boxes are checked before anything is written. Once the file is filled, a failure to read or
// store it leaves it on disk, so the next try meets the question about overwriting.
QString PrintPane::makeDocument()
{
    const QString templatePath = templateBox->text().trimmed();
    if (templatePath.isEmpty()) {
        MsgBox(QStringLiteral("请输入工程确认单模板文件的路径及文件名"), vbInformation);
        return {};
    }
    // A typed folder is dropped and the extension settled here, so the result can be joined to the
    // program folder; the same bare name is stored with the sheet.
    const QString fileName = outputFileName(outputBox->text());
    if (fileName.isEmpty()) {
        MsgBox(QStringLiteral("请输入工程确认单文件路径及文件名"), vbInformation);
        return {};
    }
    if (!QFileInfo(templatePath).isFile()) {
        MsgBox(QStringLiteral("未找到") + templatePath + QStringLiteral("无法打印工程确认单，请确定工程确认单模板文件的位置。"), vbCritical);
        return {};
    }
    const QString output = AppFile(fileName);
    // Yes writes a fresh document over it; the old one is never printed again as it stands.
    if (QFileInfo::exists(output)
        && MsgBox(output + QStringLiteral("已经存在，是否要新建这个文件？"), vbYesNo + vbExclamation) != vbYes)
        return {};
    const OpenSheet& s = m_job.sheet;
    // The values go in by position and are all strings, so two swapped ones would still compile
    // and print in the wrong place. The order must stay that of SheetText's fields.
    const SheetText text{s.number, s.funder, s.listed.number, s.listed.address, s.listed.name, s.team,
                         s.materials, s.labour, s.terms, s.budget, m_job.budgetInWords};
    WaitCursor wait;
    const docx::Result r = docx::fillFile(templatePath, output, documentValues(text, m_job.lines), protection());
    if (!r.ok()) {
        // Failures without a case of their own are told as a file that is not a Word document, so
        // a new kind of failure needs its case here to get a fitting message.
        switch (r.failure) {
        case docx::Failure::LegacyFormat:
            MsgBox(templatePath + QStringLiteral("是旧格式的Word文件，请另存为.docx格式后再打印"), vbCritical);
            break;
        case docx::Failure::CannotWrite:
            MsgBox(QStringLiteral("无法写入") + output, vbCritical);
            break;
        default:
            MsgBox(templatePath + QStringLiteral("不是Word文档，无法打印工程确认单"), vbCritical);
            break;
        }
        return {};
    }
    // The finished file is read back from disk, so the bytes stored with the sheet are those of
    // the file the user will open.
    QFile f(output);
    if (!f.open(QIODevice::ReadOnly)) {
        MsgBox(QStringLiteral("无法读取") + output, vbCritical);
        return {};
    }
    try {
        if (!storeDocument(gConn, s.number, {fileName, f.readAll()})) {
            MsgBox(QStringLiteral("确认单已不存在，打印的确认单无法保存"), vbInformation);
            return {};
        }
    } catch (const DbError& e) {
        reportDbError(e);
        return {};
    }
    return output;
}

// A document that fails leaves the funds untouched, as nothing is frozen before makeDocument() has
// given a path. The other way round, a refused freeze leaves the document written and stored, and
// a second try makes it anew.
void PrintPane::print()
{
    const QString output = makeDocument();
    if (output.isEmpty())
        return;
    const OpenSheet& s = m_job.sheet;
    // One clock reading serves both the freeze and the message about a missing plan, so the year
    // told is the year asked for, even around midnight on 31 December.
    FreezeInput in{s.listed.number, s.listed.name, s.listed.dept, s.listed.category, s.number, gUserName, Clock::now()};
    FreezeResult r;
    try {
        r = freezeAndMarkPrinted(gConn, in);
    } catch (const DbError& e) {
        reportDbError(e);
        return;
    }
    // Having nothing to freeze counts as success just as a freeze does. There is no default, so an
    // outcome added later and not listed here would also run on to the success steps.
    switch (r.outcome) {
    case FreezeResult::NoPlan:
        MsgBox(QString::number(in.now.date().year()) + QStringLiteral("年度预算未建立，暂不能打印《工程确认单》"));
        return;
    case FreezeResult::Short:
        MsgBox(r.shortAccount + QStringLiteral(" 的预算余额不足，暂不能打印《工程确认单》"));
        return;
    case FreezeResult::NotWaiting:
        MsgBox(QStringLiteral("该工程的确认单已打印或工程已撤销，不能再打印"), vbInformation);
        return;
    case FreezeResult::Unsound:
        MsgBox(QStringLiteral("确认单的资金渠道与预算报价不符，请保存确认单后再打印"), vbInformation);
        return;
    case FreezeResult::Frozen:
    case FreezeResult::NothingToFreeze:
        break;
    }
    AnnounceFile(QStringLiteral("工程确认单："), output);
    // The pane is hidden before the signal, so directly connected slots already find it closed.
    hide();
    emit printed();
}

void PrintPane::chooseOutput()
{
    QString initial = outputBox->text();
    initial.remove(QStringLiteral("\r\n"));
    // The box holds the name without its extension, so it is added for the dialog, and
    // completeBaseName() takes only the last suffix off again: "A.1.docx" comes back as "A.1".
    const QString chosen = GetSaveFileName(QStringLiteral("确认单Word文件"), QString::fromUtf8(kFilter), initial + ".docx");
    // The document is always written in the program folder: only the name is taken.
    if (!chosen.isEmpty())
        outputBox->setText(QFileInfo(chosen).completeBaseName());
}

// The choice lasts until the next open() unless rememberTemplate() saves it; an empty result
// leaves the box as it was.
void PrintPane::chooseTemplate()
{
    const QString chosen = GetOpenFileName(QStringLiteral("确认单模板文件"), QString::fromUtf8(kFilter), templateBox->text());
    if (!chosen.isEmpty())
        templateBox->setText(chosen);
}

// The text is saved as it stands, replacing the old line. Saving an empty box therefore undoes the
// remembering, and the next open() goes back to the program's own template.
void PrintPane::rememberTemplate()
{
    QFile f(AppFile(QString::fromUtf8(kRemembered)));
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write(templateBox->text().toUtf8() + "\r\n");
    f.close();
    OwnerOnly(f.fileName());
}

}
