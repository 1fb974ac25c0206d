// The kept threads: every part runs once and the call returns only when all
// have ended, whether the threads are free, busy or asked for from inside a
// part; started work is waited for however it ends. A failing part stops the
// run and its error reaches the caller after every part has ended; blocks
// handed over to a writer come in order. The large buffers.
#include <QRandomGenerator>
#include <QString>
#include <QtTest>
#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

#include "base/large_buffer.h"
#include "base/workers.h"

using namespace mv;

class TestWorkers : public QObject {
    Q_OBJECT
  private slots:
    void everyPartRunsOnceAndIsWaitedFor_data();
    void everyPartRunsOnceAndIsWaitedFor();
    void partsThatRunPartsDoNotWaitForEachOther();
    void manyCallersAtOnce();
    void startedWorkIsWaitedForWhenDropped();
    void startedValueIsGivenOnceAndWaitedFor();
    void workerCountIsTheProcessorsOrTheSetting();
    void aFailingPartStopsTheRun_data();
    void aFailingPartStopsTheRun();
    void partsNotBegunNeverBegin_data();
    void partsNotBegunNeverBegin();
    void orderedBlocksComeInOrder_data();
    void orderedBlocksComeInOrder();
    void aFailureInOrderedBlocksStopsTheWorkers_data();
    void aFailureInOrderedBlocksStopsTheWorkers();
    void largeBufferStartsZeroAndMoves_data();
    void largeBufferStartsZeroAndMoves();
};

void TestWorkers::everyPartRunsOnceAndIsWaitedFor_data() {
    QTest::addColumn<int>("parts");
    QTest::addColumn<int>("slowPart");
    QTest::newRow("none") << 0 << -1;
    QTest::newRow("one") << 1 << 0;
    QTest::newRow("eight, the caller's part slow") << 8 << 0;
    QTest::newRow("eight, the last slow") << 8 << 7;
    QTest::newRow("more than the processors") << 64 << 33;
}

void TestWorkers::everyPartRunsOnceAndIsWaitedFor() {
    QFETCH(int, parts);
    QFETCH(int, slowPart);
    for (int round = 0; round < 3; ++round) {
        std::vector<std::atomic<int>> runs(size_t(std::max(parts, 1)));
        std::atomic<bool> slowEnded{false};
        runParts(parts, [&](int t) {
            if (t == slowPart) {
                std::this_thread::sleep_for(std::chrono::milliseconds(30));
                slowEnded = true;
            }
            ++runs[size_t(t)];
        });
        for (int t = 0; t < parts; ++t) QCOMPARE(runs[size_t(t)].load(), 1);
        if (slowPart >= 0) QVERIFY(slowEnded.load());
    }
}

// Every thread busy with a part that itself runs parts: the inner parts get
// threads of their own rather than waiting behind the outer ones.
void TestWorkers::partsThatRunPartsDoNotWaitForEachOther() {
    const int outer = 4 * std::max(2, QThread::idealThreadCount()) + 3;
    std::atomic<int> inner{0};
    runParts(outer, [&](int) {
        runParts(3, [&](int) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            ++inner;
        });
    });
    QCOMPARE(inner.load(), 3 * outer);
}

void TestWorkers::manyCallersAtOnce() {
    std::atomic<qint64> sum{0};
    std::vector<std::thread> callers;
    for (int c = 0; c < 6; ++c)
        callers.emplace_back([&] {
            for (int round = 0; round < 50; ++round) runParts(5, [&](int t) { sum += t + 1; });
        });
    for (std::thread& c : callers) c.join();
    QCOMPARE(sum.load(), qint64(6 * 50 * 15));
}

void TestWorkers::startedWorkIsWaitedForWhenDropped() {
    std::atomic<int> ended{0};
    {
        StartedWork w = startWork([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            ++ended;
        });
        QVERIFY(w.valid());
    }
    QCOMPARE(ended.load(), 1);
    StartedWork a = startWork([&] { ++ended; });
    a.wait();
    QVERIFY(!a.valid());
    QCOMPARE(ended.load(), 2);
    // Moving new work in waits for the old.
    a = startWork([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        ++ended;
    });
    a = startWork([&] { ++ended; });
    QVERIFY(ended.load() >= 3);
    a.wait();
    QCOMPARE(ended.load(), 4);
}

