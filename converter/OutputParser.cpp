#include "converter/OutputParser.h"

#include "converter/ConverterOutput.h"

#include <QStringDecoder>

namespace {
// FFmpeg's lines are a few hundred characters at most; a longer one is not read, so that a
// converter that never ends its line cannot grow the buffer.
constexpr qsizetype LongestLine = 4096;
// Enough for FFmpeg's last few lines, the reason of a failure among them.

const QString DurationMark = QStringLiteral("Duration:");
const QString TimeMark = QStringLiteral("time=");

// The digits of Text from At on, as a number; At moves past them, Count is how many there were.
qint64 Digits(QStringView Text, qsizetype& At, int& Count)
{
    qint64 Value = 0;
    Count = 0;
    while (At < Text.size() && Text.at(At).isDigit() && Count < 12) {
        Value = Value * 10 + Text.at(At).digitValue();
        ++At;
        ++Count;
    }
    return Value;
}

// The word of Line that starts at From, up to the first space, comma or control character.
QStringView WordAt(QStringView Line, qsizetype From)
{
    while (From < Line.size() && Line.at(From) == u' ')
        ++From;
    qsizetype To = From;
    while (To < Line.size() && Line.at(To).unicode() > 0x20 && Line.at(To) != u',')
        ++To;
    return Line.mid(From, To - From);
}

// Position of SubText in Text, 1-based, 0 when absent; case-sensitive.
int Pos(const QString& SubText, const QString& Text)
{
    return int(Text.indexOf(SubText, 0, Qt::CaseSensitive)) + 1;
}

bool IsLineEnd(QChar Letter)
{
    return Letter == u'\n' || Letter == u'\r';
}
}

namespace {
// How many bytes the character that starts with Lead has; 0 when no character starts so.
int SequenceLength(uchar Lead)
{
    if (Lead >= 0xC2 && Lead <= 0xDF)
        return 2;
    if (Lead >= 0xE0 && Lead <= 0xEF)
        return 3;
    if (Lead >= 0xF0 && Lead <= 0xF4)
        return 4;
    return 0;
}

// Whether Byte may follow Lead as its first continuation (no overlong form, no surrogate,
// nothing past U+10FFFF).
bool MaySecond(uchar Lead, uchar Byte)
{
    switch (Lead) {
    case 0xE0: return Byte >= 0xA0 && Byte <= 0xBF;
    case 0xED: return Byte >= 0x80 && Byte <= 0x9F;
    case 0xF0: return Byte >= 0x90 && Byte <= 0xBF;
    case 0xF4: return Byte >= 0x80 && Byte <= 0x8F;
    default: return Byte >= 0x80 && Byte <= 0xBF;
    }
}

// Where the bytes start that may begin a character not yet whole: Bytes.size() when none.
qsizetype UnfinishedFrom(QByteArrayView Bytes)
{
    for (qsizetype Back = 1; Back <= 3 && Back <= Bytes.size(); ++Back) {
        const qsizetype From = Bytes.size() - Back;
        const uchar Lead = uchar(Bytes.at(From));
        if (Lead >= 0x80 && Lead <= 0xBF)
            continue; // a continuation: its lead is further back
        const int Length = SequenceLength(Lead);
        if (Length <= Back)
            return Bytes.size();
        for (qsizetype At = From + 1; At < Bytes.size(); ++At) {
            const uchar Byte = uchar(Bytes.at(At));
            if (At == From + 1 ? !MaySecond(Lead, Byte) : (Byte < 0x80 || Byte > 0xBF))
                return Bytes.size();
        }
        return From;
    }
    return Bytes.size();
}
}

QString TUtf8Pieces::Decode(QByteArrayView Piece)
{
    QByteArray Bytes = Held;
    Bytes.append(Piece);
    const qsizetype Whole = UnfinishedFrom(Bytes);
    Held = Bytes.mid(Whole);
    Bytes.truncate(Whole);
    // Each piece alone, a byte-order mark kept as the character it is.
    QStringDecoder Decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    return Decoder.decode(Bytes);
}

