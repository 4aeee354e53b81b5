// Where a long file's video is cut for several converters at once, from the look's frame
// times: as many parts as cores, about equal, each starting at a frame a single pass would
// place the same way; and the look's text as FFmpeg writes it.
#include "batch/SegmentPlan.h"

#include <QTest>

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
}

Q_DECLARE_METATYPE(TInputLook)
Q_DECLARE_METATYPE(std::vector<TSegment>)

class TSegmentPlanTest : public QObject {
    Q_OBJECT
private slots:
    void PlanSegments_data();
    void PlanSegments();
    void FrameTimesKeepTheirFrame_data();
    void FrameTimesKeepTheirFrame();
    void ParseInputLook_data();
    void ParseInputLook();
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
    // A key frame within a tenth of a part from the ideal cut is taken.
    QTest::newRow("key frame near the ideal cut") << Clip(1500, 40, 700) << 2 << Cuts({0, 28000});
    QTest::newRow("key frames too far away") << Clip(1500, 40, 625) << 2 << Cuts({0, 29960});
    // Frames missing before the ideal cut (a variable rate): no cut after a gap, nor right
    // after the frame that follows one.
    QTest::newRow("frame after a gap") << Clip(1500, 40, 0, {749}) << 2 << Cuts({0, 29920});
    QTest::newRow("second frame after a gap") << Clip(1500, 40, 0, {748}) << 2 << Cuts({0, 30040});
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

QTEST_APPLESS_MAIN(TSegmentPlanTest)
#include "tst_segmentplan.moc"
