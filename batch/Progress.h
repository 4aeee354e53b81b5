#pragma once
#include <QString>
#include <optional>

// 1-based position in Text of the first SubText at or after position Start; 0 when absent.
// A Start below 1 searches the whole text, and the result is then offset by Start - 1.
int PosFrom(const QString& SubText, const QString& Text, int Start);

// The size text between the first "size=" and the first "time=" after it, a-z in capitals
// and trimmed of spaces and control characters; nothing when the pair is not there.
std::optional<QString> ProgressSizeText(const QString& Text);

// Status text for a converter output chunk, "clip.mov: decoding video 1234KB"; nothing when
// the chunk carries no progress.
std::optional<QString> ProgressText(const QString& InputName, const QString& Text);
