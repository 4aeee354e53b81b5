#include "batch/RowJob.h"

#include "batch/BatchRun.h"
#include "batch/SingleRun.h"
#include "parts/SegmentedRun.h"

namespace {
// How a long file of the direction is cut; none: it is not.
std::optional<TSegmentLimits> SegmentLimits(TDirection Direction, const TBatchOptions& Options)
{
    switch (Direction) {
    case TDirection::MovToWmv: return Options.SegmentLimits;
    case TDirection::WmvToMov: return Options.MovSegmentLimits;
    }
    return std::nullopt;
}
}

TConversionJob* NewRowJob(const QString& Converter, const QString& InputFile, const QString& OutputFile,
                          TDirection Direction, const TBatchOptions& Options, int IdleCores, int FilesLeft,
                          QObject* Parent)
{
    if (const std::optional<TSegmentLimits> Limits = SegmentLimits(Direction, Options);
        Options.SplitLongFiles && Limits && IdleCores >= std::max(2, Limits->MinCores))
        return new TSegmentedRun(Converter, InputFile, OutputFile, IdleCores, *Limits, Direction, Parent);
    // Several libx264 encoders at once share the cores rather than each starting threads for all.
    const QStringList OutputOptions = EncoderOptions(Direction, Options.MaxRuns, std::min(Options.MaxRuns, FilesLeft));
    return new TSingleRun(Converter, InputFile, OutputOptions, OutputFile, Options.WatchExits, Parent);
}
