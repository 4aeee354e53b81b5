// The check of a written file before it counts as made, on real files FFmpeg writes and on
// the ways they come out cut off: its verdict and its reason.
#include "converter/OutputCheck.h"
#include "support/TestSupport.h"

#include "BuildSettings.h"

#include <QFile>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThread>
#include <QTest>
#include <csignal>

namespace {
// Makes a file with FFmpeg; false when it failed.
bool Make(const QStringList& Arguments)
{
    return RunProgram(FfmpegPath(), QStringList{"-v", "error", "-y"} + Arguments).ExitCode == 0;
}

// Keeps the first Percent of a file, as a disk that filled or a killed converter leaves it.
bool CutTo(const QString& From, const QString& To, int Percent)
{
    QFile::remove(To);
    if (!QFile::copy(From, To))
        return false;
    QFile File(To);
    return File.resize(File.size() * Percent / 100);
}

// Writes garbage over a part near the start of a copy of From.
bool DamageMiddle(const QString& From, const QString& To)
{
    QFile::remove(To);
    if (!QFile::copy(From, To))
        return false;
    QFile File(To);
    if (!File.open(QIODevice::ReadWrite))
        return false;
    const qint64 Middle = File.size() / 5;
    File.seek(Middle);
    return File.write(QByteArray(4096, '\x5a')) > 0;
}

QString SpareLibrary() { return BuiltProgramDir() + QString::fromUtf8(BuildSettings::ProbeSpareFileName); }

// A spare ffprobe, started through Preload and left to load until it is ready or lost.
std::unique_ptr<TProbeSpare> LoadedSpare(const QString& Preload = SpareLibrary())
{
    auto Spare = std::make_unique<TProbeSpare>();
    if (!Spare->Start(FfprobePath(), Preload, SpareTailArguments()))
        return Spare;
    QSignalSpy Changed(Spare.get(), &TProbeSpare::Changed);
    Changed.wait(10000);
    return Spare;
}

TCheckVerdict Check(const QString& File, const TOutputExpectation& Expected, qint64* Elapsed = nullptr,
                    std::unique_ptr<TProbeSpare> Spare = nullptr, bool* OnSpare = nullptr)
{
    TOutputCheck Checking(FfprobePath(), File, Expected);
    if (Spare)
        Checking.GiveSpare(std::move(Spare));
    QSignalSpy Finished(&Checking, &TOutputCheck::Finished);
    if (!Checking.Start())
        return Checking.Verdict();
    if (!Finished.wait(20000)) {
        TCheckVerdict Hung;
        Hung.Reason = "the check never ended";
        return Hung;
    }
    if (Elapsed)
        *Elapsed = Checking.ElapsedMs();
    if (OnSpare)
        *OnSpare = Checking.RanOnSpare();
    return Checking.Verdict();
}

TOutputExpectation Expectation(const QString& Container, bool Audio, qint64 ConvertedMs, qint64 InputMs, bool Full)
{
    TOutputExpectation Expected;
    Expected.Container = Container;
    Expected.Audio = Audio;
    if (ConvertedMs)
        Expected.ConvertedMs = ConvertedMs;
    if (InputMs)
        Expected.InputMs = InputMs;
    Expected.Full = Full;
    return Expected;
}

}

class TOutputCheckTest : public QObject {
    Q_OBJECT
    QTemporaryDir Folder;
    QString Path(const QString& Name) const { return Folder.filePath(Name); }

private slots:
    void initTestCase();
    void Verdict_data();
    void Verdict();
    void ContainerByName_data();
    void ContainerByName();
    void FramesTheTailTells_data();
    void FramesTheTailTells();
    void AOneSecondClipIsCheckedQuickly();
    void SpareGivesTheSameVerdict_data();
    void SpareGivesTheSameVerdict();
    void SpareReasonNamesTheFile();
    void CheckWithoutAReadySpare_data();
    void CheckWithoutAReadySpare();
    void SparesStopOnceOneCannotWait();
    void ASpareSkipsTheStart();
};

