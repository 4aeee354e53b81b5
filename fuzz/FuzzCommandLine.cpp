// A name given on the command line, any bytes the shell passes (up to a zero, as in argv): it
// is read whole, a leading byte-order mark included; taken from the working folder it stays
// the same file name; and the line that names it stays one line a shell reads it back from.
#include "FuzzSupport.h"

#include "commands/CommandLines.h"
#include "platform/Files.h"

#include <QDir>
#include <QStringDecoder>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
    const QByteArray Bytes = QByteArray(reinterpret_cast<const char*>(Data), qsizetype(Size)).split('\0').first();
    const char* const Values[] = {"tavrelo", Bytes.constData()};
    const QStringList Arguments = ProgramArguments(2, Values);
    TAVRELO_FUZZ_CHECK(Arguments.size() == 2 && Arguments.first() == QLatin1String("tavrelo"));
    const QString Name = Arguments.at(1);
    QStringDecoder Check(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    (void)QString(Check.decode(Bytes));
    if (!Check.hasError())
        TAVRELO_FUZZ_CHECK(Name.toUtf8() == Bytes); // valid UTF-8 comes back byte for byte

    const QString Absolute = AbsoluteFileName(Name);
    if (!Name.isEmpty()) {
        TAVRELO_FUZZ_CHECK(Absolute.startsWith(u'/'));
        const QString Last = ExtractFileName(Name);
        if (!Last.isEmpty() && Last != QLatin1String(".") && Last != QLatin1String(".."))
            TAVRELO_FUZZ_CHECK(ExtractFileName(Absolute) == Last);
    }
    const QString Escaped = ShellEscaped(Name);
    for (const QChar Letter : Escaped)
        TAVRELO_FUZZ_CHECK(Letter.unicode() >= 0x20 && (Letter.unicode() < 0x7F || Letter.unicode() > 0x9F));
    if (Escaped == Name)
        return 0;
    TAVRELO_FUZZ_CHECK(Escaped.startsWith(u'\''));
    return 0;
}
