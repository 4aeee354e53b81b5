#pragma once
#include "converter/ConverterRun.h"
#include "converter/ProbeSpare.h"

#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

class QSocketNotifier;

// What a converter's output must be to count as whole.
struct TOutputExpectation {
    QString Container;                 // ffprobe's name of the target container: "asf", "mov"
    bool Audio = false;                // the input had an audio stream
    std::optional<qint64> ConvertedMs; // the time the converter's last progress line told
    std::optional<qint64> InputMs;     // the input's duration as its header tells it
    bool Full = false;                 // every frame decoded, not only the last seconds
};

// The target container of an output by its name's extension ("asf" for .wmv and .asf, "mov"
// for .mov); empty for another.
QString ContainerOfName(const QString& File);

// ffprobe's verdict on one file, from all it printed and how it ended.
struct TCheckVerdict {
    bool Whole = false;
    QString Reason;           // why not, in a line
    std::optional<qint64> EndMs;      // where its frames end
    std::optional<qint64> ExpectedMs; // where they should
};
// The arguments of the look at the last seconds of File (from StartMs on; all when none),
// decoding with Threads threads (0: as many as ffprobe chooses).
QStringList TailCheckArguments(const QString& File, std::optional<qint64> StartMs, int Threads = 0);
// The decoding threads of a look at SpanMs of video: frame threads cost more than they give
// on a short clip, and much less on seconds of a large picture.
int TailThreads(qint64 SpanMs);
// The look's arguments that a spare ffprobe is started with (TProbeSpare): a mark for each
// word that differs from file to file; and those words, in their order, for a look at File.
QStringList SpareTailArguments();
QStringList SpareTailWords(const QString& File, qint64 StartMs, int Threads);
// The arguments of the decoding of every frame.
QStringList FullCheckArguments(const QString& File);
// The verdict on the tail look's output (its lines, standard error among them) and its end.
TCheckVerdict JudgeTail(const QStringList& Lines, bool Succeeded, const TOutputExpectation& Expected);
// The verdict on the full decoding's output.
TCheckVerdict JudgeFull(const QStringList& Lines, bool Succeeded);

// The check of a written file before it counts as made: ffprobe, run as converters are (its
// end watched, never waited for), opens it as its target container, finds its video (and its
// audio where the input had some), sees its frames end where the converter's account says,
// the input's header a bound (a header that lies never fails a whole output), and decodes its
// last seconds without an error; with Full, every frame first.
class TOutputCheck : public QObject {
    Q_OBJECT
public:
    TOutputCheck(const QString& Probe, const QString& File, const TOutputExpectation& Expected,
                 QObject* Parent = nullptr);
    ~TOutputCheck() override;

    // An ffprobe started ahead (of SpareTailArguments), which the look at the last seconds
    // runs on when it is ready by then; else, or when it is lost, ffprobe is started as ever.
    // The verdict is the same either way. Given before Start.
    void GiveSpare(std::unique_ptr<TProbeSpare> Spare);
    // The look at the last seconds ran on the spare.
    bool RanOnSpare() const { return OnSpare; }
    // False, with the reason set, when ffprobe could not be started.
    bool Start();
    // Ends ffprobe if it runs; nothing more is told.
    void Terminate();
    bool IsRunning() const { return Running; }
    const TCheckVerdict& Verdict() const { return Result; }
    QString File() const { return Path; }
    // From its start to its verdict, in milliseconds.
    qint64 ElapsedMs() const { return Elapsed; }

signals:
    // The verdict is in; told once, from the event loop.
    void Finished();

private:
    enum class TPass { Header, Full, Tail };
    bool StartPass();
    // Where the frames should end: the account, the input's header as a bound, else the
    // file's own header; none when nothing tells.
    std::optional<qint64> TailEndMs() const;
    void Drain();
    void PassEnded();
    void Finish(TCheckVerdict Verdict);

    QString ProbeProgram;
    QString Path;
    TOutputExpectation Expected;
    TPass Pass = TPass::Tail;
    std::optional<qint64> HeaderMs; // the file's own header, where nothing else tells
    bool Running = false;
    std::unique_ptr<TProbeSpare> Spare;
    bool OnSpare = false;
    TConverterProcess Process;
    std::unique_ptr<TOutputPipe> Output;
    TUniqueFd Input;
    QSocketNotifier* Watch = nullptr;
    QByteArray Text;
    TCheckVerdict Result;
    QElapsedTimer Clock;
    qint64 Elapsed = 0;
};
