// Where a long file's video is cut for several converters at once, from the look's frame
// times: as many parts as cores, about equal, each starting at a frame a single pass would
// place the same way; and the look's text as FFmpeg writes it.
#include "batch/SegmentPlan.h"

#include "BuildSettings.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <cmath>
#include <limits>

namespace {
// A look at a clip of Count frames Gap units apart in a 1/1000 time base, key frames every
// KeyEvery frames (0: only the first), with these frames left out.
TInputLook Clip(int Count, qint64 Gap, int KeyEvery = 0, const QList<int>& Missing = {})
{
    TInputLook Look;
    Look.HasVideo = true;
    Look.HasAudio = true;
    Look.TimeBaseDen = 1000;
    for (int Index = 0; Index < Count; ++Index)
        if (!Missing.contains(Index))
            Look.Frames.push_back({Index * Gap, Index == 0 || (KeyEvery > 0 && Index % KeyEvery == 0)});
    return Look;
}

std::vector<TSegment> Cuts(std::initializer_list<qint64> StartsMs)
{
    std::vector<TSegment> Segments;
    for (qint64 Start : StartsMs)
        Segments.push_back({Start * 1000, std::nullopt, std::nullopt, 0});
    for (size_t Index = 0; Index + 1 < Segments.size(); ++Index)
        Segments[Index].LengthUs = Segments[Index + 1].StartUs - Segments[Index].StartUs;
    return Segments;
}

const TSegmentLimits Limits{10000000, 2000000}; // 10 s at least, parts of 2 s at least

// A real MOV of 1200 frames, each lasting 0xFFF00000 s: a small clip made by FFmpeg with its
// video's time scale set to 1 s, each frame's duration to 0xFFF00000 and its edit list gone.
// Its look as the batch takes it, read by FFmpeg.
std::optional<TInputLook> HugeFrameTimesLook()
{
    QTemporaryDir Folder;
    const QString Mov = Folder.filePath("huge.mov");
    const QString Ffmpeg = QString::fromUtf8(BuildSettings::FfmpegPath);
    if (QProcess::execute(Ffmpeg, {"-v", "error", "-y", "-f", "lavfi", "-i", "testsrc=size=128x96:rate=25", "-frames:v",
                                   "1200", "-c:v", "mpeg4", "-q:v", "12", Mov}) != 0)
        return std::nullopt;
    QFile File(Mov);
    if (!File.open(QIODevice::ReadWrite))
        return std::nullopt;
    QByteArray Bytes = File.readAll();
    const auto Put = [&](qsizetype At, quint32 Value) {
        for (int Byte = 0; Byte < 4; ++Byte)
            Bytes[At + Byte] = char(Value >> (24 - 8 * Byte));
    };
    const qsizetype MediaHeader = Bytes.indexOf("mdhd"), Times = Bytes.indexOf("stts"), Edits = Bytes.indexOf("edts");
    if (MediaHeader < 0 || Times < 0 || Edits < 0)
        return std::nullopt;
    Put(MediaHeader + 16, 1);          // time scale: 1 unit a second
    Put(Times + 16, 0xFFF00000);       // the one entry's duration of each frame
    Bytes.replace(Edits, 4, "free");   // no edit list cutting the track at its first frame
    File.seek(0);
    File.write(Bytes);
    File.close();
    QProcess Look;
    Look.start(Ffmpeg, {"-nostdin", "-v", "error", "-i", Mov, "-map", "0:v:0?", "-c", "copy", "-f", "framecrc", "-"});
    if (!Look.waitForFinished(60000))
        return std::nullopt;
    return ParseInputLook(QString::fromUtf8(Look.readAllStandardOutput()));
}
}

Q_DECLARE_METATYPE(TInputLook)
Q_DECLARE_METATYPE(std::optional<TInputProbe>)
Q_DECLARE_METATYPE(std::vector<TSegment>)

