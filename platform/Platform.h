#pragma once
#include <QString>

// The folder of the running executable, resolved through links, ending in "/".
QString ExecutableFolder();

// Whether a GUI platform can be reached: a display for X11 or Wayland, or another
// platform chosen in QT_QPA_PLATFORM (offscreen, …).
bool DisplayAvailable();

// A process of this number lives on this machine; one of another user counts, as may one that
// took the number of a process gone.
bool ProcessAlive(qint64 Pid);
