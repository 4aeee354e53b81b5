#include "BuildSettings.h"
#include "app/Dialogs.h"
#include "app/FontConfiguration.h"
#include "app/MOVUnit.h"
#include "app/QuitSignals.h"
#include "app/SvgIcon.h"
#include "platform/Platform.h"

#include <QApplication>
#include <QCommandLineParser>
#include <csignal>
#include <cstdio>

namespace {
void SetApplicationNames()
{
    // The display name follows it; set apart, Qt would append it to the window caption.
    QCoreApplication::setApplicationName(QStringLiteral("Tavrelo"));
    QCoreApplication::setApplicationVersion(QString::fromUtf8(BuildSettings::ProgramVersion));
}

struct TCommandLine {
    QCommandLineParser Parser;
    QCommandLineOption Help = Parser.addHelpOption();
    QCommandLineOption Version = Parser.addVersionOption();

    TCommandLine()
    {
        Parser.setApplicationDescription(
            QStringLiteral("Converts QuickTime MOV videos to WMV, and WMV or ASF videos to MOV, in batches."));
        Parser.addPositionalArgument(QStringLiteral("files"),
                                     QStringLiteral("MOV, WMV or ASF videos to add to the list of their kind."),
                                     QStringLiteral("[FILE...]"));
    }
};
}

int main(int argc, char* argv[])
{
    // An ignored SIGCHLD is inherited through exec: the system would then reap each
    // converter itself, and how it ended could not be learnt.
    std::signal(SIGCHLD, SIG_DFL);
    if (!DisplayAvailable()) {
        // --help and --version need no display; for anything else Qt would abort with a long
        // message, so one line says what to do.
        QCoreApplication Application(argc, argv);
        SetApplicationNames();
        TCommandLine CommandLine;
        const bool Parsed = CommandLine.Parser.parse(QCoreApplication::arguments());
        if (CommandLine.Parser.isSet(CommandLine.Help) || CommandLine.Parser.isSet(QStringLiteral("help-all")))
            CommandLine.Parser.showHelp();
        if (CommandLine.Parser.isSet(CommandLine.Version))
            CommandLine.Parser.showVersion();
        // A mistyped option is the first thing to mend, display or not.
        if (!Parsed) {
            std::fprintf(stderr, "tavrelo: %s\n", qPrintable(CommandLine.Parser.errorText()));
            return 1;
        }
        std::fprintf(stderr, "tavrelo: no display found (DISPLAY and WAYLAND_DISPLAY are unset); "
                             "start it in a desktop session, or headless as: xvfb-run -a %s\n", argv[0]);
        return 1;
    }
    // Read while Qt starts; the window waits for it before its first font.
    StartFontConfiguration();
    QApplication Application(argc, argv);
    SetApplicationNames();
    QApplication::setDesktopFileName(QStringLiteral("tavrelo"));
    QApplication::setWindowIcon(SvgIcon(QStringLiteral(":/icons/tavrelo.svg")));
    // Qt's own options (-style, -platform …) are gone by now; --help, --version and an
    // unknown option end the program here.
    TCommandLine CommandLine;
    CommandLine.Parser.process(Application);

    TQtDialogs Dialogs;
    TMOVForm Form(Dialogs);
    CloseOnQuitSignals(Form);
    Form.show();
    // After show, so that a message about files left out sits over the window.
    Form.AddFilesFromCommandLine(CommandLine.Parser.positionalArguments());
    return QApplication::exec();
}
