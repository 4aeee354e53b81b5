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

QString ReadLastChunk(TOutputPipe& Pipe, quint32 ChunkSize, const std::function<void(QByteArrayView, const QString&)>& EachChunk)
{
    if (ChunkSize == 0 || Pipe.WaitingBytes() <= 0)
        return {};
    const std::unique_ptr<char[]> Buffer(new char[ChunkSize]);
    QString Text;
    for (;;) {
        const qint64 Count = Pipe.Read(Buffer.get(), ChunkSize);
        if (Count <= 0)
            break;
        const QByteArrayView Bytes(Buffer.get(), Count);
        Text = DecodeConverterChunk(Bytes);
        if (EachChunk)
            EachChunk(Bytes, Text);
        if (Count < qint64(ChunkSize) || Pipe.WaitingBytes() <= 0)
            break;
    }
    return Text;
}
