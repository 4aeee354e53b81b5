// A long file's look (FFmpeg's framecrc of its streams) and its probe (ffprobe's lines), as
// FFmpeg tells them of a file anyone may have made; a line "--" parts the two. Whatever they
// say, both plans end, and a plan's parts follow one another without a gap or an overlap,
// each lasting a microsecond and holding a frame at least.
#include "FuzzSupport.h"

#include "batch/SegmentPlan.h"

#include <QStringList>

namespace {
void CheckParts(const std::vector<TSegment>& Plan, bool ConstantRate)
{
    if (Plan.empty())
        return;
    TAVRELO_FUZZ_CHECK(Plan.size() >= 2);
    TAVRELO_FUZZ_CHECK(Plan.front().StartUs == 0 && Plan.front().FirstFrame == 0);
    for (size_t Index = 0; Index + 1 < Plan.size(); ++Index) {
        const TSegment& Part = Plan[Index];
        TAVRELO_FUZZ_CHECK(Part.LengthUs && *Part.LengthUs > 0);
        TAVRELO_FUZZ_CHECK(Part.StartUs + *Part.LengthUs == Plan[Index + 1].StartUs);
        if (ConstantRate) {
            TAVRELO_FUZZ_CHECK(Part.Frames && *Part.Frames > 0);
            TAVRELO_FUZZ_CHECK(Part.FirstFrame + *Part.Frames == Plan[Index + 1].FirstFrame);
        }
    }
    TAVRELO_FUZZ_CHECK(!Plan.back().LengthUs && !Plan.back().Frames);
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
    const QString Text = QString::fromUtf8(reinterpret_cast<const char*>(Data), qsizetype(Size));
    const qsizetype Parting = Text.indexOf(QLatin1String("\n--\n"));
    const QString LookText = Parting < 0 ? Text : Text.left(Parting + 1);
    const QStringList ProbeLines = Parting < 0 ? QStringList() : Text.mid(Parting + 4).split(u'\n');

    const std::optional<TInputLook> Look = ParseInputLook(LookText);
    const std::optional<TInputProbe> Probe = ParseInputProbe(ProbeLines);
    if (Probe)
        TAVRELO_FUZZ_CHECK(Probe->RateNum > 0 && Probe->RateDen > 0 && Probe->StartUs >= 0);
    if (!Look)
        return 0;
    TAVRELO_FUZZ_CHECK(Look->TimeBaseNum > 0 && Look->TimeBaseDen > 0);
    for (size_t Index = 1; Index < Look->Frames.size(); ++Index)
        TAVRELO_FUZZ_CHECK(Look->Frames[Index - 1].Pts <= Look->Frames[Index].Pts);
    Look->SpanUs();
    // Short limits, so that small inputs reach the cuts; and the program's own.
    const TSegmentLimits Short{0, 1, 2};
    for (const TSegmentLimits& Limits : {Short, LongFileLimits, LongWmvLimits})
        for (int Cores : {3, 15}) {
            CheckParts(PlanSegments(*Look, Cores, Limits), false);
            if (Probe) {
                PlanOutputSlots(*Look, *Probe);
                CheckParts(PlanConstantRateSegments(*Look, *Probe, Cores, Limits), true);
            }
        }
    return 0;
}
