// The file steps of putting a set of development files in place, shared by the
// put and by the recovery that finishes one ended half-way.
#pragma once

#include <QString>
#include <QVector>

#include "base/outcome.h"
#include "main/run_record.h"

namespace mv::replacement {

// The path of `name` beside the step's target.
QString besideTarget(const ReplacementStep& s, const QString& name);
// Whether a file, or a link, stands at `path`.
bool exists(const QString& path);
// A step of putting a set in place that failed on `path`, with errno.
Failure putFailure(const QString& path);
Failure renameFile(const QString& from, const QString& to);
// Removes `path`; one that is gone already is no failure.
Failure removeFile(const QString& path);
// The folders of the steps' targets, each once, synced.
Failure syncFoldersOf(const QVector<ReplacementStep>& steps);
// The record of the runs, replaced through a staged file.
// `inPlace`, when given, says whether the record took the old one's place even
// so: a folder that could not be synced after the rename fails the write.
Failure writeRecord(const QString& path, const RunRecord& record, bool* inPlace = nullptr);
// Removes the old files' second names, each tried; the first failure. Their
// room is freed before the call returns, or beside it (on a thread of its own)
// when the disk has room to spare without it.
enum class FreeRoom { Now, Beside };
Failure removeBackups(const QVector<ReplacementStep>& steps, FreeRoom freeRoom = FreeRoom::Now);
// A record that vouches for no file: the next run starts from the general column.
RunRecord untrusted(RunRecord r);

}  // namespace mv::replacement
