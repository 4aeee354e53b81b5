#include "platform/FileNaming.h"

#include <QFile>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace {
QByteArray Native(const QString& Path) { return QFile::encodeName(Path); }

// The file system or the kernel cannot do it this way: the next way is tried.
bool Unsupported(int Error)
{
    return Error == EINVAL || Error == ENOSYS || Error == EOPNOTSUPP || Error == ENOTSUP || Error == EPERM;
}
}

int NameFileByLink(const QString& From, const QString& To)
{
    const QByteArray Old = Native(From);
    if (::link(Old.constData(), Native(To).constData()) != 0)
        return errno;
    // Both names hold the file now; the old one goes (a failure leaves a hidden name the
    // sweep after the program takes).
    ::unlink(Old.constData());
    return 0;
}

int NameFileByPlaceholder(const QString& From, const QString& To)
{
    const QByteArray New = Native(To);
    // The name is ours once this file is made; the rename replaces only that file of ours.
    const int Fd = ::open(New.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (Fd < 0)
        return errno;
    ::close(Fd);
    if (::rename(Native(From).constData(), New.constData()) != 0) {
        const int Error = errno;
        ::unlink(New.constData());
        return Error;
    }
    return 0;
}

int NameFileNoReplace(const QString& From, const QString& To)
{
    if (::renameat2(AT_FDCWD, Native(From).constData(), AT_FDCWD, Native(To).constData(), RENAME_NOREPLACE) == 0)
        return 0;
    if (!Unsupported(errno))
        return errno;
    const int Linked = NameFileByLink(From, To);
    if (!Unsupported(Linked))
        return Linked;
    return NameFileByPlaceholder(From, To);
}
