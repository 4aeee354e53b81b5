/*
 * Checks the named files in turn, waiting for each in a local event loop, and turns the verdicts
 * into a line per file and one exit code.
 */
#include "commands/CheckCommand.h"

#include "converter/OutputCheck.h"
#include "platform/Files.h"

#include <QEventLoop>

#include "BuildSettings.h"

int TCheckCommand::Run()
{
    const QString Program = Probe.isEmpty() ? QString::fromUtf8(BuildSettings::FfprobePath) : Probe;
    bool AllWhole = true;
    for (const QString& File : Files) {
        TOutputExpectation Expected;
        Expected.Container = ContainerOfName(File);
        Expected.Full = Full;
        TOutputCheck Check(Program, AbsoluteFileName(File), Expected);
        // One check at a time, told as it ends: the loop runs only for it.
        QEventLoop Loop;
        QObject::connect(&Check, &TOutputCheck::Finished, &Loop, &QEventLoop::quit);
        // When Start returns false the loop is not entered and the verdict is read at once.
        if (Check.Start())
            Loop.exec();
        if (Check.Verdict().Whole) {
            Lines.SayFile(QStringLiteral("whole"), File);
        } else {
            // One damaged file settles the result at 1, but the files after it are still checked.
            AllWhole = false;
            Lines.SayFailed(File, Check.Verdict().Reason, QStringLiteral("damaged"));
        }
    }
    return AllWhole ? 0 : 1;
}
