#pragma once
#include "converter/OutputParser.h"

#include <QString>
#include <optional>

// Status text for a converter output chunk, "clip.mov: decoding video 1234KB"; nothing when
// the chunk carries no progress.
std::optional<QString> ProgressText(const QString& InputName, const QString& Text);
// The same from the size text read already.
QString SizeStatusText(const QString& InputName, const QString& SizeText);
