#include "main/generator.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <optional>
#include <vector>

#include "base/staged_file.h"
#include "base/workers.h"
#include "main/development_set.h"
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

// Where a column goes once its counters are known: into the groups part when
// it passes the groups, and then into the final part when it also passes the
// base columns; a failing check counts the rejection.
struct Sorter {
    const FilterPlan& plan;
    bool doGroups, doBases;
    char* groups;
    char* final;
    std::array<qint64, 11>& rejected;

    inline void take(const char* col, quint64 packed) {
        if (doGroups) {
            if (const int r = firstFailing(plan.groupChecks, packed)) {
                ++rejected[r];
                return;
            }
            std::memcpy(groups, col, kColumnBytes);
            groups += kColumnBytes;
        }
        if (doBases) {
            if (const int r = firstFailing(plan.baseChecks, packed)) {
                ++rejected[r];
                return;
            }
            std::memcpy(final, col, kColumnBytes);
            final += kColumnBytes;
        }
    }
};

// Room in the chunk's parts for `columns` columns each, and the sorter that
// fills them; cutParts leaves each part with what was kept.
Sorter sorterFor(const FilterPlan& plan, qint64 columns, bool doGroups, bool doBases, Chunk& out) {
    if (doGroups) out.groups.resize(columns * kColumnBytes);
    if (doBases) out.final.resize(columns * kColumnBytes);
    return Sorter{plan,
                  doGroups,
                  doBases,
                  doGroups ? out.groups.data() : nullptr,
                  doBases ? out.final.data() : nullptr,
                  out.rejected};
}

void cutParts(const Sorter& sorter, Chunk& out) {
    if (sorter.doGroups) out.groups.resize(sorter.groups - out.groups.constData());
    if (sorter.doBases) out.final.resize(sorter.final - out.final.constData());
}

// Filters the columns of `in` into the chunk's groups and final parts.
void filterColumns(const FilterPlan& plan, const char* in, qint64 columns, bool doGroups,
                   bool doBases, Chunk& out) {
    Sorter sorter = sorterFor(plan, columns, doGroups, doBases, out);
    const auto* t = plan.table.data();
    for (qint64 k = 0; k < columns; ++k) {
        const char* col = in + k * kColumnBytes;
        const auto* bytes = reinterpret_cast<const uchar*>(col);
        quint64 packed = 0;
        for (int i = 0; i < kColumnBytes; ++i) packed += t[bytes[i]];
        sorter.take(col, packed);
    }
    cutParts(sorter, out);
}

// The buffers of chunks written, handed back to the threads that fill the
// next ones: a chunk is then made in memory the process holds already, not in
// fresh pages taken from the system and given back for every chunk.
class BufferPool {
  public:
    // At most `most` buffers are kept: those of the chunks under way and a few.
    explicit BufferPool(std::size_t most) : most_(most) {}
    QByteArray take() {
        const std::lock_guard<std::mutex> lock(mutex_);
        if (free_.empty()) return QByteArray();
        QByteArray b = std::move(free_.back());
        free_.pop_back();
        return b;
    }
    void give(QByteArray& b) {
        if (!b.isDetached() || b.capacity() == 0) return;  // still read elsewhere
        const std::lock_guard<std::mutex> lock(mutex_);
        if (free_.size() < most_) free_.push_back(std::move(b));
    }

  private:
    const std::size_t most_;
    std::mutex mutex_;
    std::vector<QByteArray> free_;
};

