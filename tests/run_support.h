#ifndef SORVEL_TESTS_RUN_SUPPORT_H
#define SORVEL_TESTS_RUN_SUPPORT_H

// Running the sorvel binary from tests: its output, error text and how it ended.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <sstream>
#include <string>
#include <vector>

struct RunResult {
    std::string out;
    std::string err;
    int status = -1;  // exit status, or -1 when ended by a signal
    int signal = 0;   // the signal that ended it, or 0
};

// Runs the binary with the given arguments (after the program name), with a
// limit of cpuSeconds of CPU time.
inline RunResult runSorvel(const std::vector<std::string>& args, int cpuSeconds = 600,
                           const char* binary = SORVEL_BINARY) {
    RunResult r;
    int outPipe[2], errPipe[2];
    if (pipe(outPipe) != 0 || pipe(errPipe) != 0) return r;
    pid_t pid = fork();
    if (pid == 0) {
        dup2(outPipe[1], 1);
        dup2(errPipe[1], 2);
        close(outPipe[0]);
        close(errPipe[0]);
        close(outPipe[1]);
        close(errPipe[1]);
        rlimit lim{static_cast<rlim_t>(cpuSeconds), static_cast<rlim_t>(cpuSeconds)};
        setrlimit(RLIMIT_CPU, &lim);
        std::vector<char*> argv;
        argv.push_back(const_cast<char*>(binary));
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(binary, argv.data());
        _exit(127);
    }
    close(outPipe[1]);
    close(errPipe[1]);
    pollfd fds[2] = {{outPipe[0], POLLIN, 0}, {errPipe[0], POLLIN, 0}};
    int open = 2;
    char buf[65536];
    while (open > 0) {
        if (poll(fds, 2, -1) < 0) break;
        for (int i = 0; i < 2; ++i) {
            if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP))) continue;
            ssize_t n = read(fds[i].fd, buf, sizeof buf);
            if (n <= 0) {
                close(fds[i].fd);
                fds[i].fd = -1;
                --open;
            } else {
                (i == 0 ? r.out : r.err).append(buf, static_cast<size_t>(n));
            }
        }
    }
    int st = 0;
    waitpid(pid, &st, 0);
    if (WIFEXITED(st)) r.status = WEXITSTATUS(st);
    if (WIFSIGNALED(st)) r.signal = WTERMSIG(st);
    return r;
}

inline std::vector<std::string> splitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) lines.push_back(line);
    return lines;
}

// The lines after "Done. Result:", or an empty list when it is missing.
inline std::vector<std::string> resultBlock(const std::string& out) {
    std::vector<std::string> lines = splitLines(out);
    for (size_t i = 0; i < lines.size(); ++i)
        if (lines[i] == "Done. Result:")
            return std::vector<std::string>(lines.begin() + i + 1, lines.end());
    return {};
}

#endif
