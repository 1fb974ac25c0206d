#include "main/run_record.h"

#include <QFile>
#include <QList>

namespace mv {

QByteArray RunRecord::toBytes() const {
    QByteArray out = "Morvalen estado 1\n";
    out += "reemplazando " + QByteArray::number(replacing ? 1 : 0) + '\n';
    out += "puro " + QByteArray::number(pureCount) + ' ' + pureKey + '\n';
    out += "grupos " + QByteArray::number(groupsCount) + ' ' + groupsKey + '\n';
    out += "final " + QByteArray::number(finalCount) + ' ' + finalFile.toUtf8() + '\n';
    if (replacing) {
        for (const ReplacementStep& s : steps) {
            out += s.remove ? "borrar " : "poner ";
            out += QByteArray::number(s.size) + ' ' + s.temporary.toUtf8() + ' ' +
                   s.backup.toUtf8() + ' ' + s.target.toUtf8() + '\n';
        }
    }
    return out;
}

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
    r.replacing = rep[1] != "0";
    r.pureCount = pure[1].toLongLong(&ok1);
    r.pureKey = pure[2];
    r.groupsCount = groups[1].toLongLong(&ok2);
    r.groupsKey = groups[2];
    r.finalCount = fin[1].toLongLong(&ok3);
    r.finalFile = QString::fromUtf8(lines[4].mid(fin[0].size() + fin[1].size() + 2));
    r.valid = ok1 && ok2 && ok3;
    // The steps of a replacement: "poner|borrar size temporary backup target",
    // the target last as it may hold blanks.
    for (qsizetype i = 5; i < lines.size(); ++i) {
        const QByteArray& line = lines[i];
        if (line.isEmpty()) continue;
        const QList<QByteArray> parts = line.split(' ');
        bool ok = false;
        ReplacementStep s;
        if (parts.size() < 5 || (parts[0] != "poner" && parts[0] != "borrar")) {
            r.valid = false;
            break;
        }
        s.remove = parts[0] == "borrar";
        s.size = parts[1].toLongLong(&ok);
        s.temporary = QString::fromUtf8(parts[2]);
        s.backup = QString::fromUtf8(parts[3]);
        const qsizetype skip =
            parts[0].size() + parts[1].size() + parts[2].size() + parts[3].size() + 4;
        s.target = QString::fromUtf8(line.mid(skip));
        if (!ok || s.temporary.contains(QLatin1Char('/')) || s.backup.contains(QLatin1Char('/')) ||
            s.target.isEmpty()) {
            r.valid = false;
            break;
        }
        r.steps.append(s);
    }
    return r;
}

}  // namespace mv
