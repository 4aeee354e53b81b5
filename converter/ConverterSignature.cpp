/*
 * Checks whether a file carries the four expected signature bytes. It reads the file's second KiB
 * in one block and compares the bytes at the offsets set in BuildSettings; a file that cannot be
 * opened or ends before 2048 bytes does not match.
 */
#include "converter/ConverterSignature.h"

#include "BuildSettings.h"

#include <QFile>
#include <fcntl.h>
#include <unistd.h>

bool CheckCodecSignature(const QString& FileName, const std::array<std::uint8_t, 4>& Expected)
{
    constexpr off_t BlockOffset = 1024;
    constexpr size_t BlockSize = 1024;

    // O_NONBLOCK: a FIFO of that name must not hang the check.
    const int Fd = ::open(QFile::encodeName(FileName).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (Fd < 0)
        return false;
    unsigned char Block[BlockSize];
    size_t Got = 0;
    while (Got < BlockSize) {
        // A read may give less than asked, so it goes on from where the last ended.
        const ssize_t Count = ::pread(Fd, Block + Got, BlockSize - Got, BlockOffset + off_t(Got));
        if (Count <= 0)
            break;
        Got += size_t(Count);
    }
    ::close(Fd);
    if (Got < BlockSize)
        return false;
    for (size_t Index = 0; Index < Expected.size(); ++Index) {
        const int Offset = BuildSettings::ConverterSignatureOffsets[Index];
        // Offsets count from the start of the file: 1030 is Block[6].
        if (Offset < BlockOffset || Offset >= BlockOffset + off_t(BlockSize) ||
            Block[Offset - BlockOffset] != Expected[Index])
            return false;
    }
    return true;
}
