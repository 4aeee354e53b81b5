#pragma once
#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <optional>

class TOutputPipe;

// UTF-8 read in pieces as they come, each decoded alone: the bytes that may begin a character
// the next piece completes wait for it, and nothing else is held. An invalid sequence becomes
// U+FFFD as it would in one piece, and never takes the character after it (Qt's own stateful
// decoder drops the one that follows an invalid sequence split between two pieces).
class TUtf8Pieces {
public:
    QString Decode(QByteArrayView Piece);

private:
    QByteArray Held;
};

// A clock reading of FFmpeg's, "HH:MM:SS.ss" (hours may run past 99, the fraction may be
// absent), in milliseconds; a leading "-" gives a negative time. Nothing when it is not one,
// as for "N/A".
std::optional<qint64> ParseClockText(QStringView Text);

// 1-based position in Text of the first SubText at or after position Start; 0 when absent.
// A Start below 1 searches the whole text, and the result is then offset by Start - 1.
int PosFrom(const QString& SubText, const QString& Text, int Start);

// The size text between the first "size=" and the first "time=" after it, a-z in capitals
// and trimmed of spaces and control characters; nothing when the pair is not there.
std::optional<QString> ProgressSizeText(const QString& Text);

// One converter run's output, read once: each chunk as it comes from the pipe gives the size
// text of the status line, and its lines the input's duration ("Duration:", written before
// converting starts) and the time reached ("time=" of each progress line). A line may be
// split over chunks; lines end in "\n" or "\r". The last few KB of text are kept, for telling
// why a run failed.
class TOutputParser {
public:
    // How much of the last text is kept, in characters.
    static constexpr qsizetype TailLimit = 4096;

    // Reads what waits in the pipe in chunks of ChunkSize bytes, while a chunk comes full and
    // more waits, and parses each. True when the last chunk read had any text. Never blocks.
    bool ReadFrom(TOutputPipe& Pipe, quint32 ChunkSize);
    // One chunk of output as read: its text is up to its first zero byte.
    void ParseChunk(QByteArrayView Chunk);
    // One chunk's text, already decoded.
    void ParseText(QStringView Text);

    // The size text of the last chunk parsed; nothing when that chunk carried no progress.
    const std::optional<QString>& SizeText() const { return LastSize; }
    // The input's duration in milliseconds; nothing while unknown, or when it was not one.
    std::optional<qint64> Duration() const { return InputDuration; }
    // The time the converter has reached in its input, in milliseconds: 0 until a progress
    // line tells, and for the "N/A" and negative times of the first lines.
    qint64 Time() const { return Reached; }
    // The frames handed to the encoder so far ("frame=" of the last progress line), 0 until
    // one tells. An encoder that looks ahead (libx264) tells its time only frames later.
    qint64 Frames() const { return FramesSent; }
    // A progress line has been read: the converter is converting.
    bool Converting() const { return Encoding; }
    // An input it read has an audio stream (a "Stream #…: Audio:" line before its outputs).
    bool InputAudio() const { return AudioIn; }
    // The converter's last lines, oldest first, without empty ones. A line the limit cut
    // through goes when whole lines follow it; control characters show as U+FFFD.
    QStringList LastLines() const;

private:
    void ReadLine(QStringView Line);
    void KeepTail(QStringView Text);

    TUtf8Pieces Decoder;
    std::optional<QString> LastSize;
    QString Pending;           // the line not yet ended
    bool SkippingLine = false; // the line ran too long to be one of FFmpeg's
    bool DurationRead = false; // the input's "Duration:" line has been read
    bool Encoding = false;     // a progress line has been read
    bool OutputsTold = false;  // its "Output #" lines have begun: streams are no more the inputs'
    bool AudioIn = false;
    std::optional<qint64> InputDuration;
    qint64 Reached = 0;
    qint64 FramesSent = 0;
    QString Tail; // the last text, at most a few KB
};
