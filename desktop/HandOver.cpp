#include "desktop/HandOver.h"

#include <QFile>
#include <QUrl>

namespace {
const QString FileScheme = QStringLiteral("file://");
}

QString HandOverAddress(const QString& File)
{
    return FileScheme + QString::fromLatin1(QFile::encodeName(File).toPercentEncoding("/"));
}

std::optional<QString> HandedOverFile(const QString& Address)
{
    // QUrl would change some names on the way (a noncharacter becomes U+FFFD), so the program's
    // own form is read by hand.
    if (Address.startsWith(FileScheme, Qt::CaseInsensitive)) {
        const QStringView Rest = QStringView(Address).mid(FileScheme.size());
        const qsizetype Slash = Rest.indexOf(u'/');
        const QStringView Host = Rest.left(Slash);
        if (Slash >= 0 && (Host.isEmpty() || Host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0))
            return QFile::decodeName(QByteArray::fromPercentEncoding(Rest.mid(Slash).toLatin1()));
    }
    const QUrl Url(Address);
    if (Url.isLocalFile())
        return Url.toLocalFile();
    return std::nullopt;
}
