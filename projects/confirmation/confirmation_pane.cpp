/*
 * Records whether the funding party confirms a project's sheet, together with photos, a date, a
 * signer and an opinion. open() reads the sheet and its photos and puts the editor into
 * Confirming; the two choice buttons switch its mode, and updateActions() redraws the labels and
 * buttons from it. Photos go to the database as soon as they are added, while the rest is written
 * only when complete() has passed its checks. A recorded verdict, or one found already given,
 * hides the pane and emits completed().
 */
#include "projects/confirmation/confirmation_pane.h"
#include "app/db_errors.h"
#include "app/globals.h"
#include "platform/apppath.h"
#include "platform/flexgrid.h"
#include "platform/keys.h"
#include "platform/msgbox.h"
#include "platform/refuse.h"
#include "projects/confirmation/confirmation_rules.h"
#include "projects/project_frame.h"
#include "services/jpeg.h"
#include "widgets/date_picker.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace confirmation {

namespace {
// Gives 79 x 53 pixels. The grid's sizes are passed multiplied by 15 again: the picture row is (53
// + 6) * 15 = 885 high and a column (79 + 6) * 15 = 1275 wide.
constexpr QSize kThumb{1185 / 15, 795 / 15};

QPushButton* command(const QString& text, QWidget* parent)
{
    return projects::sheetButton(text, QStringLiteral("rgb(255,128,0)"), parent);
}
QLabel* value(QWidget* parent)
{
    auto* l = new QLabel(parent);
    l->setStyleSheet(QStringLiteral("color: rgb(0,0,160);"));
    return l;
}
// Tries the formats in turn and returns an invalid date when none fits. "2026-3-5" fails the
// first, which wants two digits, and matches the second; "2026/3/5" matches the third. An
// impossible day such as 2026-02-30 fails them all.
QDate typedDate(const QString& text)
{
    for (const char* f : {"yyyy-MM-dd", "yyyy-M-d", "yyyy/M/d", "yyyy.M.d"}) {
        const QDate d = QDate::fromString(text.trimmed(), QString::fromLatin1(f));
        if (d.isValid())
            return d;
    }
    return {};
}
}

