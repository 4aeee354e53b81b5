#pragma once
#include <QString>
#include <functional>

// Name with its extension (from the last "." of its file-name part) replaced by NewTail;
// without an extension NewTail is appended.
QString ReplaceExtension(const QString& Name, const QString& NewTail);

inline constexpr int LastOutputNumber = 100000;

// Output path in Folder for the input FileName with extension Ext: the plain name when it
// is free, else the lowest free "(n)" from 1 to 100000; empty when every name is taken.
QString GetOutputFileName(const QString& Folder, const QString& FileName, const QString& Ext,
                          const std::function<bool(const QString&)>& IsTaken);
