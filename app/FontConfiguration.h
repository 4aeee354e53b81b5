#pragma once

// The desktop's font configuration (fontconfig reads and parses its files on the first use of
// any font) takes longer than any other step before the window shows. Started on a thread of
// its own before the QApplication is made, the reading overlaps Qt's own start.
void StartFontConfiguration();
// Returns once the reading started above is done; at once when it was never started. The
// window calls it before its first font, so that Qt does not read the configuration again.
void WaitForFontConfiguration();

#include <QString>
// The family the desktop draws Latin sans-serif text in, whatever the locale prefers (a
// Japanese desktop's "Sans Serif" is a CJK font, whose Latin letters are larger); empty when
// fontconfig names none.
QString LatinSansFamily();
