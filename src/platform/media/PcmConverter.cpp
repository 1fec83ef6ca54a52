/*
 * Converts PCM in three steps: each input frame is mixed to one float sample, resampled to the
 * output rate, and written in the output format to every output channel. convert() keeps the
 * cut-off frame, the resampling phase and the running sum or previous sample in members, so one
 * converter must serve one stream, with its pieces in order.
 */
#include "platform/media/PcmConverter.h"

#include <QtEndian>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace platform {

namespace {

bool sameLayout(const QAudioFormat &a, const QAudioFormat &b)
{
    return a.sampleFormat() == b.sampleFormat() && a.channelCount() == b.channelCount() &&
        a.sampleRate() == b.sampleRate();
}

// One sample as a value in [-1, 1].
float readSample(const char *p, QAudioFormat::SampleFormat format)
{
    // Each integer format is divided by half its range, so the lowest value gives exactly -1 and
    // the highest stays just under 1: for UInt8, 0 gives -1, 128 gives 0 and 255 gives 0.992. The
    // samples are copied out with memcpy because `p` need not be aligned. A float that is NaN or
    // infinite becomes silence, or it would spoil the sums it enters.
    switch (format) {
    case QAudioFormat::UInt8: return (int(quint8(*p)) - 128) / 128.0f;
    case QAudioFormat::Int16: {
        qint16 v;
        std::memcpy(&v, p, 2);
        return v / 32768.0f;
    }
    case QAudioFormat::Int32: {
        qint32 v;
        std::memcpy(&v, p, 4);
        return float(v / 2147483648.0);
    }
    case QAudioFormat::Float: {
        float v;
        std::memcpy(&v, p, 4);
        return std::isfinite(v) ? std::clamp(v, -1.0f, 1.0f) : 0.0f;
    }
    default: return 0.0f;
    }
}

} // namespace

PcmConverter::PcmConverter(const QAudioFormat &from, const QAudioFormat &to) : from_(from), to_(to)
{
    valid_ = from.isValid() && to.isValid() && from.bytesPerFrame() > 0 && to.bytesPerFrame() > 0;
    identity_ = valid_ && sameLayout(from, to);
    if (valid_)
        step_ = double(from.sampleRate()) / double(to.sampleRate());
}

void PcmConverter::emitSample(QByteArray &out, float value) const
{
    value = std::clamp(value, -1.0f, 1.0f);
    char sample[4];
    int bytes = to_.bytesPerSample();
    switch (to_.sampleFormat()) {
    case QAudioFormat::UInt8: sample[0] = char(quint8(std::clamp(std::lround(value * 128.0f) + 128, 0L, 255L))); break;
    case QAudioFormat::Int16: {
        // The clamp matters at the top: 1.0 scales to 32768, one more than a qint16 holds, and
        // becomes 32767.
        const qint16 v = qint16(std::clamp(std::lround(value * 32768.0f), -32768L, 32767L));
        std::memcpy(sample, &v, 2);
        break;
    }
    case QAudioFormat::Int32: {
        // Worked out in double, as a float cannot hold 2147483647 exactly.
        const qint32 v = qint32(std::clamp<double>(std::round(value * 2147483648.0), -2147483648.0, 2147483647.0));
        std::memcpy(sample, &v, 4);
        break;
    }
    case QAudioFormat::Float: std::memcpy(sample, &value, 4); break;
    default: return;
    }
    for (int c = 0; c < to_.channelCount(); ++c)
        out.append(sample, bytes);
}

QByteArray PcmConverter::convert(QByteArrayView in)
{
    if (!valid_)
        return {};
    if (identity_)
        return in.toByteArray();

    const int frameBytes = from_.bytesPerFrame();
    const int sampleBytes = from_.bytesPerSample();
    const int channels = from_.channelCount();
    // Bytes left from the last call come first. With 4-byte frames, a call of 10 bytes converts
    // two frames and keeps 2 bytes for the next.
    QByteArray input = partial_ + in.toByteArray();
    const qsizetype frames = input.size() / frameBytes;
    partial_ = input.mid(frames * frameBytes);

    QByteArray out;
    out.reserve(qsizetype(frames / step_ + 2) * to_.bytesPerFrame());
    for (qsizetype f = 0; f < frames; ++f) {
        const char *p = input.constData() + f * frameBytes;
        float mono = 0.0f;
        for (int c = 0; c < channels; ++c)
            mono += readSample(p + c * sampleBytes, from_.sampleFormat());
        mono /= float(channels);

        if (step_ == 1.0) {
            emitSample(out, mono);
        } else if (step_ > 1.0) {
            // One output sample is the mean of the input frames in its period, and the phase
            // carries the remainder over. From 44100 to 16000 the step is 2.75625: four outputs
            // average three frames each, the fifth only two. An unfinished period waits in the
            // members for the next call.
            sum_ += mono;
            ++count_;
            phase_ += 1.0;
            if (phase_ >= step_) {
                emitSample(out, float(sum_ / count_));
                phase_ -= step_;
                sum_ = 0.0;
                count_ = 0;
            }
        } else {
            // The first frame has no neighbour and serves as its own. From 8000 to 16000 the step
            // is 0.5, so inputs a, b give a, a, a, (a+b)/2: the output runs one input frame
            // behind.
            if (!havePrevious_) {
                previous_ = mono;
                havePrevious_ = true;
            }
            // Output frames that fall between the previous input frame and this one.
            while (phase_ < 1.0) {
                emitSample(out, previous_ + (mono - previous_) * float(phase_));
                phase_ += step_;
            }
            // Makes the phase relative to the next input frame, keeping any fraction.
            phase_ -= 1.0;
            previous_ = mono;
        }
    }
    return out;
}

} // namespace platform
