// The yardstick for the program's start-up: a plain Qt Widgets window of the same size,
// built with the same flags, started and timed the same way.
#include "FirstShown.h"

#include <QWidget>

int main(int argc, char* argv[])
{
    TFirstShown Probe;
    QApplication Application(argc, argv);
    Probe.Mark("app");
    QWidget Window;
    Window.resize(522, 366);
    Probe.Mark("built");
    Probe.QuitWhenShown();
    Window.show();
    return QApplication::exec();
}
