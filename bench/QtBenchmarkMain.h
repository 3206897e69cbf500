#pragma once

#include <QApplication>

#include <benchmark/benchmark.h>

// The main() of a Google Benchmark program that needs widgets: the
// benchmarks run inside a QApplication, offscreen unless a platform is set.
#define QUORVEL_QT_BENCHMARK_MAIN() \
    int main(int argc, char **argv) \
    { \
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) \
            qputenv("QT_QPA_PLATFORM", "offscreen"); \
        QApplication app(argc, argv); \
        benchmark::Initialize(&argc, argv); \
        benchmark::RunSpecifiedBenchmarks(); \
        benchmark::Shutdown(); \
        return 0; \
    }
