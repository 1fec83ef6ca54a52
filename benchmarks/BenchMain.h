#pragma once

// The start and end that the benchmark programs share.

#include "platform/core/Log.h"

#include <benchmark/benchmark.h>

#include <QByteArray>
#include <QString>
#include <QtGlobal>

namespace bench {

// Before the application object: screens draw offscreen unless a platform
// was chosen.
inline void useOffscreenByDefault()
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}

// The product logs every request and reply; the terminal is not measured.
inline void discardLog()
{
    platform::setLogSink([](const QString &) {});
}

// Runs the registered benchmarks with the command line's options.
inline int runBenchmarks(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

} // namespace bench
