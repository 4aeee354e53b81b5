#pragma once
#include <QString>

// The check before a batch: the converter in its place carries the build's signature, and
// the FFmpeg it hands over to is there. Without that FFmpeg every file would fail on its own.
bool ConverterReady(const QString& Converter, const QString& Ffmpeg);
