#pragma once
#include <QString>
#include <optional>
#include <vector>

class QIODevice;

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
// there), line by line from a device; nothing when it is not that text.
std::optional<TInputLook> ParseInputLook(const QString& Text);
std::optional<TInputLook> ParseInputLook(QIODevice& Device);

// One part of the video: from StartUs, for LengthUs, or to the end when none is given. A part
// of a constant-rate output also counts its frames (none for the last part) and where its
// first one falls in the output, counted in frames.
struct TSegment {
    qint64 StartUs = 0;
    std::optional<qint64> LengthUs;
    std::optional<qint64> Frames;
    qint64 FirstFrame = 0;
    friend bool operator==(const TSegment&, const TSegment&) = default;
};

// What ffprobe tells of an input for a constant-rate output: the frame rate FFmpeg gives the
// output when none is asked for, and where the input starts.
struct TInputProbe {
    qint64 RateNum = 0;
    qint64 RateDen = 1;
    qint64 StartUs = 0;
    friend bool operator==(const TInputProbe&, const TInputProbe&) = default;
};

// Reads "r_frame_rate=30/1", "avg_frame_rate=…", "start_time=0.046000" lines;
// nothing when a figure is missing or is not one.
std::optional<TInputProbe> ParseInputProbe(const QStringList& Lines);

// Where a single pass to a constant frame rate puts each input frame (FFmpeg's frame-rate
// conversion: a frame late by more than about one slot repeats the one before, one early by
// more than about one slot is dropped): the first output slot of each frame of the look, in
// its order, and how many slots it fills (0: dropped). Total is every slot.
struct TOutputSlots {
    struct TSlot {
        qint64 First = 0;
        int Count = 1;
        int Repeats = 0; // slots of the frame before it, repeated in front of it
        double Early = 0; // how far into its first slot the frame falls, in slots
    };
    std::vector<TSlot> Slots;
    qint64 Total = 0;
};
TOutputSlots PlanOutputSlots(const TInputLook& Look, const TInputProbe& Probe);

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
// To MOV, one pass already keeps about 7 cores busy (libx264's frame threads stop scaling
// there, and the WMV decoder has none), so only a machine with that many idle beyond them
// gains from parts. libx264 then runs with one thread a part, about 0.65 s of processor time
// for each second of 720p: parts as short as 3 s, one per core, end sooner than fewer, longer
// parts with two threads each (2.96 s against 3.27 s for 60 s on 15 cores, measured).
inline constexpr TSegmentLimits LongWmvLimits{20000000, 3000000, 8};

// How a file's video is cut for Cores converters at once: as many parts of about equal
// length as the cores allow, each beginning at a frame, so that every frame falls in one
// part only. A cut goes at a frame that follows two regular gaps (the clip's usual frame
// interval), so that a constant-rate output fills no gap across it; among those, the one whose
// distance from the ideal place, with the stretch its part must decode from the key frame
// before it, costs least. Empty: one pass (a single core, no video, too short, or no place to
// cut).
std::vector<TSegment> PlanSegments(const TInputLook& Look, int Cores, const TSegmentLimits& Limits);

// The same for an output at a constant frame rate (MOV): each part starts at an output slot
// of its own, converted from that slot's time on, and ends after its count of frames, so
// that its frames fill the slots a single pass fills. A cut goes at a frame that fills one
// slot, with the two before it, and falls early in its slot (the part's start then takes no
// frame before it and drops none); among those, the one nearest the ideal place.
std::vector<TSegment> PlanConstantRateSegments(const TInputLook& Look, const TInputProbe& Probe, int Cores,
                                               const TSegmentLimits& Limits);
