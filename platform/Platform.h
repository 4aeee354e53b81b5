#pragma once
#include <QString>

// The folder of the running executable, resolved through links, ending in "/".
QString ExecutableFolder();

// Whether a GUI platform can be reached: a display for X11 or Wayland, or another
// platform chosen in QT_QPA_PLATFORM (offscreen, …).
bool DisplayAvailable();
