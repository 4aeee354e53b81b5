#include "batch/SizeText.h"

namespace {
// Value / Unit with two decimals, an exact half rounding up; integers only, since a binary
// double turns 1.005 into 1.00.
QString TwoDecimals(quint64 Value, quint64 Unit, const QLocale& Locale)
{
    const quint64 Hundredths = Value / Unit * 100 + ((Value % Unit) * 200 + Unit) / (2 * Unit);
    const QString Fraction = QString::number(Hundredths % 100).rightJustified(2, u'0');
    return QString::number(Hundredths / 100) + Locale.decimalPoint() + Fraction;
}
}

QString FormatFileSize(qint64 Size, const QLocale& Locale)
{
    const quint64 Bytes = Size < 0 ? 0 : quint64(Size);
    if (Bytes >= 1000000)
        return TwoDecimals(Bytes, 1000000, Locale) + QStringLiteral(" MB");
    if (Bytes >= 1000)
        return TwoDecimals(Bytes, 1000, Locale) + QStringLiteral(" KB");
    return QString::number(Bytes) + QStringLiteral(" Bytes");
}
