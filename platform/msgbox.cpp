#include "platform/msgbox.h"
#include <QApplication>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>

namespace {
QWidget* activeParent() { return QApplication::activeWindow(); }

class QtDialogHandler : public DialogHandler {
public:
    int message(const QString& text, int flags, const QString& title) override
    {
        QMessageBox box(activeParent());
        box.setWindowTitle(title);
        box.setText(text);
        switch (flags & 0x70) {
        case vbCritical: box.setIcon(QMessageBox::Critical); break;
        case vbQuestion: box.setIcon(QMessageBox::Question); break;
        case vbExclamation: box.setIcon(QMessageBox::Warning); break;
        case vbInformation: box.setIcon(QMessageBox::Information); break;
        default: break;
        }
        const bool second = flags & vbDefaultButton2;
        switch (flags & 0x7) {
        case vbYesNo: {
            auto* y = box.addButton(QMessageBox::Yes);
            auto* n = box.addButton(QMessageBox::No);
            box.setDefaultButton(second ? n : y);
            box.exec();
            return box.clickedButton() == static_cast<QAbstractButton*>(y) ? vbYes : vbNo;
        }
        case vbYesNoCancel: {
            auto* y = box.addButton(QMessageBox::Yes);
            auto* n = box.addButton(QMessageBox::No);
            box.addButton(QMessageBox::Cancel);
            box.exec();
            return box.clickedButton() == static_cast<QAbstractButton*>(y) ? vbYes : box.clickedButton() == static_cast<QAbstractButton*>(n) ? vbNo : vbCancel;
        }
        case vbRetryCancel: {
            auto* retry = box.addButton(QMessageBox::Retry);
            box.addButton(QMessageBox::Cancel);
            box.exec();
            return box.clickedButton() == static_cast<QAbstractButton*>(retry) ? vbRetry : vbCancel;
        }
        case vbOKCancel: {
            auto* ok = box.addButton(QMessageBox::Ok);
            box.addButton(QMessageBox::Cancel);
            box.exec();
            return box.clickedButton() == static_cast<QAbstractButton*>(ok) ? vbOK : vbCancel;
        }
        default:
            box.addButton(QMessageBox::Ok);
            box.exec();
            return vbOK;
        }
    }
    bool input(const QString& prompt, const QString& title, QString& value) override
    {
        bool ok = false;
        QString v = QInputDialog::getText(activeParent(), title, prompt, QLineEdit::Normal, value, &ok);
        if (ok)
            value = v;
        return ok;
    }
    QString saveFileName(const QString& title, const QString& filter, const QString& initial) override
    {
        return QFileDialog::getSaveFileName(activeParent(), title, initial, filter, nullptr,
                                            QFileDialog::DontConfirmOverwrite);
    }
    QString openFileName(const QString& title, const QString& filter, const QString& initial) override
    {
        return QFileDialog::getOpenFileName(activeParent(), title, initial, filter);
    }
    bool printerSetup(QPrinter& printer) override
    {
        QPrintDialog dlg(&printer, activeParent());
        return dlg.exec() == QDialog::Accepted;
    }
};

std::shared_ptr<DialogHandler>& handlerSlot()
{
    static std::shared_ptr<DialogHandler> h = std::make_shared<QtDialogHandler>();
    return h;
}
}

void setDialogHandler(std::shared_ptr<DialogHandler> handler)
{
    handlerSlot() = handler ? std::move(handler) : std::make_shared<QtDialogHandler>();
}

DialogHandler& dialogs() { return *handlerSlot(); }

QString AppTitle() { return QStringLiteral("Veltrane"); }

int MsgBox(const QString& text, int flags, const QString& title)
{
    return dialogs().message(text, flags, title.isEmpty() ? AppTitle() : title);
}

QString InputBox(const QString& prompt, const QString& title, const QString& def)
{
    QString v = def;
    if (!dialogs().input(prompt, title.isEmpty() ? AppTitle() : title, v))
        return QString();
    return v;
}

QString GetSaveFileName(const QString& title, const QString& filter, const QString& initial)
{
    return dialogs().saveFileName(title, filter, initial);
}

QString GetOpenFileName(const QString& title, const QString& filter, const QString& initial)
{
    return dialogs().openFileName(title, filter, initial);
}

WaitCursor::WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
WaitCursor::~WaitCursor() { QApplication::restoreOverrideCursor(); }
