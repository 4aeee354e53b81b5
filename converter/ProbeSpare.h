#pragma once
#include "converter/ConverterRun.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

// An ffprobe started ahead of the check it is for: its libraries loaded and bound (tens of
// milliseconds, most of a short file's check), it waits for the words its command line was
// started without (BuildSettings::ProbeSpareMark stands for each), held by the library the
// loader gives it (BuildSettings::ProbeSpareFileName). Told them, it runs at once as a plain
// start of that command line would. An ffprobe the library cannot hold (a static one, a
// refused preload) is never ready and is lost.
class TProbeSpare : public QObject {
    Q_OBJECT
public:
    explicit TProbeSpare(QObject* Parent = nullptr);
    // Ends it if it still waits.
    ~TProbeSpare() override;

    // Starts Probe with Arguments, as converters are started, with Preload loaded into it;
    // false when it could not be started.
    bool Start(const QString& Probe, const QString& Preload, const QStringList& Arguments);
    // It has said that it waits, and has not been lost since.
    bool IsReady() const { return State == TState::Ready; }
    // It will never be of use: it ended, or said something other than that it waits.
    bool IsLost() const { return State == TState::Lost; }
    // It was ready before it was lost.
    bool WasReady() const { return Readied; }
    qint64 ProcessId() const { return Run.Process.ProcessId(); }
    // Tells a ready spare Words, one for each mark in their order, and hands over the ffprobe
    // now at work on them; none (not started) when it was not ready or could not be told.
    TConverterStart Use(const QStringList& Words);

signals:
    // It became ready, or was lost.
    void Changed();

private:
    enum class TState { Loading, Ready, Lost, Used };
    void Look();
    void Lose();

    TState State = TState::Loading;
    bool Readied = false;
    TConverterStart Run;
};

// The spares a batch keeps for the checks to come, started as it asks; once one is lost before
// it was ready (an ffprobe the library cannot hold), no more are started.
class TProbeSpares : public QObject {
    Q_OBJECT
public:
    TProbeSpares(const QString& Probe, const QString& Preload, const QStringList& Arguments, QObject* Parent = nullptr);
    ~TProbeSpares() override;

    // Keeps Count spares started or ready, starting what is missing and ending the youngest
    // beyond it.
    void Keep(int Count);
    // A ready spare, out of the pool; none when none is ready.
    std::unique_ptr<TProbeSpare> Take();
    // Spares started and not lost.
    int Count() const;
    int ReadyCount() const;
    bool IsBroken() const { return Broken; }

private:
    void SpareChanged(TProbeSpare* Spare);

    QString Probe;
    QString Preload;
    QStringList Arguments;
    std::vector<std::unique_ptr<TProbeSpare>> Spares;
    int Wanted = 0;
    bool Broken = false;
};
