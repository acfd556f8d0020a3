#pragma once
// The funder's confirmation of a printed sheet: the project's and the sheet's data, the photos
// of the signed sheet (each reduced to a JPEG, stored at once and shown in the strip), the
// choice confirmed / not confirmed, the date, the signer and the funder's opinion. A
// confirmation needs a photo, a refusal a reason. Every opening starts with a fresh choice and
// empty fields, so nothing of the last project is recorded for the next one.
#include "projects/confirmation/confirmation_store.h"
#include "widgets/record_editor.h"
#include <QFrame>

class DatePicker;
class FlexGrid;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace confirmation {

class ConfirmationPane : public QFrame {
    Q_OBJECT
public:
    explicit ConfirmationPane(QWidget* parent);

    QLabel* funderLabel = nullptr;    // 出资方（业委会）
    QLabel* projectLabel = nullptr;   // 工程编号
    QLabel* addressLabel = nullptr;   // 工程地址
    QLabel* nameLabel = nullptr;      // 工程项目
    QLabel* sheetLabel = nullptr;     // 确认单编号
    QLabel* budgetLabel = nullptr;    // 工程预算
    QLabel* printedLabel = nullptr;   // 打印日期
    FlexGrid* photoGrid = nullptr;    // one column per photo: the picture, its name hidden below
    QPushButton* addPhotoButton = nullptr;     // 添加
    QPushButton* deletePhotoButton = nullptr;  // 删除: stored photos stay
    QPushButton* confirmButton = nullptr;      // 确认
    QPushButton* refuseButton = nullptr;       // 未确认
    QLabel* choiceLabel = nullptr;             // 你选择的是：确认
    QLineEdit* dateBox = nullptr;              // 日期 (yyyy-MM-dd)
    QPushButton* dateButton = nullptr;         // opens the calendar
    QLineEdit* signerBox = nullptr;            // 签章人
    QPlainTextEdit* opinionBox = nullptr;      // 出资方（业主大会）意见
    QPushButton* doneButton = nullptr;         // 处理完成
    QPushButton* exitButton = nullptr;         // 退出
    QPushButton* applicationButton = nullptr;  // 查看立项申请内容
    DatePicker* datePicker = nullptr;

    // Fills the pane for a project in confirmation; false when it has no sheet (told).
    bool open(const QString& project);
    const QString& project() const { return m_editor.record().data.project; }

signals:
    // The verdict is stored (here, or at another desk, told): the pane closed.
    void completed();
    void applicationRequested(const QString& project);

private:
    enum class Mode { Idle, Confirming, Refusing };
    struct Shown {
        PaneData data;
        int photos = 0;
        QString date, signer, opinion;
    };
    void updateActions();
    void addPhoto();
    void showPhoto(const QImage& picture, const QString& name);
    void complete();

    RecordEditor<Mode, Shown> m_editor{Mode::Idle};
};

}
