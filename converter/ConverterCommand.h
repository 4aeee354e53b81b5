#pragma once
#include <QString>
#include <QStringList>
#include <optional>

// File name of the converter program in the program folder.
inline constexpr const char* ConverterFileName = "tavrelo.dll";

// Full path of the converter program in AppDir (which ends in "/").
QString ConverterPath(const QString& AppDir);

// The converter's arguments (after the program itself) for a page: page 0 writes ASF with
// the wmv2 and wmav2 encoders, page 1 lets the ".mov" extension choose; nothing for any
// other page. Each path is one argument, never split or quoted.
std::optional<QStringList> ConverterArguments(int PageIndex, const QString& InputFile, const QString& OutputFile);
