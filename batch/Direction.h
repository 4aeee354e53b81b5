#pragma once
#include <QString>
#include <QStringList>
#include <iterator>
#include <optional>

// The directions of conversion, one page of the window each. A direction is its traits row
// here, its page in the window's page table and its call in the converter launcher.
enum class TDirection { MovToWmv, WmvToMov };

// Everything that differs between the two directions.
struct TDirectionTraits {
    int PageIndex;               // the window's page of this direction
    QString TabCaption;
    QString InputKind;           // "MOV" or "WMV"
    QString OutputExtension;     // with its dot
    QStringList ButtonCaptions;  // Add, Delete, Convert
    QStringList ColumnTitles;    // input, size, output
    // Of its input files, without their dots, case ignored; the first is the kind's own, which
    // the Add dialog shows and adds to a typed name without one.
    QStringList InputExtensions;
    QString NoFileText;          // an empty list, or no row selected
    QString FolderTitle;         // of the output folder dialog
    QString WatchTitle;          // of the dialog asking for the folder to watch
    QStringList OutputOptions;   // the converter's options before the output path
};

const TDirectionTraits& Traits(TDirection Direction);

// The direction's output options for one of Encoders converters at work at once on Cores:
// libx264 (to MOV) gets its share of the cores; the WMV encoder has no threads to share.
QStringList EncoderOptions(TDirection Direction, int Cores, int Encoders);
// The same for one of a long file's Parts, which take every one of its Cores: each libx264
// gets the cores that are its own, rounded down, so that parts as many as the cores encode
// with one thread each, which costs least (a second thread a part adds about a twentieth to
// the parts' work, measured, and a core has no second thread to give).
QStringList PartEncoderOptions(TDirection Direction, int Cores, int Parts);

inline constexpr TDirection AllDirections[] = {TDirection::MovToWmv, TDirection::WmvToMov};
inline constexpr std::size_t DirectionCount = std::size(AllDirections);

// The direction of a page of the window; the first direction's for a page of none.
TDirection DirectionOfPage(int PageIndex);

// The direction whose input a file is, by its extension among the directions' input
// extensions, case ignored; nothing for any other name.
std::optional<TDirection> DirectionOfFile(const QString& FileName);
