#include "converter/ConverterCommand.h"

QString ConverterPath(const QString& AppDir)
{
    return AppDir + QLatin1String(ConverterFileName);
}

std::optional<QStringList> ConverterArguments(int PageIndex, const QString& InputFile, const QString& OutputFile)
{
    switch (PageIndex) {
    case 0:
        return QStringList{QStringLiteral("-i"), InputFile, QStringLiteral("-y"),
                           QStringLiteral("-f"), QStringLiteral("asf"),
                           QStringLiteral("-vcodec"), QStringLiteral("wmv2"),
                           QStringLiteral("-acodec"), QStringLiteral("wmav2"), OutputFile};
    case 1:
        return QStringList{QStringLiteral("-i"), InputFile, QStringLiteral("-y"), OutputFile};
    default:
        return std::nullopt;
    }
}