void TOutputCheckTest::initTestCase()
{
    QVERIFY(Folder.isValid());
    const QStringList Sources{"-f", "lavfi", "-i", "testsrc=size=160x120:rate=25:d=3", "-f", "lavfi", "-i", "sine=d=3"};
    QVERIFY(Make(Sources + QStringList{"-f", "asf", "-vcodec", "wmv2", "-acodec", "wmav2", Path("whole.wmv")}));
    QVERIFY(Make({"-i", Path("whole.wmv"), "-vcodec", "mpeg4", Path("whole.mov")}));
    // libx264's first frame carries side data, which ffprobe prints as a section of its own.
    QVERIFY(Make({"-i", Path("whole.wmv"), "-vcodec", "libx264", "-preset", "ultrafast", Path("h264.mov")}));
    QVERIFY(Make({"-f", "lavfi", "-i", "testsrc=size=160x120:rate=25:d=3", "-f", "asf", "-vcodec", "wmv2",
                  Path("silent.wmv")}));
    QVERIFY(Make({"-f", "lavfi", "-i", "testsrc=size=160x120:rate=25:d=1", "-f", "asf", "-vcodec", "wmv2",
                  Path("second.wmv")}));
    QVERIFY(CutTo(Path("whole.wmv"), Path("cut.wmv"), 60));
    // FFmpeg writes a MOV's index (its moov) last: a cut one has none.
    QVERIFY(CutTo(Path("whole.mov"), Path("nomoov.mov"), 90));
    QVERIFY(Make({"-f", "lavfi", "-i", "testsrc=size=160x120:rate=25:d=10", "-f", "asf", "-vcodec", "wmv2",
                  Path("ten.wmv")}));
    QVERIFY(DamageMiddle(Path("ten.wmv"), Path("damaged.wmv")));
    // Long enough that all its frames' lines would be more than the check keeps of them.
    QVERIFY(Make({"-f", "lavfi", "-i", "testsrc=size=64x48:rate=25:d=300", "-f", "lavfi", "-i", "sine=d=300", "-f", "asf",
                  "-vcodec", "wmv2", "-acodec", "wmav2", Path("five minutes.wmv")}));
    QFile::copy(Path("whole.wmv"), Path("named.mov"));
}