ConfirmationPane::ConfirmationPane(QWidget* parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("confirmationPane"));
    setFrameShape(QFrame::Box);
    setAutoFillBackground(true);
    auto* title = new QLabel(QStringLiteral("工程项目确认单确认处理"), this);
    title->setFont(QFont(QStringLiteral("微软雅黑"), 13));
    funderLabel = value(this);
    projectLabel = value(this);
    addressLabel = value(this);
    nameLabel = value(this);
    sheetLabel = value(this);
    budgetLabel = value(this);
    printedLabel = value(this);
    photoGrid = new FlexGrid(this);
    // One column per photo: row 0 holds the picture, and row 1, with height 0, keeps its name out
    // of sight. The grid starts without columns, so Cols() is the number of photos.
    photoGrid->setRows(2);
    photoGrid->setFixedRows(0);
    photoGrid->setFixedCols(0);
    photoGrid->setCols(0);
    photoGrid->setRowHeight(0, (kThumb.height() + 6) * 15);
    photoGrid->setRowHeight(1, 0);
    photoGrid->setMinimumHeight(kThumb.height() + 30);
    addPhotoButton = new QPushButton(QStringLiteral("添加"), this);
    deletePhotoButton = new QPushButton(QStringLiteral("删除"), this);
    confirmButton = new QPushButton(QStringLiteral("确认"), this);
    refuseButton = new QPushButton(QStringLiteral("未确认"), this);
    for (QPushButton* b : {confirmButton, refuseButton})
        b->setCheckable(true);
    choiceLabel = new QLabel(this);
    dateBox = new QLineEdit(this);
    dateBox->setPlaceholderText(QStringLiteral("yyyy-MM-dd"));
    dateButton = projects::dropButton(this);
    signerBox = new QLineEdit(this);
    opinionBox = new QPlainTextEdit(this);
    doneButton = command(QStringLiteral("处理完成"), this);
    exitButton = command(QStringLiteral("退出"), this);
    applicationButton = command(QStringLiteral("查看立项申请内容"), this);
    datePicker = new DatePicker(this);

    auto* data = new QGridLayout;
    auto caption = [this](const char* t) { return new QLabel(QString::fromUtf8(t), this); };
    data->addWidget(caption("出资方（业委会）"), 0, 0);
    data->addWidget(funderLabel, 0, 1, 1, 3);
    data->addWidget(caption("工程编号"), 1, 0);
    data->addWidget(projectLabel, 1, 1);
    data->addWidget(caption("确认单编号"), 1, 2);
    data->addWidget(sheetLabel, 1, 3);
    data->addWidget(caption("工程项目"), 2, 0);
    data->addWidget(nameLabel, 2, 1);
    data->addWidget(caption("工程地址"), 2, 2);
    data->addWidget(addressLabel, 2, 3);
    data->addWidget(caption("工程预算"), 3, 0);
    data->addWidget(budgetLabel, 3, 1);
    data->addWidget(caption("打印日期"), 3, 2);
    data->addWidget(printedLabel, 3, 3);
    auto* v = new QVBoxLayout(this);
    v->addWidget(title);
    v->addLayout(data);
    v->addWidget(caption("第一步 请添加确定图片"));
    auto* photos = new QHBoxLayout;
    photos->addWidget(photoGrid, 1);
    auto* photoButtons = new QVBoxLayout;
    photoButtons->addWidget(addPhotoButton);
    photoButtons->addWidget(deletePhotoButton);
    photoButtons->addStretch(1);
    photos->addLayout(photoButtons);
    v->addLayout(photos);
    v->addWidget(caption("第二步 请选择出资方是否确认"));
    auto* choice = new QHBoxLayout;
    choice->addWidget(confirmButton);
    choice->addWidget(refuseButton);
    choice->addWidget(choiceLabel);
    choice->addStretch(1);
    v->addLayout(choice);
    v->addWidget(caption("第三步 请输入确认(拒绝确认）日期和签章（拒绝）人"));
    auto* step3 = new QHBoxLayout;
    step3->addWidget(caption("日期"));
    step3->addWidget(dateBox);
    step3->addWidget(dateButton);
    step3->addSpacing(20);
    step3->addWidget(caption("签章人"));
    step3->addWidget(signerBox, 1);
    v->addLayout(step3);
    v->addWidget(caption("第四步 输入出资方（业主大会）意见或确认情况说明【出资方拒绝确认，必须输入拒绝确认原由】"));
    v->addWidget(opinionBox, 1);
    auto* commands = new QHBoxLayout;
    commands->addWidget(applicationButton);
    commands->addStretch(1);
    commands->addWidget(doneButton);
    commands->addWidget(exitButton);
    v->addLayout(commands);

    // Ties the three inputs to fields of Shown, so that complete() reads them through
    // m_editor.edited() and not from the boxes one by one.
    m_editor.fields()
        .bind(dateBox, &Shown::date, {.label = "日期"})
        .bind(signerBox, &Shown::signer, {.label = "签章人", .table = "零星工程立项记录", .column = "签章人"})
        // The opinion is also the project's 备注, the narrower of its two columns.
        .bind(opinionBox, &Shown::opinion,
              {.label = "出资方意见", .table = "零星工程立项记录", .column = "备注", .trimmed = false});
    m_editor.onChange([this] { updateActions(); });

    // edited() is passed along with the new mode so that whatever has been typed so far is carried
    // over when the user changes the choice.
    connect(confirmButton, &QPushButton::clicked, this, [this] { m_editor.setState(Mode::Confirming, m_editor.edited()); });
    connect(refuseButton, &QPushButton::clicked, this, [this] { m_editor.setState(Mode::Refusing, m_editor.edited()); });
    connect(dateButton, &QPushButton::clicked, this, [this] { datePicker->openUnder(dateButton, dateBox); });
    connect(addPhotoButton, &QPushButton::clicked, this, [this] { addPhoto(); });
    connect(doneButton, &QPushButton::clicked, this, [this] { complete(); });
    // Leaving only hides the pane. Photos added before that are already stored and stay with the
    // project.
    connect(exitButton, &QPushButton::clicked, this, &QWidget::hide);
    connect(applicationButton, &QPushButton::clicked, this, [this] { emit applicationRequested(project()); });
    updateActions();
}

