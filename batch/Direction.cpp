#include "batch/Direction.h"

const TDirectionTraits& Traits(TDirection Direction)
{
    static const TDirectionTraits MovToWmv{
        0, QStringLiteral(" MOV to WMV"), QStringLiteral("MOV"), QStringLiteral(".wmv"),
        {QStringLiteral("Add MOV Video"), QStringLiteral("Delete MOV Video"), QStringLiteral("Convert MOV to WMV")},
        {QStringLiteral("MOV Video"), QStringLiteral("File Size"), QStringLiteral("Output WMV Video")},
        {QStringLiteral("mov")},
        QStringLiteral("Please select one MOV file."), QStringLiteral("Select folder to save WMV files."),
        {QStringLiteral("-f"), QStringLiteral("asf"), QStringLiteral("-vcodec"), QStringLiteral("wmv2"),
         QStringLiteral("-acodec"), QStringLiteral("wmav2")}};
    // The ".mov" extension of the output names the format.
    static const TDirectionTraits WmvToMov{
        1, QStringLiteral("WMV to MOV"), QStringLiteral("WMV"), QStringLiteral(".mov"),
        {QStringLiteral("Add WMV Video"), QStringLiteral("Delete WMV Video"), QStringLiteral("Convert WMV to MOV")},
        {QStringLiteral("WMV Video"), QStringLiteral("File Size"), QStringLiteral("Output MOV Video")},
        {QStringLiteral("wmv"), QStringLiteral("asf")},
        QStringLiteral("Please select one WMV file."), QStringLiteral("Select folder to save MOV files."), {}};
    static const TDirectionTraits* const Rows[] = {&MovToWmv, &WmvToMov};
    static_assert(std::size(Rows) == DirectionCount);
    return *Rows[std::size_t(Direction)];
}

TDirection DirectionOfPage(int PageIndex)
{
    for (TDirection Direction : AllDirections)
        if (Traits(Direction).PageIndex == PageIndex)
            return Direction;
    return AllDirections[0];
}

std::optional<TDirection> DirectionOfFile(const QString& FileName)
{
    // Only the name counts: "clips.mov/" or a bare ".mov" has no extension.
    const QString Name = FileName.mid(FileName.lastIndexOf(u'/') + 1);
    const qsizetype Dot = Name.lastIndexOf(u'.');
    if (Dot <= 0)
        return std::nullopt;
    const QString Extension = Name.mid(Dot + 1);
    for (TDirection Direction : AllDirections)
        if (Traits(Direction).InputExtensions.contains(Extension, Qt::CaseInsensitive))
            return Direction;
    return std::nullopt;
}
