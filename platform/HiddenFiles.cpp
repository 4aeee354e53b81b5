#include "platform/HiddenFiles.h"

#include "platform/Files.h"
#include "platform/Platform.h"

#include <QDir>
#include <QRegularExpression>
#include <QSysInfo>
#include <atomic>
#include <unistd.h>

namespace {
// The machine in the hidden names, so that a folder shared with other machines keeps their
// runs' files: letters, digits, dots and dashes only.
const QString& HostTag()
{
    static const QString Tag = [] {
        QString Name = QSysInfo::machineHostName();
        for (QChar& Letter : Name)
            if (Letter.unicode() >= 128 || (!Letter.isLetterOrNumber() && Letter != u'.' && Letter != u'-'))
                Letter = u'_';
        return Name.isEmpty() ? QStringLiteral("_") : Name;
    }();
    return Tag;
}

// ".tavrelo-HOST-PID-N.*": the host, the process.
const QRegularExpression& HiddenName()
{
    static const QRegularExpression Pattern(QStringLiteral("^\\.tavrelo-(.+)-(\\d+)-\\d+\\."));
    return Pattern;
}

QStringList HiddenEntries(const QString& Folder, const QString& Pattern)
{
    return QDir(Folder).entryList({Pattern}, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}
}

QString HiddenStem(qint64 Pid)
{
    return QStringLiteral(".tavrelo-%1-%2-").arg(HostTag()).arg(Pid);
}

QString NewHiddenTag(const QString& Folder)
{
    // One count for every hidden file of the process: a long file's parts and the outputs.
    static std::atomic<int> Counter = 0;
    QString Tag;
    do
        Tag = HiddenStem(::getpid()) + QString::number(++Counter);
    while (!HiddenEntries(Folder, Tag + QStringLiteral(".*")).isEmpty());
    return Tag;
}

void SweepHiddenLeftovers(const QString& Folder)
{
    for (const QString& Name : HiddenEntries(Folder, QStringLiteral(".tavrelo-*"))) {
        const QRegularExpressionMatch Match = HiddenName().match(Name);
        if (Match.hasMatch() && Match.captured(1) == HostTag() && !ProcessAlive(Match.captured(2).toLongLong()))
            DeleteFile(JoinPath(Folder, Name));
    }
}
