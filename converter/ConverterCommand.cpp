/*
 * Builds the argument lists for the converter and for ffprobe, and reads the colour tags out of
 * ffprobe's answer; it starts no process itself. A whole file takes ConverterArguments alone. A
 * file in parts takes the same call with input options put before it, once for each video part and
 * once for the audio, and JoinArguments then puts the results together. Order within a list
 * carries meaning, since FFmpeg applies options to the next file named after them.
 */
#include "converter/ConverterCommand.h"

#include "BuildSettings.h"

#include <QFileInfo>
#include <QRegularExpression>

QString ConverterPath(const QString& AppDir)
{
    return AppDir + QLatin1String(BuildSettings::ConverterFileName);
}

QString ProbeSparePath(const QString& AppDir)
{
    const QString Library = AppDir + QLatin1String(BuildSettings::ProbeSpareFileName);
    // A folder of that name counts as missing too.
    return QFileInfo(Library).isFile() ? Library : QString();
}

QStringList ConverterArguments(const QString& InputFile, const QStringList& OutputOptions, const QString& OutputFile)
{
    return QStringList{QStringLiteral("-i"), InputFile, QStringLiteral("-y")} + OutputOptions + QStringList{OutputFile};
}

QStringList ThreadOptions(int Cores, int Encoders)
{
    if (Encoders < 2 || Cores < 1)
        return {};
    // Rounds up in whole numbers: 8 cores for 3 encoders give 10 / 3 = 3 threads each, and 2 cores
    // for 4 give 5 / 4 = 1, so the result is never 0.
    return {QStringLiteral("-threads"), QString::number((Cores + Encoders - 1) / Encoders)};
}

QString ConverterTimeText(qint64 Microseconds)
{
    // The sign is taken off first, because -500000 / 1000000 is 0 and would lose it; this way the
    // text is "-0.500000".
    const QString Sign = Microseconds < 0 ? QStringLiteral("-") : QString();
    const qint64 Magnitude = Microseconds < 0 ? -Microseconds : Microseconds;
    // The padding keeps the fraction's place value: 2040000 becomes "2.040000", where a bare
    // remainder would give "2.40000".
    return Sign + QString::number(Magnitude / 1000000) + u'.' +
           QStringLiteral("%1").arg(Magnitude % 1000000, 6, 10, QLatin1Char('0'));
}

QStringList VideoPartArguments(const QString& InputFile, qint64 StartUs, std::optional<qint64> LengthUs,
                               const QStringList& OutputOptions, const QString& OutputFile)
{
    QStringList Part{QStringLiteral("-an"), QStringLiteral("-copyts"), QStringLiteral("-start_at_zero"),
                     QStringLiteral("-ss"), ConverterTimeText(StartUs)};
    // Standing before -i, -t limits how much of the input is read, not the length of the output.
    if (LengthUs)
        Part << QStringLiteral("-t") << ConverterTimeText(*LengthUs);
    return Part + ConverterArguments(InputFile, OutputOptions, OutputFile);
}

QStringList ConstantRatePartArguments(const QString& InputFile, qint64 StartUs, std::optional<qint64> Frames,
                                      const QStringList& OutputOptions, const QString& OutputFile)
{
    QStringList Options = OutputOptions;
    // A limit on output frames is an output option, so it joins the options that follow -i.
    if (Frames)
        Options << QStringLiteral("-frames:v") << QString::number(*Frames);
    // No -copyts here, unlike in VideoPartArguments: the times of each part begin anew at the
    // point sought.
    return QStringList{QStringLiteral("-an"), QStringLiteral("-ss"), ConverterTimeText(StartUs)} +
           ConverterArguments(InputFile, Options, OutputFile);
}

QStringList ProbeArguments(const QString& InputFile)
{
    return {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-select_streams"), QStringLiteral("v:0"),
            QStringLiteral("-show_entries"), QStringLiteral("stream=r_frame_rate,avg_frame_rate:format=start_time"),
            QStringLiteral("-of"), QStringLiteral("default=noprint_wrappers=1"), QStringLiteral("-i"), InputFile};
}

QStringList ColourProbeArguments(const QString& InputFile)
{
    // With p=0 the csv writer leaves out the section name, so the line holds nothing but the
    // values.
    return {QStringLiteral("-v"), QStringLiteral("quiet"), QStringLiteral("-select_streams"), QStringLiteral("v:0"),
            QStringLiteral("-show_entries"), QStringLiteral("stream=color_space,color_transfer,color_primaries"),
            QStringLiteral("-of"), QStringLiteral("csv=p=0"), QStringLiteral("-i"), InputFile};
}

QByteArray ColourTagsFrom(const QStringList& Lines)
{
    // With no lines at all, value(0) gives an empty string, which the pattern refuses because it
    // wants at least one character. "bt709,bt709,bt709" passes; "N/A" doesn't.
    const QString First = Lines.value(0).trimmed();
    static const QRegularExpression Tags(QStringLiteral("^[a-z0-9,_-]+$"));
    return Tags.match(First).hasMatch() ? First.toLatin1() : QByteArray();
}

QStringList AudioPartArguments(const QString& InputFile, const QStringList& OutputOptions, const QString& OutputFile)
{
    return QStringList{QStringLiteral("-vn")} + ConverterArguments(InputFile, OutputOptions, OutputFile);
}

QStringList LookArguments(const QString& InputFile, const QString& LookFile)
{
    // The "?" makes each stream optional; without it, an input that has no audio would fail the
    // whole call.
    return {QStringLiteral("-nostdin"), QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-i"),
            InputFile, QStringLiteral("-map"), QStringLiteral("0:v:0?"), QStringLiteral("-map"),
            QStringLiteral("0:a:0?"), QStringLiteral("-c"), QStringLiteral("copy"), QStringLiteral("-f"),
            QStringLiteral("framecrc"), QStringLiteral("-y"), LookFile};
}

QStringList JoinArguments(const QString& ListFile, const QString& AudioFile, const QString& OutputFile,
                          const QString& Format)
{
    // The audio part keeps the encoder's lead-in below zero; with the parts' times kept, the
    // muxer moves both streams by it together, as it does in a single pass.
    QStringList Arguments{QStringLiteral("-nostdin"), QStringLiteral("-copyts"), QStringLiteral("-f"),
                          QStringLiteral("concat"), QStringLiteral("-safe"), QStringLiteral("0"),
                          QStringLiteral("-i"), ListFile};
    // The audio part becomes input 1 after the list's input 0, so the 1:a mapping below may only
    // be given under the same condition.
    if (!AudioFile.isEmpty())
        Arguments << QStringLiteral("-i") << AudioFile;
    Arguments << QStringLiteral("-map") << QStringLiteral("0:v");
    if (!AudioFile.isEmpty())
        Arguments << QStringLiteral("-map") << QStringLiteral("1:a");
    // This -f names the output's format; the earlier one, before the list, chose how the input is
    // read.
    Arguments << QStringLiteral("-c") << QStringLiteral("copy") << QStringLiteral("-f") << Format
              << QStringLiteral("-y") << OutputFile;
    return Arguments;
}
