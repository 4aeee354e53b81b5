#include "app/Dialogs.h"
#include "app/MOVUnit.h"
#include "platform/Platform.h"

#include <QApplication>
#include <cstdio>

int main(int argc, char* argv[])
{
    // Without a display Qt would abort with a long message; one line says what to do.
    if (!DisplayAvailable()) {
        std::fprintf(stderr, "tavrelo: no display found (DISPLAY and WAYLAND_DISPLAY are unset); "
                             "start it in a desktop session, or headless as: xvfb-run -a %s\n", argv[0]);
        return 1;
    }
    QApplication Application(argc, argv);
    // The display name follows it; set apart, Qt would append it to the window caption.
    QApplication::setApplicationName(QStringLiteral("Tavrelo"));
    QApplication::setDesktopFileName(QStringLiteral("tavrelo"));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/icons/tavrelo.svg")));

    TQtDialogs Dialogs;
    TMOVForm Form(Dialogs);
    MOVForm = &Form;
    Form.show();
    const int Result = QApplication::exec();
    MOVForm = nullptr;
    return Result;
}
