#pragma once
#include <QLocale>
#include <QString>

// Size text of a file: decimal units " MB", " KB", " Bytes", two decimals rounded half up
// with exact integer arithmetic, in the locale's decimal separator, no group separators.
QString FormatFileSize(qint64 Size, const QLocale& Locale = QLocale());
