#pragma once

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <cstdio>
#include <ctime>

// Processor time of the whole process while its event loop runs with nothing
// to do, for the benchmarks that check an idle program stays quiet.
namespace IdleLoop {

inline double CpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

// Runs the event loop for `seconds` and prints the name, the wall time and
// the processor time used meanwhile.
inline void Measure(const char *name, int seconds)
{
    const double cpuBefore = CpuSeconds();
    QElapsedTimer wall;
    wall.start();
    QEventLoop loop;
    QTimer::singleShot(seconds * 1000, &loop, &QEventLoop::quit);
    loop.exec();
    const double cpu = CpuSeconds() - cpuBefore;
    const double elapsed = static_cast<double>(wall.elapsed()) / 1000.0;
    std::printf("%-52s wall %6.2f s  cpu %8.3f ms  (%.4f %% of one core)\n", name, elapsed, cpu * 1000.0,
                100.0 * cpu / elapsed);
    std::fflush(stdout);
}

} // namespace IdleLoop
