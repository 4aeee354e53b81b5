#include "batch/SegmentPlan.h"

#include <QBuffer>
#include <QStringList>
#include <algorithm>
#include <cmath>
#include <limits>
#include <map>

namespace {
// The times a plan works in: about 285 years either side of the start, where sums and
// differences of a few of them, and their products with a count of parts, stay far from
// overflowing. A look or probe beyond it makes one pass.
constexpr qint64 PlanLimitUs = qint64(1) << 53;
// Frame times in the stream's own units as far as their differences stay in 64 bits.
constexpr qint64 PlanLimitPts = qint64(1) << 61;
constexpr qint64 MostUs = std::numeric_limits<qint64>::max();

// Value * 1000000 / Den, rounded to the nearest (halves away from zero) when Round, else
// down; the nearest end of 64 bits beyond them. Value stays below 2^126 in size, Den above 0.
qint64 ScaledToUs(__int128 Value, qint64 Den, bool Round)
{
    const bool Negative = Value < 0;
    const __int128 Size = Negative ? -Value : Value;
    const __int128 Whole = Size / Den;
    if (Whole > MostUs / 1000000)
        return Negative ? -MostUs : MostUs;
    const __int128 Rest = Size % Den;
    const __int128 Us = Whole * 1000000 + (Rest * 1000000 + (Round ? Den / 2 : 0)) / Den;
    const qint64 Clamped = qint64(std::min<__int128>(Us, MostUs));
    return Negative ? -Clamped : Clamped;
}

// Every frame of the look lies where a plan can count with it.
bool WithinPlan(const TInputLook& Look)
{
    const auto Fits = [&](qint64 Pts) {
        const qint64 Us = Look.Microseconds(Pts);
        return Pts >= -PlanLimitPts && Pts <= PlanLimitPts && Us >= -PlanLimitUs && Us <= PlanLimitUs;
    };
    return !Look.Frames.empty() && Fits(Look.Frames.front().Pts) && Fits(Look.Frames.back().Pts);
}
}

qint64 TInputLook::Microseconds(qint64 Pts) const
{
    // Rounded to the nearest microsecond; FFmpeg rounds back to the same frame.
    if (TimeBaseNum <= 0 || TimeBaseDen <= 0)
        return 0;
    return ScaledToUs(__int128(Pts) * TimeBaseNum, TimeBaseDen, true);
}

qint64 TInputLook::SpanUs() const
{
    if (Frames.empty())
        return 0;
    const __int128 Span = __int128(Microseconds(Frames.back().Pts)) - Microseconds(Frames.front().Pts);
    return qint64(std::clamp<__int128>(Span, -MostUs, MostUs));
}

std::optional<TInputLook> ParseInputLook(const QString& Text)
{
    QByteArray Bytes = Text.toUtf8();
    QBuffer Buffer(&Bytes);
    Buffer.open(QIODevice::ReadOnly);
    return ParseInputLook(Buffer);
}

