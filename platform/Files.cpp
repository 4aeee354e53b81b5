/*
 * Converts each QString path to the file system's byte encoding and puts the question to the
 * kernel with calls such as stat, open or unlink. A refused call comes back as a value, be it
 * false, an empty optional or an errno number, so callers need no exception handling. The path
 * helpers work on text alone, except AbsoluteFileName, which looks at the disk to follow links. No
 * state is kept between calls, so an answer holds only for the moment it was asked.
 */
#include "platform/Files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace {
// The bytes are a temporary: constData() on the result is good until the full expression ends, so
// callers that need them twice keep a QByteArray.
QByteArray Native(const QString& Path) { return QFile::encodeName(Path); }
}

QString ExtractFileName(const QString& Path)
{
    // With no "/" lastIndexOf gives -1, so mid(0) returns the whole text; "/v/" gives "".
    return Path.mid(Path.lastIndexOf(u'/') + 1);
}

QString ExtractFileFolder(const QString& Path)
{
    const qsizetype Slash = Path.lastIndexOf(u'/');
    if (Slash < 0)
        return {};
    QString Folder = Path.left(Slash + 1);
    // Keep the separator only where it is the root itself ("/" or "//").
    if (Folder.size() > 1 && Folder.at(Folder.size() - 2) != u'/')
        Folder.chop(1);
    return Folder;
}

QString AbsoluteFileName(const QString& Name)
{
    // Joining an empty name would turn it into the working folder.
    if (Name.isEmpty())
        return Name;
    // Joined by hand: Qt would take a name that begins with ":" for one of its resources.
    const QString Whole = Name.startsWith(u'/') ? Name : JoinPath(QDir::currentPath(), Name);
    // A slash is certain here: Whole starts with one or was joined with one.
    const qsizetype Slash = Whole.lastIndexOf(u'/');
    // The system resolves the folder part; ".." after a link leads out of the link's target.
    const QString Folder = QFileInfo(Whole.left(Slash + 1)).canonicalFilePath();
    // canonicalFilePath is empty for a folder that does not exist.
    if (Folder.isEmpty())
        return QDir::cleanPath(Whole);
    // Only now does the last part come in, so a link there is not followed. With /a/link leading
    // to /b/t, "/a/link/.." becomes "/b/t/..", then "/b".
    return QDir::cleanPath(JoinPath(Folder, Whole.mid(Slash + 1)));
}

QStringList ProgramArguments(int Count, const char* const* Values)
{
    QStringList Arguments;
    for (int Index = 0; Index < Count; ++Index) {
        QStringDecoder Decoder(QStringDecoder::System, QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
        Arguments << QString(Decoder.decode(QByteArrayView(Values[Index])));
    }
    return Arguments;
}

QString JoinPath(const QString& Folder, const QString& Name)
{
    // An empty Folder does not end in "/", so it gives "/Name", a path from the root.
    return Folder.endsWith(u'/') ? Folder + Name : Folder + u'/' + Name;
}

bool FileExists(const QString& Path)
{
    if (Path.isEmpty())
        return false;
    const QByteArray Name = Native(Path);
    struct stat Link {};
    // lstat sees the link itself; stat alone would report a dangling one as absent.
    if (::lstat(Name.constData(), &Link) != 0)
        return false;
    if (!S_ISLNK(Link.st_mode))
        return !S_ISDIR(Link.st_mode);
    struct stat Target {};
    if (::stat(Name.constData(), &Target) != 0)
        return true; // dangling link
    return !S_ISDIR(Target.st_mode);
}

bool RegularFileExists(const QString& Path)
{
    struct stat Info {};
    return !Path.isEmpty() && ::stat(Native(Path).constData(), &Info) == 0 && S_ISREG(Info.st_mode);
}

bool ExecutableFileExists(const QString& Path)
{
    return RegularFileExists(Path) && ::access(Native(Path).constData(), X_OK) == 0;
}

bool FolderExists(const QString& Path)
{
    struct stat Info {};
    return !Path.isEmpty() && ::stat(Native(Path).constData(), &Info) == 0 && S_ISDIR(Info.st_mode);
}

std::optional<qint64> FindEntrySize(const QString& Path)
{
    if (Path.isEmpty())
        return std::nullopt;
    const QByteArray Name = Native(Path);
    struct stat Info {};
    // lstat steps in for a dangling link, whose size is its own.
    if (::stat(Name.constData(), &Info) == 0 || ::lstat(Name.constData(), &Info) == 0)
        return qint64(Info.st_size);
    return std::nullopt;
}

std::optional<qint64> FileSizeOf(const QString& Path)
{
    // Without O_NONBLOCK, opening a FIFO that has no writer would hang here.
    const int Fd = ::open(Native(Path).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (Fd < 0)
        return std::nullopt;
    struct stat Info {};
    const bool Measured = ::fstat(Fd, &Info) == 0;
    ::close(Fd);
    if (!Measured)
        return std::nullopt;
    return qint64(Info.st_size);
}

bool DeleteFile(const QString& Path)
{
    // unlink removes a link itself, not its target.
    return ::unlink(Native(Path).constData()) == 0;
}

int CopyModificationTime(const QString& From, const QString& To)
{
    struct stat Info {};
    if (::stat(Native(From).constData(), &Info) != 0)
        return errno;
    // The access time is now; a link as the output is dated itself, nothing elsewhere.
    const struct timespec Times[2]{{0, UTIME_NOW}, Info.st_mtim};
    if (::utimensat(AT_FDCWD, Native(To).constData(), Times, AT_SYMLINK_NOFOLLOW) != 0)
        return errno;
    return 0;
}

std::optional<TDiskSpace> DiskSpaceOf(const QString& Path)
{
    struct statvfs Status {};
    if (::statvfs(QFile::encodeName(Path).constData(), &Status) != 0)
        return std::nullopt;
    // Blocks are counted in units of f_frsize: 1000 free ones of 4096 bytes give 4096000. Widening
    // comes before multiplying, to avoid a 32-bit overflow.
    return TDiskSpace{qint64(Status.f_bavail) * qint64(Status.f_frsize), qint64(Status.f_blocks) * qint64(Status.f_frsize)};
}

bool WriteAll(int Fd, const QByteArray& Bytes)
{
    qsizetype Done = 0;
    while (Done < Bytes.size()) {
        // A write may take less than asked: of 10 bytes 4 may go, and the next round offers the
        // remaining 6.
        const ssize_t Written = ::write(Fd, Bytes.constData() + Done, size_t(Bytes.size() - Done));
        if (Written < 0 && errno == EINTR)
            continue;
        // Zero counts as failure too, or the loop might never end.
        if (Written <= 0)
            return false;
        Done += Written;
    }
    return true;
}
