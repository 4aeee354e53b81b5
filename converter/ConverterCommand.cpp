#include "converter/ConverterCommand.h"

#include "BuildSettings.h"

QString ConverterPath(const QString& AppDir)
{
    return AppDir + QLatin1String(BuildSettings::ConverterFileName);
}

QStringList ConverterArguments(const QString& InputFile, const QStringList& OutputOptions, const QString& OutputFile)
{
    return QStringList{QStringLiteral("-i"), InputFile, QStringLiteral("-y")} + OutputOptions + QStringList{OutputFile};
}