void TOutputCheckTest::Verdict_data()
{
    QTest::addColumn<QString>("File");
    QTest::addColumn<QString>("Container");
    QTest::addColumn<bool>("Audio");
    QTest::addColumn<qint64>("ConvertedMs"); // 0: the converter told none
    QTest::addColumn<qint64>("InputMs");     // 0: the input's header told none
    QTest::addColumn<bool>("Full");
    QTest::addColumn<QString>("Reason");     // empty: whole; else how the reason begins

    QTest::newRow("a whole WMV") << "whole.wmv" << "asf" << true << qint64(2970) << qint64(3000) << false << "";
    QTest::newRow("a whole MOV") << "whole.mov" << "mov" << true << qint64(3060) << qint64(3000) << false << "";
    QTest::newRow("a whole MOV of libx264") << "h264.mov" << "mov" << true << qint64(3060) << qint64(3000) << false << "";
    QTest::newRow("a whole WMV, every frame") << "whole.wmv" << "asf" << true << qint64(2970) << qint64(3000) << true << "";
    QTest::newRow("a whole WMV, nothing told (as --check)") << "whole.wmv" << "asf" << false << qint64(0) << qint64(0) << false << "";
    QTest::newRow("five minutes, nothing told (as --check)") << "five minutes.wmv" << "asf" << false << qint64(0) << qint64(0)
                                                             << false << "";
    QTest::newRow("cut off at 60 %") << "cut.wmv" << "asf" << true << qint64(2970) << qint64(3000) << false << "*";
    QTest::newRow("cut off at 60 %, nothing told") << "cut.wmv" << "asf" << false << qint64(0) << qint64(0) << false << "*";
    QTest::newRow("a MOV without its index") << "nomoov.mov" << "mov" << true << qint64(3060) << qint64(3000) << false
                                            << "moov atom not found";
    QTest::newRow("not the target container") << "named.mov" << "mov" << true << qint64(2970) << qint64(3000) << false
                                              << "The output is not mov but asf";
    QTest::newRow("no audio where the input had some") << "silent.wmv" << "asf" << true << qint64(2970) << qint64(3000)
                                                        << false << "The output has no audio";
    QTest::newRow("no audio in the input") << "silent.wmv" << "asf" << false << qint64(2970) << qint64(3000) << false << "";
    // The converter's account is the measure and the input's header a bound.
    QTest::newRow("a header that says 10 min of 3 s") << "whole.wmv" << "asf" << true << qint64(2970) << qint64(600000)
                                                       << false << "";
    QTest::newRow("a header that says 1 s of 3 s") << "whole.wmv" << "asf" << true << qint64(2970) << qint64(1000) << false << "";
    QTest::newRow("frames short of what the converter told") << "whole.wmv" << "asf" << true << qint64(6000) << qint64(6000)
                                                             << false << "The output is incomplete: 3.";
    QTest::newRow("a damaged start, last seconds only") << "damaged.wmv" << "asf" << false << qint64(9960) << qint64(10000)
                                                        << false << "";
    QTest::newRow("a damaged start, every frame") << "damaged.wmv" << "asf" << false << qint64(9960) << qint64(10000)
                                                  << true << "*";
    QTest::newRow("nothing at all") << "none.wmv" << "asf" << true << qint64(2970) << qint64(3000) << false
                                    << "*";
}

void TOutputCheckTest::Verdict()
{
    QFETCH(QString, File);
    QFETCH(QString, Container);
    QFETCH(bool, Audio);
    QFETCH(qint64, ConvertedMs);
    QFETCH(qint64, InputMs);
    QFETCH(bool, Full);
    QFETCH(QString, Reason);
    const TCheckVerdict Verdict = Check(Path(File), Expectation(Container, Audio, ConvertedMs, InputMs, Full));
    if (Reason.isEmpty()) {
        QVERIFY2(Verdict.Whole, qPrintable(Verdict.Reason));
        return;
    }
    QVERIFY(!Verdict.Whole);
    QVERIFY(!Verdict.Reason.isEmpty());
    if (Reason != "*")
        QVERIFY2(Verdict.Reason.contains(Reason), qPrintable(Verdict.Reason));
}

void TOutputCheckTest::ContainerByName_data()
{
    QTest::addColumn<QString>("Name");
    QTest::addColumn<QString>("Container");
    QTest::newRow("wmv") << "/v/a.wmv" << "asf";
    QTest::newRow("asf, in capitals") << "/v/A.ASF" << "asf";
    QTest::newRow("mov") << "/v/.tavrelo-host-1-2.mov" << "mov";
    QTest::newRow("another") << "/v/a.mp4" << "";
}

void TOutputCheckTest::ContainerByName()
{
    QFETCH(QString, Name);
    QFETCH(QString, Container);
    QCOMPARE(ContainerOfName(Name), Container);
}

namespace {
// ffprobe's lines for a tail look: video frames at these times (s), each told as lasting
// TellsS (negative: "N/A"), audio to AudioEndS, and the container's header.
QStringList TailLines(const QList<double>& FramesS, double TellsS, double AudioEndS, double HeaderS)
{
    const auto Seconds = [](double Value) { return QString::number(Value, 'f', 6); };
    QStringList Lines;
    for (const double At : FramesS)
        Lines << "media_type=video,best_effort_timestamp_time=" + Seconds(At) +
                     ",pkt_duration_time=" + (TellsS < 0 ? QStringLiteral("N/A") : Seconds(TellsS));
    Lines << "media_type=audio,best_effort_timestamp_time=" + Seconds(AudioEndS - 0.046) + ",pkt_duration_time=0.046000"
          << "codec_type=video" << "codec_type=audio" << "format_name=asf,duration=" + Seconds(HeaderS);
    return Lines;
}

// Frames every 40 ms from From to To (s), both included.
QList<double> EveryFrame(double From, double To)
{
    QList<double> Frames;
    for (int Frame = 0; From + Frame * 0.04 <= To + 1e-9; ++Frame)
        Frames << From + Frame * 0.04;
    return Frames;
}
}

