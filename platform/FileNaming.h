#pragma once
#include <QString>

// Naming a finished file without ever replacing another: what another program or the user
// put under the name meanwhile stays, and the caller takes another name.

// Gives the file From the name To in the same file system, atomically and never over an
// existing entry: renameat2 with RENAME_NOREPLACE, else (a file system or kernel without it,
// NFS among them) a hard link then the old name's removal, else (FAT: neither) an empty file
// made exclusively under To and From renamed over that file of its own. 0, EEXIST when To is
// taken, or the system's error number (From keeps its name then).
int NameFileNoReplace(const QString& From, const QString& To);

// The ways NameFileNoReplace takes, each alone, for file systems that lack the ones before.
int NameFileByLink(const QString& From, const QString& To);
int NameFileByPlaceholder(const QString& From, const QString& To);