std::optional<qint64> ParseClockText(QStringView Text)
{
    qsizetype At = 0;
    const bool Negative = Text.startsWith(u'-');
    if (Negative)
        ++At;
    int Count = 0;
    const qint64 Hours = Digits(Text, At, Count);
    if (Count == 0 || Count > 9 || At >= Text.size() || Text.at(At) != u':')
        return std::nullopt;
    ++At;
    const qint64 Minutes = Digits(Text, At, Count);
    if (Count != 2 || Minutes > 59 || At >= Text.size() || Text.at(At) != u':')
        return std::nullopt;
    ++At;
    const qint64 Seconds = Digits(Text, At, Count);
    if (Count != 2 || Seconds > 59)
        return std::nullopt;
    qint64 Millis = 0;
    if (At < Text.size() && Text.at(At) == u'.') {
        ++At;
        const qsizetype First = At;
        Digits(Text, At, Count);
        if (Count == 0)
            return std::nullopt;
        // The first three digits are the milliseconds.
        const QStringView Fraction = Text.mid(First, qMin<qsizetype>(Count, 3));
        Millis = Fraction.toLongLong() * (Fraction.size() == 1 ? 100 : Fraction.size() == 2 ? 10 : 1);
    }
    if (At != Text.size())
        return std::nullopt;
    const qint64 Total = ((Hours * 60 + Minutes) * 60 + Seconds) * 1000 + Millis;
    return Negative ? -Total : Total;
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

bool TOutputParser::ReadFrom(TOutputPipe& Pipe, quint32 ChunkSize)
{
    bool LastHadText = false;
    ReadChunks(Pipe, ChunkSize, [&](QByteArrayView Chunk) {
        ParseChunk(Chunk);
        const qsizetype Zero = Chunk.indexOf('\0');
        LastHadText = Zero != 0;
    });
    return LastHadText;
}

void TOutputParser::ParseChunk(QByteArrayView Chunk)
{
    const qsizetype Zero = Chunk.indexOf('\0');
    if (Zero >= 0)
        Chunk = Chunk.first(Zero);
    // A character split between two chunks is not lost.
    ParseText(Decoder.Decode(Chunk));
}

void TOutputParser::ParseText(QStringView Text)
{
    LastSize = ProgressSizeText(Text.toString());
    KeepTail(Text);
    qsizetype LineStart = 0;
    for (qsizetype At = 0; At < Text.size(); ++At) {
        if (!IsLineEnd(Text.at(At)))
            continue;
        const QStringView Rest = Text.mid(LineStart, At - LineStart);
        // A line too long is passed over whether it came whole or in pieces.
        if (!SkippingLine && Pending.size() + Rest.size() <= LongestLine) {
            if (Pending.isEmpty()) {
                ReadLine(Rest);
            } else {
                Pending += Rest;
                ReadLine(Pending);
            }
        }
        Pending.clear();
        SkippingLine = false;
        LineStart = At + 1;
    }
    if (SkippingLine)
        return;
    Pending += Text.mid(LineStart);
    if (Pending.size() > LongestLine) {
        Pending.clear();
        Pending.squeeze();
        SkippingLine = true;
    }
}

void TOutputParser::ReadLine(QStringView Line)
{
    const QStringView Trimmed = Line.trimmed();
    // Only the input's duration counts, and FFmpeg writes it before it starts converting.
    if (Trimmed.startsWith(DurationMark)) {
        if (!DurationRead && !Encoding) {
            DurationRead = true;
            const std::optional<qint64> Duration = ParseClockText(WordAt(Trimmed, DurationMark.size()));
            if (Duration && *Duration > 0)
                InputDuration = Duration;
        }
        return;
    }
    if (!OutputsTold && !Encoding) {
        if (Trimmed.startsWith(u"Output #"))
            OutputsTold = true;
        else if (Trimmed.startsWith(u"Stream #") && Trimmed.contains(u": Audio:"))
            AudioIn = true;
    }
    // A progress line is one the status line reads a size from: "size=" and "time=" after it.
    const QString Text = Line.toString();
    if (!ProgressSizeText(Text))
        return;
    const int TimeAt = PosFrom(TimeMark, Text, PosFrom(QStringLiteral("size="), Text, 1));
    Encoding = true;
    // "N/A" and the negative times of the first lines read as the start.
    const std::optional<qint64> Time = ParseClockText(WordAt(Line, TimeAt - 1 + TimeMark.size()));
    Reached = Time ? qMax<qint64>(0, *Time) : 0;
    static const QString FrameMark = QStringLiteral("frame=");
    if (const qsizetype FrameAt = Line.indexOf(FrameMark); FrameAt >= 0) {
        bool Number = false;
        const qint64 Frames = WordAt(Line, FrameAt + FrameMark.size()).toLongLong(&Number);
        if (Number && Frames >= 0)
            FramesSent = Frames;
    }
}

void TOutputParser::KeepTail(QStringView Text)
{
    // Of a flood only its end is kept, with one character more that tells whether the kept
    // text starts a line.
    if (Text.size() > TailLimit)
        Tail = Text.right(TailLimit + 1).toString();
    else
        Tail += Text;
    if (Tail.size() <= TailLimit)
        return;
    qsizetype Cut = Tail.size() - TailLimit;
    if (!IsLineEnd(Tail.at(Cut - 1))) {
        // The end of a cut line would tell half a reason: the tail starts at the next whole
        // line, where there is one.
        qsizetype Next = Cut;
        while (Next < Tail.size() && !IsLineEnd(Tail.at(Next)))
            ++Next;
        if (Next < Tail.size())
            Cut = Next + 1;
        else if (Tail.at(Cut).isLowSurrogate())
            ++Cut; // never half a character
    }
    Tail.remove(0, Cut);
}

QStringList TOutputParser::LastLines() const
{
    QStringList Lines;
    qsizetype From = 0;
    for (qsizetype At = 0; At <= Tail.size(); ++At) {
        if (At < Tail.size() && !IsLineEnd(Tail.at(At)))
            continue;
        QString Line = Tail.mid(From, At - From).trimmed();
        for (QChar& Character : Line)
            if ((Character.unicode() < 0x20 && Character != u'\t') || Character.unicode() == 0x7F)
                Character = QChar::ReplacementCharacter;
        if (!Line.isEmpty())
            Lines << Line;
        From = At + 1;
    }
    return Lines;
}
