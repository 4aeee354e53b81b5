// The converter's output: FFmpeg copies a file's metadata raw, so any bytes may come, split
// wherever the pipe's reads fall. The first two bytes choose the pieces' sizes; the rest is
// the output, read whole, in those pieces, and byte by byte: each reading tells the same
// duration, time, frames and last lines.
#include "FuzzSupport.h"

#include "converter/OutputParser.h"

#include <QStringList>

namespace {
QStringList Told(const TOutputParser& Parser)
{
    QStringList Figures{Parser.Duration() ? QString::number(*Parser.Duration()) : QStringLiteral("none"),
                        QString::number(Parser.Time()), QString::number(Parser.Frames()),
                        Parser.Converting() ? QStringLiteral("converting") : QStringLiteral("not yet")};
    return Figures + Parser.LastLines();
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
    if (Size < 2)
        return 0;
    const size_t First = Data[0] % 64 + 1, Step = Data[1] % 16 + 1;
    // A chunk's text ends at its first zero byte, so a zero would make the splits differ.
    QByteArray Output(reinterpret_cast<const char*>(Data + 2), qsizetype(Size - 2));
    Output.replace('\0', '\x01');

    TOutputParser Whole;
    Whole.ParseChunk(Output);
    const QStringList Expected = Told(Whole);
    for (const QString& Line : Whole.LastLines())
        TAVRELO_FUZZ_CHECK(!Line.isEmpty() && Line.isValidUtf16());
    if (Whole.Duration())
        TAVRELO_FUZZ_CHECK(*Whole.Duration() > 0);
    TAVRELO_FUZZ_CHECK(Whole.Time() >= 0 && Whole.Frames() >= 0);

    TOutputParser Pieces;
    qsizetype At = 0, Length = qsizetype(First);
    while (At < Output.size()) {
        const qsizetype Taken = qMin(Length, Output.size() - At);
        Pieces.ParseChunk(QByteArrayView(Output).sliced(At, Taken));
        At += Taken;
        Length = qsizetype(Step);
    }
    TAVRELO_FUZZ_CHECK(Told(Pieces) == Expected);

    if (Output.size() <= 4096) {
        TOutputParser Bytes;
        for (qsizetype Byte = 0; Byte < Output.size(); ++Byte)
            Bytes.ParseChunk(QByteArrayView(Output).sliced(Byte, 1));
        TAVRELO_FUZZ_CHECK(Told(Bytes) == Expected);
    }
    return 0;
}
