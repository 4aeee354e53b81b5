/*
 * Defines the logging category for converter trouble, under its filter name.
 */
#include "converter/ConverterLog.h"

Q_LOGGING_CATEGORY(ConverterLog, "tavrelo.converter")
