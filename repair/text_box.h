#pragma once
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QWidget>

// An editor text box of the repair windows: one line, or several with a scroll bar. Tag keeps the key that goes with
// the text (household, room, equipment).
class TextBox : public QWidget {
    Q_OBJECT
public:
    explicit TextBox(bool multiLine = false, QWidget* parent = nullptr);
    QString text() const;
    void setText(const QString& t);
    void clear() { setText(QString()); }
    void setReadOnly(bool on);
    bool isReadOnly() const;
    bool hasFocus() const;
    QLineEdit* line() const { return m_line; }
    QPlainTextEdit* lines() const { return m_lines; }
    QString Tag;
signals:
    void gotFocus();
    // Typed by the user (not set by the program).
    void edited();
protected:
    bool eventFilter(QObject* o, QEvent* e) override;
private:
    QLineEdit* m_line = nullptr;
    QPlainTextEdit* m_lines = nullptr;
};

