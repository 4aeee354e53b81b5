#include "BuildSettings.h"
#include "commands/CheckCommand.h"
#include "commands/ConvertCommand.h"
#include "app/Dialogs.h"
#include "app/FirstShow.h"
#include "desktop/DesktopBus.h"
#include "app/FontConfiguration.h"
#include "app/MOVUnit.h"
#include "app/OneWindow.h"
#include "app/QuitSignals.h"
#include "app/SvgIcon.h"
#include "app/Translations.h"
#include "commands/WatchCommand.h"
#include "converter/ConverterCommand.h"
#include "platform/Files.h"
#include "platform/Platform.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QThread>
#include <QTimer>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <unistd.h>

namespace {
// Names, and the user's language for every text from here on.
void SetApplicationNames()
{
    // The display name follows it; set apart, Qt would append it to the window caption.
    QCoreApplication::setApplicationName(QStringLiteral("Tavrelo"));
    QCoreApplication::setApplicationVersion(QString::fromUtf8(BuildSettings::ProgramVersion));
    InstallTranslations();
}

struct TCommandLine {
    QCommandLineParser Parser;
    QCommandLineOption Help = Parser.addHelpOption();
    QCommandLineOption Version = Parser.addVersionOption();
    QCommandLineOption Convert{
        QStringLiteral("convert"),
        QCoreApplication::translate("TCommandLine", "Convert the files without a window: MOV to WMV, WMV or ASF to MOV.")};
    QCommandLineOption Watch{
        QStringLiteral("watch"),
        QCoreApplication::translate("TCommandLine",
                                    "Watch DIR without a window: convert every MOV, WMV or ASF video that arrives "
                                    "there, once it is complete, until stopped."),
        QCoreApplication::translate("TCommandLine", "DIR")};
    QCommandLineOption Check{
        QStringLiteral("check"),
        QCoreApplication::translate("TCommandLine",
                                    "Check that the videos are whole, as each output is before it counts as made: "
                                    "their container, their streams, their length, their last seconds decoded.")};
    QCommandLineOption Full{
        QStringLiteral("full"),
        QCoreApplication::translate("TCommandLine", "With --check: decode every frame (slow: as long as playing them fast).")};
    QCommandLineOption OutputDir{
        QStringLiteral("output-dir"),
        QCoreApplication::translate("TCommandLine",
                                    "With --convert or --watch: put the outputs into DIR, not beside each input."),
        QCoreApplication::translate("TCommandLine", "DIR")};

    TCommandLine()
    {
        Parser.setApplicationDescription(
            QCoreApplication::translate("TCommandLine",
                                        "Converts QuickTime MOV videos to WMV, and WMV or ASF videos to MOV, in batches."));
        Parser.addOption(Convert);
        Parser.addOption(Watch);
        Parser.addOption(Check);
        Parser.addOption(Full);
        Parser.addOption(OutputDir);
        Parser.addPositionalArgument(
            QCoreApplication::translate("TCommandLine", "files"),
            QCoreApplication::translate("TCommandLine", "MOV, WMV or ASF videos to add to the list of their kind."),
            QCoreApplication::translate("TCommandLine", "[FILE...]"));
    }

    // --help and --version answer and end the program; a usage error ends it with 2 for
    // --convert, which scripts read, and with 1 otherwise.
    void Read(const QStringList& Arguments)
    {
        UsageStatus = Arguments.contains(QStringLiteral("--convert")) || Arguments.contains(QStringLiteral("--watch")) ||
                              Arguments.contains(QStringLiteral("--check")) || Arguments.contains(QStringLiteral("--full"))
                          ? ConvertUsageError
                          : 1;
        const bool Understood = Parser.parse(Arguments);
        if (Parser.isSet(Help) || Parser.isSet(QStringLiteral("help-all")))
            Parser.showHelp();
        if (Parser.isSet(Version))
            Parser.showVersion();
        if (!Understood)
            UsageError(Parser.errorText());
        if (Parser.isSet(OutputDir) && !Parser.isSet(Convert) && !Parser.isSet(Watch))
            UsageError(QCoreApplication::translate("TCommandLine", "--output-dir works with --convert or --watch"));
        if (Parser.isSet(Watch) && (Parser.isSet(Convert) || !Parser.positionalArguments().isEmpty()))
            UsageError(QCoreApplication::translate("TCommandLine", "--watch takes its folder alone"));
        if (Parser.isSet(Check) && (Parser.isSet(Convert) || Parser.isSet(Watch) || Parser.isSet(OutputDir) ||
                                    Parser.positionalArguments().isEmpty()))
            UsageError(QCoreApplication::translate("TCommandLine", "--check takes files alone"));
        if (Parser.isSet(Full) && !Parser.isSet(Check))
            UsageError(QCoreApplication::translate("TCommandLine", "--full works with --check"));
    }

