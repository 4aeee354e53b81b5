#pragma once
#include <functional>

class QWidget;

// Shows Window, then runs Then within the event loop once the window is on the screen (mapped
// and exposed). A box shown before that has no window to stand over: the window manager puts it
// in a corner, and gives it the focus the window then lacks.
void ShowThen(QWidget& Window, std::function<void()> Then);