void TestWorkers::startedValueIsGivenOnceAndWaitedFor() {
    StartedValue<QString> text = startTask([] {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        return QStringLiteral("hecho");
    });
    QVERIFY(text.valid());
    QCOMPARE(text.get(), QStringLiteral("hecho"));
    QVERIFY(!text.valid());
    // Dropped without being asked for, it is still waited for.
    std::atomic<bool> ended{false};
    {
        StartedValue<int> dropped = startTask([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            ended = true;
            return 1;
        });
    }
    QVERIFY(ended.load());
    // Replaced, the first is waited for as the second takes its place.
    std::atomic<bool> firstEnded{false};
    StartedValue<int> v = startTask([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        firstEnded = true;
        return 1;
    });
    v = startTask([] { return 2; });
    QVERIFY(firstEnded.load());
    QCOMPARE(v.get(), 2);
    // Work that gives nothing is started as work.
    std::atomic<int> done{0};
    StartedWork w = startTask([&] { ++done; });
    w.wait();
    QCOMPARE(done.load(), 1);
}

void TestWorkers::workerCountIsTheProcessorsOrTheSetting() {
    QCOMPARE(workerCount(), std::max(1, QThread::idealThreadCount()));
    setWorkerCount(3);
    QCOMPARE(workerCount(), 3);
    setWorkerCount(0);
    QCOMPARE(workerCount(), std::max(1, QThread::idealThreadCount()));
}

