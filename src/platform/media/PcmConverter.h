#pragma once

#include <QAudioFormat>
#include <QByteArray>
#include <QByteArrayView>

namespace platform {

// Turns interleaved PCM of one layout into another: sample format, channel
// count and rate. Voice is mono, so the channels are mixed to one and spread
// again. Keeps its state between calls, so a stream converted in pieces
// gives the same samples as converted whole.
class PcmConverter {
public:
    PcmConverter(const QAudioFormat &from, const QAudioFormat &to);

    // False for a format with no sample layout (nothing is converted then).
    bool isValid() const { return valid_; }
    // The two formats are the same: convert() gives back its input.
    bool isIdentity() const { return identity_; }

    QByteArray convert(QByteArrayView in);

private:
    void emitSample(QByteArray &out, float value) const;

    QAudioFormat from_;
    QAudioFormat to_;
    bool valid_ = false;
    bool identity_ = false;
    QByteArray partial_; // the bytes of an input frame cut between two calls
    double step_ = 1.0;  // input frames per output frame
    // Downsampling averages the input over each output period (a box filter
    // against aliasing); upsampling interpolates between neighbours.
    double phase_ = 0.0;
    double sum_ = 0.0;
    int count_ = 0;
    float previous_ = 0.0f;
    bool havePrevious_ = false;
};

} // namespace platform
