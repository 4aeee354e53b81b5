/*
 * Turns the bytes waiting in a converter's output pipe into text. One loop does the reading and
 * hands each chunk to a callback; the last-chunk reader uses a callback that overwrites its text
 * every time.
 */
#include "converter/ConverterOutput.h"

#include "converter/ConverterRun.h"

#include <QStringDecoder>
#include <memory>

QString DecodeConverterChunk(QByteArrayView Chunk)
{
    const qsizetype Zero = Chunk.indexOf('\0');
    if (Zero >= 0)
        Chunk = Chunk.first(Zero);
    QStringDecoder Decoder(QStringDecoder::System);
    return Decoder.decode(Chunk);
}

void ReadChunks(TOutputPipe& Pipe, quint32 ChunkSize, const std::function<void(QByteArrayView)>& EachChunk)
{
    if (ChunkSize == 0 || Pipe.WaitingBytes() <= 0)
        return;
    const std::unique_ptr<char[]> Buffer(new char[ChunkSize]);
    for (;;) {
        const qint64 Count = Pipe.Read(Buffer.get(), ChunkSize);
        if (Count <= 0)
            break;
        // The view points into the buffer that the next read overwrites, so the callback must copy
        // what it keeps.
        EachChunk(QByteArrayView(Buffer.get(), Count));
        if (Count < qint64(ChunkSize) || Pipe.WaitingBytes() <= 0)
            break;
    }
}

QString ReadLastChunk(TOutputPipe& Pipe, quint32 ChunkSize)
{
    QString Text;
    ReadChunks(Pipe, ChunkSize, [&](QByteArrayView Chunk) { Text = DecodeConverterChunk(Chunk); });
    return Text;
}
