// The Spanish reasons of file failures: from the system's error number, from
// the kind of failure Qt reports, and from real failures of real files.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>
#include <cerrno>
#include <cstring>

#include "base/atomic_file.h"
#include "base/file_errors.h"
#include "base/outcome.h"
#include "base/staged_file.h"

using namespace mv;

class TestFileErrors : public QObject {
    Q_OBJECT

  private slots:
    void reasons_data();
    void reasons();
    void realFailures_data();
    void realFailures();
    void readFailuresKeepTheNumber_data();
    void readFailuresKeepTheNumber();
    void stagedFailuresKeepTheNumber_data();
    void stagedFailuresKeepTheNumber();
};

// Rows with UnspecifiedError map a system error number to its reason. Rows with number 0 map Qt's
// failure kind. The last row shows that a known number decides over the kind. An unknown number,
// such as EXDEV, is quoted as a number.
void TestFileErrors::reasons_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("error");
    QTest::addColumn<QString>("reason");
    const int none = QFileDevice::UnspecifiedError;
    QTest::newRow("full disk") << none << ENOSPC << "No queda espacio en el disco";
    QTest::newRow("read-only disk") << none << EROFS << "El disco es de sólo lectura";
    QTest::newRow("no access") << none << EACCES << "No tiene permiso";
    QTest::newRow("not permitted") << none << EPERM << "No tiene permiso";
    QTest::newRow("long name") << none << ENAMETOOLONG << "El nombre es demasiado largo";
    QTest::newRow("a folder") << none << EISDIR << "Es una carpeta";
    QTest::newRow("missing") << none << ENOENT << "No existe";
    QTest::newRow("unknown number") << none << EXDEV << "Error del disco número 18";
    QTest::newRow("write error, no number")
        << int(QFileDevice::WriteError) << 0 << "Error de escritura en el disco";
    QTest::newRow("resource error")
        << int(QFileDevice::ResourceError) << 0 << "No queda espacio en el disco";
    QTest::newRow("unspecified") << none << 0 << "Error del disco sin causa conocida";
    QTest::newRow("the number wins over the kind")
        << int(QFileDevice::OpenError) << ENOENT << "No existe";
}

void TestFileErrors::reasons() {
    QFETCH(int, kind);
    QFETCH(int, error);
    QFETCH(QString, reason);
    const QString said = fileErrorReason(QFileDevice::FileError(kind), error);
    QCOMPARE(said, reason);
    // Whenever there is a number, neither the bare reason nor the text with a path may contain the
    // system's strerror wording.
    if (error != 0) {
        // Never the system's own words.
        QVERIFY(!said.contains(QString::fromLocal8Bit(std::strerror(error))));
        QVERIFY(!fileErrorText(error, QStringLiteral("/x/y"))
                     .contains(QString::fromLocal8Bit(std::strerror(error))));
    }
}

void TestFileErrors::realFailures_data() {
    QTest::addColumn<QString>("what");
    QTest::addColumn<bool>("writing");
    QTest::addColumn<QString>("reason");
    QTest::newRow("missing file") << "missing" << false << "No existe: ";
    QTest::newRow("a folder in the file's place") << "folder" << false << "Es una carpeta: ";
    QTest::newRow("a folder written") << "folder" << true << "Es una carpeta: ";
    QTest::newRow("name too long") << "long" << true << "El nombre es demasiado largo: ";
    QTest::newRow("missing folder") << "nofolder" << true << "No existe: ";
}

void TestFileErrors::realFailures() {
    QFETCH(QString, what);
    QFETCH(bool, writing);
    QFETCH(QString, reason);
    QTemporaryDir tmp;
    QVERIFY(QDir(tmp.path()).mkdir(QStringLiteral("folder")));
    // A 300-character name is too long for the file system. "none/f" lies under a folder that does
    // not exist. The other cases use the folder made above or a missing file.
    const QString path = what == "long"       ? tmp.filePath(QString(300, QLatin1Char('a')))
                         : what == "nofolder" ? tmp.filePath(QStringLiteral("none/f"))
                                              : tmp.filePath(what);
    QFile f(path);
    // The open must really fail, so the reason comes from the error the system reported for this
    // file.
    QVERIFY(!f.open(writing ? QIODevice::WriteOnly : QIODevice::ReadOnly));
    const QString said = fileErrorText(f);
    QVERIFY2(said.startsWith(reason), qPrintable(said));
    // The text starts with the Spanish reason followed by ": " and never repeats Qt's own
    // errorString.
    QVERIFY2(!said.contains(f.errorString()), qPrintable(f.errorString()));
    // The staged writer says the same.
    if (writing) {
        const Failure f = writeFileStaged(path, "x");
        // A Failure converts to true when something failed, as the success check in
        // stagedFailuresKeepTheNumber also relies on.
        QVERIFY(f);
        QVERIFY2(f.reason.startsWith(reason), qPrintable(f.reason));
    }
}

