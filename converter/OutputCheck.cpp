#include "converter/OutputCheck.h"

#include "BuildSettings.h"

#include <QCoreApplication>
#include <QSocketNotifier>
#include <QTimer>
#include <algorithm>

namespace {
// The last seconds decoded: enough for a few key frames of any of the two targets.
constexpr qint64 TailMs = 3000;
// A frame of slack beside the two a muxer may leave out, when the rate is not told.
constexpr qint64 DefaultFrameMs = 40;
constexpr qint64 SlackMs = 50;

std::optional<qint64> SecondsToMs(QStringView Text)
{
    bool Number = false;
    const double Seconds = Text.toDouble(&Number);
    if (!Number)
        return std::nullopt;
    return qint64(Seconds * 1000.0 + (Seconds < 0 ? -0.5 : 0.5));
}

QString SecondsText(qint64 Ms)
{
    return QString::number(double(Ms) / 1000.0, 'f', 2);
}

QString IncompleteReason(qint64 EndMs, qint64 ExpectedMs)
{
    return QCoreApplication::translate("TOutputCheck", "The output is incomplete: %1 of %2 s")
        .arg(SecondsText(EndMs), SecondsText(ExpectedMs));
}

// ffprobe's own line, without the "[demuxer @ 0x…] " it begins with.
QString ProbeLine(const QString& Line)
{
    static const QString Mark = QStringLiteral("] ");
    if (Line.startsWith(u'[')) {
        const qsizetype End = Line.indexOf(Mark);
        if (End > 0)
            return Line.mid(End + Mark.size());
    }
    return Line;
}
}

QString ContainerOfName(const QString& File)
{
    const QString Lower = File.toLower();
    if (Lower.endsWith(QLatin1String(".wmv")) || Lower.endsWith(QLatin1String(".asf")))
        return QStringLiteral("asf");
    if (Lower.endsWith(QLatin1String(".mov")))
        return QStringLiteral("mov");
    return {};
}

namespace {
// The look's arguments with the words that differ from file to file: no Interval, no
// -read_intervals.
QStringList TailArguments(const QString& Interval, const QString& Threads, const QString& File)
{
    QStringList Arguments{QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-of"),
                          QStringLiteral("csv=p=0:nk=0"), QStringLiteral("-show_entries"),
                          QStringLiteral("format=format_name,duration:stream=codec_type:"
                                         "frame=media_type,best_effort_timestamp_time,pkt_duration_time")};
    if (!Interval.isEmpty())
        Arguments << QStringLiteral("-read_intervals") << Interval;
    return Arguments << QStringLiteral("-threads") << Threads << QStringLiteral("-i") << File;
}

QString IntervalText(qint64 StartMs)
{
    return QString::number(double(StartMs) / 1000.0, 'f', 3) + u'%';
}

// Up to this much video, one decoding thread ends sooner than many (a 1-s 640x360 H.264 clip:
// 21 ms against 26); beyond it, threads win (3 s: 32 ms against 46).
constexpr qint64 SingleThreadSpanMs = 1500;
}

QStringList TailCheckArguments(const QString& File, std::optional<qint64> StartMs, int Threads)
{
    return TailArguments(StartMs ? IntervalText(*StartMs) : QString(), QString::number(Threads), File);
}

int TailThreads(qint64 SpanMs)
{
    // ffprobe decodes with one thread unless told: a check usually runs on cores the batch has
    // left idle (a 60-s 720p MOV's tail: 0.38 s alone, 0.15 s threaded).
    return SpanMs <= SingleThreadSpanMs ? 1 : 0;
}

QStringList SpareTailArguments()
{
    const QString Mark = QString::fromUtf8(BuildSettings::ProbeSpareMark);
    return TailArguments(Mark, Mark, Mark);
}

QStringList SpareTailWords(const QString& File, qint64 StartMs, int Threads)
{
    return {IntervalText(StartMs), QString::number(Threads), File};
}

QStringList FullCheckArguments(const QString& File)
{
    return {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-of"), QStringLiteral("csv=p=0:nk=0"),
            QStringLiteral("-count_frames"), QStringLiteral("-show_entries"), QStringLiteral("stream=codec_type"),
            QStringLiteral("-threads"), QStringLiteral("0"), QStringLiteral("-i"), File};
}

TCheckVerdict JudgeFull(const QStringList& Lines, bool Succeeded)
{
    TCheckVerdict Verdict;
    for (const QString& Line : Lines)
        if (!Line.startsWith(QLatin1String("codec_type="))) {
            Verdict.Reason = ProbeLine(Line);
            return Verdict;
        }
    if (!Succeeded) {
        Verdict.Reason = IncompleteReason(0, 0);
        return Verdict;
    }
    Verdict.Whole = true;
    return Verdict;
}

