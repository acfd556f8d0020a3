#pragma once
// A small window that hosts a document body on its own: choose a kind's template, edit the
// body, take it out as a save and a send would, print it, convert rich text to HTML.
#include "platform/html_body.h"
#include <QWidget>

class DocumentBody;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

class BodyHostWindow : public QWidget {
    Q_OBJECT
public:
    explicit BodyHostWindow(HtmlBackend backend = HtmlBackend::Engine, QWidget* parent = nullptr);

    DocumentBody* body;
    QLineEdit* kindBox;           // 文件种类 (the kind's record number)
    QPushButton* loadButton;      // "载入模板"
    QLineEdit* titleBox;          // 标题
    QLineEdit* numberBox;         // 文号
    QPushButton* captureButton;   // "取得正文"
    QPushButton* freezeButton;    // "发送形式"
    QPushButton* convertButton;   // "转换"
    QPushButton* printButton;     // "打印"
    QPlainTextEdit* resultView;   // what was taken out

private:
    void loadTemplate();
    void captureBody();
    void showFrozenBody();
    void convertBody();
    void printBody();
    void updateActions();
};
