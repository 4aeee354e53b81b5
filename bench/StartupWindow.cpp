// The program's start-up up to its first shown window: the steps of app/main.cpp, timed.
#include "FirstShown.h"

#include "BuildSettings.h"
#include "app/Dialogs.h"
#include "app/FontConfiguration.h"
#include "app/MOVUnit.h"
#include "app/SvgIcon.h"

int main(int argc, char* argv[])
{
    // Made first, so that the main mark covers only the time before main was entered. Each mark
    // counts from the launch, so a step's own cost is the difference between two marks.
    TFirstShown Probe;
    StartFontConfiguration();
    QApplication Application(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Tavrelo"));
    QCoreApplication::setApplicationVersion(QString::fromUtf8(BuildSettings::ProgramVersion));
    QApplication::setDesktopFileName(QStringLiteral("tavrelo"));
    QApplication::setWindowIcon(SvgIcon(QStringLiteral(":/icons/tavrelo.svg")));
    Probe.Mark("app");
    // Declared before Form, which is constructed with it, so it is destroyed after the form.
    TQtDialogs Dialogs;
    TMOVForm Form(Dialogs);
    Probe.Mark("built");
    Probe.QuitWhenShown();
    Form.show();
    return QApplication::exec();
}
