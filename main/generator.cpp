#include "main/generator.h"

#include <unistd.h>
#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <optional>
#include <vector>

#include "base/file_calls.h"
#include "base/staged_file.h"
#include "base/workers.h"
#include "model/devfile.h"
#include "model/devformat.h"
#include "model/signs.h"

namespace mv {

namespace {

// Columns per chunk of work: small enough to keep memory flat, large enough to
// keep the threads busy.
constexpr qint64 kChunkColumns = 32768;

// Every stored byte belongs to one match and one sign, so one table indexed by
// the byte adds that byte's contribution to every counter at once: 4 bits per
// counter, X and 2 of each of the four groups from bit 0, the hits of the six
// base columns from bit 32. No counter can pass 15.
struct Check {
    int shiftA;
    int shiftB;       // -1: a single counter
    quint16 allowed;  // bit n: a count of n is allowed
    int reject;       // the rejection counter it feeds
};

struct FilterPlan {
    std::array<quint64, 256> table{};
    QVector<Check> groupChecks;
    QVector<Check> baseChecks;
};

FilterPlan makePlan(const GenerationConditions& conditions) {
    FilterPlan plan;
    for (int g = 0; g < conditions.groups.size() && g < 4; ++g) {
        const GroupCondition& gc = conditions.groups[g];
        bool anyX = false, any2 = false;
        for (int i = 1; i <= kMatches; ++i) {
            const QString& cell = gc.cells[i - 1];
            if (cell.contains(QLatin1Char('X'))) {
                plan.table[uchar(signCode(i, 1))] += quint64(1) << (8 * g);
                anyX = true;
            }
            if (cell.contains(QLatin1Char('2'))) {
                plan.table[uchar(signCode(i, 2))] += quint64(1) << (8 * g + 4);
                any2 = true;
            }
        }
        const int shiftX = 8 * g, shift2 = 8 * g + 4;
        // A limit on a sign the group never holds sets no condition.
        if (!gc.limit2.isEmpty() && any2)
            plan.groupChecks.append({shift2, -1, gc.limit2.allowed(), g + 1});
        if (!gc.limitX.isEmpty() && anyX)
            plan.groupChecks.append({shiftX, -1, gc.limitX.allowed(), g + 1});
        if (!gc.limitV.isEmpty() && (anyX || any2))
            plan.groupChecks.append({shiftX, shift2, gc.limitV.allowed(), g + 1});
    }
    for (int b = 0; b < conditions.bases.size() && b < 6; ++b) {
        const BaseCondition& bc = conditions.bases[b];
        // A base column without a limit sets no condition.
        if (bc.limit.isEmpty()) continue;
        const int shift = 32 + 4 * b;
        for (int i = 1; i <= kMatches; ++i) {
            const QString& cell = bc.cells[i - 1];
            const qsizetype used = cell.trimmed().size();
            bool seen[3] = {false, false, false};
            for (qsizetype j = 0; j < used && j < cell.size(); ++j) {
                const int s = signIndex(cell[j]);
                if (s < 0 || seen[s]) continue;
                seen[s] = true;
                plan.table[uchar(signCode(i, s))] += quint64(1) << shift;
            }
        }
        plan.baseChecks.append({shift, -1, bc.limit.allowed(), 5 + b});
    }
    return plan;
}

// The first failing check's rejection counter, 0 when the column passes all.
inline int firstFailing(const QVector<Check>& checks, quint64 packed) {
    for (const Check& c : checks) {
        unsigned v = unsigned(packed >> c.shiftA) & 15u;
        if (c.shiftB >= 0) v += unsigned(packed >> c.shiftB) & 15u;
        if (!((c.allowed >> v) & 1u)) return c.reject;
    }
    return 0;
}

struct Chunk {
    QByteArray pure;    // stage 1 only
    QByteArray groups;  // what passes the groups
    QByteArray final;   // what also passes the base columns
    std::array<qint64, 11> rejected{};
    qint64 inputColumns = 0;
    bool damaged = false;  // the input held a byte that is no sign code of its match
};

// Filters the columns of `in` into the chunk's groups and final parts.
void filterColumns(const FilterPlan& plan, const char* in, qint64 columns, bool doGroups,
                   bool doBases, Chunk& out) {
    if (doGroups) out.groups.reserve(columns * kColumnBytes);
    if (doBases) out.final.reserve(columns * kColumnBytes);
    const auto* t = plan.table.data();
    for (qint64 k = 0; k < columns; ++k) {
        const auto* col = reinterpret_cast<const uchar*>(in + k * kColumnBytes);
        quint64 packed = 0;
        for (int i = 0; i < kColumnBytes; ++i) packed += t[col[i]];
        if (doGroups) {
            if (const int r = firstFailing(plan.groupChecks, packed)) {
                ++out.rejected[r];
                continue;
            }
            out.groups.append(reinterpret_cast<const char*>(col), kColumnBytes);
        }
        if (doBases) {
            if (const int r = firstFailing(plan.baseChecks, packed)) {
                ++out.rejected[r];
                continue;
            }
            out.final.append(reinterpret_cast<const char*>(col), kColumnBytes);
        }
    }
}

// The pure development in counting order: match 1 the most significant digit,
// the signs of each match in the order its cell holds them.
struct PureSource {
    std::array<QByteArray, kMatches> codes;  // the sign codes of each match, in order
    qint64 total = 1;