TCheckVerdict JudgeTail(const QStringList& Lines, bool Succeeded, const TOutputExpectation& Expected)
{
    TCheckVerdict Verdict;
    QStringList Formats;
    std::optional<qint64> HeaderMs;
    bool Video = false, Audio = false, VideoFrames = false;
    qint64 EndMs = 0, FrameMs = DefaultFrameMs;
    std::optional<qint64> LastVideoAt, ShortestGapMs;
    for (const QString& Line : Lines) {
        // The container's names are quoted, for they hold commas: format_name="a,b",duration=N
        if (Line.startsWith(QLatin1String("format_name="))) {
            const qsizetype DurationAt = Line.lastIndexOf(QLatin1String(",duration="));
            QString Names = Line.mid(12, DurationAt < 0 ? -1 : DurationAt - 12);
            if (Names.size() >= 2 && Names.startsWith(u'"') && Names.endsWith(u'"'))
                Names = Names.mid(1, Names.size() - 2);
            Formats = Names.split(u',');
            if (DurationAt >= 0)
                HeaderMs = SecondsToMs(QStringView(Line).mid(DurationAt + 10));
            continue;
        }
        // Every other section a line of "key=value" fields; anything else ffprobe said is an error.
        QString Media;
        std::optional<qint64> At, Length;
        bool Ours = true;
        // A frame with side data ends in a comma, its (empty) section following.
        for (const QString& Field : Line.split(u',', Qt::SkipEmptyParts)) {
            const qsizetype Equals = Field.indexOf(u'=');
            const QString Key = Field.left(Equals), Value = Field.mid(Equals + 1);
            if (Key == u"codec_type") {
                Video = Video || Value == u"video";
                Audio = Audio || Value == u"audio";
            } else if (Key == u"media_type") {
                Media = Value;
            } else if (Key == u"best_effort_timestamp_time") {
                At = SecondsToMs(Value);
            } else if (Key == u"pkt_duration_time") {
                Length = SecondsToMs(Value);
            } else {
                Ours = false;
                break;
            }
        }
        if (!Ours) {
            Verdict.Reason = ProbeLine(Line);
            return Verdict;
        }
        if (At) {
            EndMs = std::max(EndMs, *At + Length.value_or(0));
            if (Media == u"video") {
                VideoFrames = true;
                if (Length && *Length > 0)
                    FrameMs = *Length;
                if (LastVideoAt && *At > *LastVideoAt)
                    ShortestGapMs = std::min(ShortestGapMs.value_or(*At - *LastVideoAt), *At - *LastVideoAt);
                LastVideoAt = At;
            }
        }
    }
    // ASF tells a frame spread over many of its packets (a few MB: 1080p at a high rate) as
    // lasting 1 ms; a frame lasts at least as long as the shortest gap between two.
    if (ShortestGapMs)
        FrameMs = std::max(FrameMs, *ShortestGapMs);
    if (!Succeeded || Formats.isEmpty()) {
        Verdict.Reason = IncompleteReason(0, 0);
        return Verdict;
    }
    if (!Expected.Container.isEmpty() && !Formats.contains(Expected.Container)) {
        Verdict.Reason = QCoreApplication::translate("TOutputCheck", "The output is not %1 but %2")
                             .arg(Expected.Container, Formats.join(u','));
        return Verdict;
    }
    if (!Video) {
        Verdict.Reason = QCoreApplication::translate("TOutputCheck", "The output has no video");
        return Verdict;
    }
    if (Expected.Audio && !Audio) {
        Verdict.Reason = QCoreApplication::translate("TOutputCheck", "The output has no audio");
        return Verdict;
    }
    // The converter's account is the measure and the input's header a bound; without either,
    // the file's own header.
    std::optional<qint64> Measure = Expected.ConvertedMs && *Expected.ConvertedMs > 0 ? Expected.ConvertedMs : std::nullopt;
    if (Expected.InputMs && *Expected.InputMs > 0)
        Measure = Measure ? std::min(*Measure, *Expected.InputMs) : *Expected.InputMs;
    if (!Measure)
        Measure = HeaderMs;
    Verdict.EndMs = EndMs;
    Verdict.ExpectedMs = Measure;
    if (!VideoFrames || (Measure && EndMs < *Measure - 2 * FrameMs - SlackMs)) {
        Verdict.Reason = IncompleteReason(EndMs, Measure.value_or(0));
        return Verdict;
    }
    Verdict.Whole = true;
    return Verdict;
}

TOutputCheck::TOutputCheck(const QString& Probe, const QString& File, const TOutputExpectation& Expectation,
                           QObject* Parent)
    : QObject(Parent), ProbeProgram(Probe), Path(File), Expected(Expectation)
{
}

TOutputCheck::~TOutputCheck()
{
    Terminate();
}

bool TOutputCheck::Start()
{
    Clock.start();
    // Without an account of its length, its header tells where its last seconds are.
    const bool Told = (Expected.ConvertedMs && *Expected.ConvertedMs > 0) || (Expected.InputMs && *Expected.InputMs > 0);
    Pass = !Told ? TPass::Header : Expected.Full ? TPass::Full : TPass::Tail;
    Running = StartPass();
    return Running;
}

