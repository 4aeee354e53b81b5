#pragma once
#include <QIcon>
#include <QString>

// An icon drawn from an SVG file, looking exactly as QIcon(FileName) does through Qt's SVG
// icon plugin. The file is parsed once, when the icon is first drawn (the plugin parses it
// when the icon is made and again for each size and mode it draws), and no plugin is looked
// up or loaded: a cheaper start for the window's icons.
QIcon SvgIcon(const QString& FileName);
