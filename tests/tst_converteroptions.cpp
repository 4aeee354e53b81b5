// The delivered converter, called as the program calls it, converts inputs the target encoders
// cannot take as they are: odd and tiny frame sizes, rotated frames, surround, many-channel and
// high-rate audio, missing streams, varying frame rates; and a 1080p WMV keeps its detail.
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

// What ffprobe reads from a file: its container, duration and first video and audio stream.
struct TProbe {
    QString Format;
    double Duration = -1;
    std::optional<QJsonObject> Video, Audio;
};

std::optional<TProbe> Probe(const QString& File, QString& Error)
{
    const TRunResult Run = RunProgram(FfprobePath(), {QStringLiteral("-v"), QStringLiteral("error"),
        QStringLiteral("-show_format"), QStringLiteral("-show_streams"), QStringLiteral("-of"), QStringLiteral("json"), File});
    const QJsonObject Root = QJsonDocument::fromJson(Run.Output.toUtf8()).object();
    if (Run.ExitCode != 0 || Root.isEmpty()) {
        Error = Run.Output;
        return std::nullopt;
    }
    TProbe Result;
    Result.Format = Root.value(QStringLiteral("format")).toObject().value(QStringLiteral("format_name")).toString();
    Result.Duration = Root.value(QStringLiteral("format")).toObject().value(QStringLiteral("duration")).toString().toDouble();
    for (const QJsonValue& Value : Root.value(QStringLiteral("streams")).toArray()) {
        const QJsonObject Stream = Value.toObject();
        const QString Type = Stream.value(QStringLiteral("codec_type")).toString();
        if (Type == QLatin1String("video") && !Result.Video)
            Result.Video = Stream;
        else if (Type == QLatin1String("audio") && !Result.Audio)
            Result.Audio = Stream;
    }
    return Result;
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
}

class TConverterOptionsTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void AnyInputConverts_data();
    void AnyInputConverts();
    void FullHdWmvKeepsDetail();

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

    const QStringList Small = Lavfi(QStringLiteral("testsrc=size=160x120:rate=25"));
    const QStringList Tone = Lavfi(QStringLiteral("sine=frequency=440:sample_rate=48000"));
    const QStringList H264 = {"-c:v", "libx264", "-pix_fmt", "yuv420p"};
    const QStringList OneSecond = {"-t", "1"};
    const double Wide = 4.0 / 3;

    QTest::newRow("H.264 and AAC 640x360")
        << Lavfi("testsrc=size=640x360:rate=25") + Tone + OneSecond + H264 + QStringList{"-ac", "2", "-c:a", "aac"}
        << "in.mov" << QSize() << true << QSize(640, 360) << 16.0 / 9 << 2 << 48000;
    // 4:4:4 lets H.264 keep the odd size.
    QTest::newRow("odd frame size 321x241")
        << Lavfi("testsrc=size=321x241:rate=25") + Tone + OneSecond + QStringList{"-c:v", "libx264", "-pix_fmt", "yuv444p", "-c:a", "aac"}
        << "in.mov" << QSize() << true << QSize(320, 240) << 321.0 / 241 << 1 << 48000;
    QTest::newRow("5.1 audio")
        << Small + Tone + OneSecond + H264 + QStringList{"-af", "aformat=channel_layouts=5.1", "-c:a", "aac"}
        << "in.mov" << QSize() << true << QSize(160, 120) << Wide << 2 << 48000;
    QTest::newRow("96 kHz 24-bit PCM")
        << Small + Lavfi("sine=sample_rate=96000") + OneSecond + H264 + QStringList{"-ac", "2", "-c:a", "pcm_s24le"}
        << "in.mov" << QSize() << true << QSize(160, 120) << Wide << 2 << 48000;
    QTest::newRow("8-channel PCM")
        << Small + Tone + OneSecond + H264 + QStringList{"-af", "aformat=channel_layouts=7.1", "-c:a", "pcm_s16le"}
        << "in.mov" << QSize() << true << QSize(160, 120) << Wide << 2 << 48000;
    QTest::newRow("video only")
        << Small + OneSecond + H264 << "in.mov" << QSize() << true << QSize(160, 120) << Wide << 0 << 0;
    QTest::newRow("audio only")
        << Tone + OneSecond + QStringList{"-c:a", "aac"} << "in.mov" << QSize() << true << QSize() << 0.0 << 1 << 48000;
    // 30 frames a second for a third of a second, then 10.
    QTest::newRow("variable frame rate")
        << Lavfi("testsrc=size=160x120:rate=30") + Tone + OneSecond + H264
               + QStringList{"-vf", "select='lt(n\\,10)+not(mod(n\\,3))'", "-fps_mode", "vfr", "-c:a", "aac"}
        << "in.mov" << QSize() << true << QSize(160, 120) << Wide << 1 << 48000;
    // Stored 321x241 and shown turned a quarter: the picture is turned, then made even.
    QTest::newRow("turned odd frame")
        << Lavfi("testsrc=size=321x241:rate=25") + OneSecond + QStringList{"-c:v", "copy", "-metadata:s:v:0", "rotate=90"}
        << "in.mov" << QSize() << true << QSize(240, 320) << 241.0 / 321 << 0 << 0;
    QTest::newRow("1 pixel wide")
        << Lavfi("testsrc=size=1x120:rate=25") + OneSecond + QStringList{"-c:v", "png"}
        << "in.mov" << QSize() << true << QSize(2, 120) << 1.0 / 120 << 0 << 0;

    QTest::newRow("WMV with odd frame size to MOV")
        << Lavfi("testsrc=size=322x242:rate=25") + Lavfi("sine=sample_rate=44100") + OneSecond
               + QStringList{"-f", "asf", "-c:v", "wmv2", "-c:a", "wmav2"}
        << "in.wmv" << QSize(321, 241) << false << QSize(320, 240) << 321.0 / 241 << 1 << 44100;
    QTest::newRow("1 pixel high to MOV")
        << Lavfi("testsrc=size=160x1:rate=25") + OneSecond + QStringList{"-c:v", "png"}
        << "in.mov" << QSize() << false << QSize(160, 2) << 160.0 << 0 << 0;
    QTest::newRow("4:4:4 video to MOV")
        << Small + OneSecond + QStringList{"-c:v", "libx264", "-pix_fmt", "yuv444p"}
        << "in.mov" << QSize() << false << QSize(160, 120) << Wide << 0 << 0;
    QTest::newRow("8-channel 96 kHz PCM to MOV")
        << Small + Lavfi("sine=sample_rate=96000") + OneSecond + H264
               + QStringList{"-af", "aformat=channel_layouts=7.1", "-c:a", "pcm_s24le"}
        << "in.mov" << QSize() << false << QSize(160, 120) << Wide << 2 << 48000;
    QTest::newRow("audio only to MOV")
        << Lavfi("sine=sample_rate=22050") + OneSecond + QStringList{"-f", "asf", "-c:a", "wmav2"}
        << "in.wmv" << QSize() << false << QSize() << 0.0 << 1 << 22050;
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

    const QString Input = Work.filePath(QString::fromLatin1(QTest::currentDataTag()) + u' ' + InputName);
    const QString Output = Work.filePath(QString::fromLatin1(QTest::currentDataTag()) + (ToWmv ? " out.wmv" : " out.mov"));
    const TRunResult Made = RunProgram(FfmpegPath(),
        QStringList{"-v", "error", "-nostdin", "-y"} + Make + QStringList{Input});
    QVERIFY2(Made.ExitCode == 0, qPrintable(Made.Output));
    QString Error;
    std::optional<TProbe> In = Probe(Input, Error);
    QVERIFY2(In, qPrintable(Error));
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

QTEST_MAIN(TConverterOptionsTest)
#include "tst_converteroptions.moc"
