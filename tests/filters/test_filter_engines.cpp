// The filter engines on developments large enough to be read in many chunks
// and worked on by several threads, against plain column-by-column versions
// written here: random developments, long runs, a damaged column, a last block
// cut short, read from a file and from memory.
#include <QBuffer>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>

#include "filters/runs.h"
#include "filters/runs_form.h"
#include "filters/sums.h"
#include "filters/union.h"
#include "model/devfile.h"
#include "model/signs.h"

using namespace mv;

namespace {

// `n` random columns; `stay` (0 to 99) is the chance in a hundred that a match
// keeps the sign of the match before, for long runs.
QByteArray randomColumns(qint64 n, int stay, quint32 seed) {
    // Seeding by the caller keeps every row's columns the same from run to run.
    QRandomGenerator random(seed);
    QByteArray out(n * kColumnBytes, Qt::Uninitialized);
    for (qint64 k = 0; k < n; ++k) {
        // The first match takes a random sign. Each later match draws a new sign when a roll of 0
        // to 99 reaches `stay`, and that new sign may equal the old one. So with `stay` 85 a new
        // draw comes about 15 times in 100, and the sign still stays in one of every three of
        // those draws.
        int sign = int(random.bounded(3));
        for (int i = 0; i < kMatches; ++i) {
            if (i > 0 && int(random.bounded(100)) >= stay) sign = int(random.bounded(3));
            // A code depends on both the match (from 1) and the sign, so the same sign has a
            // different byte at each match.
            out[k * kColumnBytes + i] = signCode(i + 1, sign);
        }
    }
    return out;
}

// The signs of a column, checked before.
std::array<int, kMatches> signsOf(const char* column) {
    std::array<int, kMatches> s{};
    // The cast keeps codes above 127 from turning negative before they are decoded.
    for (int i = 0; i < kMatches; ++i) s[i] = signOfCode(static_cast<unsigned char>(column[i]));
    return s;
}

// Plain: whether the column holds a run of exactly `length` signs `sign`.
bool hasRun(const char* column, int sign, int length) {
    const auto s = signsOf(column);
    // Walks the column in maximal runs: `j` stops at the first sign unlike s[i]. For 1 1 X the
    // first run is i=0..1 with length 2, and the next scan starts at i=2.
    for (int i = 0; i < kMatches;) {
        int j = i;
        while (j < kMatches && s[j] == s[i]) ++j;
        // Only the exact length counts, so a run of three "1" does not match length 2.
        if (s[i] == sign && j - i == length) return true;
        i = j;
    }
    return false;
}

int plainValue(ValueMode mode, const char* column) {
    const auto s = signsOf(column);
    int v = 0;
    for (int i = 0; i < kMatches; ++i)
        v += mode == ValueMode::Sums ? s[i] : (i > 0 && s[i] != s[i - 1]);
    return v;
}

// Plain run listing: counts[s][L] for L from 2.
std::array<std::array<qint32, 16>, 3> plainRunCounts(const QByteArray& columns) {
    // Indexed by run length up to 15; slots 0 and 1 stay zero, and one column may add to several
    // slots.
    std::array<std::array<qint32, 16>, 3> counts{};
    for (qint64 k = 0; k < columns.size() / kColumnBytes; ++k)
        for (int s = 0; s < 3; ++s)
            for (int l = 2; l <= kMatches; ++l)
                counts[s][l] += hasRun(columns.constData() + k * kColumnBytes, s, l);
    return counts;
}

// Plain run filter, block of 1000 by block, code by code, digit by digit.
QByteArray plainRunFilter(const QByteArray& columns, const std::array<QString, 3>& codes) {
    QByteArray out;
    const qint64 n = columns.size() / kColumnBytes;
    // Works one block of 1000 columns at a time, as the engine does, and joins the blocks' results
    // in block order.
    for (qint64 first = 0; first < n; first += 1000) {
        QByteArray block = columns.mid(first * kColumnBytes, 1000 * kColumnBytes);
        for (int s = 0; s < 3; ++s) {
            // An empty code puts no condition on that sign, and the block passes through
            // unchanged.
            if (codes[s].isEmpty()) continue;
            QByteArray picked;
            // Each digit is a run length ("34" means 3, then 4). Columns are gathered digit by
            // digit in file order, so a column matching two digits is taken once for each. The
            // next sign then filters what this sign picked.
            for (QChar digit : codes[s])
                for (qint64 k = 0; k < block.size() / kColumnBytes; ++k)
                    if (hasRun(block.constData() + k * kColumnBytes, s, digit.digitValue()))
                        picked += block.mid(k * kColumnBytes, kColumnBytes);
            block = picked;
        }
        out += block;
    }
    return out;
}

QByteArray plainValueFilter(ValueMode mode, const std::bitset<31>& keep,
                            const QByteArray& columns) {
    QByteArray out;
    for (qint64 k = 0; k < columns.size() / kColumnBytes; ++k)
        if (keep.test(std::size_t(plainValue(mode, columns.constData() + k * kColumnBytes))))
            out += columns.mid(k * kColumnBytes, kColumnBytes);
    return out;
}

QList<qint64> plainProgress(qint64 columns) {
    QList<qint64> out;
    // Expected progress is one report per 1000 columns plus a last short one. For example, 1001
    // columns gives {1000, 1001}, and 0 columns gives no report.
    for (qint64 done = 0; done < columns;) {
        done = qMin(columns, done + 1000);
        out << done;
    }
    return out;
}

void writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    // On failure QVERIFY returns from this helper only; the caller's test goes on and later fails
    // on the contents.
    QVERIFY(f.open(QIODevice::WriteOnly));
    QCOMPARE(f.write(bytes), bytes.size());
}

