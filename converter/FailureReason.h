#pragma once
#include <QString>
#include <QStringList>

class TConverterProcess;

// Of a failed converter's last lines, the one that best tells why: a system error (no space,
// permission denied …) or FFmpeg's verdict on the input before any line that merely names an
// error, before any other line; the latest of equals. Progress lines and FFmpeg's closing
// "Conversion failed!" tell nothing. The line loses FFmpeg's "[muxer @ 0x…]" prefix and is cut
// to a length a tooltip can show; empty when nothing tells anything. Paths are the run's own
// files, whose names tell nothing (see OwnWords).
QString MostTellingLine(const QStringList& Lines, const QStringList& Paths = {});

// What a line says of the converter's own work, with the paths it echoes taken out: none of a
// header that names a file ("Input #0, mov, from '…':", "Output #0, asf, to '…':") or of a
// metadata line, each of Paths blanked in the others; a file named "No space left on
// device.mov" is no full disk.
QString OwnWords(const QString& Line, const QStringList& Paths);

// What a converter ended by a signal says instead: "Ended by signal 9 (SIGKILL)".
QString SignalText(int Signal);

// How a converter run that made no output ended.
struct TRunEnd {
    bool Failed = false; // a non-zero exit or a signal
    int Signal = 0;      // the signal that ended it, 0 for none
    bool Empty = false;  // it left an empty output
    QStringList LastLines;
    QStringList Paths;   // the run's own files, named in its lines
};

// Why such a run made no output, in a line: the signal that ended it, else its most telling
// line, else what became of it (an error, an empty file, no file).
QString RunFailureReason(const TRunEnd& End);

// The converter said its output's file system is full: no space left, or over quota; space
// freed lets it go on. A file that may grow no further (FAT's 4 GiB, a size limit) is not: no
// space freed would help it.
bool SaysDiskFull(const QStringList& Lines, const QStringList& Paths = {});
// The converter said its output could not be written whole: the disk full, the file at its
// size limit, or closing the file or writing its end failed. FFmpeg may exit with 0 after
// saying so, its output cut off.
bool SaysOutputNotWritten(const QStringList& Lines, const QStringList& Paths = {});

// How an ended converter run ended, from its process and its last lines: failed also when it
// exited well but says its output could not be written. Empty: it left an empty output.
// Paths: the files the run reads and writes, which its lines echo.
TRunEnd RunEndOf(const TConverterProcess& Process, const QStringList& LastLines, const QStringList& Paths,
                 bool Empty = false);
