/*
 * Keeps one constant row of traits for each direction of conversion and answers questions from
 * those rows: which page, which direction a file name belongs to, which encoder options to pass.
 * The lookups walk AllDirections and read each row through Traits, so a new extension or page
 * number is changed in the row alone. PartEncoderOptions adjusts the core count and then goes
 * through EncoderOptions, which adds thread options for one direction only.
 */
#include "batch/Direction.h"

#include "converter/ConverterCommand.h"

#include <QCoreApplication>
#include <algorithm>

const TDirectionTraits& Traits(TDirection Direction)
{
    // Translated once, on first use: the program installs its translator before any text.
    static const TDirectionTraits MovToWmv{
        0,
        QCoreApplication::translate("TDirection", " MOV to WMV"),
        QStringLiteral("MOV"),
        QStringLiteral(".wmv"),
        {QCoreApplication::translate("TDirection", "Add MOV Video"),
         QCoreApplication::translate("TDirection", "Delete MOV Video"),
         QCoreApplication::translate("TDirection", "Convert MOV to WMV")},
        {QCoreApplication::translate("TDirection", "MOV Video"), QCoreApplication::translate("TDirection", "File Size"),
         QCoreApplication::translate("TDirection", "Output WMV Video")},
        {QStringLiteral("mov")},
        QCoreApplication::translate("TDirection", "Please select one MOV file."),
        QCoreApplication::translate("TDirection", "Select folder to save WMV files."),
        QCoreApplication::translate("TDirection", "Select folder to watch for MOV files."),
        {QStringLiteral("-f"), QStringLiteral("asf"), QStringLiteral("-vcodec"), QStringLiteral("wmv2"),
         QStringLiteral("-acodec"), QStringLiteral("wmav2")}};
    // The ".mov" extension of the output names the format.
    static const TDirectionTraits WmvToMov{
        1,
        QCoreApplication::translate("TDirection", "WMV to MOV"),
        QStringLiteral("WMV"),
        QStringLiteral(".mov"),
        {QCoreApplication::translate("TDirection", "Add WMV Video"),
         QCoreApplication::translate("TDirection", "Delete WMV Video"),
         QCoreApplication::translate("TDirection", "Convert WMV to MOV")},
        {QCoreApplication::translate("TDirection", "WMV Video"), QCoreApplication::translate("TDirection", "File Size"),
         QCoreApplication::translate("TDirection", "Output MOV Video")},
        {QStringLiteral("wmv"), QStringLiteral("asf")},
        QCoreApplication::translate("TDirection", "Please select one WMV file."),
        QCoreApplication::translate("TDirection", "Select folder to save MOV files."),
        QCoreApplication::translate("TDirection", "Select folder to watch for WMV files."),
        {}};
    // Indexed by the enum's value, so the rows must stand in the order of TDirection. The
    // assertion below catches a missing row, but not two rows swapped.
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
    // Covers both no dot (-1) and a leading dot (0). For "a/clip.MOV" the name is "clip.MOV", the
    // dot is at 4 and "MOV" matches "mov".
    if (Dot <= 0)
        return std::nullopt;
    const QString Extension = Name.mid(Dot + 1);
    for (TDirection Direction : AllDirections)
        if (Traits(Direction).InputExtensions.contains(Extension, Qt::CaseInsensitive))
            return Direction;
    return std::nullopt;
}

QStringList EncoderOptions(TDirection Direction, int Cores, int Encoders)
{
    const QStringList& Options = Traits(Direction).OutputOptions;
    // The sum is a new list, so the shared traits row stays as it was. For MovToWmv the two counts
    // have no effect.
    return Direction == TDirection::WmvToMov ? Options + ThreadOptions(Cores, Encoders) : Options;
}

QStringList PartEncoderOptions(TDirection Direction, int Cores, int Parts)
{
    if (Parts < 2)
        return EncoderOptions(Direction, Cores, Parts);
    // With 8 cores and 3 parts the share is 2, so 6 cores are passed on for 3 encoders. With 2
    // cores and 4 parts the division gives 0, raised to 1, and 4 are passed on.
    const int Share = std::max(1, Cores / Parts);
    return EncoderOptions(Direction, Share * Parts, Parts);
}