// The old files a run replaces, held open from its start until their set is
// in place. A set put with its record keeps them under second names to the
// end of the put, which then removes them one after the other; held here,
// their pages in the cache are dropped beside the work, and their blocks
// freed after the put, each on a thread of its own that nobody waits for: the
// run needs no more room once its set is in place.
class ReplacedFiles {
  public:
    explicit ReplacedFiles(const std::vector<StagedFile*>& files) {
        for (const StagedFile* f : files) {
            const int fd = ::open(QFile::encodeName(f->target()).constData(),
                                  O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
            struct stat st {};
            if (fd >= 0 && ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode))
                held_.push_back({fd});
            else if (fd >= 0)
                ::close(fd);
        }
        if (!held_.empty())
            dropping_ = startTask([fds = held_] {
                for (const Held& h : fds) ::posix_fadvise(h.fd, 0, 0, POSIX_FADV_DONTNEED);
            });
    }
    ReplacedFiles(const ReplacedFiles&) = delete;
    ReplacedFiles& operator=(const ReplacedFiles&) = delete;
    ~ReplacedFiles() { letGo(); }
    // Lets go of the files before their set is put: the put frees their room
    // when their last name goes, and a disk short of room may need it then.
    // They still have their names, so nothing is freed here and it costs
    // nothing to wait.
    void letGo() {
        if (dropping_.valid()) dropping_.wait();
        dropping_ = StartedWork();
        for (const Held& h : held_) ::close(h.fd);
        held_.clear();
    }

