#include "parts/SegmentedRun.h"

#include "converter/ConverterCommand.h"
#include "converter/ConverterLog.h"
#include "converter/ConverterOutput.h"
#include "converter/Direction.h"
#include "platform/Files.h"
#include "platform/HiddenFiles.h"
#include "platform/Platform.h"

#include <QDir>
#include <QFile>
#include <QSocketNotifier>
#include <QSysInfo>
#include <algorithm>
#include <csignal>
#include <unistd.h>

#include "BuildSettings.h"

namespace {
constexpr quint32 ReadBufSize = 1024;
}

TSegmentedRun::TPart::~TPart()
{
    if (Watch) {
        Watch->setEnabled(false);
        Watch->deleteLater();
    }
}

TSegmentedRun::TSegmentedRun(const QString& Converter, const QString& InputFile, const QString& OutputFile,
                             int Cores, const TSegmentLimits& SegmentLimits, TDirection Direction, QObject* Parent)
    : TConversionJob(Parent), ConverterProgram(Converter), Input(InputFile), Output(OutputFile), CoreCount(Cores),
      Limits(SegmentLimits), RunDirection(Direction), ProbeProgram(QString::fromUtf8(BuildSettings::FfprobePath)),
      DirectionOptions(Traits(Direction).OutputOptions)
{
}

QString TSegmentedRun::PartSuffix(const QString& Part) const
{
    // The parts' own container, which the converter picks by the name, as for the output.
    return Part + (ToMov() ? QStringLiteral(".mov") : QStringLiteral(".asf"));
}

TSegmentedRun::~TSegmentedRun()
{
    if (IsRunning())
        Terminate();
    RemoveTemporaries();
}

QString TSegmentedRun::TemporaryName(const QString& Suffix) const
{
    return JoinPath(ExtractFileFolder(Output), Tag + Suffix);
}

bool TSegmentedRun::Start()
{
    // Hidden, under a stem no file of the folder has; no output name, which an input's name
    // gives, takes it while its file is there.
    Tag = NewHiddenTag(ExtractFileFolder(Output));
    // FFmpeg tells the input's duration before it converts: a file too short to gain goes on
    // as the one pass it began as; a longer one, or one whose duration FFmpeg cannot tell, is
    // cut (see Decide). The look and the probe begin beside that pass, so that the parts can
    // start as soon as it has told; for a short file they are ended unread.
    Deciding = true;
    if (StartSingle()) {
        // A look that cannot start now is tried again when the pass has told.
        const QString Kept = Reason;
        if (!StartLook())
            Reason = Kept;
        return true;
    }
    Deciding = false;
    CurrentPhase = TPhase::Idle;
    RemoveTemporaries();
    return false;
}

bool TSegmentedRun::StartLook()
{
    const QString Look = TemporaryName(QStringLiteral(".look"));
    std::unique_ptr<TPart> Looking = NewPart(LookArguments(Input, Look), Look, std::nullopt);
    if (!Looking)
        return false;
    Ahead.push_back(std::move(Looking));
    // A constant-rate output needs the rate FFmpeg will give it; an ffprobe that cannot be
    // started leaves the file to one pass. To WMV, the input's colour tags, asked once for all
    // the parts' launchers; without them each asks for itself.
    if (std::unique_ptr<TPart> Probe =
            NewPart(ToMov() ? ProbeArguments(Input) : ColourProbeArguments(Input), QString(), std::nullopt, ProbeProgram))
        Ahead.push_back(std::move(Probe));
    return true;
}

void TSegmentedRun::EndAhead()
{
    for (auto& Part : Ahead)
        if (!Part->Ended)
            Part->Process.Terminate();
    Ahead.clear();
}

