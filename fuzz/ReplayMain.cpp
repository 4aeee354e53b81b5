// Without libFuzzer each harness is a program that runs its input files once, each file named
// or each file of each folder named: the corpus replays in the suite on any compiler.
#include "FuzzSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

int main(int argc, char* argv[])
{
    int Count = 0;
    for (int Index = 1; Index < argc; ++Index) {
        const QString Named = QFile::decodeName(argv[Index]);
        QStringList Files;
        if (QFileInfo(Named).isDir()) {
            for (const QString& Name : QDir(Named).entryList(QDir::Files | QDir::Hidden, QDir::Name))
                Files << QDir(Named).filePath(Name);
        } else {
            Files << Named;
        }
        for (const QString& Path : Files) {
            QFile File(Path);
            if (!File.open(QIODevice::ReadOnly)) {
                std::fprintf(stderr, "cannot read %s\n", qPrintable(Path));
                return 1;
            }
            const QByteArray Bytes = File.readAll();
            std::fprintf(stderr, "%s\n", qPrintable(Path));
            LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(Bytes.constData()), size_t(Bytes.size()));
            ++Count;
        }
    }
    std::fprintf(stderr, "%d inputs replayed\n", Count);
    // A corpus that is not there replays nothing: that is a failure, not a pass.
    return Count > 0 ? 0 : 1;
}
