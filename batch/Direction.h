#pragma once
#include <QString>
#include <QStringList>
#include <optional>

// The two directions of conversion, one page of the window each.
enum class TDirection { MovToWmv, WmvToMov };

// Everything that differs between the two directions.
struct TDirectionTraits {
    int PageIndex;               // the window's page of this direction
    QString TabCaption;
    QString InputKind;           // "MOV" or "WMV"
    QString OutputExtension;     // with its dot
    QStringList ButtonCaptions;  // Add, Delete, Convert
    QStringList ColumnTitles;    // input, size, output
    QStringList OpenFilters;     // of the Add dialog
    QString DefaultSuffix;       // added to a typed name without one
    QString NoFileText;          // an empty list, or no row selected
    QString FolderTitle;         // of the output folder dialog
    QStringList OutputOptions;   // the converter's options before the output path
};

const TDirectionTraits& Traits(TDirection Direction);

// The direction of a page of the window: page 1 is WMV to MOV, any other MOV to WMV.
TDirection DirectionOfPage(int PageIndex);

// The direction whose input a file is, by its extension, case ignored: ".mov" converts to
// WMV, ".wmv" and ".asf" to MOV; nothing for any other name.
std::optional<TDirection> DirectionOfFile(const QString& FileName);

inline constexpr TDirection AllDirections[] = {TDirection::MovToWmv, TDirection::WmvToMov};
