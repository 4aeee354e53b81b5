#pragma once
#include "commands/CommandLines.h"

#include <QString>
#include <QStringList>

// tavrelo --check [--full] FILE…: the check a made output passes, on files made elsewhere or
// earlier, one after the other, each told on the error output as "whole FILE" or
// "damaged FILE: reason". Without a converter's account, a file's frames must end where its
// own header says; its container is the one its extension names.
class TCheckCommand {
public:
    TCheckCommand(const QStringList& Named, bool Every) : Files(Named), Full(Every) {}
    // The ffprobe that checks; the build's by default.
    void SetProbe(const QString& Program) { Probe = Program; }
    void SetErrorOutput(int Fd, bool Terminal) { Lines.SetOutput(Fd, Terminal); }
    // 0 when every file is whole, 1 otherwise.
    int Run();

private:
    QStringList Files;
    bool Full = false;
    QString Probe;
    TCommandLines Lines;
};