std::optional<TInputLook> ParseInputLook(QIODevice& Device)
{
    TInputLook Look;
    bool Header = false;
    // Line by line: a long file's look runs to megabytes, of which only the frames stay.
    while (!Device.atEnd()) {
        const QString Line = QString::fromUtf8(Device.readLine()).trimmed();
        if (Line.isEmpty())
            continue;
        if (Line.startsWith(u'#')) {
            Header = true;
            // "#tb 0: 1/15360", "#media_type 1: audio"
            if (Line.startsWith(QLatin1String("#tb 0:"))) {
                const QStringList Parts = Line.mid(6).trimmed().split(u'/');
                bool NumOk = false, DenOk = false;
                if (Parts.size() == 2) {
                    Look.TimeBaseNum = Parts[0].toLongLong(&NumOk);
                    Look.TimeBaseDen = Parts[1].toLongLong(&DenOk);
                }
                if (!NumOk || !DenOk || Look.TimeBaseNum <= 0 || Look.TimeBaseDen <= 0)
                    return std::nullopt;
            } else if (Line.startsWith(QLatin1String("#media_type "))) {
                const QString Kind = Line.section(u':', 1).trimmed();
                if (Kind == QLatin1String("video") && Line.startsWith(QLatin1String("#media_type 0:")))
                    Look.HasVideo = true;
                else if (Kind == QLatin1String("audio"))
                    Look.HasAudio = true;
            }
            continue;
        }
        // "0,      -1024,          0,      512,     8242, 0x56ea7f8a[, F=0x0][, S=…]"
        const QStringList Fields = Line.split(u',');
        if (Fields.size() < 6)
            return std::nullopt;
        bool StreamOk = false, PtsOk = false;
        const int Stream = Fields[0].trimmed().toInt(&StreamOk);
        const qint64 Pts = Fields[2].trimmed().toLongLong(&PtsOk);
        if (!StreamOk || !PtsOk)
            return std::nullopt;
        if (Stream != 0 || !Look.HasVideo)
            continue;
        bool Key = true; // framecrc leaves the flags out when they are those of a key frame
        for (qsizetype Index = 6; Index < Fields.size(); ++Index) {
            const QString Field = Fields[Index].trimmed();
            if (Field.startsWith(QLatin1String("F=0x")))
                Key = (Field.mid(4).toUInt(nullptr, 16) & 1) != 0;
        }
        Look.Frames.push_back({Pts, Key});
    }
    if (!Header)
        return std::nullopt;
    std::sort(Look.Frames.begin(), Look.Frames.end(),
              [](const TInputLook::TFrame& A, const TInputLook::TFrame& B) { return A.Pts < B.Pts; });
    return Look;
}

namespace {
// One part a core, none shorter than the limits allow.
int PartCount(qint64 SpanUs, int Cores, const TSegmentLimits& Limits)
{
    return Limits.MinSegmentUs > 0 ? int(std::min<qint64>(Cores, SpanUs / Limits.MinSegmentUs)) : Cores;
}
}

std::vector<TSegment> PlanSegments(const TInputLook& Look, int Cores, const TSegmentLimits& Limits)
{
    const std::vector<TInputLook::TFrame>& Frames = Look.Frames;
    if (!Look.HasVideo || Cores < 2 || Frames.size() < 3 || !WithinPlan(Look) || Look.SpanUs() < Limits.MinDurationUs)
        return {};
    // The usual gap between frames: the most frequent one.
    std::map<qint64, int> Gaps;
    for (size_t Index = 1; Index < Frames.size(); ++Index)
        ++Gaps[Frames[Index].Pts - Frames[Index - 1].Pts];
    const qint64 Usual = std::max_element(Gaps.begin(), Gaps.end(), [](const auto& A, const auto& B) {
                             return A.second < B.second;
                         })->first;
    // The output counts frames on that grid from the input's start; a first frame off it (the
    // picture a fraction of a frame after the sound) is placed by the one pass in a way the
    // join does not repeat at the cuts, so such a file runs whole.
    if (Usual <= 0 || Frames.front().Pts % Usual != 0)
        return {};
    std::vector<size_t> Cuttable;
    for (size_t Index = 2; Index < Frames.size(); ++Index)
        if (Frames[Index].Pts - Frames[Index - 1].Pts == Usual && Frames[Index - 1].Pts - Frames[Index - 2].Pts == Usual)
            Cuttable.push_back(Index);

    const qint64 FirstUs = Look.Microseconds(Frames.front().Pts);
    const qint64 SpanUs = Look.SpanUs();
    const int Parts = PartCount(SpanUs, Cores, Limits);
    if (Parts < 2)
        return {};
    // A part decodes from the key frame before its start: that stretch costs it about
    // DecodeShare of converting it (H.264 decoded, WMV encoded, measured), so each cut weighs
    // how far it falls from the ideal place against what its part must decode first.
    constexpr double DecodeShare = 0.45;
    std::vector<qint64> LeadUs(Frames.size(), 0);
    qint64 KeyUs = FirstUs;
    for (size_t Index = 0; Index < Frames.size(); ++Index) {
        const qint64 TimeUs = Look.Microseconds(Frames[Index].Pts);
        if (Frames[Index].Key)
            KeyUs = TimeUs;
        LeadUs[Index] = std::max<qint64>(0, TimeUs - KeyUs);
    }
    std::vector<qint64> Cuts;
    for (int Part = 1; Part < Parts; ++Part) {
        const qint64 IdealUs = FirstUs + qint64(__int128(SpanUs) * Part / Parts);
        std::optional<qint64> Best;
        double BestCost = 0;
        for (size_t Index : Cuttable) {
            const qint64 TimeUs = Look.Microseconds(Frames[Index].Pts);
            const double Cost = double(std::abs(TimeUs - IdealUs)) + DecodeShare * double(LeadUs[Index]);
            if (!Best || Cost < BestCost) {
                Best = TimeUs;
                BestCost = Cost;
            }
        }
        if (!Best)
            return {};
        const qint64 Cut = *Best;
        // The first part starts at 0: a cut at or before it would make a part of nothing.
        if (Cut <= (Cuts.empty() ? std::max<qint64>(0, FirstUs) : Cuts.back()))
            continue; // too few places to cut: fewer parts
        Cuts.push_back(Cut);
    }
    if (Cuts.empty())
        return {};
    // The first part begins at the input's start, as a single pass does.
    std::vector<TSegment> Segments;
    qint64 Start = 0;
    for (qint64 Cut : Cuts) {
        Segments.push_back({Start, Cut - Start, std::nullopt, 0});
        Start = Cut;
    }
    Segments.push_back({Start, std::nullopt, std::nullopt, 0});
    return Segments;
}

