// The kept threads: every part runs once and the call returns only when all
// have ended, whether the threads are free, busy or asked for from inside a
// part; started work is waited for however it ends. The large buffers.
#include <QString>
#include <QtTest>
#include <atomic>
#include <chrono>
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