// The verdict on what ffprobe printed, where only such lines show it: nothing told, the file's
// own header the measure (as --check).
void TOutputCheckTest::FramesTheTailTells_data()
{
    QTest::addColumn<QStringList>("Lines");
    QTest::addColumn<bool>("Whole");
    // As ffprobe reads a 1-s 1080p WMV of 100 MB: the header ends with the audio, 86 ms after
    // the last frame began.
    QTest::newRow("ASF frames of megabytes, told as 1 ms") << TailLines(EveryFrame(0.006, 1.006), 0.001, 1.021, 1.092) << true;
    QTest::newRow("the same, 0.3 s short of its header") << TailLines(EveryFrame(0.006, 1.006), 0.001, 1.021, 1.4) << false;
    QTest::newRow("frames told as 40 ms") << TailLines(EveryFrame(0.006, 1.006), 0.04, 1.021, 1.092) << true;
    QTest::newRow("frames told as N/A") << TailLines(EveryFrame(0.006, 1.006), -1, 1.021, 1.092) << true;
    // A still of two seconds makes no frame last two seconds.
    QTest::newRow("a long still, then 0.4 s short of its header")
        << TailLines(EveryFrame(0, 1) << 3.0, 0.04, 3.0, 3.5) << false;
}

void TOutputCheckTest::FramesTheTailTells()
{
    QFETCH(QStringList, Lines);
    QFETCH(bool, Whole);
    TOutputExpectation Expected;
    Expected.Container = "asf";
    Expected.Audio = true;
    const TCheckVerdict Verdict = JudgeTail(Lines, true, Expected);
    QVERIFY2(Verdict.Whole == Whole, qPrintable(Verdict.Reason));
}

void TOutputCheckTest::AOneSecondClipIsCheckedQuickly()
{
    TOutputExpectation Expected;
    Expected.Container = "asf";
    Expected.ConvertedMs = 960;
    qint64 Best = 1 << 30;
    // The best of a few, as a loaded machine slows any one of them.
    for (int Round = 0; Round < 5; ++Round) {
        qint64 Elapsed = 0;
        const TCheckVerdict Verdict = Check(Path("second.wmv"), Expected, &Elapsed);
        QVERIFY2(Verdict.Whole, qPrintable(Verdict.Reason));
        Best = std::min(Best, Elapsed);
    }
    qInfo("a 1-s clip checked in %lld ms", Best);
    QVERIFY2(Best < 150, qPrintable(QString::number(Best)));
    // A long file costs no more: only its last seconds are decoded.
    qint64 Long = 0;
    const TCheckVerdict Verdict = Check(Path("five minutes.wmv"), {"asf", true, 299960, 300000, false}, &Long);
    QVERIFY2(Verdict.Whole, qPrintable(Verdict.Reason));
    qInfo("a 5-min file checked in %lld ms", Long);
    QVERIFY2(Long < 300, qPrintable(QString::number(Long)));
}

void TOutputCheckTest::SpareGivesTheSameVerdict_data()
{
    Verdict_data();
}