void TOutputCheck::GiveSpare(std::unique_ptr<TProbeSpare> Given)
{
    Spare = std::move(Given);
}

std::optional<qint64> TOutputCheck::TailEndMs() const
{
    std::optional<qint64> EndMs = HeaderMs;
    if (Expected.ConvertedMs && *Expected.ConvertedMs > 0)
        EndMs = *Expected.ConvertedMs;
    if (Expected.InputMs && *Expected.InputMs > 0)
        EndMs = EndMs ? std::min(*EndMs, *Expected.InputMs) : *Expected.InputMs;
    return EndMs;
}

bool TOutputCheck::StartPass()
{
    Text.clear();
    // The look at the last seconds: from a few seconds before where the frames should end.
    const std::optional<qint64> EndMs = TailEndMs();
    const std::optional<qint64> StartMs = EndMs ? std::optional<qint64>(std::max<qint64>(0, *EndMs - TailMs)) : std::nullopt;
    const int Threads = EndMs ? TailThreads(*EndMs - *StartMs) : 0;
    const QStringList Arguments =
        Pass == TPass::Header ? QStringList{QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-show_entries"),
                                            QStringLiteral("format=duration"), QStringLiteral("-of"),
                                            QStringLiteral("csv=p=0"), QStringLiteral("-i"), Path}
        : Pass == TPass::Full ? FullCheckArguments(Path)
                              : TailCheckArguments(Path, StartMs, Threads);
    TConverterStart Started;
    if (Pass == TPass::Tail && Spare && StartMs) {
        // The same command line, on an ffprobe already loaded.
        Started = Spare->Use(SpareTailWords(Path, *StartMs, Threads));
        OnSpare = Started.Started();
    }
    if (Pass == TPass::Tail)
        Spare.reset();
    if (!Started.Started())
        Started = StartConverter(ProbeProgram, Arguments);
    if (!Started.Started()) {
        Result = {};
        Result.Reason = Started.Error;
        return false;
    }
    Process = std::move(Started.Process);
    Output = std::move(Started.Output);
    Input = std::move(Started.Input);
    Output->OnArrival([this] { QTimer::singleShot(0, this, &TOutputCheck::Drain); });
    if (Process.ExitFd() >= 0) {
        Watch = new QSocketNotifier(Process.ExitFd(), QSocketNotifier::Read, this);
        connect(Watch, &QSocketNotifier::activated, this, &TOutputCheck::PassEnded);
    } else {
        // Without a pidfd, a look now and then.
        auto* Poll = new QTimer(this);
        connect(Poll, &QTimer::timeout, this, [this] {
            if (Running && !Process.IsRunning())
                PassEnded();
        });
        Poll->start(20);
    }
    return true;
}

void TOutputCheck::Drain()
{
    if (!Output)
        return;
    char Buffer[16384];
    for (;;) {
        const qint64 Got = Output->Read(Buffer, sizeof Buffer);
        if (Got <= 0)
            break;
        Text.append(Buffer, Got);
        // Only the tail matters: the last frames, and an error line; errors come first anyway
        // in the full pass, which prints no frames. Whole lines go.
        if (Text.size() > 1 << 20) {
            const qsizetype LineEnd = Text.indexOf('\n', Text.size() - (1 << 19));
            Text.remove(0, LineEnd < 0 ? Text.size() : LineEnd + 1);
        }
    }
}

void TOutputCheck::PassEnded()
{
    if (!Running || Process.IsRunning())
        return;
    if (Watch) {
        Watch->setEnabled(false);
        Watch->deleteLater();
        Watch = nullptr;
    }
    Output->Drain();
    Drain();
    const bool Succeeded = Process.Succeeded();
    QStringList Lines = QString::fromUtf8(Text).split(u'\n', Qt::SkipEmptyParts);
    for (QString& Line : Lines)
        Line = Line.trimmed();
    Lines.removeAll(QString());
    Output.reset();
    Input.Reset();
    if (Pass == TPass::Tail) {
        Finish(JudgeTail(Lines, Succeeded, Expected));
        return;
    }
    if (Pass == TPass::Header) {
        // What it could not read, the look at its tail tells.
        if (Succeeded && !Lines.isEmpty())
            HeaderMs = SecondsToMs(Lines.constFirst());
        Pass = Expected.Full ? TPass::Full : TPass::Tail;
    } else {
        TCheckVerdict Full = JudgeFull(Lines, Succeeded);
        if (!Full.Whole) {
            Finish(Full);
            return;
        }
        Pass = TPass::Tail;
    }
    if (!StartPass())
        Finish(Result);
}

void TOutputCheck::Finish(TCheckVerdict Verdict)
{
    Result = std::move(Verdict);
    Running = false;
    Elapsed = Clock.elapsed();
    emit Finished();
}

void TOutputCheck::Terminate()
{
    if (Watch) {
        Watch->setEnabled(false);
        Watch->deleteLater();
        Watch = nullptr;
    }
    if (!Process.IsNone())
        Process.Terminate();
    Spare.reset();
    Running = false;
}
