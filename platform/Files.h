#pragma once
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>

// File-system look-ups and path parts, with Linux path rules: "/" is the only separator.

// The part after the last "/" (the whole text when there is none).
QString ExtractFileName(const QString& Path);

// The folder of a path: up to the last "/", which is dropped unless it is the root's own.
// "/v/clip.mov" gives "/v", "/clip.mov" gives "/", a bare name gives "".
QString ExtractFileFolder(const QString& Path);

// Name as the system takes it from the working folder, whole: ".." goes up from where the
// folders before it lead, links included; a link in the last part stays as named. A folder
// part that does not exist is cleaned as text.
QString AbsoluteFileName(const QString& Name);

// The program's arguments (argv after Qt took its own options) as the system's encoding reads
// them, each whole: a leading byte-order mark is part of the name (Qt's own list drops it).
QStringList ProgramArguments(int Count, const char* const* Values);

// Path and name joined by exactly one "/".
QString JoinPath(const QString& Folder, const QString& Name);

// An entry that is not a folder exists at Path. A dangling link counts, so nothing is
// ever written through one.
bool FileExists(const QString& Path);

// A regular file exists at Path (following links): what counts as a made output.
bool RegularFileExists(const QString& Path);

// An executable regular file exists at Path (following links).
bool ExecutableFileExists(const QString& Path);

// Path names an existing folder (following links).
bool FolderExists(const QString& Path);

// Any entry at exactly this path (file, folder, hidden or not) and its full size.
std::optional<qint64> FindEntrySize(const QString& Path);

// Size of an existing file, opened read-only; nothing when it cannot be opened or measured.
std::optional<qint64> FileSizeOf(const QString& Path);

// Removes a file; the result is what the system says.
bool DeleteFile(const QString& Path);

// Gives To the modification time of From (to the nanosecond; its access time becomes now).
// 0, or the system's error number when From cannot be looked up or To's file system refuses.
int CopyModificationTime(const QString& From, const QString& To);

// The space free for this user and the whole size of the file system holding Path, in bytes;
// nothing when it cannot be looked up.
struct TDiskSpace {
    qint64 Free = 0;
    qint64 Total = 0;
};
std::optional<TDiskSpace> DiskSpaceOf(const QString& Path);

// Writes all of Bytes to the descriptor, again after an interruption; false when a write failed.
bool WriteAll(int Fd, const QByteArray& Bytes);
