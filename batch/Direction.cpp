#include "batch/Direction.h"

const TDirectionTraits& Traits(TDirection Direction)
{
    static const TDirectionTraits MovToWmv{
        0, QStringLiteral(" MOV to WMV"), QStringLiteral("MOV"), QStringLiteral(".wmv"),
        {QStringLiteral("Add MOV Video"), QStringLiteral("Delete MOV Video"), QStringLiteral("Convert MOV to WMV")},
        {QStringLiteral("MOV Video"), QStringLiteral("File Size"), QStringLiteral("Output WMV Video")},
        {QStringLiteral("MOV Files (*.mov)"), QStringLiteral("All Files (*)")}, QStringLiteral("mov"),
        QStringLiteral("Please select one MOV file."), QStringLiteral("Select folder to save WMV files."),
        {QStringLiteral("-f"), QStringLiteral("asf"), QStringLiteral("-vcodec"), QStringLiteral("wmv2"),
         QStringLiteral("-acodec"), QStringLiteral("wmav2")}};
    // The ".mov" extension of the output names the format.
    static const TDirectionTraits WmvToMov{
        1, QStringLiteral("WMV to MOV"), QStringLiteral("WMV"), QStringLiteral(".mov"),
        {QStringLiteral("Add WMV Video"), QStringLiteral("Delete WMV Video"), QStringLiteral("Convert WMV to MOV")},
        {QStringLiteral("WMV Video"), QStringLiteral("File Size"), QStringLiteral("Output MOV Video")},
        {QStringLiteral("WMV Files (*.wmv)"), QStringLiteral("All Files (*)")}, QStringLiteral("wmv"),
        QStringLiteral("Please select one WMV file."), QStringLiteral("Select folder to save MOV files."), {}};
    return Direction == TDirection::WmvToMov ? WmvToMov : MovToWmv;
}

TDirection DirectionOfPage(int PageIndex)
{
    return PageIndex == Traits(TDirection::WmvToMov).PageIndex ? TDirection::WmvToMov : TDirection::MovToWmv;
}

std::optional<TDirection> DirectionOfFile(const QString& FileName)
{
    // Only the name counts: "clips.mov/" or a bare ".mov" has no extension.
    const QString Name = FileName.mid(FileName.lastIndexOf(u'/') + 1);
    const qsizetype Dot = Name.lastIndexOf(u'.');
    if (Dot <= 0)
        return std::nullopt;
    const QString Extension = Name.mid(Dot + 1);
    if (Extension.compare(QLatin1String("mov"), Qt::CaseInsensitive) == 0)
        return TDirection::MovToWmv;
    if (Extension.compare(QLatin1String("wmv"), Qt::CaseInsensitive) == 0 ||
        Extension.compare(QLatin1String("asf"), Qt::CaseInsensitive) == 0)
        return TDirection::WmvToMov;
    return std::nullopt;
}
