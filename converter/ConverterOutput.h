#pragma once
#include <QByteArrayView>
#include <QString>
#include <functional>

class TOutputPipe;

// Text of one chunk of converter output: up to its first zero byte, decoded with the
// locale's encoding.
QString DecodeConverterChunk(QByteArrayView Chunk);

// Reads what waits in the pipe in chunks of ChunkSize bytes, while a chunk comes full and
// more waits, handing each chunk read to EachChunk. Nothing waiting: no read, no allocation.
// Never blocks.
void ReadChunks(TOutputPipe& Pipe, quint32 ChunkSize, const std::function<void(QByteArrayView)>& EachChunk);

// The text of the last chunk that ReadChunks reads; empty when nothing waits.
QString ReadLastChunk(TOutputPipe& Pipe, quint32 ChunkSize);
