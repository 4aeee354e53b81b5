#pragma once
#include <QString>
#include <QStringList>
#include <optional>

// Full path of the converter program in AppDir (which ends in "/").
QString ConverterPath(const QString& AppDir);
// Full path of the library beside it that holds a spare ffprobe until its check is due; empty
// when it is not there.
QString ProbeSparePath(const QString& AppDir);

// The converter's arguments after the program itself: the input, overwrite, the direction's
// OutputOptions, then the output. Each path is one argument, never split or quoted.
QStringList ConverterArguments(const QString& InputFile, const QStringList& OutputOptions, const QString& OutputFile);

// Output options that give each of Encoders libx264 encoders at work at once its share of
// Cores (rounded up, so no core stays idle): none for an encoder alone, which takes them all.
QStringList ThreadOptions(int Cores, int Encoders);

// A time for the converter's command line from microseconds: seconds with six decimals,
// exact, so that a cut falls on the frame it was chosen at.
QString ConverterTimeText(qint64 Microseconds);

// The parts of one long file converted at once to WMV: each is the program's WMV call with
// input options before it, which the launcher recognises and completes as it completes that
// call. OutputOptions are the WMV direction's.
// Its video alone from StartUs, for LengthUs when given (else to the end), on the input's
// own timeline, so that the frames keep the times a single pass gives them.
QStringList VideoPartArguments(const QString& InputFile, qint64 StartUs, std::optional<qint64> LengthUs,
                               const QStringList& OutputOptions, const QString& OutputFile);
// Its video alone for an output at a constant frame rate (MOV): from StartUs, the time of the
// output slot it fills first, with the input moved to start there, as a single pass's slots
// count; Frames, when given, ends it after that many output frames.
QStringList ConstantRatePartArguments(const QString& InputFile, qint64 StartUs, std::optional<qint64> Frames,
                                      const QStringList& OutputOptions, const QString& OutputFile);
// Its audio alone.
QStringList AudioPartArguments(const QString& InputFile, const QStringList& OutputOptions, const QString& OutputFile);
// A quick look at the input without decoding: every packet's times and flags of its first
// video and first audio stream, as FFmpeg's framecrc text, into LookFile.
QStringList LookArguments(const QString& InputFile, const QString& LookFile);
// Joins the video parts listed in ListFile (FFmpeg's concat list) and, when given, the audio
// part into OutputFile in Format ("asf", "mov"), by stream copy; the parts' own timestamps
// are kept.
QStringList JoinArguments(const QString& ListFile, const QString& AudioFile, const QString& OutputFile,
                          const QString& Format = QStringLiteral("asf"));
// What ffprobe is asked of an input for a constant-rate output: its video's frame rates and
// its start, one "name=value" a line.
QStringList ProbeArguments(const QString& InputFile);
// The ffprobe call that tells the first video stream's colour tags ("bt2020nc,arib-std-b67,
// bt2020"), as the launcher asks before a call to WMV.
QStringList ColourProbeArguments(const QString& InputFile);
// Those tags from what that call wrote, for the launcher's colour tags' variable: the first
// line, when it is made of letters, digits, commas, dashes and underscores only; empty otherwise.
QByteArray ColourTagsFrom(const QStringList& Lines);