// A constant-rate plan as "first slot@start µs+frames", parts apart by spaces.
QString ConstantRatePlan(const std::vector<TSegment>& Plan)
{
    QStringList Parts;
    for (const TSegment& Segment : Plan)
        Parts << QStringLiteral("%1@%2+%3")
                     .arg(Segment.FirstFrame)
                     .arg(Segment.StartUs)
                     .arg(Segment.Frames ? QString::number(*Segment.Frames) : QStringLiteral("end"));
    return Parts.join(u' ');
}

class TSegmentPlanTest : public QObject {
    Q_OBJECT
private slots:
    void PlanSegments_data();
    void PlanSegments();
    void FrameTimesKeepTheirFrame_data();
    void FrameTimesKeepTheirFrame();
    void ParseInputLook_data();
    void ParseInputLook();
    void ParseInputProbe_data();
    void ParseInputProbe();
    void OutputSlots_data();
    void OutputSlots();
    void ConstantRateSegments_data();
    void ConstantRateSegments();
    void CutsFallEarlyInTheirSlot_data();
    void CutsFallEarlyInTheirSlot();
    void TimesBeyondAPlan_data();
    void TimesBeyondAPlan();
};

void TSegmentPlanTest::PlanSegments_data()
{
    QTest::addColumn<TInputLook>("Look");
    QTest::addColumn<int>("Cores");
    QTest::addColumn<std::vector<TSegment>>("Expected");
    // 60 s at 25 frames a second (40 ms), 1500 frames: last frame at 59.96 s.
    QTest::newRow("two cores, halves at a frame") << Clip(1500, 40) << 2 << Cuts({0, 29960});
    QTest::newRow("four cores") << Clip(1500, 40) << 4 << Cuts({0, 15000, 29960, 44960});
    QTest::newRow("one core: one pass") << Clip(1500, 40) << 1 << std::vector<TSegment>{};
    QTest::newRow("no video: one pass") << [] { TInputLook Look = Clip(1500, 40); Look.HasVideo = false; return Look; }()
                                        << 2 << std::vector<TSegment>{};
    QTest::newRow("shorter than the least: one pass") << Clip(240, 40) << 2 << std::vector<TSegment>{};
    QTest::newRow("as long as the least") << Clip(251, 40) << 2 << Cuts({0, 5000});
    // 12 s over 16 cores: parts of 2 s at least, so six.
    QTest::newRow("more cores than parts worth it") << Clip(301, 40) << 16 << Cuts({0, 2000, 4000, 6000, 8000, 10000});
    // A cut weighs its distance from the ideal place against the stretch its part decodes
    // from the key frame before it: a key frame just after the ideal place is taken; one just
    // before it is not, the part then decoding a little and staying as long as the other.
    QTest::newRow("key frame just after the ideal cut") << Clip(1500, 40, 760) << 2 << Cuts({0, 30400});
    QTest::newRow("key frame just before the ideal cut") << Clip(1500, 40, 700) << 2 << Cuts({0, 29960});
    QTest::newRow("key frames too far away") << Clip(1500, 40, 625) << 2 << Cuts({0, 29960});
    // Key frames every 8.33 s (an encoder's default), parts of 5.45 s: each cut that falls
    // far behind a key frame moves to a key frame near it.
    QTest::newRow("far behind a key frame") << Clip(1500, 40, 208) << 11
                                            << Cuts({0, 5440, 10880, 16640, 21800, 27240, 33280, 38160, 43600, 49920, 54520});
    // Frames missing before the ideal cut (a variable rate): no cut after a gap, nor right
    // after the frame that follows one.
    QTest::newRow("frame after a gap") << Clip(1500, 40, 0, {749}) << 2 << Cuts({0, 29920});
    QTest::newRow("second frame after a gap") << Clip(1500, 40, 1, {748}) << 2 << Cuts({0, 30040});
    // A picture that starts whole frames late: the parts share out its frames, the first from
    // the start. A fraction of a frame late: one pass.
    auto Late = [](qint64 By) {
        TInputLook Look = Clip(1500, 40);
        for (TInputLook::TFrame& Frame : Look.Frames)
            Frame.Pts += By;
        return Look;
    };
    QTest::newRow("first frame late") << Late(480) << 2 << Cuts({0, 30440});
    QTest::newRow("first frame off the frame grid") << Late(500) << 2 << std::vector<TSegment>{};
    // Frames from 30 s before zero: the first part starts at 0, so no cut at or before it.
    QTest::newRow("frames before zero") << Late(-30000) << 4 << Cuts({0, 14960});
    // Only irregular gaps: nowhere to cut the same way as one pass.
    QTest::newRow("no regular gap") << [] {
        TInputLook Look = Clip(0, 40);
        qint64 Pts = 0;
        for (int Index = 0; Index < 600; ++Index) {
            Look.Frames.push_back({Pts, Index == 0});
            Pts += Index % 2 ? 30 : 50 + Index;
        }
        return Look;
    }() << 2 << std::vector<TSegment>{};
}