void TSegmentedRun::Decide()
{
    if (!Deciding || CurrentPhase != TPhase::Single || Parts.size() != 1 || Parts.front()->Ended)
        return;
    // A pass over already is the file's one run, made or not: its end is read now, never taken
    // for one at work and given way to the look.
    if (!Parts.front()->Process.IsRunning()) {
        PartEnded(0);
        return;
    }
    const TOutputParser& Parser = Parts.front()->Parser;
    const std::optional<qint64> Duration = Parser.Duration();
    // The look, when it ends first, tells the span of the frames themselves; one that failed
    // leaves the file to a single pass, the one at work.
    std::optional<qint64> LookSpanUs;
    bool LookFailed = false;
    if (!Ahead.empty() && Ahead.front()->Ended) {
        const std::optional<TInputLook> Look =
            !Ahead.front()->Process.Failed() ? ReadLook(*Ahead.front()) : std::nullopt;
        LookFailed = !Look;
        if (Look && !Duration)
            LookSpanUs = Look->HasVideo ? Look->SpanUs() : 0;
    }
    if (!Duration && !LookSpanUs && !LookFailed && !Parser.Converting())
        return; // not told yet
    Deciding = false;
    if (LookFailed || (Duration && *Duration * 1000 < Limits.MinDurationUs) ||
        (LookSpanUs && *LookSpanUs < Limits.MinDurationUs)) {
        // The look is not needed: it goes, and its file with it.
        EndAhead();
        RemoveTemporaries();
        return;
    }
    // The header's duration stands for the row's until the look tells the frames' own.
    InputDurationMs = Duration;
    // The pass just begun gives way to the look and the parts.
    Parts.front()->Process.Terminate();
    Parts.clear();
    if (FileExists(Output))
        DeleteFile(Output);
    CurrentPhase = TPhase::Look;
    if (Ahead.empty() && !StartLook()) {
        Fail(Reason);
        return;
    }
    Parts = std::move(Ahead);
    Ahead.clear();
    // The look may be over already: the parts start now.
    if (std::all_of(Parts.begin(), Parts.end(), [](const auto& Each) { return Each->Ended; }))
        LookEnded();
}

std::unique_ptr<TSegmentedRun::TPart> TSegmentedRun::NewPart(const QStringList& Arguments, const QString& File,
                                                             std::optional<TSegment> Video, const QString& Program)
{
    const QString& Runs = Program.isEmpty() ? ConverterProgram : Program;
    TConverterStart Started = StartConverter(Runs, Arguments, ColourTags);
    if (!Started.Started()) {
        qCWarning(ConverterLog, "cannot start %s: %s", qPrintable(Runs), qPrintable(Started.Error));
        Reason = Started.Error;
        return nullptr;
    }
    auto Part = std::make_unique<TPart>();
    Part->File = File;
    Part->Video = Video;
    Part->Process = std::move(Started.Process);
    Part->Output = std::move(Started.Output);
    Part->Input = std::move(Started.Input);
    // The run is found by its part when it ends: a part begun ahead moves among the parts.
    const TPart* Raw = Part.get();
    if (Part->Process.ExitFd() >= 0) {
        Part->Watch = new QSocketNotifier(Part->Process.ExitFd(), QSocketNotifier::Read, this);
        connect(Part->Watch, &QSocketNotifier::activated, this, [this, Raw] { PartExited(Raw); });
    }
    // What a converter writes is read as it comes, so that the first pass's duration decides
    // at once; the poll only paces what is shown.
    Part->Output->OnArrival([this] { QueueRead(); });
    if (!File.isEmpty() && File != Output && !Temporaries.contains(File))
        Temporaries << File;
    // A phase that begins while the row is held waits with it.
    if (Paused)
        Part->Process.Suspend();
    return Part;
}

bool TSegmentedRun::StartPart(const QStringList& Arguments, const QString& File, std::optional<TSegment> Video,
                              const QString& Program)
{
    std::unique_ptr<TPart> Part = NewPart(Arguments, File, Video, Program);
    if (!Part)
        return false;
    Parts.push_back(std::move(Part));
    return true;
}