// The same check on an ffprobe that was started ahead and waited: the same verdict, the same
// reason, the same ends of its frames.
void TOutputCheckTest::SpareGivesTheSameVerdict()
{
    QFETCH(QString, File);
    QFETCH(QString, Container);
    QFETCH(bool, Audio);
    QFETCH(qint64, ConvertedMs);
    QFETCH(qint64, InputMs);
    QFETCH(bool, Full);
    const TOutputExpectation Expected = Expectation(Container, Audio, ConvertedMs, InputMs, Full);
    const TCheckVerdict Plain = Check(Path(File), Expected);
    std::unique_ptr<TProbeSpare> Spare = LoadedSpare();
    QVERIFY(Spare->IsReady());
    bool OnSpare = false;
    const TCheckVerdict Spared = Check(Path(File), Expected, nullptr, std::move(Spare), &OnSpare);
    // Told the converter's length, or the input's, it looks at the last seconds at once (after
    // every frame, when they all decode); else the file's own header tells where, when it can
    // be read.
    if ((ConvertedMs || InputMs) && (!Full || Plain.Whole))
        QVERIFY(OnSpare);
    QCOMPARE(Spared.Whole, Plain.Whole);
    QCOMPARE(Spared.Reason, Plain.Reason);
    QCOMPARE(Spared.EndMs, Plain.EndMs);
    QCOMPARE(Spared.ExpectedMs, Plain.ExpectedMs);
    QVERIFY(ProbesAtWork().isEmpty());
}

// ffprobe's own line names the file as the user knows it, never a stand-in of the spare's.
void TOutputCheckTest::SpareReasonNamesTheFile()
{
    QFile Empty(Path("empty, spared.wmv"));
    QVERIFY(Empty.open(QIODevice::WriteOnly));
    Empty.close();
    std::unique_ptr<TProbeSpare> Spare = LoadedSpare();
    QVERIFY(Spare->IsReady());
    bool OnSpare = false;
    const TCheckVerdict Verdict = Check(Empty.fileName(), Expectation("asf", true, 2970, 3000, false), nullptr,
                                        std::move(Spare), &OnSpare);
    QVERIFY(OnSpare);
    QVERIFY(!Verdict.Whole);
    QVERIFY2(Verdict.Reason.startsWith(Empty.fileName() + ": "), qPrintable(Verdict.Reason));
    QVERIFY2(!Verdict.Reason.contains(QString::fromUtf8(BuildSettings::ProbeSpareMark)), qPrintable(Verdict.Reason));
}

void TOutputCheckTest::CheckWithoutAReadySpare_data()
{
    QTest::addColumn<QString>("How");
    QTest::addColumn<QString>("File");
    QTest::newRow("still loading, whole") << "loading" << "whole.wmv";
    QTest::newRow("still loading, cut off") << "loading" << "cut.wmv";
    // The loader cannot find the library: ffprobe says so and runs on without waiting.
    QTest::newRow("never ready: no library, whole") << "no library" << "whole.wmv";
    QTest::newRow("never ready: no library, without its index") << "no library" << "nomoov.mov";
    QTest::newRow("died while it waited, whole") << "killed" << "whole.mov";
    QTest::newRow("died while it waited, cut off") << "killed" << "cut.wmv";
}

// A spare that is not ready, or no longer, is left: ffprobe starts as ever, with the same verdict.
void TOutputCheckTest::CheckWithoutAReadySpare()
{
    QFETCH(QString, How);
    QFETCH(QString, File);
    const TOutputExpectation Expected = Expectation(ContainerOfName(File), true, File.endsWith(".mov") ? 3060 : 2970, 3000, false);
    const TCheckVerdict Plain = Check(Path(File), Expected);
    std::unique_ptr<TProbeSpare> Spare;
    if (How == "loading") {
        Spare = std::make_unique<TProbeSpare>();
        QVERIFY(Spare->Start(FfprobePath(), SpareLibrary(), SpareTailArguments()));
    } else if (How == "no library") {
        Spare = LoadedSpare(Path("no such library.so").replace(' ', '-'));
        QVERIFY(Spare->IsLost());
        QVERIFY(!Spare->WasReady());
    } else {
        Spare = LoadedSpare();
        QVERIFY(Spare->IsReady());
        // Dead before the check comes, and not yet seen to be by the event loop.
        QVERIFY(::kill(pid_t(Spare->ProcessId()), SIGKILL) == 0);
        QElapsedTimer Waited;
        Waited.start();
        while (ProcessState(pid_t(Spare->ProcessId())) != 'Z' && Waited.elapsed() < 5000)
            QThread::msleep(1);
        QCOMPARE(ProcessState(pid_t(Spare->ProcessId())), 'Z');
    }
    bool OnSpare = true;
    const TCheckVerdict Verdict = Check(Path(File), Expected, nullptr, std::move(Spare), &OnSpare);
    QVERIFY(!OnSpare);
    QCOMPARE(Verdict.Whole, Plain.Whole);
    QCOMPARE(Verdict.Reason, Plain.Reason);
    QVERIFY(ProbesAtWork().isEmpty());
}