void TSegmentPlanTest::PlanSegments()
{
    QFETCH(TInputLook, Look);
    QFETCH(int, Cores);
    QFETCH(std::vector<TSegment>, Expected);
    const std::vector<TSegment> Plan = ::PlanSegments(Look, Cores, Limits);
    QStringList Got;
    for (const TSegment& Segment : Plan)
        Got << QStringLiteral("%1+%2").arg(Segment.StartUs).arg(Segment.LengthUs ? QString::number(*Segment.LengthUs) : "end");
    QStringList Want;
    for (const TSegment& Segment : Expected)
        Want << QStringLiteral("%1+%2").arg(Segment.StartUs).arg(Segment.LengthUs ? QString::number(*Segment.LengthUs) : "end");
    QCOMPARE(Got, Want);
}

void TSegmentPlanTest::FrameTimesKeepTheirFrame_data()
{
    QTest::addColumn<qint64>("Num");
    QTest::addColumn<qint64>("Den");
    QTest::addColumn<qint64>("Pts");
    QTest::addColumn<qint64>("Microseconds");
    QTest::newRow("MOV at 30 frames a second") << qint64(1) << qint64(15360) << qint64(76288) << qint64(4966667);
    QTest::newRow("NTSC rate") << qint64(1001) << qint64(30000) << qint64(899) << qint64(29996633);
    QTest::newRow("90 kHz") << qint64(1) << qint64(90000) << qint64(3003) << qint64(33367);
    QTest::newRow("below zero") << qint64(1) << qint64(15360) << qint64(-1024) << qint64(-66667);
    QTest::newRow("ten hours in 1/90000") << qint64(1) << qint64(90000) << qint64(3240000000) << qint64(36000000000);
}

// The time handed to FFmpeg, rounded back to the time base as FFmpeg does, is the same frame.
void TSegmentPlanTest::FrameTimesKeepTheirFrame()
{
    QFETCH(qint64, Num);
    QFETCH(qint64, Den);
    QFETCH(qint64, Pts);
    QFETCH(qint64, Microseconds);
    TInputLook Look;
    Look.TimeBaseNum = Num;
    Look.TimeBaseDen = Den;
    QCOMPARE(Look.Microseconds(Pts), Microseconds);
    const double Back = double(Microseconds) * double(Den) / (double(Num) * 1e6);
    QCOMPARE(qint64(std::llround(Back)), Pts);
}

