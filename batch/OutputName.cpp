/*
 * Builds an output path from an input name and numbers it until the caller's IsTaken reports it
 * free.
 */
#include "batch/OutputName.h"

#include "platform/Files.h"

QString ReplaceExtension(const QString& Name, const QString& NewTail)
{
    const qsizetype Dot = Name.lastIndexOf(u'.');
    // In "/out.d/clip" the dot belongs to the folder, so the tail is appended.
    if (Dot < 0 || Dot < Name.lastIndexOf(u'/'))
        return Name + NewTail;
    return Name.left(Dot) + NewTail;
}

QString GetOutputFileName(const QString& Folder, const QString& FileName, const QString& Ext,
                          const std::function<bool(const QString&)>& IsTaken)
{
    const QString Base = JoinPath(Folder, ExtractFileName(FileName));
    QString Candidate = ReplaceExtension(Base, Ext);
    if (!IsTaken(Candidate))
        return Candidate;
    for (int Number = 1; Number <= LastOutputNumber; ++Number) {
        // With "clip.wmv" taken, "clip.mov" becomes "clip(1).wmv".
        Candidate = ReplaceExtension(Base, u'(' + QString::number(Number) + u')' + Ext);
        if (!IsTaken(Candidate))
            return Candidate;
    }
    return {};
}
