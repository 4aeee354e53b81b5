/*
 * Returns message texts from inline functions, so several sources can include them without
 * clashing definitions; the literals here bypass tr() and stay untranslated.
 */
#pragma once
#include "batch/BatchRun.h"

#include <QString>

// The window's messages that more than one step shows.
namespace Messages {
// Worded by CantDecodeReason(), so a change there also changes this message.
inline QString CantDecodeFile() { return CantDecodeReason(); }
inline QString CantStartConverter() { return QStringLiteral("Can't start to deocde video."); }
inline QString ConverterError() { return QStringLiteral("Video Codec error, please reinstall."); }
inline QString BatchDone() { return QStringLiteral("Success conversion, Output files save in the output folder."); }
// Folder goes in unchanged: "/out" appears as "/out" in quotes, an empty one as bare quotes.
inline QString FolderMissing(const QString& Folder)
{
    return QStringLiteral("Directory \"") + Folder + QStringLiteral("\" don't exists.");
}
inline QString Information() { return QStringLiteral("INFORMATION"); }
inline QString Error() { return QStringLiteral("ERROR"); }
}