void TSegmentPlanTest::ParseInputLook_data()
{
    QTest::addColumn<QString>("Text");
    QTest::addColumn<bool>("Valid");
    QTest::addColumn<bool>("HasAudio");
    QTest::addColumn<QString>("Frames"); // pts, "k" after a key frame
    const QString Video = QStringLiteral("#tb 0: 1/15360\n#media_type 0: video\n#codec_id 0: h264\n"
                                         "#dimensions 0: 1280x720\n#sar 0: 1/1\n");
    const QString Audio = QStringLiteral("#tb 1: 1/44100\n#media_type 1: audio\n#codec_id 1: aac\n");
    // B-frames: packets come in decoding order; the frames are taken in presentation order.
    const QString Packets = QStringLiteral("0,      -1024,          0,      512,     8242, 0x56ea7f8a\n"
                                           "1,      -1024,      -1024,     1024,      6, 0x00010001\n"
                                           "0,       -512,       1024,      512,     4239, 0x73f74555, F=0x0\n"
                                           "0,          0,        512,      512,     2863, 0xb8978668, F=0x0\n"
                                           "0,        512,       1536,      512,     2863, 0xb8978668, F=0x1, S=1, 8\n");
    QTest::newRow("video and audio") << Video + Audio + Packets << true << true << "0k 512 1024 1536k";
    QTest::newRow("video only") << Video + Packets.section(u'\n', 0, 0) + u'\n' << true << false << "0k";
    QTest::newRow("audio only") << QStringLiteral("#tb 0: 1/44100\n#media_type 0: audio\n0, 0, 0, 1024, 6, 0x1\n")
                                << true << true << "";
    QTest::newRow("no header") << Packets << false << false << "";
    QTest::newRow("bad time base") << QStringLiteral("#tb 0: 0/0\n#media_type 0: video\n") << false << false << "";
    QTest::newRow("cut-off line") << Video + QStringLiteral("0,  0,  0,  512\n") << false << false << "";
    QTest::newRow("not a number") << Video + QStringLiteral("0, 0, x, 512, 1, 0x1\n") << false << false << "";
    QTest::newRow("an error message") << QStringLiteral("in.mov: No such file or directory\n") << false << false << "";
}

void TSegmentPlanTest::ParseInputLook()
{
    QFETCH(QString, Text);
    QFETCH(bool, Valid);
    QFETCH(bool, HasAudio);
    QFETCH(QString, Frames);
    const std::optional<TInputLook> Look = ::ParseInputLook(Text);
    QCOMPARE(Look.has_value(), Valid);
    if (!Look)
        return;
    QCOMPARE(Look->HasAudio, HasAudio);
    QCOMPARE(Look->HasVideo, !Frames.isEmpty());
    QStringList Got;
    for (const TInputLook::TFrame& Frame : Look->Frames)
        Got << QString::number(Frame.Pts) + (Frame.Key ? "k" : "");
    QCOMPARE(Got.join(u' '), Frames);
    if (!Frames.isEmpty())
        QCOMPARE(Look->TimeBaseDen, qint64(15360));
}

void TSegmentPlanTest::ParseInputProbe_data()
{
    QTest::addColumn<QString>("Text");
    QTest::addColumn<std::optional<TInputProbe>>("Expected");
    QTest::newRow("30 frames a second")
        << "r_frame_rate=30/1\navg_frame_rate=30/1\nstart_time=0.046000"
        << std::optional<TInputProbe>(TInputProbe{30, 1, 46000});
    QTest::newRow("NTSC, whole seconds late")
        << "r_frame_rate=30000/1001\navg_frame_rate=2997/100\nstart_time=3"
        << std::optional<TInputProbe>(TInputProbe{30000, 1001, 3000000});
    // A timestamp rate far above any real one gives way to the average, as in FFmpeg.
    QTest::newRow("millisecond timestamps")
        << "r_frame_rate=1000/1\navg_frame_rate=25/1\nstart_time=0.000000"
        << std::optional<TInputProbe>(TInputProbe{25, 1, 0});
    QTest::newRow("no rate") << "r_frame_rate=0/0\navg_frame_rate=0/0\nstart_time=0.000000"
                             << std::optional<TInputProbe>();
    QTest::newRow("no start") << "r_frame_rate=30/1\navg_frame_rate=30/1\nstart_time=N/A" << std::optional<TInputProbe>();
    QTest::newRow("no video") << "start_time=0.000000" << std::optional<TInputProbe>();
    QTest::newRow("a start beyond 64 bits of microseconds")
        << "r_frame_rate=30/1\navg_frame_rate=30/1\nstart_time=9223372036854.775807" << std::optional<TInputProbe>();
    QTest::newRow("an error") << "in.wmv: Invalid data found when processing input" << std::optional<TInputProbe>();
}

