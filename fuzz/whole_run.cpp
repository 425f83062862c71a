// Whole-run fuzz driver: runs the sorvel binary on random diagrams and
// command lines for a given time and checks every outcome and the agreement
// of the runs of one diagram (see whole_run.h). fuzz/run_whole builds it and
// a sanitizer build of sorvel and starts it.
//
//   whole_run --binary B --data DIR --seconds S [--jobs J] [--seed X]
//             [--out DIR] [--timeout T] [--memory-mb M] [--sanitized]
//
// J worker threads (at most 3) each run one child process at a time, worker
// i from the seed X + i. Every failure is printed and saved to
// DIR/failure-<seed>-<n>.txt with the command lines and outputs of the runs
// involved. At the end the counts of runs by kind and outcome are printed.
// The exit status is 1 when a failure was found.

#include "whole_run.h"
#include "whole_run_cases.h"
#include "whole_run_process.h"
#include "whole_run_reference.h"

#include <atomic>
#include <cstdio>
#include <iostream>
#include <mutex>
#include <thread>

namespace {

std::mutex printLock;
long failureNumber = 0;

std::string describe(const wholeRun::RunOutcome& r) {
    std::ostringstream s;
    s << "$ " << wholeRun::shellLine(r.args) << "\n";
    if (r.timedOut)
        s << "[killed after " << r.seconds << " s]\n";
    else if (r.signal != 0)
        s << "[signal " << r.signal << " after " << r.seconds << " s]\n";
    else
        s << "[exit status " << r.status << " after " << r.seconds << " s]\n";
    s << "--- standard output\n" << r.out << (r.out.empty() || r.out.back() == '\n' ? "" : "\n");
    s << "--- standard error\n" << r.err << (r.err.empty() || r.err.back() == '\n' ? "" : "\n");
    return s.str();
}

void usage() {
    std::cerr << "usage: whole_run --binary B --data DIR --seconds S [--jobs J] [--seed X] [--out DIR]\n"
                 "                 [--timeout T] [--memory-mb M] [--sanitized]\n";
    std::exit(2);
}

}  // namespace

int main(int argc, char** argv) {
    std::string binary, data, outDir = ".";
    double seconds = 60, timeout = 60;
    unsigned jobs = 1;
    unsigned long memoryMB = 2048;
    bool sanitized = false;
    uint64_t seed = static_cast<uint64_t>(time(nullptr));
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        auto value = [&]() -> std::string {
            if (i + 1 >= argc) usage();
            return argv[++i];
        };
        if (a == "--binary")
            binary = value();
        else if (a == "--data")
            data = value();
        else if (a == "--seconds")
            seconds = std::atof(value().c_str());
        else if (a == "--jobs")
            jobs = static_cast<unsigned>(std::atoi(value().c_str()));
        else if (a == "--seed")
            seed = std::strtoull(value().c_str(), nullptr, 10);
        else if (a == "--out")
            outDir = value();
        else if (a == "--timeout")
            timeout = std::atof(value().c_str());
        else if (a == "--memory-mb")
            memoryMB = std::strtoul(value().c_str(), nullptr, 10);
        else if (a == "--sanitized")
            sanitized = true;
        else
            usage();
    }
    if (binary.empty() || data.empty()) usage();
    jobs = std::max(1u, std::min(jobs, 3u));

    std::vector<wholeRun::ReferenceKnot> knots =
        wholeRun::referenceKnots(wholeRun::loadReference(data + "/knots.jsonl"));
    if (knots.empty()) {
        std::cerr << "no knots read from " << data << "/knots.jsonl\n";
        return 2;
    }

    wholeRun::RunLimits limits;
    limits.wallSeconds = timeout;
    // A sanitizer build reserves terabytes of address space: bound its
    // resident memory through AddressSanitizer instead.
    (sanitized ? limits.sanitizerRssMB : limits.memoryMB) = memoryMB;

    std::cout << "whole_run: " << binary << (sanitized ? " (sanitizer build)" : "") << ", " << seconds
              << " s, " << jobs << " job(s), seed " << seed << ", bound " << timeout << " s, memory "
              << memoryMB << " MB, " << knots.size() << " table knots\n"
              << std::flush;

    auto start = std::chrono::steady_clock::now();
    auto elapsed = [&]() {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    };
    wholeRun::Counts total;
    long runs = 0, cases = 0, failures = 0;
    std::vector<std::pair<double, std::string>> slowest;
    std::mutex totalLock;

    auto worker = [&](unsigned index) {
        uint64_t mySeed = seed + index;
        auto report = [&, mySeed](const wholeRun::Failure& f) {
            std::lock_guard<std::mutex> lock(printLock);
            long n = ++failureNumber;
            std::string file =
                outDir + "/failure-" + std::to_string(mySeed) + "-" + std::to_string(n) + ".txt";
            std::ostringstream text;
            text << "FAILURE (" << f.kind << "): " << f.what << "\n";
            if (!f.source.empty()) text << "diagram: " << f.source << "\n";
            for (const wholeRun::RunOutcome& r : f.runs) text << describe(r);
            std::ofstream(file) << text.str();
            std::cout << "\n" << text.str() << "[saved to " << file << "]\n\n" << std::flush;
        };
        wholeRun::Fuzzer fuzzer(binary, knots, mySeed, limits, wholeRun::FuzzSettings{}, report);
        long myCases = 0;
        while (elapsed() < seconds) {
            fuzzer.oneCase();
            ++myCases;
        }
        std::lock_guard<std::mutex> lock(totalLock);
        wholeRun::mergeCounts(total, fuzzer.counts());
        runs += fuzzer.runs();
        cases += myCases;
        failures += fuzzer.failures();
        slowest.insert(slowest.end(), fuzzer.slowest().begin(), fuzzer.slowest().end());
    };

    // Progress once a minute.
    std::atomic<bool> finished{false};
    std::thread ticker([&]() {
        int minute = 0;
        while (!finished) {
            std::this_thread::sleep_for(std::chrono::milliseconds(500));
            if (elapsed() >= 60.0 * (minute + 1)) {
                ++minute;
                std::lock_guard<std::mutex> lock(printLock);
                std::cout << "[" << minute << " min, " << failureNumber << " failure(s) so far]\n"
                          << std::flush;
            }
        }
    });
    std::vector<std::thread> workers;
    for (unsigned i = 0; i < jobs; ++i) workers.emplace_back(worker, i);
    for (std::thread& t : workers) t.join();
    finished = true;
    ticker.join();

    std::cout << "\nwhole_run finished after " << elapsed() << " s: " << cases << " cases, " << runs
              << " runs, " << failures << " failure(s). Seeds " << seed << " to " << seed + jobs - 1 << ".\n"
              << "Primary runs by kind (outcome count), variant runs by check, comparisons:\n"
              << wholeRun::formatCounts(total);
    std::sort(slowest.begin(), slowest.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    if (slowest.size() > 10) slowest.resize(10);
    std::cout << "Slowest runs:\n";
    for (const auto& s : slowest) std::cout << "  " << s.first << " s: " << s.second << "\n";
    return failures == 0 ? 0 : 1;
}
