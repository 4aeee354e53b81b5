#pragma once
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <optional>

// How a conversion job ended.
struct TJobEnd {
    bool Made = false;     // its output is there, whole
    QString Reason;        // why it made none, in a line; empty when made, or stopped from outside
    QStringList LastLines; // what the converter said last (of a file in parts: the run that failed it)
    // Made: the time its last run's progress told (none when it told none), and whether the
    // input had audio, for the check of the written file.
    std::optional<qint64> ConvertedMs;
    bool InputAudio = false;
};

// One input converted into one output, by one converter run or by several that act as one: the
// one face a batch's row sees, whatever its kind. It is started once, may be held and let go,
// and is over once: made, or failed with its reason and last lines. Stopped from outside, it
// leaves nothing it wrote. It tells Progressed whenever its figures may have moved, and Finished
// once, when it is over, possibly from inside its own handlers: whoever drops it then does so
// with deleteLater.
class TConversionJob : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // Starts its first converter; false, with nothing left on disk, when none could be started.
    virtual bool Start() = 0;
    // Holds every converter at work (SIGSTOP to each and whatever it started), or lets them go on.
    virtual void Hold(bool Held) = 0;
    // Ends every converter at once; nothing it wrote stays. Told as Finished, not made.
    virtual void Stop() = 0;
    // The batch's look each interval: reads what its converters said, notices their ends.
    virtual void Tick() = 0;

    // The cores it takes while it runs.
    virtual int Cores() const = 0;
    // Its converters at work now.
    virtual QList<qint64> ProcessIds() const = 0;
    // What it has written so far, in bytes, and its status line's size text of it ("1234KB");
    // nothing when the converter's last words told no size.
    virtual qint64 WrittenBytes() const = 0;
    virtual std::optional<QString> SizeText() const = 0;
    // The input's duration (nothing while unknown) and the time of it converted, in ms.
    virtual std::optional<qint64> DurationMs() const = 0;
    virtual qint64 PositionMs() const = 0;
    // Changes whenever it shows a sign of life (it said or wrote something, it moved on); -1
    // before its first. A job whose mark stands still for too long, not held, is hung.
    virtual qint64 LifeMark() const = 0;
    // Once Finished: how it ended.
    virtual TJobEnd End() const = 0;

signals:
    void Progressed();
    void Finished();
};
