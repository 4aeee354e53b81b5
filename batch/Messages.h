/*
 * Gives the shared message texts, each translated at the moment of the call, so a text follows the
 * translator installed by then. The English literals are also the lookup keys: changing one loses
 * its translation until the translation files follow.
 */
#pragma once
#include "batch/BatchRun.h"

#include <QCoreApplication>
#include <QString>

// The window's messages that more than one step shows, and --convert too; their context is
// "Messages".
namespace Messages {
// The same text that starts the reason of a restored row whose input has gone or changed.
inline QString CantDecodeFile() { return CantDecodeReason(); }
inline QString CantStartConverter() { return QCoreApplication::translate("Messages", "Can't start to deocde video."); }
inline QString ConverterError() { return QCoreApplication::translate("Messages", "Video Codec error, please reinstall."); }
inline QString BatchDone()
{
    return QCoreApplication::translate("Messages", "Success conversion, Output files save in the output folder.");
}
inline QString FolderMissing(const QString& Folder)
{
    // The folder is filled in after the translation, since the lookup needs the literal with its
    // %1.
    return QCoreApplication::translate("Messages", "Directory \"%1\" don't exists.").arg(Folder);
}
inline QString DiskFull()
{
    return QCoreApplication::translate("Messages", "The output folder's disk is full. Free some space, then press Resume.");
}
inline QString NothingKeepsAwake()
{
    return QCoreApplication::translate("Messages", "neither the desktop portal nor logind keeps the machine awake: it "
                                                   "may sleep during the conversion");
}
inline QString Information() { return QCoreApplication::translate("Messages", "INFORMATION"); }
inline QString Error() { return QCoreApplication::translate("Messages", "ERROR"); }
}
