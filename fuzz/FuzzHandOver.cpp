// The one-window hand-over: a later start sends each name as an address over the bus, and the
// window reads an address from any program there. Any name comes back as it went; any address
// is read without harm, a local one as a path.
#include "FuzzSupport.h"

#include "desktop/HandOver.h"

#include <QString>
#include <QStringDecoder>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
    const QByteArray Bytes(reinterpret_cast<const char*>(Data), qsizetype(Size));
    // A name as the command line gives it: UTF-8, a byte-order mark kept.
    QStringDecoder Decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    const QString Name = QStringLiteral("/") + QString(Decoder.decode(Bytes));
    const QString Address = HandOverAddress(Name);
    for (const QChar Letter : Address)
        TAVRELO_FUZZ_CHECK(Letter.unicode() > 0x20 && Letter.unicode() < 0x7F);
    const std::optional<QString> Back = HandedOverFile(Address);
    TAVRELO_FUZZ_CHECK(Back && *Back == Name);
    // Any text at all as an address.
    if (const std::optional<QString> File = HandedOverFile(QString::fromUtf8(Bytes)))
        (void)File->size();
    return 0;
}
