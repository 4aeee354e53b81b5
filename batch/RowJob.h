#pragma once
#include "converter/Direction.h"

#include <QString>

class QObject;
class TConversionJob;
struct TBatchOptions;

// The one place that chooses how a row's file is converted: a long file in parts when the
// batch lets it and it would take cores that stay idle otherwise (IdleCores: those that no row
// after it will take), else one converter run, whose encoder shares the cores with the
// FilesLeft rows that may run beside it. The job is Parent's, not yet started.
TConversionJob* NewRowJob(const QString& Converter, const QString& InputFile, const QString& OutputFile,
                          TDirection Direction, const TBatchOptions& Options, int IdleCores, int FilesLeft,
                          QObject* Parent);