QByteArray readFile(const QString& path) {
    QFile f(path);
    // A missing file reads as "(missing)" rather than empty bytes, so it can never match an
    // expected empty output.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(missing)");
}

QString damagedText(const QString& path, qint64 column) {
    // The message the engines must give for a damaged column, with the path in native separators
    // and the column counted from 1.
    return QStringLiteral("El archivo ") + QDir::toNativeSeparators(path) +
           QStringLiteral(" no es un desarrollo válido: la apuesta ") + QString::number(column) +
           QStringLiteral(" tiene signos que no son de su partido.");
}

// Each entry holds one run code per sign: 0, 1, 2.
const std::array<QString, 3> kRunCodes[] = {
    {QStringLiteral("34"), QStringLiteral("2"), QString()},
    {QString(), QString(), QStringLiteral("5")},
    {QStringLiteral("2"), QStringLiteral("23"), QStringLiteral("98")},
};

}  // namespace

class TestFilterEngines : public QObject {
    Q_OBJECT
  private slots:
    void init();
    void sameAsPlain_data();
    void sameAsPlain();
    void damagedColumn_data();
    void damagedColumn();
    void imageKeepsTrailingBytes_data();
    void imageKeepsTrailingBytes();

  private:
    QScopedPointer<QTemporaryDir> dir_;
};

void TestFilterEngines::init() {
    // A new folder for each test run, so the files of one row never reach the next.
    dir_.reset(new QTemporaryDir);
    QVERIFY(dir_->isValid());
}

void TestFilterEngines::sameAsPlain_data() {
    QTest::addColumn<qint64>("columns");
    QTest::addColumn<int>("stay");
    // One chunk, one chunk and a column, several chunks ending in a short block.
    QTest::newRow("2 columns") << qint64(2) << 30;
    QTest::newRow("1001 columns") << qint64(1001) << 30;
    QTest::newRow("one chunk") << kChunkColumns << 30;
    QTest::newRow("one chunk and a column") << kChunkColumns + 1 << 60;
    QTest::newRow("many chunks, long runs") << qint64(401234) << 85;
    QTest::newRow("many chunks, short runs") << qint64(300999) << 10;
}

