#pragma once
#include "converter/OutputParser.h"
#include "batch/BatchProgress.h"
#include "batch/Direction.h"
#include "batch/SegmentPlan.h"
#include "converter/ConverterRun.h"
#include "converter/FailureReason.h"

#include <QObject>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <vector>

class QSocketNotifier;

// One long file converted by several converter runs that act as one: a quick look at the
// input's frames, then its video in parts at once (one per core it was given) and its audio
// beside them, then a last run that joins them by stream copy into the output. To MOV, whose
// video has a constant frame rate, ffprobe tells that rate beside the look, so that each part
// fills the frame slots a single pass would. A file that gains nothing (too short, no video,
// nowhere to cut, a look or probe that fails) is converted by one run, as any other. The parts
// live beside the output under hidden names, and go in every outcome.
class TSegmentedRun : public QObject {
    Q_OBJECT
public:
    enum class TPhase { Idle, Look, Parts, Join, Single, Done };
    Q_ENUM(TPhase)

    TSegmentedRun(const QString& Converter, const QString& InputFile, const QString& OutputFile, int Cores,
                  const TSegmentLimits& Limits, TDirection Direction = TDirection::MovToWmv, QObject* Parent = nullptr);
    // The ffprobe asked for a constant-rate output's frame rate, or to WMV for the input's
    // colour tags; the build's by default.
    void SetProbe(const QString& Program) { ProbeProgram = Program; }
    // Ends every converter still at work; nothing it wrote stays.
    ~TSegmentedRun() override;

    // Starts the look; false, with nothing left on disk, when no converter could be started.
    bool Start();
    // Ends every converter at once and deletes the parts and the output.
    void Terminate();
    // Holds and lets go on every converter at work.
    void Pause();
    void Resume();
    // Reads what every converter wrote and notices their ends; also done by their exit watches.
    void Poll();

    TPhase Phase() const { return CurrentPhase; }
    bool IsRunning() const { return CurrentPhase != TPhase::Done && CurrentPhase != TPhase::Idle; }
    // Over, with the output made.
    bool Succeeded() const { return Made; }
    // Why it made no output, as a single run that failed so would tell it (the signal that
    // ended the failing run, its most telling line …), or why a run could not be started;
    // empty when it was ended from outside.
    QString FailureReason() const { return Reason; }
    // The last lines of the run that failed it, or the reason of a failure of its own; empty
    // when none failed.
    QStringList FailureLines() const { return FailedLines; }
    // Made: the time its converters told they converted (the video parts' together, or the
    // one pass's), and whether an input it read had audio.
    std::optional<qint64> ConvertedMs() const { return LastConvertedMs; }
    bool InputAudio() const { return LastInputAudio; }
    // The cores it was given.
    int Cores() const { return CoreCount; }
    // Video parts planned; 0 for a single run.
    int VideoPartCount() const { return PlannedParts; }
    // Converters at work now.
    int RunningCount() const;
    QList<qint64> RunningProcessIds() const;
    // The hidden files of this run that exist now.
    QStringList TemporaryFiles() const;

    // What the converters have written so far, in bytes: the parts, then the joined output.
    qint64 WrittenBytes() const;
    // Grows while any of its converters is at work: what they have written, the look's frames
    // and the joined output among it, and the times their output was read.
    qint64 SignsOfLife() const;
    // The input's duration and the time of it converted, over all parts, in milliseconds.
    std::optional<qint64> DurationMs() const;
    qint64 PositionMs() const;

signals:
    // Something was read or a phase moved on: size and progress may have changed.
    void Changed();
    // Over, made or not; told once.
    void Finished();

private:
    struct TPart {
        QString File;               // what it writes
        std::optional<TSegment> Video; // the video part's times; none for the audio or a whole run
        TConverterProcess Process;
        std::unique_ptr<TOutputPipe> Output;
        TUniqueFd Input;
        QSocketNotifier* Watch = nullptr;
        TOutputParser Parser; // all that its output has told
        bool Ended = false;
        ~TPart();
    };

    std::unique_ptr<TPart> NewPart(const QStringList& Arguments, const QString& File, std::optional<TSegment> Video,
                                   const QString& Program = QString());
    bool StartPart(const QStringList& Arguments, const QString& File, std::optional<TSegment> Video,
                   const QString& Program = QString());
    bool StartLook();
    void PartExited(const TPart* Exited);
    std::vector<TSegment> PlanParts(const TInputLook& Look) const;
    // The look's probe, once it has ended well; none in another phase, or when it failed.
    const TPart* Probe() const;
    static std::optional<TInputLook> ReadLook(const TPart& Look);
    // What the probe told of a constant-rate output; nothing without one.
    std::optional<TInputProbe> ProbeTold() const;
    QStringList VideoPart(const TSegment& Segment, const QStringList& Options, const QString& File) const;
    QString PartSuffix(const QString& Part) const;
    bool ToMov() const { return RunDirection == TDirection::WmvToMov; }
    void ReadPart(int Index);
    static bool ReadAll(TPart& Part);
    void QueueRead();
    void PartEnded(int Index);
    void LookEnded();
    void Decide();
    void EndAhead();
    void PartsEnded();
    bool StartSingle();
    // A failure of its own (a run that cannot start, a file it cannot write), and a run's.
    void Fail(const QString& Why);
    void FailRun(const TRunEnd& End);
    void Finish(bool Output);
    void EndParts();
    void RemoveTemporaries();
    QString TemporaryName(const QString& Suffix) const;
    qint64 PhasePositionMs() const;

    QString ConverterProgram;
    QString Input;
    QString Output;
    int CoreCount;
    TSegmentLimits Limits;
    TDirection RunDirection;
    QString ProbeProgram;
    QByteArray ColourTags; // the input's, for the parts' launchers; empty: each asks itself
    std::optional<TInputProbe> OutputRate; // a constant-rate output's, once the probe has told
    QStringList DirectionOptions; // the direction's output options
    TPhase CurrentPhase = TPhase::Idle;
    std::vector<std::unique_ptr<TPart>> Parts;
    // The look and the probe, begun beside the first pass so that a cut waits for neither.
    std::vector<std::unique_ptr<TPart>> Ahead;
    TBatchProgress PartProgress{0};
    std::optional<qint64> InputDurationMs;
    QStringList Temporaries; // the hidden files made so far
    int PlannedParts = 0;
    QString Tag; // the hidden names' common stem
    QString AudioFile;
    bool Made = false;
    std::optional<qint64> LastConvertedMs;
    std::optional<qint64> PartsConvertedMs; // what the video parts told they converted
    bool LastInputAudio = false;
    QString Reason;
    QStringList FailedLines;
    bool InPoll = false;
    qint64 Reads = 0; // reads of its converters' output that brought something
    bool ReadQueued = false;
    bool Deciding = false; // the first pass runs until its output tells whether to cut
    bool Paused = false;
    mutable qint64 Reached = 0; // the most PositionMs has told
};
