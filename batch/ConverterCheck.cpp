/*
 * Tests the converter's presence before its signature, then FFmpeg; a missing FFmpeg is logged
 * here, while a converter that fails returns false without a message from this function.
 */
#include "batch/ConverterCheck.h"

#include "BuildSettings.h"
#include "converter/ConverterLog.h"
#include "converter/ConverterSignature.h"
#include "platform/Files.h"

bool ConverterReady(const QString& Converter, const QString& Ffmpeg)
{
    if (!FileExists(Converter) || !CheckCodecSignature(Converter, BuildSettings::ConverterSignature))
        return false;
    if (!ExecutableFileExists(Ffmpeg)) {
        qCWarning(ConverterLog, "the converter's FFmpeg %s is missing or not executable", qPrintable(Ffmpeg));
        return false;
    }
    return true;
}