std::optional<TInputProbe> ParseInputProbe(const QStringList& Lines)
{
    std::optional<qint64> RateNum, RateDen, AvgNum, AvgDen, StartUs;
    auto Rate = [](QStringView Text, std::optional<qint64>& Num, std::optional<qint64>& Den) {
        const qsizetype Slash = Text.indexOf(u'/');
        bool NumOk = false, DenOk = false;
        const qint64 N = Text.left(Slash).toLongLong(&NumOk);
        const qint64 D = Text.mid(Slash + 1).toLongLong(&DenOk);
        if (Slash > 0 && NumOk && DenOk && N > 0 && D > 0) {
            Num = N;
            Den = D;
        }
    };
    for (const QString& Line : Lines) {
        const QStringView Value = QStringView(Line).mid(Line.indexOf(u'=') + 1).trimmed();
        if (Line.startsWith(QLatin1String("r_frame_rate=")))
            Rate(Value, RateNum, RateDen);
        else if (Line.startsWith(QLatin1String("avg_frame_rate=")))
            Rate(Value, AvgNum, AvgDen);
        else if (Line.startsWith(QLatin1String("start_time="))) {
            // "0.046000": seconds with six decimals, read exactly.
            const qsizetype Dot = Value.indexOf(u'.');
            bool WholeOk = false, FractionOk = false;
            const QStringView Fraction = Dot < 0 ? QStringView() : Value.mid(Dot + 1);
            const qint64 Whole = Value.left(Dot < 0 ? Value.size() : Dot).toLongLong(&WholeOk);
            const qint64 Micro = Fraction.isEmpty() ? 0 : Fraction.left(6).toLongLong(&FractionOk);
            // A start beyond what a plan counts with is no figure.
            if (WholeOk && (Fraction.isEmpty() || FractionOk) && !Value.startsWith(u'-') && Whole >= 0 &&
                Micro >= 0 && Whole <= PlanLimitUs / 1000000)
                StartUs = Whole * 1000000 + Micro * qint64(std::pow(10, 6 - std::min<qsizetype>(6, Fraction.size())));
        }
    }
    if (!RateNum || !StartUs)
        return std::nullopt;
    TInputProbe Probe{*RateNum, *RateDen, *StartUs};
    // As FFmpeg guesses an output's rate: a timestamp rate far above any real one gives way
    // to the average.
    if (AvgNum && double(*AvgNum) / double(*AvgDen) < 70 && double(*RateNum) / double(*RateDen) > 210) {
        Probe.RateNum = *AvgNum;
        Probe.RateDen = *AvgDen;
    }
    return Probe;
}

