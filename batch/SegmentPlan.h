#pragma once
#include <QString>
#include <optional>
#include <vector>

// What a quick look at an input tells without decoding it: its first video stream's frame
// times and which frames are key frames, and whether it has audio.
struct TInputLook {
    struct TFrame {
        qint64 Pts = 0;   // in the stream's time base
        bool Key = false;
    };
    bool HasVideo = false;
    bool HasAudio = false;
    qint64 TimeBaseNum = 1; // seconds per Pts unit: Num / Den
    qint64 TimeBaseDen = 1;
    std::vector<TFrame> Frames; // in presentation order

    // A frame's time in microseconds on the input's timeline.
    qint64 Microseconds(qint64 Pts) const;
    // From the first frame's time to the last's, in microseconds; 0 without frames.
    qint64 SpanUs() const;
};

// Reads FFmpeg's framecrc text of the look (stream 0 the video, stream 1 the audio, when
// there); nothing when it is not that text.
std::optional<TInputLook> ParseInputLook(const QString& Text);

// One part of the video: from StartUs, for LengthUs, or to the end when none is given.
struct TSegment {
    qint64 StartUs = 0;
    std::optional<qint64> LengthUs;
    friend bool operator==(const TSegment&, const TSegment&) = default;
};

struct TSegmentLimits {
    qint64 MinDurationUs = 0; // shorter inputs gain nothing: a single pass
    qint64 MinSegmentUs = 0;  // no part shorter than this
    int MinCores = 2;         // fewer idle cores gain nothing: a single pass
};

// The least a file must last to gain from parts, the least a part lasts, and the fewest idle
// cores worth cutting for. One pass already keeps about 1.6 cores busy (the decoder has
// threads, the WMV encoder none), and the parts cost about 1.15 times its processor time, so
// two cores end level with one pass (0.97 to 1.04 of its time, measured) while three or more
// gain. The durations are estimates: below them the extra runs' start, the look and the join
// weigh more than the parts save.
inline constexpr TSegmentLimits LongFileLimits{20000000, 5000000, 3};

// How a file's video is cut for Cores converters at once: as many parts of about equal
// length as the cores allow, each beginning at a frame, so that every frame falls in one
// part only. A cut goes at a frame that follows two regular gaps (the clip's usual frame
// interval), so that a constant-rate output fills no gap across it; among those, a key frame
// close to the ideal place is taken, since decoding starts there. Empty: one pass (a single
// core, no video, too short, or no place to cut).
std::vector<TSegment> PlanSegments(const TInputLook& Look, int Cores, const TSegmentLimits& Limits);
