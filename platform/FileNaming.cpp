#include "platform/FileNaming.h"

#include <QFile>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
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
    const QByteArray Old = Native(From), New = Native(To);
    if (::link(Old.constData(), New.constData()) != 0) {
        const int Error = errno;
        // NFS may lose the reply to a link it made and answer the retry with EEXIST: the name
        // then holds this very file (link(2) says to look), and the naming is done.
        struct stat Ours {}, Named {};
        if (Error != EEXIST || ::stat(Old.constData(), &Ours) != 0 || ::lstat(New.constData(), &Named) != 0 ||
            Ours.st_dev != Named.st_dev || Ours.st_ino != Named.st_ino)
            return Error;
    }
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
