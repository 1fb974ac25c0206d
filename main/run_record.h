// The record of the last generator run ("mv.est"): what the development files
// on disk were made from, and, while a set of them is being put in place, the
// steps of that replacement.
#pragma once

#include <QByteArray>
#include <QString>
#include <QVector>

namespace mv {

// One file of a set being put in place: a finished staged file to rename over
// its target, or a target to remove. The old target is kept under `backup` (a
// hard link beside it, "-" when there was none) until the set is whole, so
// that an interrupted replacement can go back as well as forward.
struct ReplacementStep {
    bool remove = false;
    qint64 size = -1;   // the new file's bytes
    QString temporary;  // the staged file's name, beside the target
    QString backup;     // the old file's second name, beside the target, or "-"
    QString target;     // the full path
};

// What the last run left on disk, as its record says.
struct RunRecord {
    bool valid = false;      // read whole
    bool replacing = false;  // the new files were being put in place
    qint64 pureCount = -1;
    qint64 groupsCount = -1;
    qint64 finalCount = -1;
    QByteArray pureKey;    // a digest of the general column the pure file was made from
    QByteArray groupsKey;  // the same with the groups that filtered the groups file
    QString finalFile;
    // While `replacing`: the files being put in place.
    QVector<ReplacementStep> steps;
    static RunRecord read(const QString& path);
    QByteArray toBytes() const;
};

}  // namespace mv