    [[noreturn]] void UsageError(const QString& Text) const
    {
        std::fprintf(stderr, "tavrelo: %s\n", qPrintable(Text));
        std::exit(UsageStatus);
    }
    int UsageStatus = 1;
};

// --convert, --watch or --check, before any "--": decided before Qt starts, which for a window would
// need a display.
bool WantsConvert(int argc, char* argv[])
{
    for (int Index = 1; Index < argc && std::strcmp(argv[Index], "--") != 0; ++Index)
        if (std::strcmp(argv[Index], "--convert") == 0 || std::strcmp(argv[Index], "--watch") == 0 ||
            std::strcmp(argv[Index], "--check") == 0 ||
            std::strncmp(argv[Index], "--watch=", 8) == 0)
            return true;
    return false;
}

int RunConvert(int argc, char* argv[])
{
    // Signals are caught from the first moment: a Ctrl+C leaves no partial output behind.
    const int StopSignals = PrepareConvertProcess();
    QCoreApplication Application(argc, argv);
    SetApplicationNames();
    TCommandLine CommandLine;
    CommandLine.Read(ProgramArguments(argc, argv));
    const QString OutputDir =
        CommandLine.Parser.isSet(CommandLine.OutputDir) ? CommandLine.Parser.value(CommandLine.OutputDir) : QString();
    // The settings both windowless commands take.
    const auto Prepare = [StopSignals](auto& Command) {
        Command.SetProgramFolder(ExecutableFolder());
        Command.SetFfmpegFile(QString::fromUtf8(BuildSettings::FfmpegPath));
        Command.SetBatchOptions(ProgramBatchOptions(QThread::idealThreadCount()));
        Command.SetKeepsAwake(true);
        Command.SetErrorOutput(STDERR_FILENO, isatty(STDERR_FILENO) == 1);
        Command.SetStopSignals(StopSignals);
    };
    if (CommandLine.Parser.isSet(CommandLine.Check)) {
        TCheckCommand Command(CommandLine.Parser.positionalArguments(), CommandLine.Parser.isSet(CommandLine.Full));
        Command.SetErrorOutput(STDERR_FILENO, isatty(STDERR_FILENO) == 1);
        return Command.Run();
    }
    if (CommandLine.Parser.isSet(CommandLine.Watch)) {
        TWatchCommand Command(CommandLine.Parser.value(CommandLine.Watch), OutputDir);
        Prepare(Command);
        Command.SetWatchOptions(ProgramWatchOptions());
        return Command.Run();
    }
    TConvertCommand Command(CommandLine.Parser.positionalArguments(), OutputDir);
    Prepare(Command);
    return Command.Run();
}
}

int main(int argc, char* argv[])
{
    // An ignored SIGCHLD is inherited through exec: the system would then reap each
    // converter itself, and how it ended could not be learnt.
    std::signal(SIGCHLD, SIG_DFL);
    if (WantsConvert(argc, argv))
        return RunConvert(argc, argv);
    if (!DisplayAvailable()) {
        // --help and --version need no display; for anything else Qt would abort with a long
        // message, so one line says what to do.
        QCoreApplication Application(argc, argv);
        SetApplicationNames();
        TCommandLine CommandLine;
        CommandLine.Read(ProgramArguments(argc, argv));
        const QString Text = QCoreApplication::translate("TCommandLine",
                                                         "no display found (DISPLAY and WAYLAND_DISPLAY are unset); "
                                                         "start it in a desktop session, or headless as: xvfb-run -a %1")
                                 .arg(QString::fromLocal8Bit(argv[0]));
        std::fprintf(stderr, "tavrelo: %s\n", qPrintable(Text));
        return 1;
    }
    // Read while Qt starts; the window waits for it before its first font.
    StartFontConfiguration();
    const QVariantMap Activation = TOneWindow::StartActivation();
    QApplication Application(argc, argv);
    SetApplicationNames();
    QApplication::setDesktopFileName(QString::fromUtf8(BuildSettings::ApplicationId));
    QApplication::setWindowIcon(SvgIcon(QStringLiteral(":/icons/tavrelo.svg")));
    // Qt's own options (-style, -platform …) are gone by now; --help and --version end the
    // program before the bus is reached.
    TCommandLine CommandLine;
    CommandLine.Read(ProgramArguments(argc, argv));
    // Before anything of Qt's asks the session bus: one that never answers would hold the
    // window's building, where Qt's accessibility bridge asks it without a time limit.
    GiveUpSessionBusIfHung();
    // The files as this start's folder means them, for a window that has a folder of its own.
    QStringList Files;
    for (const QString& Name : CommandLine.Parser.positionalArguments())
        Files << AbsoluteFileName(Name);
    int Status = 0;
    {
        TOneWindow OneWindow;
        if (OneWindow.HandOver(Files, Activation))
            return 0;
        TQtDialogs Dialogs;
        TMOVForm Form(Dialogs);
        CloseOnQuitSignals(Form);
        OneWindow.Serve(Form);
        // Once the window is on the screen, so that a box stands over it and takes the focus as
        // every later box does; and inside the event loop, so that a quit signal while a box is
        // open ends both loops. A batch cut off at the last start is answered first: the files
        // named now join the lists after the answer.
        ShowThen(Form, [&Form, Names = CommandLine.Parser.positionalArguments()] {
            Form.OfferCutOffBatch();
            Form.AddFilesFromCommandLine(Names);
        });
        Status = QApplication::exec();
    }
    // Qt's bus thread may still wait on a bus that never answered, and would hold the end.
    if (BusGivenUp()) {
        std::fflush(nullptr);
        _exit(Status);
    }
    return Status;
}