namespace {

// What the parts of a run did, kept alive past the run so that a part that
// outlived it is seen rather than touching freed memory.
struct Trace {
    std::atomic<int> started{0}, running{0}, ended{0}, stoppedEarly{0};
};

// Waits in short naps until `stop` holds, for at most two seconds: a part
// that is never told to stop gives up after that, and is counted as such.
template <typename Stop>
bool napUntil(const Stop& stop) {
    for (int i = 0; i < 2000; ++i) {
        if (stop()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
}

}  // namespace

// Parts run by runParts (the caller's part 0 among them) or beside the caller:
// the failing part throws at once, a second failing part later. The caller
// gets the first error only after every part has ended; the others saw the
// stop and ended early, and no part started or ran after the call.
void TestWorkers::aFailingPartStopsTheRun_data() {
    QTest::addColumn<bool>("beside");
    QTest::addColumn<int>("parts");
    QTest::addColumn<int>("failing");
    QTest::addColumn<int>("failingLater");
    QTest::addColumn<int>("workers");
    QTest::newRow("the caller's part fails") << false << 6 << 0 << -1 << 0;
    QTest::newRow("another part fails") << false << 6 << 4 << -1 << 0;
    QTest::newRow("two fail, the first error wins") << false << 6 << 2 << 5 << 0;
    QTest::newRow("more parts than workers") << false << 40 << 17 << 3 << 2;
    QTest::newRow("beside the caller") << true << 5 << 3 << -1 << 0;
    QTest::newRow("beside, two fail") << true << 8 << 1 << 6 << 0;
    QTest::newRow("a single part") << false << 1 << 0 << -1 << 0;
}

void TestWorkers::aFailingPartStopsTheRun() {
    QFETCH(bool, beside);
    QFETCH(int, parts);
    QFETCH(int, failing);
    QFETCH(int, failingLater);
    QFETCH(int, workers);
    setWorkerCount(workers);
    const auto trace = std::make_shared<Trace>();
    std::atomic<bool> failed{false};
    const auto part = [trace, &failed, failing, failingLater](int t) {
        ++trace->started;
        ++trace->running;
        if (t == failing) {
            failed = true;
            --trace->running;
            throw std::runtime_error("part " + std::to_string(t));
        }
        if (t == failingLater) {
            napUntil([&] { return failed.load(); });
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            --trace->running;
            throw std::runtime_error("part " + std::to_string(t));
        }
        if (napUntil([] { return partsStopping(); })) ++trace->stoppedEarly;
        // Still busy with the caller's state for a while after the stop.
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        --trace->running;
        ++trace->ended;
    };
    QString error;
    try {
        if (beside)
            runPartsBeside(parts, part, std::chrono::milliseconds(1), [] {});
        else
            runParts(parts, part);
    } catch (const std::runtime_error& e) {
        error = QString::fromStdString(e.what());
    }
    setWorkerCount(0);
    QCOMPARE(error, QStringLiteral("part %1").arg(failing));
    QCOMPARE(trace->running.load(), 0);
    const int started = trace->started.load();
    const int quiet = trace->ended.load();
    QCOMPARE(trace->stoppedEarly.load(), trace->ended.load());
    // Nothing runs after the call: no part starts or ends later.
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    QCOMPARE(trace->started.load(), started);
    QCOMPARE(trace->ended.load(), quiet);
    QVERIFY(started >= 1 && started <= parts);
}

// Once a part has failed, parts that have not begun never begin: a part still
// at work that runs parts of its own after the failure sees none of them run,
// the caller's own part among them, whatever runs them and however many.
void TestWorkers::partsNotBegunNeverBegin_data() {
    QTest::addColumn<bool>("beside");       // the failed run keeps the caller apart
    QTest::addColumn<bool>("innerBeside");  // and so does the run begun after
    QTest::addColumn<int>("innerParts");
    QTest::newRow("parts in parts") << false << false << 4;
    QTest::newRow("a single part") << false << false << 1;
    QTest::newRow("beside, parts in parts") << true << false << 3;
    QTest::newRow("beside in beside") << true << true << 5;
}

void TestWorkers::partsNotBegunNeverBegin() {
    QFETCH(bool, beside);
    QFETCH(bool, innerBeside);
    QFETCH(int, innerParts);
    std::atomic<int> begun{0};
    std::atomic<bool> working{false}, sawStop{false};
    const auto inner = [&begun](int) { ++begun; };
    const auto part = [&](int t) {
        if (t == 1) {
            // Fails once part 0 is at work, which then sees the stop.
            napUntil([&] { return working.load(); });
            throw std::runtime_error("part 1");
        }
        working = true;
        if (!napUntil([] { return partsStopping(); })) return;
        sawStop = true;
        if (innerBeside)
            runPartsBeside(innerParts, inner, std::chrono::milliseconds(1), [] {});
        else
            runParts(innerParts, inner);
    };
    QString error;
    try {
        if (beside)
            runPartsBeside(2, part, std::chrono::milliseconds(1), [] {});
        else
            runParts(2, part);
    } catch (const std::runtime_error& e) {
        error = QString::fromStdString(e.what());
    }
    QCOMPARE(error, QStringLiteral("part 1"));
    QVERIFY(sawStop.load());
    QCOMPARE(begun.load(), 0);
}

// Blocks worked on by the workers with random delays reach the writer in
// their order, each once, whatever the number of workers and blocks in
// flight; a refused input or a writer that stops ends the hand-out there.
void TestWorkers::orderedBlocksComeInOrder_data() {
    QTest::addColumn<int>("workers");
    QTest::addColumn<int>("blocks");
    QTest::addColumn<int>("inFlight");
    QTest::addColumn<int>("refusedAt");  // -1: none
    QTest::addColumn<int>("writerStopsAt");
    QTest::addColumn<bool>("result");
    QTest::newRow("one worker") << 1 << 60 << 4 << -1 << -1 << true;
    QTest::newRow("three workers, two in flight") << 3 << 80 << 2 << -1 << -1 << true;
    QTest::newRow("many workers, many in flight") << 16 << 200 << 40 << -1 << -1 << true;
    QTest::newRow("one in flight") << 8 << 40 << 1 << -1 << -1 << true;
    QTest::newRow("no blocks") << 4 << 0 << 4 << -1 << -1 << true;
    QTest::newRow("an input refused") << 8 << 100 << 12 << 37 << -1 << false;
    QTest::newRow("the first input refused") << 8 << 100 << 12 << 0 << -1 << false;
    QTest::newRow("the writer stops") << 8 << 100 << 12 << -1 << 51 << false;
}

void TestWorkers::orderedBlocksComeInOrder() {
    QFETCH(int, workers);
    QFETCH(int, blocks);
    QFETCH(int, inFlight);
    QFETCH(int, refusedAt);
    QFETCH(int, writerStopsAt);
    QFETCH(bool, result);
    setWorkerCount(workers);
    QRandomGenerator random(7 + blocks);
    std::vector<int> delays(static_cast<size_t>(blocks));
    for (int& d : delays) d = int(random.bounded(2000));
    std::vector<qint64> prepared;
    std::vector<qint64> written;  // the blocks whose work reached the writer
    std::atomic<int> worked{0};
    std::atomic<qint64> mostInFlight{0};
    const bool ok = orderedBlocks(
        blocks, inFlight,
        [&](qint64 k) {
            prepared.push_back(k);
            mostInFlight = std::max<qint64>(mostInFlight, qint64(prepared.size() - written.size()));
            return k == refusedAt ? qint64(-1) : k;
        },
        [](qint64 k) { return k >= 0; },
        [&](qint64 k) {
            std::this_thread::sleep_for(std::chrono::microseconds(delays[size_t(k)]));
            ++worked;
            return QByteArray::number(k * k);
        },
        [&](const QByteArray& out) {
            const qint64 k = qint64(written.size());
            written.push_back(out == QByteArray::number(k * k) ? k : -1);
            return k != writerStopsAt;
        });
    setWorkerCount(0);
    QCOMPARE(ok, result);
    const int expected = refusedAt >= 0       ? refusedAt
                         : writerStopsAt >= 0 ? writerStopsAt + 1
                                              : blocks;
    QCOMPARE(int(written.size()), expected);
    for (size_t k = 0; k < written.size(); ++k) QCOMPARE(written[k], qint64(k));
    QVERIFY(mostInFlight.load() <= inFlight);
    for (size_t k = 0; k < prepared.size(); ++k) QCOMPARE(prepared[k], qint64(k));
    // Work ends with the call.
    const int workedAtEnd = worked.load();
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    QCOMPARE(worked.load(), workedAtEnd);
}

// A throw from the work of a block, from reading the next input or from the
// writer: the caller gets it once no worker is busy any more, and the writer
// saw only blocks before the failing one, in order.
void TestWorkers::aFailureInOrderedBlocksStopsTheWorkers_data() {
    QTest::addColumn<QString>("where");
    QTest::addColumn<int>("at");
    QTest::newRow("work") << QStringLiteral("work") << 23;
    QTest::newRow("work of the first block") << QStringLiteral("work") << 0;
    QTest::newRow("prepare") << QStringLiteral("prepare") << 30;
    QTest::newRow("consume") << QStringLiteral("consume") << 12;
}

void TestWorkers::aFailureInOrderedBlocksStopsTheWorkers() {
    QFETCH(QString, where);
    QFETCH(int, at);
    setWorkerCount(6);
    const auto trace = std::make_shared<Trace>();
    std::vector<qint64> written;
    const auto failHere = [&](const char* what, qint64 k) {
        if (where == QLatin1String(what) && k == at)
            throw std::runtime_error(std::string(what) + " " + std::to_string(k));
    };
    QString error;
    try {
        orderedBlocks(
            100, 10,
            [&](qint64 k) {
                failHere("prepare", k);
                return k;
            },
            [](qint64) { return true; },
            [&, trace](qint64 k) {
                ++trace->started;
                ++trace->running;
                // Blocks after the failing one stay busy a while.
                std::this_thread::sleep_for(std::chrono::milliseconds(k > at ? 20 : 1));
                --trace->running;
                failHere("work", k);
                return k;
            },
            [&](qint64 k) {
                written.push_back(k);
                failHere("consume", k);
                return true;
            });
    } catch (const std::runtime_error& e) {
        error = QString::fromStdString(e.what());
    }
    setWorkerCount(0);
    QCOMPARE(error, QStringLiteral("%1 %2").arg(where).arg(at));
    QCOMPARE(trace->running.load(), 0);
    const int started = trace->started.load();
    QVERIFY(started < 100);  // the hand-out stopped
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    QCOMPARE(trace->started.load(), started);
    const int seen = where == QLatin1String("consume") ? at + 1 : at;
    QVERIFY(int(written.size()) <= seen);
    if (where == QLatin1String("consume")) QCOMPARE(int(written.size()), seen);
    for (size_t k = 0; k < written.size(); ++k) QCOMPARE(written[k], qint64(k));
}

void TestWorkers::largeBufferStartsZeroAndMoves_data() {
    QTest::addColumn<qint64>("bytes");
    QTest::newRow("small") << qint64(100);
    QTest::newRow("huge pages") << qint64((5 << 20) + 7);
}

void TestWorkers::largeBufferStartsZeroAndMoves() {
    QFETCH(qint64, bytes);
    LargeBuffer b{size_t(bytes)};
    QVERIFY(!b.isNull());
    QCOMPARE(qint64(b.size()), bytes);
    for (qint64 i = 0; i < bytes; i += 4093) QCOMPARE(b.data()[i], '\0');
    QCOMPARE(b.data()[bytes - 1], '\0');
    b.data()[bytes - 1] = 'x';
    LargeBuffer moved(std::move(b));
    QVERIFY(b.isNull());
    QCOMPARE(moved.data()[bytes - 1], 'x');
    LargeBuffer other(16);
    other = std::move(moved);
    QCOMPARE(other.data()[bytes - 1], 'x');
}

QTEST_GUILESS_MAIN(TestWorkers)
#include "test_workers.moc"
