#ifndef SORVEL_FUZZ_WHOLE_RUN_PROCESS_H
#define SORVEL_FUZZ_WHOLE_RUN_PROCESS_H

// Running the sorvel binary as a child process under a wall-clock bound and
// memory limits, its standard output and error captured; and a command
// line written as a shell reads it back.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <string>
#include <vector>

namespace wholeRun {

struct RunOutcome {
    std::vector<std::string> args;  // after the program name
    std::string out, err;
    int status = -1;         // exit status, -1 when ended by a signal
    int signal = 0;          // the signal that ended it, 0 if none
    bool timedOut = false;   // killed at the wall-clock bound
    bool truncated = false;  // more output than is kept
    double seconds = 0;      // wall time
};

struct RunLimits {
    double wallSeconds = 60;
    // Address-space limit of the child in megabytes, 0 for none (a sanitizer
    // build reserves far more address space than it uses: give 0 there).
    unsigned long memoryMB = 0;
    // For a sanitizer build: the resident-memory bound in megabytes that
    // AddressSanitizer enforces (added to ASAN_OPTIONS of the child), 0 for
    // none.
    unsigned long sanitizerRssMB = 0;
    size_t maxCapture = 4u << 20;  // bytes kept of each stream
};

// Runs binary with args; kills it with SIGKILL when it runs past the bound.
inline RunOutcome runBinary(const std::string& binary, const std::vector<std::string>& args,
                            const RunLimits& limits) {
    RunOutcome r;
    r.args = args;
    // Everything the child needs is made before the fork.
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(binary.c_str()));
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    rlimit asLimit{static_cast<rlim_t>(limits.memoryMB) << 20, static_cast<rlim_t>(limits.memoryMB) << 20};
    std::vector<std::string> envText;
    std::string asan = "ASAN_OPTIONS=";
    for (char** e = environ; *e != nullptr; ++e) {
        if (std::strncmp(*e, "ASAN_OPTIONS=", 13) == 0)
            asan = *e;
        else
            envText.push_back(*e);
    }
    if (limits.sanitizerRssMB != 0)
        asan += std::string(asan.size() > 13 ? ":" : "") +
                "hard_rss_limit_mb=" + std::to_string(limits.sanitizerRssMB);
    if (asan.size() > 13) envText.push_back(asan);
    std::vector<char*> envp;
    for (std::string& e : envText) envp.push_back(&e[0]);
    envp.push_back(nullptr);

    // Close-on-exec pipes, so that children started by other threads do not
    // hold this child's pipes open.
    int outPipe[2], errPipe[2];
    if (pipe2(outPipe, O_CLOEXEC) != 0) {
        r.err = "pipe failed";
        return r;
    }
    if (pipe2(errPipe, O_CLOEXEC) != 0) {
        close(outPipe[0]);
        close(outPipe[1]);
        r.err = "pipe failed";
        return r;
    }
    auto start = std::chrono::steady_clock::now();
    pid_t pid = fork();
    if (pid == 0) {
        dup2(outPipe[1], 1);
        dup2(errPipe[1], 2);
        if (limits.memoryMB != 0) setrlimit(RLIMIT_AS, &asLimit);
        execve(binary.c_str(), argv.data(), envp.data());
        _exit(127);
    }
    close(outPipe[1]);
    close(errPipe[1]);
    if (pid < 0) {
        close(outPipe[0]);
        close(errPipe[0]);
        r.err = "fork failed";
        return r;
    }
    auto deadline = start + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                std::chrono::duration<double>(limits.wallSeconds));
    pollfd fds[2] = {{outPipe[0], POLLIN, 0}, {errPipe[0], POLLIN, 0}};
    int open = 2;
    char buf[65536];
    while (open > 0) {
        int wait = -1;
        if (!r.timedOut) {
            auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                            deadline - std::chrono::steady_clock::now())
                            .count();
            if (left <= 0) {
                // Past the bound: kill the child; its pipes close as it dies.
                kill(pid, SIGKILL);
                r.timedOut = true;
                continue;
            }
            wait = static_cast<int>(std::min<long long>(left, 1000));
        }
        int ready = poll(fds, 2, wait);
        if (ready < 0) {
            if (errno == EINTR) continue;
            break;
        }
        for (int i = 0; i < 2; ++i) {
            if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
            ssize_t n = read(fds[i].fd, buf, sizeof buf);
            if (n <= 0) {
                close(fds[i].fd);
                fds[i].fd = -1;
                --open;
                continue;
            }
            std::string& text = i == 0 ? r.out : r.err;
            size_t room = limits.maxCapture > text.size() ? limits.maxCapture - text.size() : 0;
            if (static_cast<size_t>(n) > room) r.truncated = true;
            text.append(buf, std::min(static_cast<size_t>(n), room));
        }
    }
    for (int i = 0; i < 2; ++i)
        if (fds[i].fd >= 0) close(fds[i].fd);
    int st = 0;
    while (waitpid(pid, &st, 0) < 0 && errno == EINTR) {
    }
    r.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (WIFEXITED(st)) r.status = WEXITSTATUS(st);
    if (WIFSIGNALED(st)) r.signal = WTERMSIG(st);
    return r;
}

// The arguments as a command line a shell reads back.
inline std::string shellLine(const std::vector<std::string>& args) {
    std::string s = "sorvel";
    for (const std::string& a : args) {
        bool plain = !a.empty();
        for (char c : a)
            if (!(isalnum(static_cast<unsigned char>(c)) || std::strchr("-_[],.+/=:", c))) plain = false;
        if (plain) {
            s += " " + a;
        } else {
            s += " '";
            for (char c : a) s += c == '\'' ? std::string("'\\''") : std::string(1, c);
            s += "'";
        }
    }
    return s;
}

}  // namespace wholeRun

#endif