void TSegmentedRun::PartExited(const TPart* Exited)
{
    for (int Index = 0; Index < int(Parts.size()); ++Index) {
        TPart& Part = *Parts[size_t(Index)];
        if (&Part == Exited) {
            if (!Part.Ended && !Part.Process.IsRunning())
                PartEnded(Index);
            return;
        }
    }
    for (auto& Part : Ahead) {
        if (Part.get() == Exited && !Part->Ended && !Part->Process.IsRunning()) {
            ReadAll(*Part);
            Part->Ended = true;
            if (Part->Watch)
                Part->Watch->setEnabled(false);
            // A look over before the pass has told decides in its place.
            QueueRead();
        }
    }
}

bool TSegmentedRun::ReadAll(TPart& Part)
{
    return Part.Parser.ReadFrom(*Part.Output, ReadBufSize);
}

void TSegmentedRun::ReadPart(int Index)
{
    TPart& Part = *Parts[size_t(Index)];
    if (!ReadAll(Part))
        return;
    ++Reads;
    // What it has told is kept as it stood at its last read with text.
    Part.DurationTold = Part.Parser.Duration();
    Part.TimeTold = std::max<qint64>(0, Part.Parser.Time());
    PositionMs();
}

void TSegmentedRun::QueueRead()
{
    // Read after the pipe's own wake-up has returned: a decision may end that pipe's run.
    if (ReadQueued)
        return;
    ReadQueued = true;
    QMetaObject::invokeMethod(this, [this] {
        ReadQueued = false;
        if (InPoll || !IsRunning())
            return;
        const TPhase Before = CurrentPhase;
        for (int Index = 0; Index < int(Parts.size()); ++Index)
            if (!Parts[size_t(Index)]->Ended && Parts[size_t(Index)]->Output->WaitingBytes() > 0)
                ReadPart(Index);
        Decide();
        if (CurrentPhase != Before)
            emit Progressed();
    }, Qt::QueuedConnection);
}

void TSegmentedRun::Poll()
{
    if (InPoll || !IsRunning())
        return;
    InPoll = true;
    bool Read = false;
    for (int Index = 0; Index < int(Parts.size()) && IsRunning(); ++Index) {
        TPart& Part = *Parts[size_t(Index)];
        if (Part.Ended)
            continue;
        if (Part.Output->WaitingBytes() > 0) {
            ReadPart(Index);
            Read = true;
        } else if (!Part.Process.IsRunning()) {
            PartEnded(Index);
        }
    }
    for (auto& Part : Ahead)
        if (!Part->Ended && !Part->Process.IsRunning())
            PartExited(Part.get());
    InPoll = false;
    const TPhase Before = CurrentPhase;
    Decide();
    if (Read || CurrentPhase != Before)
        emit Progressed();
}

void TSegmentedRun::PartEnded(int Index)
{
    TPart& Part = *Parts[size_t(Index)];
    ReadPart(Index);
    Part.Ended = true;
    if (Part.Watch) {
        Part.Watch->setEnabled(false);
        Part.Watch->deleteLater();
        Part.Watch = nullptr;
    }
    // An input the look or the probe cannot read goes to a single run, which tells why as
    // always, once both have ended. Any other run that failed, or that exited well but could
    // not write its output's end (a disk that fills as the trailer goes out), fails the file.
    if (const TRunEnd End = RunEndOf(Part.Process, Part.Parser.LastLines(), {Input, Part.File}); End.Failed && CurrentPhase != TPhase::Look) {
        FailRun(End);
        return;
    }
    if (std::any_of(Parts.begin(), Parts.end(), [](const auto& Each) { return !Each->Ended; }))
        return;
    switch (CurrentPhase) {
    case TPhase::Look: LookEnded(); break;
    case TPhase::Parts: PartsEnded(); break;
    case TPhase::Join:
    case TPhase::Single: Finish(true); break;
    default: break;
    }
}

const TSegmentedRun::TPart* TSegmentedRun::Probe() const
{
    // The look's runs: the look, then the probe when it could be started.
    const bool Told = CurrentPhase == TPhase::Look && Parts.size() > 1 && Parts[1]->Process.Succeeded();
    return Told ? Parts[1].get() : nullptr;
}