void ConfirmationPane::updateActions()
{
    const Mode mode = m_editor.mode();
    const Shown& s = m_editor.record();
    funderLabel->setText(s.data.funder);
    projectLabel->setText(s.data.project);
    addressLabel->setText(s.data.address);
    nameLabel->setText(s.data.name);
    sheetLabel->setText(s.data.sheetNumber);
    budgetLabel->setText(s.data.budget);
    printedLabel->setText(s.data.printed);
    // The marks follow the editor's mode. The buttons are checkable and not grouped, so a click
    // toggles only the button clicked and would leave the other one's mark standing.
    confirmButton->setChecked(mode == Mode::Confirming);
    refuseButton->setChecked(mode == Mode::Refusing);
    choiceLabel->setText(mode == Mode::Refusing ? QStringLiteral("你选择的是：未确认") : QStringLiteral("你选择的是：确认"));
    const bool open = mode != Mode::Idle;
    for (QWidget* w : {static_cast<QWidget*>(addPhotoButton), static_cast<QWidget*>(confirmButton),
                       static_cast<QWidget*>(refuseButton), static_cast<QWidget*>(doneButton)})
        w->setEnabled(open);
    deletePhotoButton->setEnabled(false);
}

bool ConfirmationPane::open(const QString& project)
{
    std::optional<PaneData> data;
    QList<Photo> stored;
    // Both reads finish before anything on the pane changes, so after a failure or a missing sheet
    // it still holds what it held before.
    try {
        data = paneData(gConn, project);
        if (data)
            stored = photos(gConn, project);
    } catch (const DbError& e) {
        reportDbError(e);
        return false;
    }
    if (!data) {
        MsgBox(QStringLiteral("该工程没有确认单"), vbInformation);
        return false;
    }
    // The old thumbnails must go before showPhoto() runs, because it appends after the existing
    // columns and takes the photo count from them.
    photoGrid->setCols(0);
    Shown s;
    s.data = *data;
    m_editor.show(Mode::Confirming, s);
    for (const Photo& p : stored) {
        // A photo that cannot be decoded still gets a column with its name, so it counts as a
        // photo in complete().
        QImage picture;
        picture.loadFromData(p.bytes);
        showPhoto(picture, p.name);
    }
    Keys::showPanel(this, exitButton);
    return true;
}

void ConfirmationPane::showPhoto(const QImage& picture, const QString& name)
{
    // The old column count is the index of the new column: with 2 photos shown, the third goes
    // into column 2 and Cols() becomes 3.
    const int col = photoGrid->Cols();
    photoGrid->setCols(col + 1);
    photoGrid->setColWidth(col, (kThumb.width() + 6) * 15);
    // Stretched over the thumbnail, as the strip always showed them.
    photoGrid->setCellPicture(0, col, QPixmap::fromImage(picture.scaled(kThumb, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)));
    photoGrid->setTextMatrix(1, col, name);
    // Starts from edited() and not from record(), so adding a photo keeps a date, signer or
    // opinion already typed. complete() relies on this count.
    Shown s = m_editor.edited();
    s.photos = photoGrid->Cols();
    m_editor.setState(m_editor.mode(), s);
}

