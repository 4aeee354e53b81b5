#include "batch/Progress.h"

namespace {
// Position of SubText in Text, 1-based, 0 when absent; case-sensitive.
int Pos(const QString& SubText, const QString& Text)
{
    return int(Text.indexOf(SubText, 0, Qt::CaseSensitive)) + 1;
}
}

int PosFrom(const QString& SubText, const QString& Text, int Start)
{
    const int From = Start < 1 ? 1 : Start;
    const QString Part = From > Text.size() ? QString() : Text.mid(From - 1);
    const int Found = Pos(SubText, Part);
    return Found > 0 ? Found + Start - 1 : 0;
}

std::optional<QString> ProgressSizeText(const QString& Text)
{
    const int SizeAt = Pos(QStringLiteral("size="), Text);
    const int TimeAt = PosFrom(QStringLiteral("time="), Text, SizeAt);
    if (SizeAt <= 0 || SizeAt >= TimeAt)
        return std::nullopt;
    QString Size = Text.mid(SizeAt + 4, TimeAt - SizeAt - 5);
    for (QChar& Letter : Size)
        if (Letter >= u'a' && Letter <= u'z')
            Letter = QChar(Letter.unicode() - (u'a' - u'A'));
    qsizetype First = 0, Last = Size.size();
    while (First < Last && Size.at(First).unicode() <= 0x20)
        ++First;
    while (Last > First && Size.at(Last - 1).unicode() <= 0x20)
        --Last;
    return Size.mid(First, Last - First);
}

std::optional<QString> ProgressText(const QString& InputName, const QString& Text)
{
    const std::optional<QString> Size = ProgressSizeText(Text);
    if (!Size)
        return std::nullopt;
    return InputName + QStringLiteral(": decoding video ") + *Size;
}