std::optional<TInputLook> TSegmentedRun::ReadLook(const TPart& Look)
{
    QFile LookFile(Look.File);
    if (!LookFile.open(QIODevice::ReadOnly))
        return std::nullopt;
    return ParseInputLook(LookFile);
}

std::optional<TInputProbe> TSegmentedRun::ProbeTold() const
{
    const TPart* Told = Probe();
    if (!ToMov() || !Told)
        return std::nullopt;
    return ParseInputProbe(Told->Parser.LastLines());
}

std::vector<TSegment> TSegmentedRun::PlanParts(const TInputLook& Look) const
{
    if (!ToMov())
        return PlanSegments(Look, CoreCount, Limits);
    const std::optional<TInputProbe> Told = ProbeTold();
    // The AAC encoder works about a second a minute beside the parts: a core kept for it would
    // idle for the rest of their time, so the video takes every core and the sound shares them
    // (a 60-s 720p WMV on 15 cores: 2.40 s against 2.52 s with 14 parts and a core for the sound).
    return Told ? PlanConstantRateSegments(Look, *Told, CoreCount, Limits) : std::vector<TSegment>{};
}

QStringList TSegmentedRun::VideoPart(const TSegment& Segment, const QStringList& Options, const QString& File) const
{
    if (ToMov())
        return ConstantRatePartArguments(Input, Segment.StartUs, Segment.Frames, Options, File);
    return VideoPartArguments(Input, Segment.StartUs, Segment.LengthUs, Options, File);
}

void TSegmentedRun::LookEnded()
{
    const bool LookMade = Parts.front()->Process.Succeeded() || !Parts.front()->Process.Failed();
    const std::optional<TInputLook> Look = LookMade ? ReadLook(*Parts.front()) : std::nullopt;
    std::vector<TSegment> Plan;
    if (Look)
        Plan = PlanParts(*Look);
    if (const TPart* Told = Probe(); Told && !ToMov())
        ColourTags = ColourTagsFrom(Told->Parser.LastLines());
    if (const std::optional<TInputProbe> Told = ProbeTold(); Told && Told->RateNum > 0)
        OutputRate = Told;
    Parts.clear();
    RemoveTemporaries();
    if (Plan.empty()) {
        if (!StartSingle())
            Fail(Reason);
        emit Progressed();
        return;
    }
    const qint64 LastGapUs = Look->Frames.size() > 1 ? Look->Microseconds(Look->Frames.back().Pts) -
                                                          Look->Microseconds(Look->Frames[Look->Frames.size() - 2].Pts)
                                                    : 0;
    InputDurationMs = (Look->Microseconds(Look->Frames.back().Pts) + LastGapUs) / 1000;
    PlannedParts = int(Plan.size());
    CurrentPhase = TPhase::Parts;
    // Each libx264 encoder of the parts gets its share of the cores, not threads for all.
    const QStringList Options = PartEncoderOptions(RunDirection, CoreCount, PlannedParts);
    for (int Index = 0; Index < PlannedParts; ++Index) {
        const QString File = TemporaryName(PartSuffix(QStringLiteral(".v%1").arg(Index + 1)));
        const TSegment& Segment = Plan[size_t(Index)];
        if (!StartPart(VideoPart(Segment, Options, File), File, Segment)) {
            Fail(Reason);
            return;
        }
    }
    if (Look->HasAudio) {
        AudioFile = TemporaryName(PartSuffix(QStringLiteral(".a")));
        if (!StartPart(AudioPartArguments(Input, DirectionOptions, AudioFile), AudioFile, std::nullopt)) {
            Fail(Reason);
            return;
        }
    }
    emit Progressed();
}

