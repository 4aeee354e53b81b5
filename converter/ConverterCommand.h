#pragma once
#include <QString>
#include <QStringList>

// Full path of the converter program in AppDir (which ends in "/").
QString ConverterPath(const QString& AppDir);

// The converter's arguments after the program itself: the input, overwrite, the direction's
// OutputOptions, then the output. Each path is one argument, never split or quoted.
QStringList ConverterArguments(const QString& InputFile, const QStringList& OutputOptions, const QString& OutputFile);
