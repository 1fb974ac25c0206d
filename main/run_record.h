// The record of the last generator run ("mv.est"): what the development files
// on disk were made from. It is put in place with them, as one set under the
// data folder's journal.
#pragma once

#include <QByteArray>
#include <QString>

namespace mv {

// What the last run left on disk, as its record says.
struct RunRecord {
    bool valid = false;  // read whole
    // The files may not be the ones the record names: a set was still being
    // put in place (its journal is beside the record), a set that could not
    // be settled may have named it, or a record of an older copy of the
    // program said so.
    bool replacing = false;
    qint64 pureCount = -1;
    qint64 groupsCount = -1;
    qint64 finalCount = -1;
    QByteArray pureKey;    // a digest of the general column the pure file was made from
    QByteArray groupsKey;  // the same with the groups that filtered the groups file
    QString finalFile;
    static RunRecord read(const QString& path);
    QByteArray toBytes() const;
};

// The journal beside the record at `recordPath`.
QString journalBeside(const QString& recordPath);

// A record that vouches for no file: the next run starts from the general column.
RunRecord untrusted(RunRecord r);

}  // namespace mv
