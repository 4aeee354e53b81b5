/*
 * Tells where the program runs from and whether a display can be expected, using /proc and
 * environment variables.
 */
#include "platform/Platform.h"

#include <QFile>
#include <QFileInfo>
#include <cstdlib>
#include <unistd.h>

QString ExecutableFolder()
{
    char Buffer[4096];
    // readlink adds no ending zero, so Length alone marks the end.
    const ssize_t Length = ::readlink("/proc/self/exe", Buffer, sizeof Buffer - 1);
    QString Folder;
    if (Length > 0)
        Folder = QFileInfo(QFile::decodeName(QByteArray(Buffer, Length))).path();
    // A failed readlink leaves Folder empty, which becomes "/" here.
    if (!Folder.endsWith(u'/'))
        Folder += u'/';
    return Folder;
}

bool DisplayAvailable()
{
    const QByteArray Platform = qgetenv("QT_QPA_PLATFORM");
    if (!Platform.isEmpty() && !Platform.startsWith("xcb") && !Platform.startsWith("wayland"))
        return true;
    return !qEnvironmentVariableIsEmpty("DISPLAY") || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}
