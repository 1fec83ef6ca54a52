#pragma once

// Test tones and what a recording made of them: its frequency and level.

#include <QByteArray>
#include <QVector>
#include <QtEndian>

#include <cmath>

namespace testsupport {

// A sine of the given amplitude (0 to 1 of full scale) as 16-bit mono
// little-endian PCM, continuing from sample `first`.
inline QByteArray tonePcm(double frequency, double amplitude, int rate, qint64 samples, qint64 first = 0)
{
    QByteArray pcm(samples * 2, Qt::Uninitialized);
    for (qint64 i = 0; i < samples; ++i) {
        const double v = amplitude * 32767.0 * std::sin(2 * M_PI * frequency * double(first + i) / rate);
        qToLittleEndian<qint16>(qint16(std::lround(v)), pcm.data() + 2 * i);
    }
    return pcm;
}

inline QVector<double> samplesOf(QByteArrayView pcm16)
{
    QVector<double> s(pcm16.size() / 2);
    for (int i = 0; i < s.size(); ++i)
        s[i] = qFromLittleEndian<qint16>(pcm16.data() + 2 * i) / 32768.0;
    return s;
}

struct ToneMeasure {
    double frequency = 0; // Hz, where the spectrum peaks
    double rmsDb = -200;  // dB of full scale
};

// Magnitude of the Hann-windowed spectrum of samples[from, end) at one frequency.
inline double spectrumAt(const QVector<double> &samples, int rate, int from, int end, double f)
{
    const double w = 2 * M_PI * f / rate;
    const int n = end - from;
    double re = 0, im = 0;
    for (int i = 0; i < n; ++i) {
        const double hann = 0.5 - 0.5 * std::cos(2 * M_PI * i / (n - 1));
        re += hann * samples[from + i] * std::cos(w * i);
        im -= hann * samples[from + i] * std::sin(w * i);
    }
    return std::hypot(re, im);
}

// Measures samples[from, from + count) at the given rate: the frequency of
// the strongest component between 50 Hz and the Nyquist frequency, to a
// twentieth of a hertz, and the level of the whole.
inline ToneMeasure measureTone(const QVector<double> &samples, int rate, int from, int count)
{
    ToneMeasure m;
    const int end = std::min<int>(samples.size(), from + count);
    if (end - from < 16)
        return m;
    double sum = 0;
    for (int i = from; i < end; ++i)
        sum += samples[i] * samples[i];
    m.rmsDb = 10 * std::log10(std::max(sum / (end - from), 1e-20));

    auto peakBetween = [&](int stop, double low, double high, double step) {
        double best = low, bestMagnitude = -1;
        for (double f = low; f <= high; f += step) {
            const double magnitude = spectrumAt(samples, rate, from, stop, f);
            if (magnitude > bestMagnitude) {
                bestMagnitude = magnitude;
                best = f;
            }
        }
        return best;
    };
    // A short window first (its wide peak cannot fall between the steps),
    // then the whole for precision.
    const double coarse = peakBetween(std::min(end, from + 512), 50, rate / 2.0 - 50, 10);
    const double fine = peakBetween(end, coarse - 25, coarse + 25, 0.5);
    m.frequency = peakBetween(end, fine - 0.5, fine + 0.5, 0.05);
    return m;
}

// The level of a sine of the given amplitude, in the units of rmsDb.
inline double sineRmsDb(double amplitude)
{
    return 20 * std::log10(amplitude / std::sqrt(2.0));
}

} // namespace testsupport
