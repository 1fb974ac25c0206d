// Two copies of the program on one data folder: the second says so and ends
// without writing anything there, and a copy that was killed locks nobody out.
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include "base/folder_lock.h"
#include "model/kinds.h"

using namespace mv;

namespace {

// Every file of the folder with its bytes and time of change.
QMap<QString, QPair<QByteArray, QDateTime>> snapshot(const QString& folder) {
    QMap<QString, QPair<QByteArray, QDateTime>> out;
    for (const QFileInfo& f : QDir(folder).entryInfoList(QDir::Files | QDir::Hidden)) {
        QFile file(f.filePath());
        file.open(QIODevice::ReadOnly);
        out[f.fileName()] = {file.readAll(), f.lastModified()};
    }
    return out;
}

bool heldByAnother(const QString& folder) {
    FolderLock probe(folder + QLatin1Char('/') + kLockFileName);
    return probe.tryLock() == FolderLock::Outcome::InUse;
}

}  // namespace

class TestGuiTwoCopies : public QObject {
    Q_OBJECT
  private slots:
    void secondCopyWritesNothing();
};

void TestGuiTwoCopies::secondCopyWritesNothing() {
    QTemporaryDir data;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.remove(QStringLiteral("MORVALEN_DATA"));

    QProcess first;
    first.setProcessEnvironment(env);
    first.start(QStringLiteral(MORVALEN_PROGRAM), {QStringLiteral("--datos"), data.path()});
    QVERIFY(first.waitForStarted());
    QTRY_VERIFY_WITH_TIMEOUT(heldByAnother(data.path()), 30000);
    QTest::qWait(500);  // the first start has copied the shipped files in
    const auto before = snapshot(data.path());
    QVERIFY(before.contains(kLockFileName));

    // A headless copy of the program is refused at once and says why.
    QProcess headless;
    headless.start(QStringLiteral(GENERATE_CHILD), {data.path(), QStringLiteral("3")});
    QVERIFY(headless.waitForFinished(30000));
    QCOMPARE(headless.exitCode(), 3);
    QVERIFY(QString::fromUtf8(headless.readAllStandardOutput())
                .contains(QStringLiteral("La carpeta de datos está en uso por otra copia")));

    // The program itself, started a second time, shows its refusal and writes nothing.
    QProcess second;
    second.setProcessEnvironment(env);
    second.start(QStringLiteral(MORVALEN_PROGRAM), {QStringLiteral("--datos"), data.path()});
    QVERIFY(second.waitForStarted());
    QTest::qWait(2000);
    second.kill();
    second.waitForFinished();
    QCOMPARE(snapshot(data.path()), before);

    // The first copy still holds the folder; killed, it holds it no more.
    QVERIFY(heldByAnother(data.path()));
    first.kill();
    first.waitForFinished();
    FolderLock next(data.path() + QLatin1Char('/') + kLockFileName);
    QCOMPARE(next.tryLock(), FolderLock::Outcome::Taken);
}

QTEST_GUILESS_MAIN(TestGuiTwoCopies)
#include "test_gui_two_copies.moc"