void TSegmentedRun::PartsEnded()
{
    // The concat list names the parts beside it; each part but the last lasts exactly to the
    // next cut, so the joined frames keep their times.
    QByteArray List = "ffconcat version 1.0\n";
    for (const auto& Part : Parts) {
        if (!Part->Video)
            continue;
        List += "file '" + QFile::encodeName(ExtractFileName(Part->File)) + "'\n";
        if (Part->Video->LengthUs)
            List += "duration " + ConverterTimeText(*Part->Video->LengthUs).toLatin1() + '\n';
    }
    const QString ListFile = TemporaryName(QStringLiteral(".join"));
    QFile ListOut(ListFile);
    Temporaries << ListFile;
    if (!ListOut.open(QIODevice::WriteOnly | QIODevice::Truncate) || ListOut.write(List) != List.size() ||
        !ListOut.flush()) {
        Fail(tr("Cannot write %1: %2").arg(ListFile, ListOut.errorString()));
        return;
    }
    ListOut.close();
    // The join copies and tells only its own packets' times: what the video parts say they
    // converted is the file's account, which its check measures the joined file by.
    PartsConvertedMs.reset();
    for (const auto& Part : Parts)
        if (Part->Video && Part->Parser.Converting())
            PartsConvertedMs = PartsConvertedMs.value_or(0) + Part->Parser.Time();
    // The parts' runs are done with; their files stay until the join is over.
    Parts.clear();
    CurrentPhase = TPhase::Join;
    if (!StartPart(JoinArguments(ListFile, AudioFile, Output, ToMov() ? QStringLiteral("mov") : QStringLiteral("asf")),
                   Output, std::nullopt))
        Fail(Reason);
    emit Progressed();
}

bool TSegmentedRun::StartSingle()
{
    CurrentPhase = TPhase::Single;
    PlannedParts = 0;
    return StartPart(ConverterArguments(Input, DirectionOptions, Output), Output, std::nullopt);
}

void TSegmentedRun::Fail(const QString& Why)
{
    Reason = Why;
    FailedLines = QStringList{Why};
    EndParts();
    Finish(false);
}

void TSegmentedRun::FailRun(const TRunEnd& End)
{
    Reason = RunFailureReason(End);
    FailedLines = End.LastLines;
    EndParts();
    Finish(false);
}

void TSegmentedRun::Finish(bool Success)
{
    if (CurrentPhase == TPhase::Done)
        return;
    const bool Joined = CurrentPhase == TPhase::Join || CurrentPhase == TPhase::Single;
    const QStringList LastLines = Success && !Parts.empty() ? Parts.back()->Parser.LastLines() : QStringList();
    if (Success && !Parts.empty()) {
        const TOutputParser& Last = Parts.back()->Parser;
        LastConvertedMs = CurrentPhase == TPhase::Join ? PartsConvertedMs
                          : Last.Converting()              ? std::optional<qint64>(Last.Time())
                                                           : std::nullopt;
        LastInputAudio = Last.InputAudio();
    }
    CurrentPhase = TPhase::Done;
    Parts.clear();
    EndAhead();
    RemoveTemporaries();
    // A run that failed or an empty output leaves nothing, as in a batch's single runs.
    const bool Empty = FileSizeOf(Output).value_or(-1) == 0;
    Made = Success && Joined && RegularFileExists(Output) && !Empty;
    if (!Made && FileExists(Output))
        DeleteFile(Output);
    // The last run ended well, but without an output.
    if (Success && !Made) {
        Reason = RunFailureReason({false, 0, Empty, LastLines, {Input, Output}});
        FailedLines = LastLines;
    }
    emit Progressed();
    emit Finished();
}

void TSegmentedRun::EndParts()
{
    for (auto& Part : Parts)
        if (!Part->Ended)
            Part->Process.Terminate();
    Parts.clear();
    EndAhead();
}

void TSegmentedRun::Terminate()
{
    if (!IsRunning())
        return;
    Reason.clear();
    FailedLines.clear();
    EndParts();
    CurrentPhase = TPhase::Done;
    Made = false;
    RemoveTemporaries();
    if (FileExists(Output))
        DeleteFile(Output);
    emit Finished();
}

void TSegmentedRun::Hold(bool Held)
{
    Paused = Held;
    for (auto* Runs : {&Parts, &Ahead})
        for (auto& Part : *Runs)
            if (!Part->Ended)
                Held ? Part->Process.Suspend() : Part->Process.Continue();
}

