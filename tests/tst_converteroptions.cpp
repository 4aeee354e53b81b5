// The delivered converter, called as the program calls it, converts inputs the target encoders
// cannot take as they are: odd and tiny frame sizes, rotated frames, surround, many-channel and
// high-rate audio, missing streams, varying frame rates, phone clips (HDR, turned, timecode and
// text tracks, 4K at 60 fps); a 1080p WMV keeps its detail; and HDR comes out as SDR that looks
// like the scene.
#include "tests/support/TestSupport.h"

#include "BuildSettings.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSize>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>
#include <cmath>
#include <optional>

namespace {
QString LauncherPath() { return BuiltProgramDir() + QString::fromUtf8(BuildSettings::ConverterFileName); }

// The program's two calls.
QStringList ProgramArguments(bool ToWmv, const QString& Input, const QString& Output)
{
    if (ToWmv)
        return {QStringLiteral("-i"), Input, QStringLiteral("-y"), QStringLiteral("-f"), QStringLiteral("asf"),
                QStringLiteral("-vcodec"), QStringLiteral("wmv2"), QStringLiteral("-acodec"),
                QStringLiteral("wmav2"), Output};
    return {QStringLiteral("-i"), Input, QStringLiteral("-y"), Output};
}

// Width over height as shown, the pixel aspect applied.
double DisplayAspect(const QJsonObject& Video)
{
    double PixelAspect = 1;
    const QStringList Parts = Video.value(QStringLiteral("sample_aspect_ratio")).toString().split(u':');
    if (Parts.size() == 2 && Parts.at(0).toInt() > 0 && Parts.at(1).toInt() > 0)
        PixelAspect = Parts.at(0).toDouble() / Parts.at(1).toDouble();
    return Video.value(QStringLiteral("width")).toInt() * PixelAspect / Video.value(QStringLiteral("height")).toInt();
}

// WMVs of odd sizes come from encoders that pad the picture and declare the shown size in
// the ASF header; FFmpeg's wmv2 encoder takes even sizes only, so its header is rewritten.
bool DeclareAsfFrameSize(const QString& File, QSize Coded, QSize Shown)
{
    QFile Asf(File);
    if (!Asf.open(QIODevice::ReadWrite))
        return false;
    QByteArray Bytes = Asf.readAll();
    QByteArray From(8, 0), To(8, 0);
    qToLittleEndian<qint32>(Coded.width(), From.data());
    qToLittleEndian<qint32>(Coded.height(), From.data() + 4);
    qToLittleEndian<qint32>(Shown.width(), To.data());
    qToLittleEndian<qint32>(Shown.height(), To.data() + 4);
    // The stream properties hold the size twice: as the encoded image size and in the bitmap header.
    int Replaced = 0;
    for (qsizetype At = Bytes.indexOf(From); At >= 0 && At < 4096 && Replaced < 2; At = Bytes.indexOf(From, At + 8)) {
        Bytes.replace(At, 8, To);
        ++Replaced;
    }
    return Replaced == 2 && Asf.seek(0) && Asf.write(Bytes) == Bytes.size();
}

QStringList Lavfi(const QString& Source) { return {QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"), Source}; }

// Options that store an SDR BT.709 picture as a phone's HDR video: HEVC, 10 bits, BT.2020 with the
// given transfer (arib-std-b67 for HLG, smpte2084 for PQ), converted by zscale and tagged.
QStringList PhoneHdr(const QString& Transfer, const QString& Encoder = QStringLiteral("lossless=1"))
{
    return {"-vf", "zscale=tin=bt709:pin=bt709:min=bt709:t=" + Transfer + ":p=bt2020:m=bt2020nc,format=yuv420p10le",
            "-c:v", "libx265", "-x265-params", Encoder + ":log-level=error", "-tag:v", "hvc1",
            "-color_primaries", "bt2020", "-color_trc", Transfer, "-colorspace", "bt2020nc"};
}

// The average PSNR of the first file's picture against the second's, frame against frame from
// the start (ASF may start the video a little later); -1 when FFmpeg could not tell.
double Psnr(const QString& File, const QString& Reference, QString& Output)
{
    const TRunResult Compared = RunProgram(FfmpegPath(), {"-nostdin", "-i", File, "-i", Reference, "-lavfi",
        "[0:v]setpts=PTS-STARTPTS[a];[1:v]format=yuv420p,setpts=PTS-STARTPTS[b];[a][b]psnr", "-f", "null", "-"});
    Output = Compared.Output;
    const QRegularExpressionMatch Average = QRegularExpression(QStringLiteral("PSNR .* average:([0-9.]+)")).match(Compared.Output);
    return Compared.ExitCode == 0 && Average.hasMatch() ? Average.captured(1).toDouble() : -1;
}

// The MD5 of each decoded video frame of a file, in order.
QStringList FrameHashes(const QString& File)
{
    const TRunResult Run = RunProgram(FfmpegPath(), {"-nostdin", "-v", "error", "-i", File, "-map", "0:v", "-f", "framemd5", "-"});
    QStringList Hashes;
    for (const QString& Line : Run.Output.split(u'\n', Qt::SkipEmptyParts))
        if (!Line.startsWith(u'#'))
            Hashes << Line.section(u',', -1).trimmed();
    return Hashes;
}
}

class TConverterOptionsTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void AnyInputConverts_data();
    void AnyInputConverts();
    void FullHdWmvKeepsDetail();
    void HdrBecomesSdr_data();
    void HdrBecomesSdr();
    void PqHighlightsAreNotClipped();

private:
    QTemporaryDir Work;
};

void TConverterOptionsTest::initTestCase()
{
    QVERIFY2(QFileInfo(LauncherPath()).isExecutable(), qPrintable(LauncherPath()));
    QVERIFY(Work.isValid());
}

void TConverterOptionsTest::AnyInputConverts_data()
{
    QTest::addColumn<QStringList>("Make");   // FFmpeg arguments that write the input
    QTest::addColumn<QString>("InputName");
    QTest::addColumn<QSize>("Declared");     // a frame size to write into an ASF input's header
    QTest::addColumn<bool>("ToWmv");
    QTest::addColumn<QSize>("Size");         // expected frame size; none: no video
    QTest::addColumn<double>("Aspect");      // expected shown width over height
    QTest::addColumn<int>("Channels");       // expected audio channels; 0: no audio
    QTest::addColumn<int>("Rate");
    QTest::addColumn<int>("Extra");          // streams of the input beyond its video and audio
    QTest::addColumn<int>("Turn");           // degrees of a display matrix given to the input after

    const QStringList Small = Lavfi(QStringLiteral("testsrc=size=160x120:rate=25"));
    const QStringList Tone = Lavfi(QStringLiteral("sine=frequency=440:sample_rate=48000"));
    const QStringList H264 = {"-c:v", "libx264", "-pix_fmt", "yuv420p"};
    const QStringList OneSecond = {"-t", "1"};
    const double Wide = 4.0 / 3;
    const QString Subtitles = WriteFile(Work.filePath(QStringLiteral("subtitles.srt")),
                                        "1\n00:00:00,000 --> 00:00:00,800\nA line of text\n");

    QTest::newRow("H.264 and AAC 640x360")
        << Lavfi("testsrc=size=640x360:rate=25") + Tone + OneSecond + H264 + QStringList{"-ac", "2", "-c:a", "aac"}
        << "in.mov" << QSize() << true << QSize(640, 360) << 16.0 / 9 << 2 << 48000 << 0 << 0;
    // 4:4:4 lets H.264 keep the odd size.
    QTest::newRow("odd frame size 321x241")
        << Lavfi("testsrc=size=321x241:rate=25") + Tone + OneSecond + QStringList{"-c:v", "libx264", "-pix_fmt", "yuv444p", "-c:a", "aac"}
        << "in.mov" << QSize() << true << QSize(320, 240) << 321.0 / 241 << 1 << 48000 << 0 << 0;
    QTest::newRow("5.1 audio")
        << Small + Tone + OneSecond + H264 + QStringList{"-af", "aformat=channel_layouts=5.1", "-c:a", "aac"}
        << "in.mov" << QSize() << true << QSize(160, 120) << Wide << 2 << 48000 << 0 << 0;
    QTest::newRow("96 kHz 24-bit PCM")
        << Small + Lavfi("sine=sample_rate=96000") + OneSecond + H264 + QStringList{"-ac", "2", "-c:a", "pcm_s24le"}
        << "in.mov" << QSize() << true << QSize(160, 120) << Wide << 2 << 48000 << 0 << 0;
    QTest::newRow("8-channel PCM")
        << Small + Tone + OneSecond + H264 + QStringList{"-af", "aformat=channel_layouts=7.1", "-c:a", "pcm_s16le"}
        << "in.mov" << QSize() << true << QSize(160, 120) << Wide << 2 << 48000 << 0 << 0;
    QTest::newRow("video only")
        << Small + OneSecond + H264 << "in.mov" << QSize() << true << QSize(160, 120) << Wide << 0 << 0 << 0 << 0;
    QTest::newRow("audio only")
        << Tone + OneSecond + QStringList{"-c:a", "aac"} << "in.mov" << QSize() << true << QSize() << 0.0 << 1 << 48000 << 0 << 0;
    // 30 frames a second for a third of a second, then 10.
    QTest::newRow("variable frame rate")
        << Lavfi("testsrc=size=160x120:rate=30") + Tone + OneSecond + H264
               + QStringList{"-vf", "select='lt(n\\,10)+not(mod(n\\,3))'", "-fps_mode", "vfr", "-c:a", "aac"}
        << "in.mov" << QSize() << true << QSize(160, 120) << Wide << 1 << 48000 << 0 << 0;
    // Stored 321x241 and shown turned a quarter: the picture is turned, then made even.
    QTest::newRow("turned odd frame")
        << Lavfi("testsrc=size=321x241:rate=25") + OneSecond + QStringList{"-c:v", "copy", "-metadata:s:v:0", "rotate=90"}
        << "in.mov" << QSize() << true << QSize(240, 320) << 241.0 / 321 << 0 << 0 << 0 << 0;
    QTest::newRow("1 pixel wide")
        << Lavfi("testsrc=size=1x120:rate=25") + OneSecond + QStringList{"-c:v", "png"}
        << "in.mov" << QSize() << true << QSize(2, 120) << 1.0 / 120 << 0 << 0 << 0 << 0;

    QTest::newRow("WMV with odd frame size to MOV")
        << Lavfi("testsrc=size=322x242:rate=25") + Lavfi("sine=sample_rate=44100") + OneSecond
               + QStringList{"-f", "asf", "-c:v", "wmv2", "-c:a", "wmav2"}
        << "in.wmv" << QSize(321, 241) << false << QSize(320, 240) << 321.0 / 241 << 1 << 44100 << 0 << 0;
    QTest::newRow("1 pixel high to MOV")
        << Lavfi("testsrc=size=160x1:rate=25") + OneSecond + QStringList{"-c:v", "png"}
        << "in.mov" << QSize() << false << QSize(160, 2) << 160.0 << 0 << 0 << 0 << 0;
    QTest::newRow("4:4:4 video to MOV")
        << Small + OneSecond + QStringList{"-c:v", "libx264", "-pix_fmt", "yuv444p"}
        << "in.mov" << QSize() << false << QSize(160, 120) << Wide << 0 << 0 << 0 << 0;
    QTest::newRow("8-channel 96 kHz PCM to MOV")
        << Small + Lavfi("sine=sample_rate=96000") + OneSecond + H264
               + QStringList{"-af", "aformat=channel_layouts=7.1", "-c:a", "pcm_s24le"}
        << "in.mov" << QSize() << false << QSize(160, 120) << Wide << 2 << 48000 << 0 << 0;
    QTest::newRow("audio only to MOV")
        << Lavfi("sine=sample_rate=22050") + OneSecond + QStringList{"-f", "asf", "-c:a", "wmav2"}
        << "in.wmv" << QSize() << false << QSize() << 0.0 << 1 << 22050 << 0 << 0;

    // Phone clips: HDR HEVC turned a quarter by its display matrix (stored landscape, shown
    // upright), at a varying frame rate, with timecode and text tracks the ASF does not carry, and
    // 4K at 60 frames a second.
    const QStringList Aac = {"-c:a", "aac"};
    QTest::newRow("HLG phone clip, turned")
        << Lavfi("testsrc=size=320x240:rate=30") + Tone + OneSecond + PhoneHdr("arib-std-b67", "crf=28") + Aac
        << "in.mov" << QSize() << true << QSize(240, 320) << 0.75 << 1 << 48000 << 0 << 90;
    QTest::newRow("PQ phone clip, variable frame rate")
        << Lavfi("testsrc=size=320x240:rate=30") + Tone + OneSecond + QStringList{"-fps_mode", "vfr"}
               + PhoneHdr("smpte2084", "crf=28").replaceInStrings(QStringLiteral("zscale=tin"), QStringLiteral("select='lt(n\\,10)+not(mod(n\\,3))',zscale=tin")) + Aac
        << "in.mov" << QSize() << true << QSize(320, 240) << Wide << 1 << 48000 << 0 << 0;
    QTest::newRow("timecode and text tracks")
        << Small + Tone + QStringList{"-i", Subtitles} + OneSecond + H264
               + QStringList{"-map", "0", "-map", "1", "-map", "2", "-c:s", "mov_text", "-timecode", "01:02:03:04"} + Aac
        << "in.mov" << QSize() << true << QSize(160, 120) << Wide << 1 << 48000 << 2 << 0;
    // Six frames: HEVC at 4K is slow to make.
    QTest::newRow("4K 60 fps HLG")
        << Lavfi("testsrc=size=3840x2160:rate=60") + Tone + QStringList{"-t", "0.1"}
               + PhoneHdr("arib-std-b67", "preset=ultrafast:crf=30") + Aac
        << "in.mov" << QSize() << true << QSize(3840, 2160) << 16.0 / 9 << 1 << 48000 << 0 << 0;
}

void TConverterOptionsTest::AnyInputConverts()
{
    QFETCH(QStringList, Make);
    QFETCH(QString, InputName);
    QFETCH(QSize, Declared);
    QFETCH(bool, ToWmv);
    QFETCH(QSize, Size);
    QFETCH(double, Aspect);
    QFETCH(int, Channels);
    QFETCH(int, Rate);
    QFETCH(int, Extra);
    QFETCH(int, Turn);

    const QString Input = Work.filePath(QString::fromLatin1(QTest::currentDataTag()) + u' ' + InputName);
    const QString Output = Work.filePath(QString::fromLatin1(QTest::currentDataTag()) + (ToWmv ? " out.wmv" : " out.mov"));
    const TRunResult Made = RunProgram(FfmpegPath(),
        QStringList{"-v", "error", "-nostdin", "-y"} + Make + QStringList{Input});
    QVERIFY2(Made.ExitCode == 0, qPrintable(Made.Output));
    if (Turn != 0) {
        // FFmpeg writes a display matrix only when it copies the stream, as a phone's is.
        const QString Encoded = Input + QStringLiteral(".encoded.mov");
        QVERIFY(QFile::rename(Input, Encoded));
        const TRunResult Turned = RunProgram(FfmpegPath(), {"-v", "error", "-nostdin", "-y", "-i", Encoded, "-map", "0", "-c", "copy",
                                                            "-metadata:s:v:0", QStringLiteral("rotate=%1").arg(Turn), Input});
        QVERIFY2(Turned.ExitCode == 0, qPrintable(Turned.Output));
    }
    QString Error;
    std::optional<TProbe> In = Probe(Input, Error);
    QVERIFY2(In, qPrintable(Error));
    QCOMPARE(In->Streams, int(bool(In->Video)) + int(bool(In->Audio)) + Extra);
    if (Declared.isValid()) {
        QVERIFY(In->Video);
        const QSize Coded(In->Video->value("width").toInt(), In->Video->value("height").toInt());
        QVERIFY(DeclareAsfFrameSize(Input, Coded, Declared));
        In = Probe(Input, Error);
        QVERIFY2(In, qPrintable(Error));
        QCOMPARE(QSize(In->Video->value("width").toInt(), In->Video->value("height").toInt()), Declared);
    }

    const TRunResult Converted = RunProgram(LauncherPath(), ProgramArguments(ToWmv, Input, Output));
    QVERIFY2(Converted.ExitCode == 0, qPrintable(Converted.Output));
    // The progress the batch reads comes as FFmpeg prints it.
    QVERIFY2(Converted.Output.contains("size=") && Converted.Output.contains("time="), qPrintable(Converted.Output));

    const std::optional<TProbe> Out = Probe(Output, Error);
    QVERIFY2(Out, qPrintable(Error));
    if (ToWmv)
        QCOMPARE(Out->Format, QStringLiteral("asf"));
    else
        QVERIFY2(Out->Format.split(u',').contains(QStringLiteral("mov")), qPrintable(Out->Format));
    QVERIFY2(std::abs(Out->Duration - In->Duration) <= 0.1,
             qPrintable(QStringLiteral("%1 s from %2 s").arg(Out->Duration).arg(In->Duration)));

    QCOMPARE(bool(Out->Video), Size.isValid());
    if (Out->Video) {
        QCOMPARE(Out->Video->value("codec_name").toString(), ToWmv ? QStringLiteral("wmv2") : QStringLiteral("h264"));
        QCOMPARE(QSize(Out->Video->value("width").toInt(), Out->Video->value("height").toInt()), Size);
        QCOMPARE(Out->Video->value("pix_fmt").toString(), QStringLiteral("yuv420p"));
        const double Shown = DisplayAspect(*Out->Video);
        QVERIFY2(std::abs(Shown / Aspect - 1) < 0.01, qPrintable(QString::number(Shown)));
    }
    QCOMPARE(bool(Out->Audio), Channels > 0);
    // Only the picture and the sound: the ASF carries no timecode, data or text tracks.
    QCOMPARE(Out->Streams, int(Size.isValid()) + int(Channels > 0));
    if (Out->Audio) {
        QCOMPARE(Out->Audio->value("codec_name").toString(), ToWmv ? QStringLiteral("wmav2") : QStringLiteral("aac"));
        QCOMPARE(Out->Audio->value("channels").toInt(), Channels);
        QCOMPARE(Out->Audio->value("sample_rate").toString().toInt(), Rate);
    }
}

// FFmpeg's wmv2 default of 200 kb/s smears a 1080p picture into blocks; the converter's own
// quality keeps it close to the source.
void TConverterOptionsTest::FullHdWmvKeepsDetail()
{
    const QString Input = Work.filePath(QStringLiteral("full hd.mov"));
    const QString Output = Work.filePath(QStringLiteral("full hd.wmv"));
    const TRunResult Made = RunProgram(FfmpegPath(), QStringList{"-v", "error", "-nostdin", "-y"}
        + Lavfi("testsrc2=size=1920x1080:rate=25")
        + QStringList{"-t", "0.6", "-c:v", "libx264", "-preset", "ultrafast", "-qp", "0", "-pix_fmt", "yuv420p", Input});
    QVERIFY2(Made.ExitCode == 0, qPrintable(Made.Output));
    const TRunResult Converted = RunProgram(LauncherPath(), ProgramArguments(true, Input, Output));
    QVERIFY2(Converted.ExitCode == 0, qPrintable(Converted.Output));

    // Both start at 0, frame against frame (ASF may start the video a little later).
    const TRunResult Compared = RunProgram(FfmpegPath(), {"-nostdin", "-i", Output, "-i", Input, "-lavfi",
        "[0:v]setpts=PTS-STARTPTS[a];[1:v]setpts=PTS-STARTPTS[b];[a][b]psnr", "-f", "null", "-"});
    QVERIFY2(Compared.ExitCode == 0, qPrintable(Compared.Output));
    const QRegularExpressionMatch Average = QRegularExpression(QStringLiteral("PSNR .* average:([0-9.]+)")).match(Compared.Output);
    QVERIFY2(Average.hasMatch(), qPrintable(Compared.Output));
    const double Psnr = Average.captured(1).toDouble();
    // FFmpeg's default gives about 39 dB here, the converter's quantiser about 47.
    QVERIFY2(Psnr >= 42, qPrintable(QStringLiteral("PSNR %1 dB").arg(Psnr)));
}

void TConverterOptionsTest::HdrBecomesSdr_data()
{
    QTest::addColumn<QStringList>("Store"); // how the SDR picture is stored for the input
    QTest::addColumn<double>("MinPsnr");    // of the WMV against the SDR picture; 0: exactly as before
    QTest::addColumn<QString>("InputColours"); // as FFmpeg names the input picture's
    // Converted as they are, HLG comes out at about 16 dB and PQ at 13.5 dB: dull and washed out.
    // Converted, about 34 and 28 dB (HLG 30.7 dB since FFmpeg 5.1.9); the SDR picture itself
    // gives 47 dB.
    QTest::newRow("HLG") << PhoneHdr("arib-std-b67") << 29.0 << "yuv420p10le(tv, bt2020nc/bt2020/arib-std-b67";
    // PQ is tone-mapped, which compresses the brightest part of SDR white a little.
    QTest::newRow("PQ") << PhoneHdr("smpte2084") << 25.0 << "yuv420p10le(tv, bt2020nc/bt2020/smpte2084";
    QTest::newRow("SDR") << QStringList{"-c:v", "libx264", "-qp", "0", "-pix_fmt", "yuv420p", "-color_primaries", "bt709",
                                       "-color_trc", "bt709", "-colorspace", "bt709"}
                         << 0.0 << "yuv420p(tv, bt709";
    // 10-bit HEVC with no colour tags: nothing tells it is HDR.
    QTest::newRow("untagged 10-bit HEVC") << QStringList{"-c:v", "libx265", "-x265-params", "lossless=1:log-level=error", "-pix_fmt", "yuv420p10le"}
                                          << 0.0 << "yuv420p10le(";
}

// A phone's HDR clip made from an SDR picture comes out close to that picture, as SDR BT.709
// and told so; SDR and untagged clips come out frame for frame as the converter made them before.
void TConverterOptionsTest::HdrBecomesSdr()
{
    QFETCH(QStringList, Store);
    QFETCH(double, MinPsnr);
    QFETCH(QString, InputColours);
    const QString Tag = QString::fromLatin1(QTest::currentDataTag());
    const QString Picture = Work.filePath(QStringLiteral("sdr picture.mov"));
    if (!QFileInfo::exists(Picture)) {
        const TRunResult Made = RunProgram(FfmpegPath(), QStringList{"-v", "error", "-nostdin", "-y"}
            + Lavfi("testsrc2=size=640x360:rate=25") + QStringList{"-t", "0.6", "-c:v", "libx264", "-qp", "0", "-pix_fmt", "yuv420p",
            "-color_primaries", "bt709", "-color_trc", "bt709", "-colorspace", "bt709", Picture});
        QVERIFY2(Made.ExitCode == 0, qPrintable(Made.Output));
    }
    const QString Input = Work.filePath(Tag + QStringLiteral(" phone.mov"));
    const QString Output = Work.filePath(Tag + QStringLiteral(" phone.wmv"));
    const TRunResult Made = RunProgram(FfmpegPath(), QStringList{"-v", "error", "-nostdin", "-y", "-i", Picture} + Store + QStringList{Input});
    QVERIFY2(Made.ExitCode == 0, qPrintable(Made.Output));

    const TRunResult Converted = RunProgram(LauncherPath(), ProgramArguments(true, Input, Output));
    QVERIFY2(Converted.ExitCode == 0, qPrintable(Converted.Output));
    const qsizetype Out = Converted.Output.indexOf(QStringLiteral("Output #0"));
    QVERIFY2(Out > 0, qPrintable(Converted.Output));
    QVERIFY2(Converted.Output.left(Out).contains(InputColours), qPrintable(Converted.Output));
    const QRegularExpressionMatch Written =
        QRegularExpression(QStringLiteral("Stream #0:0: Video: wmv2 [^,]*, (yuv420p[^,]*)")).match(Converted.Output, Out);
    QVERIFY2(Written.hasMatch(), qPrintable(Converted.Output));

    if (MinPsnr > 0) {
        // 8-bit SDR BT.709 in the limited range, and the encoder told so.
        QCOMPARE(Written.captured(1), QStringLiteral("yuv420p(tv"));
        QVERIFY2(Converted.Output.mid(Out).contains(QStringLiteral("yuv420p(tv, bt709")), qPrintable(Converted.Output));
        QString Log;
        const double Value = Psnr(Output, Picture, Log);
        QVERIFY2(Value >= MinPsnr, qPrintable(QStringLiteral("PSNR %1 dB\n").arg(Value) + Log));
        return;
    }
    // As before: the same frames as FFmpeg makes with the converter's options of old.
    const QString Before = Work.filePath(Tag + QStringLiteral(" before.wmv"));
    const TRunResult Old = RunProgram(FfmpegPath(), {"-nostdin", "-i", Input, "-y", "-f", "asf", "-vcodec", "wmv2", "-acodec", "wmav2",
        "-vf", "scale=max(2\\,trunc(iw/2)*2):max(2\\,trunc(ih/2)*2),format=yuv420p", "-q:v", "4", Before});
    QVERIFY2(Old.ExitCode == 0, qPrintable(Old.Output));
    const QStringList Hashes = FrameHashes(Output);
    QVERIFY(!Hashes.isEmpty());
    QCOMPARE(Hashes, FrameHashes(Before));
}

// A PQ clip of grey patches from 10 to 1000 nits: what lies within SDR white keeps its look, and
// the highlights above it stay apart, brighter with each patch, instead of all clipping to white.
void TConverterOptionsTest::PqHighlightsAreNotClipped()
{
    const double Nits[] = {10, 50, 100, 200, 400, 1000};
    constexpr int Patches = std::size(Nits), Width = 64, Height = 64;
    // PQ's code of each luminance, 10 bits in the limited range (SMPTE ST 2084).
    QString Codes = QStringLiteral("0");
    for (int Index = Patches - 1; Index >= 0; --Index) {
        const double M1 = 2610.0 / 16384, M2 = 2523.0 / 4096 * 128, C1 = 3424.0 / 4096, C2 = 2413.0 / 4096 * 32,
                     C3 = 2392.0 / 4096 * 32;
        const double Y = std::pow(Nits[Index] / 10000, M1);
        const double Code = 64 + 876 * std::pow((C1 + C2 * Y) / (1 + C3 * Y), M2);
        Codes = QStringLiteral("if(lt(X\\,%1)\\,%2\\,%3)").arg((Index + 1) * Width).arg(qRound(Code)).arg(Codes);
    }
    const QString Input = Work.filePath(QStringLiteral("pq patches.mov"));
    const QString Output = Work.filePath(QStringLiteral("pq patches.wmv"));
    const QString Frame = Work.filePath(QStringLiteral("pq patches.yuv"));
    const TRunResult Made = RunProgram(FfmpegPath(), QStringList{"-v", "error", "-nostdin", "-y"}
        + Lavfi(QStringLiteral("color=black:size=%1x%2:rate=25,format=yuv420p10le,geq=lum=%3:cb=512:cr=512")
                    .arg(Patches * Width).arg(Height).arg(Codes))
        + QStringList{"-t", "0.2", "-c:v", "libx265", "-x265-params", "lossless=1:log-level=error", "-color_primaries", "bt2020",
                      "-color_trc", "smpte2084", "-colorspace", "bt2020nc", "-color_range", "tv", Input});
    QVERIFY2(Made.ExitCode == 0, qPrintable(Made.Output));
    const TRunResult Converted = RunProgram(LauncherPath(), ProgramArguments(true, Input, Output));
    QVERIFY2(Converted.ExitCode == 0, qPrintable(Converted.Output));
    const TRunResult Decoded = RunProgram(FfmpegPath(), {"-v", "error", "-nostdin", "-y", "-i", Output, "-frames:v", "1",
                                                         "-f", "rawvideo", "-pix_fmt", "yuv420p", Frame});
    QVERIFY2(Decoded.ExitCode == 0, qPrintable(Decoded.Output));
    QFile Raw(Frame);
    QVERIFY(Raw.open(QIODevice::ReadOnly));
    const QByteArray Luma = Raw.read(Patches * Width * Height);
    QCOMPARE(Luma.size(), Patches * Width * Height);
    QList<int> Found;
    for (int Index = 0; Index < Patches; ++Index)
        Found << quint8(Luma.at(Height / 2 * Patches * Width + Index * Width + Width / 2));
    const QString Seen = QStringLiteral("luma of the patches: %1 %2 %3 %4 %5 %6")
                             .arg(Found[0]).arg(Found[1]).arg(Found[2]).arg(Found[3]).arg(Found[4]).arg(Found[5]);

    // Below SDR white, as a display shows SDR (BT.1886, white 100 nits at 235).
    for (int Index : {0, 1}) {
        const double Expected = 16 + 219 * std::pow(Nits[Index] / 100, 1 / 2.4);
        QVERIFY2(std::abs(Found[Index] - Expected) <= 3, qPrintable(Seen));
    }
    // Each brighter patch brighter still, the highlights spread over a range of their own,
    // and the brightest no brighter than white.
    for (int Index = 1; Index < Patches; ++Index)
        QVERIFY2(Found[Index] > Found[Index - 1], qPrintable(Seen));
    QVERIFY2(Found[5] - Found[2] >= 8, qPrintable(Seen));
    QVERIFY2(Found[5] <= 236, qPrintable(Seen));
}

QTEST_MAIN(TConverterOptionsTest)
#include "tst_converteroptions.moc"