  private:
    struct Held {
        int fd;
    };
    std::vector<Held> held_;
    StartedWork dropping_;
};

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

    // The columns from `first` into the chunk's pure part, each also sorted
    // into its groups and final parts. A column's counters are those of the
    // column before plus the matches that changed, which in counting order
    // are mostly the last one or two.
    void generate(const FilterPlan& plan, qint64 first, qint64 count, bool doGroups, bool doBases,
                  Chunk& out) const {
        out.pure.resize(count * kColumnBytes);
        Sorter sorter = sorterFor(plan, count, doGroups, doBases, out);
        const auto* t = plan.table.data();
        std::array<int, kMatches> digit = digitsOf(first);
        char col[kColumnBytes];
        std::array<quint64, kMatches + 1> sum{};  // sum[i]: the counters of matches before i
        int from = 0;                             // the first match changed
        char* p = out.pure.data();
        for (qint64 k = 0; k < count; ++k, p += kColumnBytes) {
            for (int i = from; i < kMatches; ++i) {
                col[i] = codes[i][digit[i]];
                sum[i + 1] = sum[i] + t[uchar(col[i])];
            }
            std::memcpy(p, col, kColumnBytes);
            sorter.take(p, sum[kMatches]);
            from = kMatches - 1;
            while (from > 0 && ++digit[from] == codes[from].size()) digit[from--] = 0;
            if (from == 0) ++digit[0];  // past the last column only after the chunk's end
        }
        cutParts(sorter, out);
    }

    // The sign of each match in column `first`, as indexes into its codes.
    std::array<int, kMatches> digitsOf(qint64 first) const {
        std::array<int, kMatches> digit{};
        for (int i = kMatches - 1; i >= 0; --i) {
            const int radix = int(codes[i].size());
            digit[i] = int(first % radix);
            first /= radix;
        }
        return digit;
    }

    QByteArray columns(qint64 first, qint64 count) const {
        QByteArray out(count * kColumnBytes, Qt::Uninitialized);
        std::array<int, kMatches> digit = digitsOf(first);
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
    // Without a record each staged file lets go of the one it replaced itself.
    ReplacedFiles replaced(files.record.isEmpty() ? std::vector<StagedFile*>{} : staged);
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
    const qint64 inFlight = 2 * workerCount();  // chunks made and not yet written
    BufferPool pool(std::size_t(3 * (inFlight + 2)));
    auto consume = [&](Chunk& c) {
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
        for (QByteArray* b : {&c.pure, &c.groups, &c.final}) pool.give(*b);
        if (progress) progress(done, total);
        return true;
    };

    bool ok;
    if (stage == 1) {
        const PureSource source(conditions.general);
        total = source.total;
        const qint64 chunks = (total + kChunkColumns - 1) / kChunkColumns;
        ok = orderedBlocks(
            chunks, inFlight, [](qint64 k) { return k; }, [](qint64) { return true; },
            [&](qint64 k) {
                Chunk c;
                const qint64 first = k * kChunkColumns;
                c.inputColumns = qMin(kChunkColumns, total - first);
                c.pure = pool.take();
                c.groups = pool.take();
                c.final = pool.take();
                source.generate(plan, first, c.inputColumns, doGroups, doBases, c);
                return c;
            },
            consume);
        if (ok) {
            result.lastPureColumn = source.columns(total - 1, 1);
            result.pureCount = total;
        }
    } else {
        DevelopmentReader reader;
        const QString input = stage == 3                   ? files.groups
                              : files.pureInput != nullptr ? files.pureInput->temporary()
                                                           : files.pure;
        if (!reader.open(input)) return Attempt::Damaged;  // gone or unreadable: rebuilt
        total = reader.count();
        const qint64 chunks = (total + kChunkColumns - 1) / kChunkColumns;
        ok = orderedBlocks(
            chunks, inFlight, [&](qint64) { return reader.next(kChunkColumns); },
            [](const QByteArray&) { return true; },
            [&](const QByteArray& block) {
                Chunk c;
                c.inputColumns = block.size() / kColumnBytes;
                // A file cut short while it was read, or bytes that are no sign
                // codes of their matches, are not the program's work.
                c.damaged = !validColumns(block.constData(), c.inputColumns);
                if (!c.damaged) {
                    c.pure = block;
                    c.groups = pool.take();
                    c.final = pool.take();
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
    // Their syncs to the disk overlap.
    if (!result.failure)
        if (StagedFile* f = finishTogether(staged)) setWriteFailure(result, *f);
    if (result.failure) return Attempt::Failed;
    if (writeGroups) result.groupsCount = groupsOut.columnsWritten();
    result.finalCount = finalOut.columnsWritten();
    if (stage == 3) result.groupsCount = total;

    // Then they are put in place together with the record that vouches for
    // them, as one set under the journal: a start or a failure part-way
    // finds every file old or every file new.
    RunRecord after = before.valid ? before : RunRecord{};
    after.valid = true;
    after.replacing = false;
    if (writePure) {
        after.pureCount = result.pureCount;
        after.pureKey = keyOf(generalParts(conditions));
    } else if (files.pureInput != nullptr) {
        after.pureCount = total;
        after.pureKey = keyOf(generalParts(conditions));
    }
    if (writeGroups) {
        after.groupsCount = result.groupsCount;
        after.groupsKey = groupsKeyOf(conditions);
    }
    after.finalCount = result.finalCount;
    after.finalFile = files.final;
    // The files replaced are let go of first: their room is freed as the set
    // is put, when it may be needed.
    replaced.letGo();
    std::vector<StagedFile*> set = staged;
    set.insert(set.end(), files.alongside.begin(), files.alongside.end());
    if (files.pureInput != nullptr) set.push_back(files.pureInput);
    result.put = putDevelopmentSet(files.record, after, set, {});
    if (result.put.failure) {
        // Told of the final development, the set's own file; the reason names
        // the file of the set that could not be put.
        result.put.failure.file = files.final;
        result.failure = result.put.failure;
        // With the new files in place the run is done all the same.
        if (result.put.onDisk != SetOnDisk::New) return Attempt::Failed;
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
    // A reduction staged beside the pure development is built on as it is:
    // the caller checked it was made from these conditions.
    const bool reduced = files.pureInput != nullptr;
    if (reduced) stage = 2;
    // A pure file that holds fewer than two columns is rebuilt from the general
    // column, and so is every file that the record does not vouch for.
    if (!reduced && stage == 2 && fileColumnCount(files.pure) < 2) stage = 1;
    if (!reduced && stage > 1 && !restartIsSound(conditions, stage, files, before)) stage = 1;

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
        if (a == Attempt::Damaged && stage > 1 && attempt == 0 && !reduced) {
            stage = 1;
            continue;
        }
        if (a == Attempt::Damaged)
            setFailure(result, FailureKind::Damaged,
                       stage == 1   ? QString()
                       : stage == 2 ? (reduced ? files.pureInput->target() : files.pure)
                                    : files.groups,
                       QStringLiteral("Desarrollo dañado"));
        return result;
    }
}

}  // namespace mv
