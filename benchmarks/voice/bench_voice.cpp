// Converting a minute of recorded speech-band audio: PCM to AMR (before an
// upload) and AMR to WAV (before playing). "audio_s" is seconds of audio
// converted per second of work; bytes/s counts the PCM side.
#include "BenchMain.h"
#include "platform/core/Log.h"
#include "voice/AmrConversion.h"

#include <benchmark/benchmark.h>

#include <QtEndian>

#include <cmath>

namespace {

constexpr int kSeconds = 60;
constexpr int kRate = 8000;

QByteArray minuteOfPcm()
{
    // Two bytes a sample, 960,000 in all. They can start uninitialized because the loop writes
    // each one.
    QByteArray pcm(kSeconds * kRate * 2, Qt::Uninitialized);
    for (int i = 0; i < kSeconds * kRate; ++i) {
        const double t = double(i) / kRate;
        // Tones of 220 and 1100 Hz, their loudness swinging between 0.2 and 1.0 three times a
        // second. The sum stays within 8,500 either way, so it fits a qint16.
        const double v = (0.6 + 0.4 * std::sin(2 * M_PI * 3 * t)) *
            (6000 * std::sin(2 * M_PI * 220 * t) + 2500 * std::sin(2 * M_PI * 1100 * t));
        qToLittleEndian<qint16>(qint16(std::lround(v)), pcm.data() + 2 * i);
    }
    return pcm;
}

const QByteArray &pcm()
{
    // Made on the first call, then shared by reference.
    static const QByteArray data = minuteOfPcm();
    return data;
}

void report(benchmark::State &state)
{
    state.SetBytesProcessed(int64_t(state.iterations()) * pcm().size());
    // Total seconds of audio divided by the measured time: 10 iterations in 2 seconds give 300.
    state.counters["audio_s"] = benchmark::Counter(double(kSeconds) * state.iterations(), benchmark::Counter::kIsRate);
}

void BM_PcmToAmr(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(voice::amrDataFromPcm(pcm(), 1, 16));
    report(state);
}

void BM_AmrToWav(benchmark::State &state)
{
    // Encoded ahead of the loop, so only the decoding is timed.
    const QByteArray amr = voice::amrDataFromPcm(pcm(), 1, 16);
    for (auto _ : state)
        benchmark::DoNotOptimize(voice::wavDataFromAmr(amr));
    report(state);
}

void BM_RoundTrip(benchmark::State &state)
{
    // The encoder's output goes straight into the decoder, and both are timed together.
    for (auto _ : state)
        benchmark::DoNotOptimize(voice::wavDataFromAmr(voice::amrDataFromPcm(pcm(), 1, 16)));
    report(state);
}

BENCHMARK(BM_PcmToAmr)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AmrToWav)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RoundTrip)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    bench::discardLog();
    return bench::runBenchmarks(argc, argv);
}
