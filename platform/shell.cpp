#include "platform/shell.h"
#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>

bool OpenWithDefaultProgram(const QString& pathOrUrl)
{
    if (qEnvironmentVariableIsSet("VELTRANE_NO_OPEN"))
        return true;
    const QUrl url = QFileInfo::exists(pathOrUrl) ? QUrl::fromLocalFile(QFileInfo(pathOrUrl).absoluteFilePath())
                                                  : QUrl(pathOrUrl);
    return QDesktopServices::openUrl(url);
}

bool ActivateWindowByTitle(const QString& title)
{
    Q_UNUSED(title);
    return false;
}