void TSegmentedRun::RemoveTemporaries()
{
    for (const QString& File : std::as_const(Temporaries))
        if (FileExists(File))
            DeleteFile(File);
    Temporaries.clear();
}

int TSegmentedRun::RunningCount() const
{
    const auto Running = [](const auto& Part) { return !Part->Ended; };
    return int(std::count_if(Parts.begin(), Parts.end(), Running) + std::count_if(Ahead.begin(), Ahead.end(), Running));
}

QList<qint64> TSegmentedRun::RunningProcessIds() const
{
    QList<qint64> Ids;
    for (const auto* Runs : {&Parts, &Ahead})
        for (const auto& Part : *Runs)
            if (!Part->Ended)
                Ids << Part->Process.ProcessId();
    return Ids;
}

QStringList TSegmentedRun::TemporaryFiles() const
{
    QStringList Existing;
    for (const QString& File : Temporaries)
        if (FileExists(File))
            Existing << File;
    return Existing;
}

qint64 TSegmentedRun::WrittenBytes() const
{
    qint64 Total = 0;
    for (const QString& File : Temporaries)
        if (!File.endsWith(QLatin1String(".look")) && !File.endsWith(QLatin1String(".join")))
            Total += FileSizeOf(File).value_or(0);
    if (CurrentPhase == TPhase::Single || CurrentPhase == TPhase::Done)
        Total += FileSizeOf(Output).value_or(0);
    return Total;
}

qint64 TSegmentedRun::SignsOfLife() const
{
    qint64 Total = Reads + FileSizeOf(Output).value_or(0);
    for (const QString& File : Temporaries)
        Total += FileSizeOf(File).value_or(0);
    return Total;
}

std::optional<qint64> TSegmentedRun::DurationMs() const
{
    if (CurrentPhase == TPhase::Single)
        return Parts.empty() ? std::nullopt : Parts.front()->DurationTold;
    return InputDurationMs;
}

qint64 TSegmentedRun::PositionMs() const
{
    // The pass it begins as gives way to the look, which tells no time: the row never falls back.
    Reached = std::max(Reached, PhasePositionMs());
    return Reached;
}

qint64 TSegmentedRun::PhasePositionMs() const
{
    switch (CurrentPhase) {
    case TPhase::Single: return Parts.empty() ? 0 : Parts.front()->TimeTold;
    case TPhase::Join:
    case TPhase::Done: return InputDurationMs.value_or(0);
    case TPhase::Parts: break;
    default: return 0;
    }
    // A part keeps the input's times (-copyts), but FFmpeg tells its progress from the first
    // time it wrote: each part counts from its own start.
    qint64 Done = 0;
    for (int Index = 0; Index < int(Parts.size()); ++Index) {
        const TPart& Part = *Parts[size_t(Index)];
        if (!Part.Video)
            continue;
        const qint64 StartMs = Part.Video->StartUs / 1000;
        const qint64 LengthMs = Part.Video->LengthUs ? *Part.Video->LengthUs / 1000
                                                     : std::max<qint64>(0, InputDurationMs.value_or(0) - StartMs);
        // libx264 tells a frame's time only some 50 frames after it was handed the frame, which
        // it has partly encoded by then (looked ahead at): half way between the two tells the
        // part's work best, from its first second on.
        qint64 PartMs = Part.TimeTold;
        if (OutputRate)
            PartMs = std::max(PartMs, (PartMs + Part.Parser.Frames() * 1000 * OutputRate->RateDen / OutputRate->RateNum) / 2);
        Done += Part.Ended ? LengthMs : std::clamp<qint64>(PartMs, 0, LengthMs);
    }
    return Done;
}

void TSegmentedRun::Tick()
{
    Poll();
    emit Progressed();
}

std::optional<QString> TSegmentedRun::SizeText() const
{
    return ProgressSizeText(QStringLiteral("size=%1kB time=").arg(WrittenBytes() / 1024));
}

qint64 TSegmentedRun::LifeMark() const
{
    return SignsOfLife() + PositionMs() + qint64(CurrentPhase);
}