void TSegmentPlanTest::ParseInputProbe()
{
    QFETCH(QString, Text);
    QFETCH(std::optional<TInputProbe>, Expected);
    QCOMPARE(::ParseInputProbe(Text.split(u'\n')), Expected);
}

void TSegmentPlanTest::OutputSlots_data()
{
    QTest::addColumn<QList<qint64>>("FramesMs");
    QTest::addColumn<qint64>("StartUs");
    QTest::addColumn<QString>("Expected"); // each frame's first slot and count, then the total
    // 30 frames a second in milliseconds, the picture 46 ms after the sound: the first frame
    // also fills the slot before it, then one slot each.
    QTest::newRow("late picture") << QList<qint64>{46, 79, 113, 146} << qint64(0) << "0x2 2x1 3x1 4x1 = 5";
    QTest::newRow("the same, its start told") << QList<qint64>{46, 79, 113, 146} << qint64(46000)
                                               << "0x1 1x1 2x1 3x1 = 4";
    // A frame missing: the next fills its slot too. Frames crowded into one slot move on to
    // the next slots until one would lie more than a slot late: that one goes.
    QTest::newRow("a gap") << QList<qint64>{0, 33, 100, 133} << qint64(0) << "0x1 1x1 2x2 4x1 = 5";
    QTest::newRow("frames crowded") << QList<qint64>{0, 33, 34, 35, 36, 67} << qint64(0)
                                    << "0x1 1x1 2x1 3x1 4x0 4x1 = 5";
}

void TSegmentPlanTest::OutputSlots()
{
    QFETCH(QList<qint64>, FramesMs);
    QFETCH(qint64, StartUs);
    QFETCH(QString, Expected);
    TInputLook Look;
    Look.HasVideo = true;
    Look.TimeBaseDen = 1000;
    for (qint64 Ms : FramesMs)
        Look.Frames.push_back({Ms, false});
    const TOutputSlots Out = PlanOutputSlots(Look, {30, 1, StartUs});
    QStringList Got;
    for (const TOutputSlots::TSlot& Slot : Out.Slots)
        Got << QStringLiteral("%1x%2").arg(Slot.First).arg(Slot.Count);
    QCOMPARE(Got.join(u' ') + QStringLiteral(" = %1").arg(Out.Total), Expected);
}

void TSegmentPlanTest::ConstantRateSegments_data()
{
    QTest::addColumn<int>("Missing"); // a frame left out near the middle; -1: none
    QTest::addColumn<int>("Cores");
    QTest::addColumn<QString>("Expected"); // each part's first slot, start and frames
    // 60 s at 30 frames a second in milliseconds, from 46 ms: 1801 slots (the first frame's
    // two), cut at a slot whose frame fills it alone, the part starting at the slot's time.
    QTest::newRow("halves") << -1 << 2 << "0@0+900 900@30000000+end";
    QTest::newRow("thirds") << -1 << 3 << "0@0+601 601@20033333+599 1200@40000000+end";
    // The frames at the ideal cut follow a gap (one fills two slots): the cut goes before it.
    QTest::newRow("after a gap") << 898 << 2 << "0@0+898 898@29933333+end";
    QTest::newRow("one core") << -1 << 1 << "";
}

