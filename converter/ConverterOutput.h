#pragma once
#include <QByteArrayView>
#include <QString>
#include <functional>

class TOutputPipe;

// Text of one chunk of converter output: up to its first zero byte, decoded with the
// locale's encoding.
QString DecodeConverterChunk(QByteArrayView Chunk);

// Reads what waits in the pipe in chunks of ChunkSize bytes, while a chunk comes full and
// more waits, and returns the text of the last chunk only; EachChunk, when given, is handed
// the bytes and the text of every chunk in turn. Nothing waiting: no read, no allocation, empty
// text. Never blocks.
QString ReadLastChunk(TOutputPipe& Pipe, quint32 ChunkSize,
                      const std::function<void(QByteArrayView, const QString&)>& EachChunk = {});
