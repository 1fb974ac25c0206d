// Other programs the tests start: a copy of the program to end mid-run, the
// system's mount. They are started with posix_spawn, whose child runs none of
// this process's code before it turns into the other program. QProcess makes
// its child as a clone that shares this process's memory, and the hooks that
// a thread sanitizer runs in a new process's child then run over the parent's
// own record of its threads and open files: for the rest of the run it reports
// races between accesses that a mutex or an atomic orders, and it ends the run
// at the next thread made.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <QByteArray>
#include <QDeadlineTimer>
#include <QFile>
#include <QString>
#include <QStringList>
#include <QThread>
#include <cerrno>
#include <utility>
#include <vector>

extern char** environ;

namespace mv::testing {

class ChildProgram {
  public:
    ChildProgram() = default;
    ChildProgram(const ChildProgram&) = delete;
    ChildProgram& operator=(const ChildProgram&) = delete;
    // A child still at work is killed, as QProcess does.
    ~ChildProgram() {
        kill();
        waitForFinished(-1);
        if (output_ >= 0) ::close(output_);
    }

    // Starts `program`, looked for in PATH when it names no folder. With
    // `readOutput`, what it writes to its output and its errors is read
    // through readLine() and available(); else it goes nowhere.
    bool start(const QString& program, const QStringList& arguments, bool readOutput = false) {
        int ends[2] = {-1, -1};
        if (readOutput && ::pipe2(ends, O_CLOEXEC) != 0) return false;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        if (readOutput) {
            posix_spawn_file_actions_adddup2(&actions, ends[1], STDOUT_FILENO);
            posix_spawn_file_actions_adddup2(&actions, ends[1], STDERR_FILENO);
        } else {
            posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
            posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
        }
        std::vector<QByteArray> words{QFile::encodeName(program)};
        for (const QString& a : arguments) words.push_back(a.toLocal8Bit());
        std::vector<char*> argv;
        for (QByteArray& w : words) argv.push_back(w.data());
        argv.push_back(nullptr);
        const int failed = ::posix_spawnp(&pid_, argv[0], &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        if (readOutput) {
            ::close(ends[1]);
            output_ = ends[0];
        }
        if (failed) pid_ = -1;
        return !failed;
    }

    // The next line of output, waiting at most `msecs` for it; false at the
    // end of the output or when the time is up.
    bool readLine(QByteArray* line, int msecs) {
        const QDeadlineTimer deadline(msecs);
        for (;;) {
            const qsizetype end = buffered_.indexOf('\n');
            if (end >= 0) {
                *line = buffered_.left(end + 1);
                buffered_.remove(0, end + 1);
                return true;
            }
            if (!readSome(int(deadline.remainingTime()))) return false;
        }
    }
    // What the child wrote and no readLine() took, without waiting.
    QByteArray available() {
        while (readSome(0)) {
        }
        return std::exchange(buffered_, {});
    }

    void kill() {
        if (pid_ > 0 && !finished_) ::kill(pid_, SIGKILL);
    }
    // Waits at most `msecs` (-1: until it ends) for the child to end; whether it did.
    bool waitForFinished(int msecs = 30000) {
        if (pid_ <= 0) return false;
        const QDeadlineTimer deadline(msecs);
        while (!finished_) {
            const pid_t ended = ::waitpid(pid_, &status_, WNOHANG);
            if (ended == pid_ || (ended < 0 && errno != EINTR)) {
                finished_ = true;
                break;
            }
            if (deadline.hasExpired()) return false;
            QThread::msleep(5);
        }
        return true;
    }
    // Whether it ended by a signal: killed, or crashed.
    bool killedBySignal() const { return finished_ && WIFSIGNALED(status_); }
    // Its exit code, -1 when it did not end by itself.
    int exitCode() const { return finished_ && WIFEXITED(status_) ? WEXITSTATUS(status_) : -1; }

  private:
    // Reads what came within `msecs`; false at the end or when nothing came.
    bool readSome(int msecs) {
        if (output_ < 0) return false;
        pollfd p{output_, POLLIN, 0};
        if (::poll(&p, 1, msecs < 0 ? -1 : msecs) <= 0) return false;
        char chunk[4096];
        const ssize_t n = ::read(output_, chunk, sizeof chunk);
        if (n <= 0) return false;
        buffered_.append(chunk, n);
        return true;
    }

    pid_t pid_ = -1;
    int status_ = 0;
    bool finished_ = false;
    int output_ = -1;
    QByteArray buffered_;
};

// Runs `program` to its end; its exit code, -1 when it could not be started
// or did not end by itself.
inline int runChildProgram(const QString& program, const QStringList& arguments) {
    ChildProgram child;
    if (!child.start(program, arguments)) return -1;
    child.waitForFinished(-1);
    return child.exitCode();
}

}  // namespace mv::testing