void TestFilterEngines::sameAsPlain() {
    QFETCH(qint64, columns);
    QFETCH(int, stay);
    // The seed comes from the row's own figures, so each row has different but repeatable columns.
    const QByteArray body = randomColumns(columns, stay, quint32(columns + stay));
    const QByteArray file = QByteArray(kHeaderBytes, '\0') + body;
    const QString path = dir_->filePath(QStringLiteral("d.QUB"));
    writeFile(path, file);

    // Run listing, from the file and from memory.
    QList<qint64> progress;
    const RunListing fromFile = listRuns(path, [&](qint64 done, qint64) { progress << done; });
    QVERIFY(!fromFile.failure);
    QCOMPARE(fromFile.counts, plainRunCounts(body));
    QCOMPARE(progress, plainProgress(columns));
    QBuffer memory;
    memory.setData(file);
    // The same listing from a buffer must give equal counts; progress is only checked for the
    // file.
    QCOMPARE(listRuns(memory).counts, plainRunCounts(body));

    for (const auto& codes : kRunCodes) {
        const QString out = dir_->filePath(QStringLiteral("r.QUB"));
        progress.clear();
        const RunFilterResult r =
            filterRuns(path, out, codes, [&](qint64 done, qint64) { progress << done; });
        QVERIFY2(!r.failure, qPrintable(filterFailureText(r.failure)));
        const QByteArray kept = plainRunFilter(body, codes);
        QCOMPARE(r.kept, kept.size() / kColumnBytes);
        // When nothing is kept, the output is all of kSeguidosHead. Otherwise it is the first 14
        // bytes of kSeguidosHead followed by the kept columns.
        QCOMPARE(readFile(out), kept.isEmpty() ? kSeguidosHead : kSeguidosHead.left(14) + kept);
        QCOMPARE(progress, plainProgress(columns));
        QBuffer source, target;
        source.setData(file);
        QVERIFY(!filterRuns(source, target, codes).failure);
        // Filtering from memory must write byte for byte what the file version wrote.
        QCOMPARE(target.data(), readFile(out));
    }

    for (ValueMode mode : {ValueMode::Sums, ValueMode::Changes}) {
        std::array<qint32, 31> counts{};
        for (qint64 k = 0; k < columns; ++k)
            ++counts[std::size_t(plainValue(mode, body.constData() + k * kColumnBytes))];
        progress.clear();
        const ValueListing l =
            listValues(mode, path, [&](qint64 done, qint64) { progress << done; });
        QVERIFY(!l.failure);
        QCOMPARE(l.counts, counts);
        QCOMPARE(progress, plainProgress(columns));

        const std::bitset<31> keep =
            mode == ValueMode::Sums ? parseValueCode(mode, QStringLiteral(" 13 14 15 16")).values
                                    : parseValueCode(mode, QStringLiteral("79B")).values;
        const QString out = dir_->filePath(QStringLiteral("v.QUB"));
        const ValueFilterResult r = filterValues(mode, keep, path, out);
        QVERIFY(!r.failure);
        const QByteArray kept = plainValueFilter(mode, keep, body);
        // The value filter writes an empty file when it keeps nothing. Otherwise it writes 14 zero
        // bytes and then the kept columns.
        QCOMPARE(readFile(out), kept.isEmpty() ? QByteArray() : QByteArray(14, '\0') + kept);
        QBuffer source, target;
        source.setData(file);
        QVERIFY(!filterValues(mode, keep, source, target).failure);
        QCOMPARE(target.data(), readFile(out));
    }

    // The union with itself, and the image.
    const QString joined = dir_->filePath(QStringLiteral("u.QUB"));
    const UnionResult u = uniteDevelopments(path, path, joined, unionHeader(QStringLiteral("D")));
    QVERIFY(!u.failure);
    // Uniting a file with itself doubles the count and writes the given header, then the body
    // twice.
    QCOMPARE(u.columns, 2 * columns);
    QCOMPARE(readFile(joined), unionHeader(QStringLiteral("D")) + body + body);
    const QString image = dir_->filePath(QStringLiteral("i.QUB"));
    QVERIFY(!copyDevelopment(path, image).failure);
    QCOMPARE(readFile(image), file);
    QVERIFY(!developmentFileFailure(path));
}

void TestFilterEngines::damagedColumn_data() {
    QTest::addColumn<qint64>("columns");
    QTest::addColumn<qint64>("damaged");  // from 1
    QTest::addColumn<int>("match");       // from 1
    QTest::newRow("first chunk") << qint64(300000) << qint64(5) << 1;
    // The first column of the third chunk.
    QTest::newRow("first of a chunk") << qint64(300000) << 2 * kChunkColumns + 1 << 15;
    QTest::newRow("middle of a later chunk") << qint64(300000) << qint64(257777) << 8;
    // The damaged column is the file's very last one.
    QTest::newRow("last column") << qint64(300500) << qint64(300500) << 3;
    // Column 279620 lies across two blocks of a copy: its first 5 bytes end
    // the block that ends at 4 MB, the rest start the next.
    QTest::newRow("across copy blocks, first part") << qint64(300000) << qint64(279620) << 3;
    QTest::newRow("across copy blocks, second part") << qint64(300000) << qint64(279620) << 8;
    // Column 17476 lies across the first two blocks: 5 bytes before 256 KB.
    QTest::newRow("across the first copy blocks, first part")
        << qint64(300000) << qint64(17476) << 2;
    QTest::newRow("across the first copy blocks, second part")
        << qint64(300000) << qint64(17476) << 12;
}

