/*
 * Shows a window and queues a callback on the event loop, at once if the window is already
 * exposed, otherwise from an event filter on its native window handle.
 */
#include "app/FirstShow.h"

#include <QEvent>
#include <QTimer>
#include <QWidget>
#include <QWindow>

namespace {
// Waits on the window for its first exposure, then hands Then to the event loop and goes.
class TExposeWait : public QObject {
public:
    TExposeWait(QWidget& Shown, std::function<void()> Act)
        : QObject(Shown.windowHandle()), Window(Shown), Then(std::move(Act))
    {}

    bool eventFilter(QObject* Watched, QEvent* Event) override
    {
        if (Event->type() == QEvent::Expose && static_cast<QWindow*>(Watched)->isExposed()) {
            // Removed first, so that a second expose cannot queue the moved-from Then.
            Watched->removeEventFilter(this);
            // With Window as context, the call is dropped if the window is destroyed first.
            QTimer::singleShot(0, &Window, std::move(Then));
            deleteLater();
        }
        return false;
    }

private:
    QWidget& Window;
    std::function<void()> Then;
};
}

void ShowThen(QWidget& Window, std::function<void()> Then)
{
    Window.show();
    QWindow* Handle = Window.windowHandle();
    if (!Handle || Handle->isExposed()) {
        QTimer::singleShot(0, &Window, std::move(Then));
        return;
    }
    Handle->installEventFilter(new TExposeWait(Window, std::move(Then)));
}
