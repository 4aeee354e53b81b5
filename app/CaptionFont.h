#pragma once
#include <QFont>
#include <QStringList>

// The tool-button captions' font: Base at 8 pt when every caption fits a button Width pixels
// wide with the room the style keeps around the text; else the largest half-point size down
// to 6 pt at which all fit; 6 pt when none does. Sizes are tried as text-under-icon buttons
// with 24-pixel icons, as the window shows them.
QFont FitCaptionFont(QFont Base, const QStringList& Captions, int Width);