// An engine's failure carries the system's number with the reason, whichever
// file call failed.
void TestFileErrors::readFailuresKeepTheNumber_data() {
    QTest::addColumn<QString>("what");
    QTest::addColumn<int>("error");
    QTest::newRow("missing file") << "missing" << ENOENT;
    QTest::newRow("a folder") << "folder" << EISDIR;
}

void TestFileErrors::readFailuresKeepTheNumber() {
    QFETCH(QString, what);
    QFETCH(int, error);
    QTemporaryDir tmp;
    QVERIFY(QDir(tmp.path()).mkdir(QStringLiteral("folder")));
    QFile f(tmp.filePath(what));
    // On systems where a folder opens, reading one byte produces the error instead. Either way
    // readFailure must report the system number, the file name, and the reason that fileErrorText
    // builds from them.
    if (f.open(QIODevice::ReadOnly)) f.read(1);  // a folder opens on some systems
    const Failure failure = readFailure(f);
    QCOMPARE(failure.kind, FailureKind::Read);
    QCOMPARE(failure.file, f.fileName());
    QCOMPARE(failure.systemError, error);
    QCOMPARE(failure.reason, fileErrorText(error, f.fileName()));
}

void TestFileErrors::stagedFailuresKeepTheNumber_data() {
    QTest::addColumn<int>("error");
    QTest::newRow("full disk") << ENOSPC;
    QTest::newRow("no permission") << EACCES;
    QTest::newRow("disk error") << EIO;
}

void TestFileErrors::stagedFailuresKeepTheNumber() {
    QFETCH(int, error);
    QTemporaryDir tmp;
    const QString path = tmp.filePath(QStringLiteral("f.QUB"));
    // A first successful write makes the file exist, so the staged steps later replace an existing
    // file.
    QVERIFY(!writeFileStaged(path, "old"));
    const QByteArray bytes(100, 'n');
    int failedCalls = 0;
    for (int call = 0; call < 20; ++call) {
        StagedFile staged(path);
        // This makes the call-numbered DiskFile call fail with the given error. Calls past the
        // last one of a write fail nothing, so that attempt ends with kind None and is skipped.
        DiskFile::failCallForTesting(call, error);
        FailureKind kind = FailureKind::None;
        // The steps short-circuit, so the first failing call stops the rest. Failures up to finish
        // count as Write, and a failing put counts as Put.
        if (!staged.open() || staged.device().write(bytes) != bytes.size() ||
            staged.device().write(bytes) != bytes.size() || !staged.finish())
            kind = FailureKind::Write;
        else if (!staged.put())
            kind = FailureKind::Put;
        // Clearing the injected failure right after the attempt keeps it from reaching
        // stagedFailure and the checks below.
        DiskFile::failCallForTesting(-1);
        if (kind == FailureKind::None) continue;
        ++failedCalls;
        const QString at = QStringLiteral("call %1").arg(call);
        const Failure failure = stagedFailure(staged, kind);
        QVERIFY2(failure.failed(), qPrintable(at));
        QCOMPARE(failure.file, path);
        QVERIFY2(failure.systemError == error,
                 qPrintable(at + QStringLiteral(": %1").arg(failure.systemError)));
        QVERIFY2(failure.reason == fileErrorText(error, path), qPrintable(at + failure.reason));
    }
    // Each step that touches the disk must surface the injected number with the path, and at least
    // four distinct calls have to fail this way.
    QVERIFY(failedCalls >= 4);  // create, write, sync and rename at least
}

QTEST_GUILESS_MAIN(TestFileErrors)
#include "test_file_errors.moc"
