/*
 * Turns settings into a sample format, writes captured samples to the file and measures their
 * level. record() opens the file before capture starts, and the subclass then passes samples to
 * appendPcm(), which writes them and, with metering on, stores one level per frame in a ring.
 * updateMeters() reduces that ring to the decibel value that peakPowerForChannel() returns.
 */
#include "platform/media/AudioRecorder.h"

#include <QtEndian>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace platform {

QAudioFormat AudioRecorderSettings::audioFormat() const
{
    QAudioFormat format;
    // Returning the untouched format means invalid. The negated range test also turns away a NaN
    // rate, which a plain "below or above" test would let through.
    if (formatId != "lpcm" || bigEndian || nonInterleaved || channels < 1 || channels > 8 ||
        !(sampleRate >= 1000.0 && sampleRate <= 384000.0))
        return format;
    if (floatingPoint && bitsPerSample == 32)
        format.setSampleFormat(QAudioFormat::Float);
    else if (!floatingPoint && bitsPerSample == 8)
        format.setSampleFormat(QAudioFormat::UInt8);
    else if (!floatingPoint && bitsPerSample == 16)
        format.setSampleFormat(QAudioFormat::Int16);
    else if (!floatingPoint && bitsPerSample == 32)
        format.setSampleFormat(QAudioFormat::Int32);
    else
        return format;
    format.setSampleRate(int(std::lround(sampleRate)));
    format.setChannelCount(channels);
    return format;
}

namespace {
// A sample's level as QAudioFormat::normalizedSampleValue() gives it, which
// lives in Qt Multimedia.
float normalizedSample(const char *p, QAudioFormat::SampleFormat format)
{
    switch (format) {
    case QAudioFormat::UInt8: return float(quint8(*p)) / float(std::numeric_limits<qint8>::max()) - 1.0f;
    case QAudioFormat::Int16: return float(qFromUnaligned<qint16>(p)) / float(std::numeric_limits<qint16>::max());
    case QAudioFormat::Int32: return float(qFromUnaligned<qint32>(p)) / float(std::numeric_limits<qint32>::max());
    case QAudioFormat::Float: return qFromUnaligned<float>(p);
    default: return 0.0f;
    }
}
} // namespace

AudioRecorder::AudioRecorder(const QUrl &url, const QAudioFormat &format, QObject *parent)
    : QObject(parent), url_(url), format_(format)
{}

AudioRecorder::~AudioRecorder()
{
    // Subclasses stop their capture in their own destructors; the file is
    // closed whole here.
    writer_.finish();
}

bool AudioRecorder::prepareToRecord(QString *error)
{
    // An open file is kept, so record() can follow prepareToRecord(); the writer only creates new
    // files and would fail on the same name.
    if (writer_.isOpen())
        return true;
    return writer_.open(url_.toLocalFile(), format_, error);
}

bool AudioRecorder::record()
{
    if (recording_)
        return true;
    if (!prepareToRecord())
        return false;
    recording_ = startCapture();
    return recording_;
}

void AudioRecorder::stop()
{
    // Capture stops before the file closes, because stopCapture() may still deliver its last
    // samples and appendPcm() drops them once the writer is closed.
    if (recording_)
        stopCapture();
    recording_ = false;
    writer_.finish();
}

double AudioRecorder::currentTime() const
{
    const int frameBytes = format_.bytesPerFrame();
    if (frameBytes <= 0 || format_.sampleRate() <= 0)
        return 0.0;
    return double(writer_.audioBytes() / frameBytes) / format_.sampleRate();
}

void AudioRecorder::appendPcm(QByteArrayView pcm)
{
    if (!writer_.isOpen() || pcm.isEmpty())
        return;
    writer_.append(pcm);
    if (!metering_)
        return;

    const int frameBytes = format_.bytesPerFrame();
    const int sampleBytes = format_.bytesPerSample();
    // A twentieth of a second in frames: 400 at 8000 Hz, 2400 at 48000 Hz. Higher rates stay at
    // the ring's 2400 slots and so cover less time.
    const int window = std::clamp(format_.sampleRate() / 20, 1, int(recent_.size()));
    for (qsizetype f = 0; f + frameBytes <= pcm.size(); f += frameBytes) {
        float level = 0.0f;
        for (int c = 0; c < format_.channelCount(); ++c)
            level =
                std::max(level, std::abs(normalizedSample(pcm.data() + f + c * sampleBytes, format_.sampleFormat())));
        // One level per frame, the loudest channel's; once the window is full the oldest is
        // overwritten.
        recent_[recentNext_] = level;
        recentNext_ = (recentNext_ + 1) % window;
        recentSize_ = std::min(recentSize_ + 1, window);
    }
}

void AudioRecorder::updateMeters()
{
    if (!metering_ || recentSize_ == 0) {
        peakDb_ = kSilenceDb;
        return;
    }
    // Order does not matter for a maximum, so the ring is scanned from its start.
    const float peak = *std::max_element(recent_.begin(), recent_.begin() + recentSize_);
    // A level of 0.5 gives about -6 dB. Zero has no logarithm and becomes silence; Int16's -32768
    // lands just above 1 and is capped.
    peakDb_ = peak > 0.0f ? std::max(kSilenceDb, 20.0f * std::log10(std::min(peak, 1.0f))) : kSilenceDb;
}

float AudioRecorder::peakPowerForChannel(int) const
{
    return peakDb_;
}

} // namespace platform
