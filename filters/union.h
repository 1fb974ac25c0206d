// The union of two developments and the image copy of one.
#pragma once

#include <QByteArray>
#include <QIODevice>
#include <QString>

#include "filters/runs_source.h"

namespace mv {

// The name a chosen file goes by in the union: its name without folder,
// upper-cased, with every ".QUB" taken out.
QString unionStem(const QString& fileTitle);
// The union's 14 header bytes: the stem's first 14 characters in Windows-1252
// ("?" for a character it lacks), zeros after a shorter stem.
QByteArray unionHeader(const QString& stem);

// Why a chosen file is not a development (no failure when it is): a column that
// is not the sign codes of its matches (Damaged), or a file that cannot be read.
Failure developmentFileFailure(const QString& path);
Failure developmentFileFailure(QIODevice& device, const QString& name);

struct UnionResult {
    // Read or Damaged (a source), Write or Put (the new file): nothing was
    // replaced. Unconfirmed: the new file is in place, its columns counted.
    Failure failure;
    qint64 columns = 0;  // of the new file
};
// Writes to `target` the header, all columns of `first` and then those of
// `second`, in a new file put in place when complete: either source may be the
// target itself.
UnionResult uniteDevelopments(const QString& first, const QString& second, const QString& target,
                              const QByteArray& header, const Progress& progress = {});
UnionResult uniteDevelopments(QIODevice& first, QIODevice& second, QIODevice& target,
                              const QByteArray& header);

// A byte-for-byte copy of the development `source` as `target`, checked first.
UnionResult copyDevelopment(const QString& source, const QString& target);

}  // namespace mv
