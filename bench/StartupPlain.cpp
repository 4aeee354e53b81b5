// The yardsticks for the program's start-up, built with the same flags, started and timed the
// same way: a plain Qt Widgets window of the same size and, with TAVRELO_BENCH_ONE_WORD, that
// window showing one word, the least any window with text pays for fonts.
#include "FirstShown.h"

#include <QLabel>

int main(int argc, char* argv[])
{
    TFirstShown Probe;
    QApplication Application(argc, argv);
    Probe.Mark("app");
#ifdef TAVRELO_BENCH_ONE_WORD
    QLabel Window(QStringLiteral("Tavrelo"));
#else
    QWidget Window;
#endif
    Window.resize(522, 366);
    Probe.Mark("built");
    Probe.QuitWhenShown();
    Window.show();
    return QApplication::exec();
}