TOutputSlots PlanOutputSlots(const TInputLook& Look, const TInputProbe& Probe)
{
    // FFmpeg moves the input to start at zero (its start rounded to the stream's time base),
    // then places each frame in slots of 1/rate: the time in slots, nudged off exact halves.
    const qint64 StartPts = qint64(std::llround(double(Probe.StartUs) * double(Look.TimeBaseDen) /
                                                (double(Look.TimeBaseNum) * 1e6)));
    const double SlotsPerPts =
        double(Look.TimeBaseNum) * double(Probe.RateNum) / (double(Look.TimeBaseDen) * double(Probe.RateDen));
    TOutputSlots Out;
    qint64 Next = 0;
    for (const TInputLook::TFrame& Frame : Look.Frames) {
        double Time = double(__int128(Frame.Pts) - StartPts) * SlotsPerPts;
        Time += (Time > 0 ? 1.0 : Time < 0 ? -1.0 : 0.0) / 131072;
        double Early = Time - double(Next);
        const double Delta = Early + 1;
        // A frame a little early is moved to its slot.
        if (Early < 0 && Delta > 0)
            Early = 0;
        TOutputSlots::TSlot Slot;
        Slot.Early = Early;
        if (Delta < -1.1) {
            Slot.Count = 0;
        } else if (Delta > 1.1) {
            Slot.Count = int(std::lrint(Delta));
            if (Early > 1.1)
                Slot.Repeats = std::min(Slot.Count, int(std::llrint(Early - 0.6)));
        }
        Slot.First = Next;
        Next += Slot.Count;
        Out.Total = Next;
        Out.Slots.push_back(Slot);
    }
    return Out;
}

std::vector<TSegment> PlanConstantRateSegments(const TInputLook& Look, const TInputProbe& Probe, int Cores,
                                               const TSegmentLimits& Limits)
{
    const std::vector<TInputLook::TFrame>& Frames = Look.Frames;
    if (!Look.HasVideo || Cores < 2 || Frames.size() < 3 || Probe.RateNum <= 0 || Probe.RateDen <= 0 ||
        !WithinPlan(Look) || Probe.StartUs < 0 || Probe.StartUs > PlanLimitUs || Look.SpanUs() < Limits.MinDurationUs)
        return {};
    const TOutputSlots Out = PlanOutputSlots(Look, Probe);
    std::vector<size_t> Cuttable;
    for (size_t Index = 2; Index < Frames.size(); ++Index) {
        const auto Regular = [&](size_t At) { return Out.Slots[At].Count == 1 && Out.Slots[At].Repeats == 0; };
        // Early in its slot, never a half slot in: the part's first frame keeps its slot.
        if (Regular(Index) && Regular(Index - 1) && Regular(Index - 2) &&
            Out.Slots[Index].Early < 0.4)
            Cuttable.push_back(Index);
    }
    const qint64 SpanUs = Look.SpanUs();
    const int Parts = PartCount(SpanUs, Cores, Limits);
    if (Parts < 2 || Cuttable.empty())
        return {};
    // A slot's time, rounded down to the microsecond: the part starts no later than its frame.
    const auto SlotUs = [&](qint64 Slot) { return ScaledToUs(__int128(Slot) * Probe.RateDen, Probe.RateNum, false); };
    const qint64 FirstUs = Look.Microseconds(Frames.front().Pts);
    std::vector<qint64> CutSlots;
    for (int Part = 1; Part < Parts; ++Part) {
        const qint64 IdealUs = FirstUs + qint64(__int128(SpanUs) * Part / Parts);
        const size_t Best = *std::min_element(Cuttable.begin(), Cuttable.end(), [&](size_t A, size_t B) {
            return std::abs(Look.Microseconds(Frames[A].Pts) - IdealUs) < std::abs(Look.Microseconds(Frames[B].Pts) - IdealUs);
        });
        const qint64 Slot = Out.Slots[Best].First;
        // A part holds a frame and lasts a microsecond at least; a slot past what a plan
        // counts with ends the cuts.
        const qint64 Before = CutSlots.empty() ? 0 : CutSlots.back();
        if (Slot <= Before || SlotUs(Slot) <= SlotUs(Before))
            continue;
        if (SlotUs(Slot) > PlanLimitUs)
            break;
        CutSlots.push_back(Slot);
    }
    if (CutSlots.empty())
        return {};
    std::vector<TSegment> Segments;
    qint64 First = 0;
    for (qint64 Cut : CutSlots) {
        Segments.push_back({SlotUs(First), SlotUs(Cut) - SlotUs(First), Cut - First, First});
        First = Cut;
    }
    Segments.push_back({SlotUs(First), std::nullopt, std::nullopt, First});
    return Segments;
}
