#include "batch/Progress.h"

std::optional<QString> ProgressText(const QString& InputName, const QString& Text)
{
    const std::optional<QString> Size = ProgressSizeText(Text);
    if (!Size)
        return std::nullopt;
    return SizeStatusText(InputName, *Size);
}

QString SizeStatusText(const QString& InputName, const QString& SizeText)
{
    return InputName + QStringLiteral(": decoding video ") + SizeText;
}
