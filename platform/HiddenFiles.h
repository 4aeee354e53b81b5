#pragma once
#include <QString>

// The hidden files the program writes beside its outputs while it works on them:
// ".tavrelo-HOST-PID-N.…", the machine, the process and a number of the process's own, so
// that what a killed program left is known as its own, and only that is ever deleted.

// How the hidden names of the process Pid on this machine begin: ".tavrelo-HOST-PID-".
QString HiddenStem(qint64 Pid);
// A stem of this process, ".tavrelo-HOST-PID-N", that no entry of Folder begins with.
QString NewHiddenTag(const QString& Folder);
// Deletes the hidden files in Folder that a program gone left (it was killed): those of this
// machine whose process no longer lives. Nothing else, whatever its name or date.
void SweepHiddenLeftovers(const QString& Folder);
