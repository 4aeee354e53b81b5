#include "batch/SegmentPlan.h"

#include <QStringList>
#include <algorithm>
#include <map>

qint64 TInputLook::Microseconds(qint64 Pts) const
{
    // Rounded to the nearest microsecond; FFmpeg rounds back to the same frame.
    const __int128 Scaled = __int128(Pts) * TimeBaseNum * 1000000;
    const __int128 Half = TimeBaseDen / 2;
    return qint64(Scaled >= 0 ? (Scaled + Half) / TimeBaseDen : -((-Scaled + Half) / TimeBaseDen));
}

qint64 TInputLook::SpanUs() const
{
    return Frames.empty() ? 0 : Microseconds(Frames.back().Pts) - Microseconds(Frames.front().Pts);
}

std::optional<TInputLook> ParseInputLook(const QString& Text)
{
    TInputLook Look;
    bool Header = false;
    const QStringList Lines = Text.split(u'\n', Qt::SkipEmptyParts);
    for (const QString& Line : Lines) {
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

std::vector<TSegment> PlanSegments(const TInputLook& Look, int Cores, const TSegmentLimits& Limits)
{
    const std::vector<TInputLook::TFrame>& Frames = Look.Frames;
    if (!Look.HasVideo || Cores < 2 || Frames.size() < 3 || Look.SpanUs() < Limits.MinDurationUs)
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
    int Parts = Cores;
    if (Limits.MinSegmentUs > 0)
        Parts = int(std::min<qint64>(Parts, SpanUs / Limits.MinSegmentUs));
    if (Parts < 2)
        return {};
    // A key frame this close to the ideal cut is worth the imbalance: the part decodes
    // nothing before its start.
    const qint64 KeyReachUs = SpanUs / Parts / 10;
    std::vector<qint64> Cuts;
    for (int Part = 1; Part < Parts; ++Part) {
        const qint64 IdealUs = FirstUs + SpanUs * Part / Parts;
        std::optional<qint64> Best, BestKey;
        for (size_t Index : Cuttable) {
            const qint64 TimeUs = Look.Microseconds(Frames[Index].Pts);
            if (!Best || std::abs(TimeUs - IdealUs) < std::abs(*Best - IdealUs))
                Best = TimeUs;
            if (Frames[Index].Key && std::abs(TimeUs - IdealUs) <= KeyReachUs &&
                (!BestKey || std::abs(TimeUs - IdealUs) < std::abs(*BestKey - IdealUs)))
                BestKey = TimeUs;
        }
        if (!Best)
            return {};
        const qint64 Cut = BestKey ? *BestKey : *Best;
        if (Cut <= (Cuts.empty() ? FirstUs : Cuts.back()))
            continue; // too few places to cut: fewer parts
        Cuts.push_back(Cut);
    }
    if (Cuts.empty())
        return {};
    // The first part begins at the input's start, as a single pass does.
    std::vector<TSegment> Segments;
    qint64 Start = 0;
    for (qint64 Cut : Cuts) {
        Segments.push_back({Start, Cut - Start});
        Start = Cut;
    }
    Segments.push_back({Start, std::nullopt});
    return Segments;
}