// An ffprobe that cannot wait as a spare is not started again and again: the checks start
// their own, and nothing is left at work.
void TOutputCheckTest::SparesStopOnceOneCannotWait()
{
    {
        TProbeSpares Spares(FfprobePath(), Path("no-such-library.so"), SpareTailArguments());
        Spares.Keep(2);
        QCOMPARE(Spares.Count(), 2);
        QTRY_VERIFY_WITH_TIMEOUT(Spares.IsBroken(), 10000);
        QTRY_COMPARE_WITH_TIMEOUT(Spares.Count(), 0, 10000);
        Spares.Keep(2);
        QCOMPARE(Spares.Count(), 0);
        QCOMPARE(Spares.Take(), nullptr);
        QTRY_VERIFY_WITH_TIMEOUT(ProbesAtWork().isEmpty(), 5000);
    }
    // Kept spares wait; fewer asked for end the rest, and the pool's end ends them all.
    TProbeSpares Spares(FfprobePath(), SpareLibrary(), SpareTailArguments());
    Spares.Keep(3);
    QTRY_COMPARE_WITH_TIMEOUT(Spares.ReadyCount(), 3, 10000);
    QCOMPARE(ProbesAtWork().size(), 3);
    std::unique_ptr<TProbeSpare> Taken = Spares.Take();
    QVERIFY(Taken && Taken->IsReady());
    Spares.Keep(1);
    QCOMPARE(Spares.Count(), 1);
    QCOMPARE(ProbesAtWork().size(), 2);
    Taken.reset();
    Spares.Keep(0);
    QCOMPARE(ProbesAtWork(), QList<pid_t>());
    QVERIFY(!Spares.IsBroken());
}

// What the spare is for: its check of a 1-s clip skips ffprobe's own start.
void TOutputCheckTest::ASpareSkipsTheStart()
{
    const TOutputExpectation Expected = Expectation("asf", false, 960, 0, false);
    qint64 BestPlain = 1 << 30, BestSpared = 1 << 30;
    // The best of a few, interleaved, as a loaded machine slows any one of them.
    for (int Round = 0; Round < 5; ++Round) {
        qint64 Elapsed = 0;
        QVERIFY(Check(Path("second.wmv"), Expected, &Elapsed).Whole);
        BestPlain = std::min(BestPlain, Elapsed);
        bool OnSpare = false;
        QVERIFY(Check(Path("second.wmv"), Expected, &Elapsed, LoadedSpare(), &OnSpare).Whole);
        QVERIFY(OnSpare);
        BestSpared = std::min(BestSpared, Elapsed);
    }
    qInfo("a 1-s clip checked in %lld ms, on a spare in %lld ms", BestPlain, BestSpared);
    QVERIFY2(BestSpared * 2 < BestPlain, qPrintable(QStringLiteral("%1 against %2").arg(BestSpared).arg(BestPlain)));
}

QTEST_GUILESS_MAIN(TOutputCheckTest)
#include "tst_outputcheck.moc"
