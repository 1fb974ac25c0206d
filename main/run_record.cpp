#include "main/run_record.h"

#include <QFile>
#include <QFileInfo>
#include <QList>

#include "base/journal.h"
#include "model/kinds.h"

namespace mv {

QByteArray RunRecord::toBytes() const {
    QByteArray out = "Morvalen estado 1\n";
    out += "reemplazando 0\n";
    out += "puro " + QByteArray::number(pureCount) + ' ' + pureKey + '\n';
    out += "grupos " + QByteArray::number(groupsCount) + ' ' + groupsKey + '\n';
    out += "final " + QByteArray::number(finalCount) + ' ' + finalFile.toUtf8() + '\n';
    return out;
}

QString journalBeside(const QString& recordPath) {
    return QFileInfo(recordPath).absolutePath() + QLatin1Char('/') + kJournalFileName;
}

namespace {
// Whether a set that could not be settled may have left the files of the
// record at `path` mixed: its journal, set aside, may name the record and is
// not older than it (a record put after it vouches for its own set).
bool setAsideOver(const QString& path) {
    const QFileInfo record(path);
    for (const QString& aside : setAsideJournals(journalBeside(path))) {
        const QFileInfo journal(aside);
        if (journal.lastModified() >= record.lastModified() &&
            setAsideMayName(aside, record.fileName()))
            return true;
    }
    return false;
}
}  // namespace

RunRecord RunRecord::read(const QString& path) {
    RunRecord r;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly) || f.size() > 64 * 1024) return r;
    const QList<QByteArray> lines = f.readAll().split('\n');
    if (lines.size() < 5 || lines[0] != "Morvalen estado 1") return r;
    auto fields = [&](int i, const char* name) {
        QList<QByteArray> parts = lines[i].split(' ');
        return parts.size() >= 2 && parts[0] == name ? parts : QList<QByteArray>();
    };
    const auto rep = fields(1, "reemplazando");
    const auto pure = fields(2, "puro");
    const auto groups = fields(3, "grupos");
    const auto fin = fields(4, "final");
    if (rep.isEmpty() || pure.size() != 3 || groups.size() != 3 || fin.size() < 2) return r;
    bool ok1 = false, ok2 = false, ok3 = false;
    // An older copy of the program listed the steps of its put here.
    r.replacing = rep[1] != "0" || QFileInfo::exists(journalBeside(path)) ||
                  QFileInfo(journalBeside(path)).isSymLink() || setAsideOver(path);
    r.pureCount = pure[1].toLongLong(&ok1);
    r.pureKey = pure[2];
    r.groupsCount = groups[1].toLongLong(&ok2);
    r.groupsKey = groups[2];
    r.finalCount = fin[1].toLongLong(&ok3);
    r.finalFile = QString::fromUtf8(lines[4].mid(fin[0].size() + fin[1].size() + 2));
    r.valid = ok1 && ok2 && ok3;
    return r;
}

RunRecord untrusted(RunRecord r) {
    r.valid = true;
    r.replacing = false;
    r.pureCount = r.groupsCount = r.finalCount = -1;
    r.pureKey = r.groupsKey = "-";
    return r;
}

}  // namespace mv
