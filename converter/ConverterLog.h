#pragma once
#include <QLoggingCategory>

// What goes wrong with the converter beyond what the user is told: QT_LOGGING_RULES can
// filter it as "tavrelo.converter".
Q_DECLARE_LOGGING_CATEGORY(ConverterLog)
