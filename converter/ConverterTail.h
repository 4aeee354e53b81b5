#pragma once
#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>

// The last lines a converter wrote, for telling why it failed: whatever it writes in all, at
// most a few KB are kept.
class TConverterTail {
public:
    static constexpr qsizetype Limit = 4096;

    void Append(QByteArrayView Bytes);
    // The kept lines, oldest first, split at line feeds and at the carriage returns of
    // progress lines, empty ones left out; a line cut by the limit is dropped. Bytes that are
    // not text in the locale's encoding, and control characters, show as U+FFFD.
    QStringList Lines() const;
    // The same lines, one per line.
    QString Text() const { return Lines().join(QLatin1Char('\n')); }

private:
    QByteArray Kept;         // at most twice the limit; the last Limit bytes count
    bool Dropped = false;    // bytes before Kept were let go
    bool BreakBefore = false; // the last byte let go ended a line
};

// Of a failed converter's last lines, the one that best tells why: a system error (no space,
// permission denied …) or FFmpeg's verdict on the input before any line that merely names an
// error, before any other line; the latest of equals. Progress lines and FFmpeg's closing
// "Conversion failed!" tell nothing. The line loses FFmpeg's "[muxer @ 0x…]" prefix and is cut
// to a length a tooltip can show; empty when nothing tells anything.
QString MostTellingLine(const QStringList& Lines);

// What a converter ended by a signal says instead: "Ended by signal 9 (SIGKILL)".
QString SignalText(int Signal);