    explicit PureSource(const std::array<QString, 15>& general) {
        for (int i = 0; i < kMatches; ++i) {
            const QByteArray signs = cellSigns(general[i]);
            for (char s : signs) codes[i].append(signCode(i + 1, signIndex(QLatin1Char(s))));
            total *= qMax<qint64>(1, codes[i].size());
        }
    }

    QByteArray columns(qint64 first, qint64 count) const {
        QByteArray out(count * kColumnBytes, Qt::Uninitialized);
        std::array<int, kMatches> digit{};
        qint64 rest = first;
        for (int i = kMatches - 1; i >= 0; --i) {
            const int radix = int(codes[i].size());
            digit[i] = int(rest % radix);
            rest /= radix;
        }
        char col[kColumnBytes];
        for (int i = 0; i < kMatches; ++i) col[i] = codes[i][digit[i]];
        char* p = out.data();
        for (qint64 k = 0; k < count; ++k, p += kColumnBytes) {
            std::copy(col, col + kColumnBytes, p);
            for (int i = kMatches - 1; i >= 0; --i) {
                if (++digit[i] < codes[i].size()) {
                    col[i] = codes[i][digit[i]];
                    break;
                }
                digit[i] = 0;
                col[i] = codes[i][0];
            }
        }
        return out;
    }
};

// The first failure of a run is the one told.
void setFailure(GenerationResult& r, FailureKind kind, const QString& file, const QString& reason) {
    if (!r.failure) r.failure = failureOf(kind, file, reason);
}

// A new file that could not be made, written or synced, with the system's
// error of the staged file under it; the first failure is the one told.
void setWriteFailure(GenerationResult& r, const StagedFile& file) {
    if (!r.failure) r.failure = stagedFailure(file);
}

// The same as its writer tells it.
void setWriteFailure(GenerationResult& r, const DevelopmentWriter& out, const StagedFile& file) {
    if (r.failure) return;
    const Failure told = out.failure();
    r.failure = failureOf(FailureKind::Write, file.target(), told.reason,
                          told.systemError ? told.systemError : file.systemError());
}

// Whether every byte of every column is the code of a sign of its own match.
bool validColumns(const char* data, qint64 columns) {
    return firstDamagedColumn(data, columns) < 0;
}

// The length a development file of `count` columns has; a filtered file that
// keeps nothing is empty.
bool lengthFits(const QString& path, qint64 count) {
    const QFileInfo info(path);
    if (!info.isFile()) return false;
    if (count == 0) return info.size() == 0;
    return info.size() == kColumnBytes * count + kHeaderBytes;
}

QByteArray keyOf(const QStringList& parts) {
    return QCryptographicHash::hash(parts.join(QLatin1Char('\n')).toUtf8(),
                                    QCryptographicHash::Sha1)
        .toHex();
}

QStringList generalParts(const GenerationConditions& c) {
    QStringList parts{QStringLiteral("general")};
    for (const QString& cell : c.general) parts << cell;
    return parts;
}

// Everything the groups file depends on: the general column and the groups
// whose limits apply.
QByteArray groupsKeyOf(const GenerationConditions& c) {
    QStringList parts = generalParts(c);
    for (const GroupCondition& g : c.groups) {
        parts << QStringLiteral("group");
        for (const QString& cell : g.cells) parts << cell;
        parts << g.limitV.text() << g.limitX.text() << g.limit2.text();
    }
    return keyOf(parts);
}

// A restart from `stage` may use the files on disk only when the record says
// that the last run put them there complete, for these conditions, and their
// lengths say the same.
bool restartIsSound(const GenerationConditions& conditions, int stage, const GenerationFiles& files,
                    const RunRecord& record) {
    if (files.record.isEmpty()) return true;  // nothing to check against
    if (!record.valid || record.replacing) return false;
    if (record.pureKey != keyOf(generalParts(conditions))) return false;
    if (record.pureCount < 1 || !lengthFits(files.pure, record.pureCount)) return false;
    if (stage == 3) {
        if (record.groupsKey != groupsKeyOf(conditions)) return false;
        if (record.groupsCount < 0 || !lengthFits(files.groups, record.groupsCount)) return false;
    }
    return true;
}

// The outcome of one attempt: a damaged input sends the run back to the first stage.
enum class Attempt { Done, Failed, Damaged };

Attempt runFrom(const GenerationConditions& conditions, int stage, const GenerationFiles& files,
                const QByteArray& finalHeader, const Progress& progress, const RunRecord& before,
                GenerationResult& result) {
    const FilterPlan plan = makePlan(conditions);
    // Without a limit to apply, a stage's file is a copy of the one before it.
    const bool groupsCopy = std::none_of(
        conditions.groups.begin(), conditions.groups.end(), [](const GroupCondition& g) {
            return !g.limitV.isEmpty() || !g.limitX.isEmpty() || !g.limit2.isEmpty();
        });
    const bool finalCopy = std::none_of(conditions.bases.begin(), conditions.bases.end(),
                                        [](const BaseCondition& b) { return !b.limit.isEmpty(); });
    const bool writePure = stage == 1;
    const bool writeGroups = stage <= 2;
    const bool doGroups = writeGroups && !groupsCopy;
    const bool doBases = !finalCopy;

    // Every new file is staged beside the one it replaces.
    StagedFile pureFile(files.pure), groupsFile(files.groups), finalFile(files.final);
    std::vector<StagedFile*> staged;
    if (writePure) staged.push_back(&pureFile);
    if (writeGroups) staged.push_back(&groupsFile);
    staged.push_back(&finalFile);
    for (StagedFile* f : staged) {
        if (!f->open()) {
            setWriteFailure(result, *f);
            return Attempt::Failed;
        }
    }
    DevelopmentWriter pureOut(pureFile.device()), groupsOut(groupsFile.device()),
        finalOut(finalFile.device());
    if (writePure) pureOut.open();
    if (writeGroups) {
        groupsOut.open();
        if (!groupsCopy) groupsOut.setContentWhenEmpty(QByteArray());  // appended to from empty
    }
    if (finalCopy) {
        finalOut.open();
        finalOut.setContentWhenEmpty(QByteArray());  // a copy of an empty groups file
    } else {
        // The final file starts with the 15-byte record buffer: with no column
        // after it, all 15 bytes stay.
        finalOut.open(finalHeader.left(kHeaderBytes));
        finalOut.setContentWhenEmpty(finalHeader.leftJustified(kColumnBytes, ' ', true));
    }

    qint64 done = 0, total = 0;  // columns of the stage's input
    bool damaged = false;
    auto consume = [&](const Chunk& c) {
        if (c.damaged) {
            damaged = true;
            return false;
        }
        for (int r = 1; r <= 10; ++r) result.rechazos[r] += c.rejected[r];
        if (writePure && !pureOut.append(c.pure)) {
            setWriteFailure(result, pureOut, pureFile);
            return false;
        }
        const QByteArray& kept = doGroups ? c.groups : c.pure;
        if (writeGroups && !groupsOut.append(kept)) {
            setWriteFailure(result, groupsOut, groupsFile);
            return false;
        }
        const QByteArray& fin = doBases ? c.final : kept;
        if (!finalOut.append(fin)) {
            setWriteFailure(result, finalOut, finalFile);
            return false;
        }
        done += c.inputColumns;
        if (progress) progress(done, total);
        return true;
    };

    bool ok;
    if (stage == 1) {
        const PureSource source(conditions.general);
        total = source.total;
        const qint64 chunks = (total + kChunkColumns - 1) / kChunkColumns;
        ok = orderedBlocks(
            chunks, 2 * workerCount(), [](qint64 k) { return k; }, [](qint64) { return true; },
            [&](qint64 k) {
                Chunk c;
                const qint64 first = k * kChunkColumns;
                c.inputColumns = qMin(kChunkColumns, total - first);
                c.pure = source.columns(first, c.inputColumns);
                if (doGroups || doBases)
                    filterColumns(plan, c.pure.constData(), c.inputColumns, doGroups, doBases, c);
                return c;
            },
            consume);
        if (ok) {
            result.lastPureColumn = source.columns(total - 1, 1);
            result.pureCount = total;
        }
    } else {
        DevelopmentReader reader;
        const QString input = stage == 2 ? files.pure : files.groups;
        if (!reader.open(input)) return Attempt::Damaged;  // gone or unreadable: rebuilt
        total = reader.count();
        const qint64 chunks = (total + kChunkColumns - 1) / kChunkColumns;
        ok = orderedBlocks(
            chunks, 2 * workerCount(), [&](qint64) { return reader.next(kChunkColumns); },
            [](const QByteArray&) { return true; },
            [&](const QByteArray& block) {
                Chunk c;
                c.inputColumns = block.size() / kColumnBytes;
                // A file cut short while it was read, or bytes that are no sign
                // codes of their matches, are not the program's work.
                c.damaged = !validColumns(block.constData(), c.inputColumns);
                if (!c.damaged) {
                    c.pure = block;
                    filterColumns(plan, block.constData(), c.inputColumns, doGroups, doBases, c);
                }
                return c;
            },
            consume);
        if (ok && done != total) damaged = true;
    }
    if (damaged) return Attempt::Damaged;
    if (!ok) return Attempt::Failed;

    // Complete: every new file goes to the disk first.
    if (writePure && !pureOut.commit()) setWriteFailure(result, pureOut, pureFile);
    if (!result.failure && writeGroups && !groupsOut.commit())
        setWriteFailure(result, groupsOut, groupsFile);
    if (!result.failure && !finalOut.commit()) setWriteFailure(result, finalOut, finalFile);
    for (StagedFile* f : staged)
        if (!result.failure && !f->finish()) setWriteFailure(result, *f);
    if (result.failure) return Attempt::Failed;
    if (writeGroups) result.groupsCount = groupsOut.columnsWritten();
    result.finalCount = finalOut.columnsWritten();
    if (stage == 3) result.groupsCount = total;

    // Then they are put in place together. The record says so before the first
    // is replaced and is cleared after the last: a run that finds it still set
    // knows the files may not belong together.
    RunRecord after = before.valid ? before : RunRecord{};
    after.valid = true;
    after.replacing = false;
    if (writePure) {
        after.pureCount = result.pureCount;
        after.pureKey = keyOf(generalParts(conditions));
    }
    if (writeGroups) {
        after.groupsCount = result.groupsCount;
        after.groupsKey = groupsKeyOf(conditions);
    }
    after.finalCount = result.finalCount;
    after.finalFile = files.final;
    if (Failure put = putDevelopmentSet(files.record, after, staged, {})) {
        // Told of the final development, the set's own file; the reason names
        // the file of the set that could not be put.
        put.file = files.final;
        if (!result.failure) result.failure = put;
        return Attempt::Failed;
    }
    return Attempt::Done;
}

// Why the conditions cannot be developed, "" when they can: every cell of the
// general column holds a sign set and every other cell one or none. Any other
// text would make the development count its characters as signs.
QString conditionsError(const GenerationConditions& conditions) {
    for (const QString& cell : conditions.general) {
        const std::optional<SignSet> set = SignSet::fromWrittenCell(cell);
        if (!set || set->isEmpty()) return QStringLiteral("Columna General Incorrecta!!!!");
    }
    for (int g = 0; g < conditions.groups.size(); ++g)
        for (int i = 0; i < kMatches; ++i)
            if (!SignSet::fromWrittenCell(conditions.groups[g].cells[size_t(i)]))
                return g == 0 ? QStringLiteral("Columna General Incorrecta!!!!")
                              : QStringLiteral(
                                    "Grupo G%1 incorrecto: el partido %2 no tiene "
                                    "una casilla de signos.")
                                    .arg(g)
                                    .arg(i + 1);
    for (int b = 0; b < conditions.bases.size(); ++b)
        for (int i = 0; i < kMatches; ++i)
            if (!SignSet::fromWrittenCell(conditions.bases[b].cells[size_t(i)]))
                return QStringLiteral(
                           "Columna base C%1 incorrecta: el partido %2 no tiene una "
                           "casilla de signos.")
                    .arg(b + 1)
                    .arg(i + 1);
    return QString();
}

}  // namespace

qint64 pureColumnCount(const std::array<QString, 15>& general) {
    qint64 n = 1;
    for (const QString& cell : general) n *= qMax<qint64>(1, cellSigns(cell).size());
    return n;
}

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

namespace {

QString besideTarget(const ReplacementStep& s, const QString& name) {
    return QFileInfo(s.target).absolutePath() + QLatin1Char('/') + name;
}

bool exists(const QString& path) {
    return QFileInfo::exists(path) || QFileInfo(path).isSymLink();
}

// A step of putting a set in place that failed on `path`, with errno.
Failure putFailure(const QString& path) {
    const int error = errno;
    return failureOf(FailureKind::Put, path, fileErrorText(error, path), error);
}

Failure renameFile(const QString& from, const QString& to) {
    fileCall();
    if (::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0)
        return Failure();
    return putFailure(to);
}

Failure removeFile(const QString& path) {
    fileCall();
    if (::unlink(QFile::encodeName(path).constData()) == 0 || errno == ENOENT) return Failure();
    return putFailure(path);
}

// The folders of the steps' targets, each once, synced.
Failure syncFoldersOf(const QVector<ReplacementStep>& steps) {
    QStringList done;
    for (const ReplacementStep& s : steps) {
        const QString folder = QFileInfo(s.target).absolutePath();
        if (done.contains(folder)) continue;
        done << folder;
        if (!syncFolderOf(s.target)) return putFailure(s.target);
    }
    return Failure();
}

// The record of the runs, replaced through a staged file.
Failure writeRecord(const QString& path, const RunRecord& record) {
    const QByteArray bytes = record.toBytes();
    StagedFile staged(path);
    if (staged.open() && staged.device().write(bytes) == bytes.size() && staged.finish() &&
        staged.put())
        return Failure();
    return stagedFailure(staged, FailureKind::Put);
}

void removeBackups(const QVector<ReplacementStep>& steps) {
    for (const ReplacementStep& s : steps)
        if (s.backup != QLatin1String("-") && s.backup != QLatin1String("?"))
            removeFile(besideTarget(s, s.backup));
}

// A record that vouches for no file: the next run starts from the general column.
RunRecord untrusted(RunRecord r) {
    r.valid = true;
    r.replacing = false;
    r.steps.clear();
    r.pureCount = r.groupsCount = r.finalCount = -1;
    r.pureKey = r.groupsKey = "-";
    return r;
}

}  // namespace

Failure putDevelopmentSet(const QString& recordPath, RunRecord after,
                          const std::vector<StagedFile*>& files, const QStringList& removals) {
    if (recordPath.isEmpty()) {
        for (StagedFile* f : files)
            if (!f->put()) return stagedFailure(*f, FailureKind::Put);
        for (const QString& path : removals)
            if (Failure f = removeFile(path)) return f;
        return Failure();
    }
    // The old files get a second name first: a replacement ended half-way can
    // then put them back.
    QVector<ReplacementStep> steps;
    auto keepOld = [&](ReplacementStep& s) {
        s.backup = QStringLiteral("-");
        if (!QFileInfo(s.target).isFile()) return Failure();
        for (int attempt = 0; attempt < 20; ++attempt) {
            const QString name = freeStagedName(s.target);
            fileCall();
            if (::link(QFile::encodeName(s.target).constData(),
                       QFile::encodeName(besideTarget(s, name)).constData()) == 0) {
                s.backup = name;
                return Failure();
            }
            if (errno != EEXIST) break;
        }
        // A disk without second names (a FAT stick, say): the set is still
        // finished forward, but cannot go back to the old file.
        if (errno == EPERM || errno == EOPNOTSUPP || errno == EMLINK || errno == EXDEV) {
            s.backup = QStringLiteral("?");
            return Failure();
        }
        return putFailure(s.target);
    };
    auto undo = [&](Failure f) {
        removeBackups(steps);
        return f;
    };
    for (StagedFile* f : files) {
        ReplacementStep s;
        s.size = QFileInfo(f->temporary()).size();
        s.temporary = QFileInfo(f->temporary()).fileName();
        s.target = f->target();
        if (Failure kept = keepOld(s)) return undo(kept);
        steps.append(s);
    }
    for (const QString& path : removals) {
        if (!QFileInfo(path).isFile()) continue;
        ReplacementStep s;
        s.remove = true;
        s.size = 0;
        s.temporary = QStringLiteral("-");
        s.target = path;
        if (Failure kept = keepOld(s)) return undo(kept);
        steps.append(s);
    }
    if (Failure f = syncFoldersOf(steps)) return undo(f);
    RunRecord replacing = after;
    replacing.replacing = true;
    replacing.steps = steps;
    if (Failure f = writeRecord(recordPath, replacing)) return undo(f);
    // From here on the set is complete on disk: whatever happens, the next
    // start finishes it.
    for (StagedFile* f : files)
        if (!f->put()) return stagedFailure(*f, FailureKind::Put);
    for (const ReplacementStep& s : steps)
        if (s.remove)
            if (Failure f = removeFile(s.target)) return f;
    if (Failure f = syncFoldersOf(steps)) return f;
    after.replacing = false;
    after.steps.clear();
    if (Failure f = writeRecord(recordPath, after)) return f;
    removeBackups(steps);
    return Failure();
}

namespace {

// The recovery of finishInterruptedReplacement.
RecoveryOutcome recover(const QString& recordPath) {
    RecoveryOutcome out;
    const auto failed = [&](Failure f) {
        out.failure = f;
        return out;
    };
    const auto found = [&](Recovery recovery) {
        out.recovery = recovery;
        return out;
    };
    if (!QFileInfo::exists(recordPath)) return found(Recovery::None);
    RunRecord r = RunRecord::read(recordPath);
    if (r.valid && !r.replacing) return found(Recovery::None);
    if (!r.valid || r.steps.isEmpty()) {
        // Which files were being replaced is not known: none is vouched for.
        if (Failure f = writeRecord(recordPath, untrusted(r))) return failed(f);
        return found(Recovery::Untrusted);
    }
    // Forward when every new file is whole, in its staged name or in place.
    bool forward = true;
    for (const ReplacementStep& s : r.steps) {
        if (s.remove) continue;
        const QFileInfo staged(besideTarget(s, s.temporary));
        const QFileInfo target(s.target);
        const bool whole =
            staged.isFile() ? staged.size() == s.size : target.isFile() && target.size() == s.size;
        if (!whole) forward = false;
    }
    if (forward) {
        for (const ReplacementStep& s : r.steps) {
            if (s.remove) {
                if (Failure f = removeFile(s.target)) return failed(f);
            } else if (QFileInfo(besideTarget(s, s.temporary)).isFile()) {
                if (Failure f = renameFile(besideTarget(s, s.temporary), s.target))
                    return failed(f);
            }
        }
        if (Failure f = syncFoldersOf(r.steps)) return failed(f);
        const QVector<ReplacementStep> steps = r.steps;
        r.replacing = false;
        r.steps.clear();
        if (Failure f = writeRecord(recordPath, r)) return failed(f);
        removeBackups(steps);
        return found(Recovery::Forward);
    }
    // Back: every target gets its old file again, or none when it had none.
    for (const ReplacementStep& s : r.steps) {
        const QString staged = s.remove ? QString() : besideTarget(s, s.temporary);
        const bool done = s.remove ? !exists(s.target) : !exists(staged);
        if (!s.remove && !done)
            if (Failure f = removeFile(staged)) return failed(f);
        if (!done) continue;
        if (s.backup == QLatin1String("?")) continue;  // the old file was not kept
        if (s.backup == QLatin1String("-")) {
            if (Failure f = removeFile(s.target)) return failed(f);
        } else if (Failure f = renameFile(besideTarget(s, s.backup), s.target)) {
            return failed(f);
        }
    }
    if (Failure f = syncFoldersOf(r.steps)) return failed(f);
    // The old record is gone: the old files are kept, but not vouched for.
    const QVector<ReplacementStep> steps = r.steps;
    if (Failure f = writeRecord(recordPath, untrusted(r))) return failed(f);
    removeBackups(steps);
    return found(Recovery::Back);
}

}  // namespace

RecoveryOutcome finishInterruptedReplacement(const QString& recordPath) {
    RecoveryOutcome out = recover(recordPath);
    // The failure is told of the record whose replacement could not be put
    // right; its reason names the file that stood in the way.
    if (out.failure) out.failure.file = recordPath;
    return out;
}

QByteArray pureDevelopmentKey(const GenerationConditions& conditions) {
    return keyOf(generalParts(conditions));
}

QByteArray groupsDevelopmentKey(const GenerationConditions& conditions) {
    return groupsKeyOf(conditions);
}

bool pureDevelopmentIsCurrent(const GenerationConditions& conditions,
                              const GenerationFiles& files) {
    if (files.record.isEmpty()) return true;
    const RunRecord r = RunRecord::read(files.record);
    return r.valid && !r.replacing && r.pureKey == keyOf(generalParts(conditions)) &&
           r.pureCount >= 1 && lengthFits(files.pure, r.pureCount);
}

RunRecord reducedPureRecord(const GenerationConditions& conditions, const QString& recordPath,
                            qint64 columns, bool groupsToo) {
    RunRecord r = RunRecord::read(recordPath);
    r.valid = true;
    r.replacing = false;
    r.pureCount = columns;
    r.pureKey = pureDevelopmentKey(conditions);
    if (groupsToo) {
        r.groupsCount = columns;
        r.groupsKey = groupsDevelopmentKey(conditions);
        r.finalCount = -1;
    }
    return r;
}

GenerationResult generate(const GenerationConditions& conditions, int stage,
                          const GenerationFiles& files, const QByteArray& finalHeader,
                          const Progress& progress) {
    if (stage < 1 || stage > 3) stage = 1;
    const RunRecord before = files.record.isEmpty() ? RunRecord{} : RunRecord::read(files.record);
    // A pure file that holds fewer than two columns is rebuilt from the general
    // column, and so is every file that the record does not vouch for.
    if (stage == 2 && fileColumnCount(files.pure) < 2) stage = 1;
    if (stage > 1 && !restartIsSound(conditions, stage, files, before)) stage = 1;

    for (int attempt = 0;; ++attempt) {
        GenerationResult result;
        result.stageRun = stage;
        if (const QString why = conditionsError(conditions); !why.isEmpty()) {
            setFailure(result, FailureKind::Refused, QString(), why);
            return result;
        }
        const Attempt a = runFrom(conditions, stage, files, finalHeader, progress, before, result);
        // Damaged work files are the program's own: they are rebuilt from the
        // general column, which needs no file.
        if (a == Attempt::Damaged && stage > 1 && attempt == 0) {
            stage = 1;
            continue;
        }
        if (a == Attempt::Damaged)
            setFailure(result, FailureKind::Damaged,
                       stage == 1   ? QString()
                       : stage == 2 ? files.pure
                                    : files.groups,
                       QStringLiteral("Desarrollo dañado"));
        return result;
    }
}

}  // namespace mv
