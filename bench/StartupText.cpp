// A second yardstick: the plain window showing one word. What it costs beyond the plain
// window is the least any window that shows text pays for fonts on this system.
#include "FirstShown.h"

#include <QLabel>

int main(int argc, char* argv[])
{
    TFirstShown Probe;
    QApplication Application(argc, argv);
    Probe.Mark("app");
    QLabel Window(QStringLiteral("Tavrelo"));
    Window.resize(522, 366);
    Probe.Mark("built");
    Probe.QuitWhenShown();
    Window.show();
    return QApplication::exec();
}
