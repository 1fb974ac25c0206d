// Two copies of the program on one data folder: the second says so and ends
// without writing anything there, with a status that tells a script so, and a
// copy that was killed locks nobody out.
#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>
#include <algorithm>

#include "base/folder_lock.h"
#include "gui/qtapplication.h"
#include "main/data_folder.h"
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

// Presses the first button of the next message box, keeping its text.
void whenBoxShows(QString* text) {
    QTimer::singleShot(0, [text] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) return whenBoxShows(text);  // not up yet: look again
        *text = box->text();
        box->buttons().value(0)->click();
    });
}

// Whether the copy of process `pid` has taken the folder: it writes its number
// into the lock once it holds it. Looking takes no lock, so that a copy that
// starts meanwhile is never locked out by the test itself.
bool takenBy(const QString& folder, qint64 pid) {
    QFile lock(folder + QLatin1Char('/') + kLockFileName);
    return lock.open(QIODevice::ReadOnly) &&
           lock.readAll() == QByteArray::number(pid) + "\nmorvalen\n";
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
    void refusedCopyEndsWithItsStatus_data();
    void refusedCopyEndsWithItsStatus();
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
    QTRY_VERIFY_WITH_TIMEOUT(takenBy(data.path(), first.processId()), 90000);
    QVERIFY(heldByAnother(data.path()));
    // The first start has copied the shipped files in when the folder stays
    // the same for half a second; a loaded machine can take its time.
    auto before = snapshot(data.path());
    for (int tries = 0; tries < 120; ++tries) {
        QTest::qWait(500);
        const auto now = snapshot(data.path());
        if (now == before) break;
        before = now;
    }
    QVERIFY(before.contains(kLockFileName));

    // A headless copy of the program is refused at once and says why.
    QProcess headless;
    headless.start(QStringLiteral(GENERATE_CHILD), {data.path(), QStringLiteral("3")});
    QVERIFY(headless.waitForFinished(90000));
    QCOMPARE(headless.exitCode(), kRefusedStartStatus);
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

void TestGuiTwoCopies::refusedCopyEndsWithItsStatus_data() {
    QTest::addColumn<bool>("lockIsFolder");  // else another copy holds the lock
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("said");
    QTest::addColumn<bool>("shippedThere");  // the shipped files are in the folder already
    for (bool shipped : {true, false}) {
        const QString folder = shipped ? QString() : QStringLiteral(", folder without them");
        QTest::newRow(qPrintable(QStringLiteral("held by another copy") + folder))
            << false << kRefusedStartStatus
            << QStringLiteral("La carpeta de datos está en uso por otra copia") << shipped;
        QTest::newRow(qPrintable(QStringLiteral("lock that is a folder") + folder))
            << true << kLockFailedStatus
            << QStringLiteral("No se puede reservar la carpeta de datos") << shipped;
    }
}

// The program run on a folder whose lock it cannot take: the box is answered,
// and the program ends with a status that tells a script why, writing nothing,
// not even the data files it ships.
void TestGuiTwoCopies::refusedCopyEndsWithItsStatus() {
    QFETCH(bool, lockIsFolder);
    QFETCH(int, status);
    QFETCH(QString, said);
    QFETCH(bool, shippedThere);
    QTemporaryDir data;
    if (shippedThere) QVERIFY(!prepareDataFolder(data.path(), QStringLiteral(MORVALEN_DATA_DIR)));
    const QString lockPath = data.path() + QLatin1Char('/') + kLockFileName;
    FolderLock first(lockPath);
    if (lockIsFolder)
        QVERIFY(QDir().mkdir(lockPath));
    else
        QCOMPARE(first.tryLock(), FolderLock::Outcome::Taken);
    const auto before = snapshot(data.path());
    const QString current = QDir::currentPath();

    QString shown;
    whenBoxShows(&shown);
    const int ended =
        gui::runProgram(*qApp, {QStringLiteral("morvalen"), QStringLiteral("--datos"), data.path()},
                        QStringLiteral(MORVALEN_DATA_DIR));
    QDir::setCurrent(current);
    QCOMPARE(ended, status);
    QVERIFY(ended != 0);
    QVERIFY2(shown.contains(said), qPrintable(shown));
    const QWidgetList windows = QApplication::topLevelWidgets();
    QVERIFY(std::none_of(windows.cbegin(), windows.cend(),
                         [](const QWidget* w) { return w->isVisible(); }));
    QCOMPARE(snapshot(data.path()), before);
    QVERIFY(QFileInfo(lockPath).isDir() == lockIsFolder);
}

QTEST_MAIN(TestGuiTwoCopies)
#include "test_gui_two_copies.moc"
