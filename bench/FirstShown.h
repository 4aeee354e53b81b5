#pragma once
// What the two start-up programs share, so that both are timed alike: milliseconds from the
// launch to each step, and an end once the window has been exposed (and so painted).
// The launch is TAVRELO_BENCH_LAUNCH_US, the wall clock in microseconds taken just before
// the program was started (bash's EPOCHREALTIME without its point).
#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <QWindow>
#include <cstdio>
#include <cstdlib>
#include <ctime>

class TFirstShown : public QObject {
public:
    TFirstShown()
    {
        const char* Stamp = std::getenv("TAVRELO_BENCH_LAUNCH_US");
        Launch = Stamp ? std::strtod(Stamp, nullptr) : NowUs();
        Mark("main");
    }

    // Prints the time from the launch to a step.
    void Mark(const char* Step) { std::printf("%s %.2f ", Step, (NowUs() - Launch) / 1000.0); }

    // Ends the event loop once a window has been exposed: the expose paints it at once, so
    // the step after it is the first shown window.
    void QuitWhenShown()
    {
        qApp->installEventFilter(this);
        QTimer::singleShot(10000, qApp, [] {
            std::printf("shown never\n");
            QApplication::exit(1);
        });
    }

    bool eventFilter(QObject* Object, QEvent* Event) override
    {
        if (Event->type() == QEvent::Expose && !Shown) {
            auto* Window = qobject_cast<QWindow*>(Object);
            if (Window && Window->isExposed()) {
                Shown = true;
                QTimer::singleShot(0, qApp, [this] {
                    Mark("shown");
                    std::printf("\n");
                    QApplication::quit();
                });
            }
        }
        return false;
    }

private:
    static double NowUs()
    {
        timespec Now{};
        clock_gettime(CLOCK_REALTIME, &Now);
        return Now.tv_sec * 1e6 + Now.tv_nsec / 1e3;
    }

    double Launch = 0;
    bool Shown = false;
};
