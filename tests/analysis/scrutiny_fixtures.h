// The scrutiny of a development file held in memory, through the reader the
// program scrutinises a file with.
#pragma once

#include <QBuffer>
#include <QByteArray>

#include "analysis/scrutiny.h"
#include "model/devfile.h"

namespace mv::testing {

inline ScrutinyOutcome scrutinizeBytes(const QByteArray& file, const CodedResult& result,
                                       const ScrutinySinks& sinks = {}) {
    QByteArray copy = file;
    QBuffer buffer(&copy);
    DevelopmentReader reader;
    if (!reader.open(buffer)) {
        ScrutinyOutcome out;
        out.failure = reader.failure(QString());
        out.failure.kind = FailureKind::Read;
        return out;
    }
    return scrutinize(reader, result, sinks);
}

}  // namespace mv::testing
