/*
 * Asks the running system about the program's surroundings: its own folder through /proc, a
 * display through the environment, other processes through signal 0.
 */
#include "platform/Platform.h"

#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <unistd.h>

QString ExecutableFolder()
{
    char Buffer[4096];
    // readlink adds no terminating zero, so Length marks the end.
    const ssize_t Length = ::readlink("/proc/self/exe", Buffer, sizeof Buffer - 1);
    QString Folder;
    if (Length > 0)
        Folder = QFileInfo(QFile::decodeName(QByteArray(Buffer, Length))).path();
    // A failed look-up gives "/".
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

bool ProcessAlive(qint64 Pid)
{
    // 0 and -1 would ask about groups; a number past pid_t names no process.
    if (Pid <= 0 || Pid != qint64(pid_t(Pid)))
        return false;
    // Signal 0 delivers nothing; EPERM still proves the process exists.
    return ::kill(pid_t(Pid), 0) == 0 || errno != ESRCH;
}
