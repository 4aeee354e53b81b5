#pragma once
#include "converter/ConversionJob.h"
#include "converter/ConverterRun.h"
#include "converter/FailureReason.h"
#include "converter/OutputParser.h"

#include <QString>
#include <QStringList>
#include <memory>

class QSocketNotifier;

// A row's file converted by one converter run: its process, its output and its exit watch.
class TSingleRun : public TConversionJob {
    Q_OBJECT
public:
    // WatchExits: its end is watched through its pidfd; without (or without a pidfd: an old
    // kernel), the batch's look notices it.
    TSingleRun(const QString& Converter, const QString& InputFile, const QStringList& OutputOptions,
               const QString& OutputFile, bool WatchExits, QObject* Parent = nullptr);
    ~TSingleRun() override;

    bool Start() override;
    void Hold(bool Held) override;
    void Stop() override;
    void Tick() override;
    int Cores() const override { return 1; }
    QList<qint64> ProcessIds() const override;
    qint64 WrittenBytes() const override;
    std::optional<QString> SizeText() const override { return Parser.SizeText(); }
    std::optional<qint64> DurationMs() const override { return Parser.Duration(); }
    qint64 PositionMs() const override { return Parser.Time(); }
    qint64 LifeMark() const override { return Reads; }
    TJobEnd End() const override { return Ended; }

private:
    void Read();
    void ExitWatchActivated();
    // Over: what it left at its output's name goes unless it is a whole file; all of it when
    // Stopped.
    void Finish(bool Stopped = false);

    QString ConverterProgram;
    QString InputFile;
    QStringList Arguments;
    QString OutputFile;
    bool WatchExits;
    TConverterProcess Process;
    std::unique_ptr<TOutputPipe> Output;
    TUniqueFd Input; // the converter's standard input; never written
    TOutputParser Parser; // all that its output has told
    // Readable once the converter has ended; it may be the one whose wake-up is being
    // handled when the run ends, so it goes later.
    QSocketNotifier* Watch = nullptr;
    qint64 Reads = -1; // looks that found output waiting
    bool Over = false;
    TJobEnd Ended;
};