void ConfirmationPane::addPhoto()
{
    const QString chosen = GetOpenFileName(QStringLiteral("确认单图片"), QStringLiteral("图片 文件 (*.jpg *.jpeg *.bmp *.JPG *.JPEG *.BMP)"));
    if (chosen.isEmpty())
        return;
    QImage picture(chosen);
    if (picture.isNull()) {
        MsgBox(chosen + QStringLiteral("不是可以读取的图片"), vbInformation);
        return;
    }
    // The name keeps the chosen file's extension, even for a .bmp whose bytes are saved again by
    // SaveJpeg. open() is not affected, since loadFromData() without a format goes by the content.
    const QString name = QFileInfo(chosen).fileName();
    const QImage reduced = picture.scaled(reducedPhotoSize(picture.size()), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    const QString staged = QDir(AppFolder(QStringLiteral("MyPictureFile/Temp"))).filePath(SafeFileName(name));
    // A file left from an earlier photo of that name must never be stored in this one's place.
    QFile::remove(staged);
    // Constructing the QFile does not open it. The condition below saves first and opens only
    // after a successful save, so the bytes read are those just written.
    QFile f(staged);
    if (!ToJpg::SaveJpeg(reduced, staged, 64) || !f.open(QIODevice::ReadOnly)) {
        MsgBox(QStringLiteral("图片无法压缩保存：") + name, vbInformation);
        return;
    }
    const QByteArray jpeg = f.readAll();
    try {
        // The namespace must be written out: inside the class, the member addPhoto() hides the
        // function that stores the photo.
        confirmation::addPhoto(gConn, project(), name, jpeg);
    } catch (const DbError& e) {
        reportDbError(e);
        return;
    }
    // The thumbnail comes only after the photo is stored, so a failed insert does not raise the
    // count that complete() checks.
    showPhoto(reduced, name);
}

void ConfirmationPane::complete()
{
    // The checks depend on the choice: a confirmation needs at least one photo, a refusal needs an
    // opinion, and both need a valid date and a signer. Each failed check returns with the pane
    // open and the input untouched.
    const Shown s = m_editor.edited();
    const bool confirmed = m_editor.mode() == Mode::Confirming;
    if (confirmed && s.photos == 0) {
        MsgBox(QStringLiteral("请添加确认单图片"));
        return;
    }
    if (!confirmed && opinionBox->toPlainText().isEmpty()) {
        MsgBox(QStringLiteral("请输入出资方不确认的原由"));
        return;
    }
    const QDate date = typedDate(s.date);
    if (!date.isValid()) {
        // Nothing typed is asked for; a text that is no day is told as such.
        Refuse(dateBox, s.date.trimmed().isEmpty() ? QStringLiteral("请输入确认处理日期")
                                          : QStringLiteral("确认处理日期不是有效的日期，请按“年-月-日”输入，如 2026-12-13"));
        return;
    }
    if (s.signer.trimmed().isEmpty()) {
        MsgBox(QStringLiteral("请输入签章人"));
        return;
    }
    // The editor has the last word before anything is written; when it does not accept the input,
    // the pane stays open.
    if (!m_editor.accept())
        return;
    // The starting value is never acted on: recordVerdict() either replaces it or throws, and the
    // catch returns.
    VerdictSave recorded = VerdictSave::Decided;
    try {
        recorded = recordVerdict(gConn, m_editor.record().data, {confirmed, date, s.signer, s.opinion});
    } catch (const DbError& e) {
        reportDbError(e);
        return;
    }
    if (recorded == VerdictSave::Decided) {
        MsgBox(QStringLiteral("该工程的出资方确认已经处理过了"), vbInformation);
        // Decided at another desk: the pane closes, and the lists show where the project went.
        hide();
        emit completed();
        return;
    }
    if (recorded == VerdictSave::ChangedElsewhere) {
        // The sheet as now stored is shown; the verdict is given again on what it says.
        MsgBox(QStringLiteral("这个工程的确认单刚被其他用户保存过，已重新读入，请核对后再处理。"), vbInformation);
        // open() starts again from a fresh Shown in Confirming mode, so the date, signer and
        // opinion typed before are dropped, and a refusal has to be chosen again. completed() is
        // not emitted, as no verdict was recorded.
        open(s.data.project);
        return;
    }
    hide();
    emit completed();
}

}