void TSegmentPlanTest::ConstantRateSegments()
{
    QFETCH(int, Missing);
    QFETCH(int, Cores);
    QFETCH(QString, Expected);
    TInputLook Look;
    Look.HasVideo = true;
    Look.TimeBaseDen = 1000;
    for (int Index = 0; Index < 1800; ++Index)
        if (Index != Missing)
            Look.Frames.push_back({46 + Index * 1000 / 30, Index % 250 == 0});
    const std::vector<TSegment> Plan = PlanConstantRateSegments(Look, {30, 1, 0}, Cores, Limits);
    QCOMPARE(ConstantRatePlan(Plan), Expected);
    // The parts fill every slot once.
    for (size_t Index = 0; Index + 1 < Plan.size(); ++Index)
        QCOMPARE(Plan[Index].FirstFrame + *Plan[Index].Frames, Plan[Index + 1].FirstFrame);
}

void TSegmentPlanTest::CutsFallEarlyInTheirSlot_data()
{
    QTest::addColumn<double>("Late");     // how far into its slot most frames fall
    QTest::addColumn<QString>("Expected"); // as in ConstantRateSegments
    // 30 frames a second, every tenth frame (3, 13, 23, ...) a tenth of a slot into its own,
    // the others Late into theirs. A part begun at a frame near half a slot in may take the
    // slot before it, or leave its own, as FFmpeg rounds; so the cut goes at the nearest frame
    // early in its slot (903), not at the nearest frame (899 or 900).
    QTest::newRow("most near half a slot in") << 0.45 << "0@0+903 903@30100000+end";
    QTest::newRow("most early") << 0.2 << "0@0+899 899@29966666+end";
}

void TSegmentPlanTest::CutsFallEarlyInTheirSlot()
{
    QFETCH(double, Late);
    QFETCH(QString, Expected);
    TInputLook Look;
    Look.HasVideo = true;
    Look.TimeBaseDen = 90000;
    for (int Index = 0; Index < 1800; ++Index) {
        const double Into = Index % 10 == 3 ? 0.1 : Late;
        Look.Frames.push_back({qint64(std::llround((Index + Into) * 3000)), Index % 250 == 0});
    }
    const std::vector<TSegment> Plan = PlanConstantRateSegments(Look, {30, 1, 0}, 2, Limits);
    QCOMPARE(ConstantRatePlan(Plan), Expected);
}

void TSegmentPlanTest::TimesBeyondAPlan_data()
{
    QTest::addColumn<TInputLook>("Look");
    const std::optional<TInputLook> Huge = HugeFrameTimesLook();
    QVERIFY(Huge);
    QCOMPARE(Huge->Frames.size(), size_t(1200));
    QTest::newRow("a real MOV of frames lasting 0xFFF00000 s") << *Huge;
    const auto Spread = [](qint64 Num, qint64 Den, qint64 First, qint64 Gap) {
        TInputLook Look = Clip(0, 0);
        Look.TimeBaseNum = Num;
        Look.TimeBaseDen = Den;
        for (int Index = 0; Index < 600; ++Index)
            Look.Frames.push_back({qint64(First + __int128(Index) * Gap), Index % 50 == 0});
        return Look;
    };
    constexpr qint64 Most = std::numeric_limits<qint64>::max();
    QTest::newRow("microseconds past 64 bits") << Spread(1, 1, 0, Most / 600);
    QTest::newRow("frame times from the lowest to the highest") << Spread(1, 1000, -Most, Most / 300);
    QTest::newRow("a time base past 64 bits of microseconds") << Spread(Most, 1, 0, 1);
}

// A look whose times a plan cannot count with makes one pass, to either kind.
void TSegmentPlanTest::TimesBeyondAPlan()
{
    QFETCH(TInputLook, Look);
    QCOMPARE(::PlanSegments(Look, 15, LongFileLimits).size(), size_t(0));
    QCOMPARE(PlanConstantRateSegments(Look, {25, 1, 0}, 15, LongWmvLimits).size(), size_t(0));
}

QTEST_APPLESS_MAIN(TSegmentPlanTest)
#include "tst_segmentplan.moc"