void TestFilterEngines::damagedColumn() {
    QFETCH(qint64, columns);
    QFETCH(qint64, damaged);
    QFETCH(int, match);
    QByteArray body = randomColumns(columns, 50, quint32(damaged));
    // The code of the next match: a sign code, but not of its own match.
    body[(damaged - 1) * kColumnBytes + match - 1] = signCode(match % kMatches + 1, 1);
    const QByteArray file = QByteArray(kHeaderBytes, '\0') + body;
    const QString path = dir_->filePath(QStringLiteral("d.QUB"));
    writeFile(path, file);
    const QString message = damagedText(path, damaged);
    // Only the blocks before the damaged one are worked on.
    const qint64 before = (damaged - 1) / 1000 * 1000;
    const QList<qint64> progressBefore = plainProgress(before);

    QList<qint64> progress;
    const RunListing l = listRuns(path, [&](qint64 done, qint64) { progress << done; });
    QCOMPARE(filterFailureText(l.failure), message);
    QCOMPARE(l.failure.kind, FailureKind::Damaged);
    QCOMPARE(l.failure.column, damaged);
    // On failure the listing gives no partial counts.
    QCOMPARE(l.counts, (std::array<std::array<qint32, 16>, 3>{}));
    QCOMPARE(progress, progressBefore);

    const QString old = dir_->filePath(QStringLiteral("old.QUB"));
    // This target's content must survive every failed command, which shows that no output replaces
    // it.
    writeFile(old, QByteArrayLiteral("old"));
    progress.clear();
    const RunFilterResult r =
        filterRuns(path, old, kRunCodes[0], [&](qint64 done, qint64) { progress << done; });
    QCOMPARE(filterFailureText(r.failure), message);
    QVERIFY(!r.written);
    QCOMPARE(progress, progressBefore);
    QCOMPARE(readFile(old), QByteArrayLiteral("old"));

    for (ValueMode mode : {ValueMode::Sums, ValueMode::Changes}) {
        QCOMPARE(filterFailureText(listValues(mode, path).failure), message);
        std::bitset<31> all;
        all.set();
        const ValueFilterResult v = filterValues(mode, all, path, old);
        QCOMPARE(filterFailureText(v.failure), message);
        QCOMPARE(readFile(old), QByteArrayLiteral("old"));
    }

    const QString good = dir_->filePath(QStringLiteral("g.QUB"));
    writeFile(good, QByteArray(kHeaderBytes, '\0') + randomColumns(3000, 50, 7));
    // The damaged file as the second source must still fail the union and keep the old target.
    QCOMPARE(filterFailureText(
                 uniteDevelopments(good, path, old, unionHeader(QStringLiteral("G"))).failure),
             message);
    QCOMPARE(readFile(old), QByteArrayLiteral("old"));
    QCOMPARE(filterFailureText(copyDevelopment(path, old).failure), message);
    QCOMPARE(readFile(old), QByteArrayLiteral("old"));
    QCOMPARE(filterFailureText(developmentFileFailure(path)), message);

    // From memory the message names the device.
    QBuffer memory;
    memory.setData(file);
    // A buffer has no path, so the message names it "(memoria)".
    QCOMPARE(filterFailureText(listRuns(memory).failure),
             damagedText(QStringLiteral("(memoria)"), damaged));
}

void TestFilterEngines::imageKeepsTrailingBytes_data() {
    QTest::addColumn<QByteArray>("bytes");
    // 200001 columns, so the last block holds a single column.
    const QByteArray body = randomColumns(200001, 40, 3);
    QTest::newRow("whole columns") << QByteArray(kHeaderBytes, 'h') + body;
    // Five bytes that make up less than a column must be copied as they are.
    QTest::newRow("part of a column after") << QByteArray(kHeaderBytes, 'h') + body + "12345";
    QTest::newRow("header only") << QByteArray(kHeaderBytes, 'h');
    // Input shorter than a header, or empty, is copied unchanged too, and copyDevelopment reports
    // no failure.
    QTest::newRow("shorter than a header") << QByteArray("abc");
    QTest::newRow("empty") << QByteArray();
}

void TestFilterEngines::imageKeepsTrailingBytes() {
    QFETCH(QByteArray, bytes);
    const QString path = dir_->filePath(QStringLiteral("s.QUB"));
    writeFile(path, bytes);
    const QString image = dir_->filePath(QStringLiteral("imagen.QUB"));
    const UnionResult r = copyDevelopment(path, image);
    QVERIFY2(!r.failure, qPrintable(filterFailureText(r.failure)));
    // The count is the file's whole columns after the header, as columnCount derives it from the
    // size; partial bytes are not counted.
    QCOMPARE(r.columns, columnCount(bytes.size()));
    QCOMPARE(readFile(image), bytes);
}

QTEST_GUILESS_MAIN(TestFilterEngines)
#include "test_filter_engines.moc"
