#pragma once

#include "platform/media/CafWriter.h"

#include <QAudioFormat>
#include <QObject>
#include <QUrl>

#include <array>

namespace platform {

// What the recorder records: linear PCM in the platform's settings keys.
struct AudioRecorderSettings {
    QByteArray formatId = "lpcm";
    double sampleRate = 8000.0;
    int channels = 1;
    int bitsPerSample = 16;
    bool nonInterleaved = false;
    bool floatingPoint = false;
    bool bigEndian = false;

    // The settings as a sample layout; invalid for what no recorder writes
    // (another format id, big-endian, non-interleaved, odd bit depths).
    QAudioFormat audioFormat() const;
};

// Records into a CAF file and meters the input. The base writes the file and
// measures the level; a subclass only captures (the audio devices, or a test
// that feeds known samples), handing each piece to appendPcm().
class AudioRecorder : public QObject {
    Q_OBJECT
public:
    ~AudioRecorder() override;

    QUrl url() const { return url_; }
    const QAudioFormat &format() const { return format_; }

    // Creates the file and writes its header.
    bool prepareToRecord(QString *error = nullptr);
    // Starts capturing; false when there is nothing to record from.
    bool record();
    // Ends the capture and closes the file (it then holds what was captured).
    void stop();
    bool isRecording() const { return recording_; }
    // Seconds of audio in the file so far.
    double currentTime() const;

    void setMeteringEnabled(bool enabled) { metering_ = enabled; }
    bool isMeteringEnabled() const { return metering_; }
    // Takes the peak of the latest 50 ms of input for peakPowerForChannel().
    void updateMeters();
    // Decibels relative to full scale: 0 at full scale, -160 for silence
    // (and before the first update, or with metering off).
    float peakPowerForChannel(int channel) const;

    static constexpr float kSilenceDb = -160.0f;

    // Captured samples in format(); also the way tests feed known audio.
    void appendPcm(QByteArrayView pcm);

protected:
    AudioRecorder(const QUrl &url, const QAudioFormat &format, QObject *parent = nullptr);
    virtual bool startCapture() = 0;
    virtual void stopCapture() = 0;

private:
    QUrl url_;
    QAudioFormat format_;
    CafWriter writer_;
    bool recording_ = false;
    bool metering_ = false;
    float peakDb_ = kSilenceDb;
    // The latest 50 ms of input as levels in [0, 1], a ring.
    std::array<float, 2400> recent_{};
    int recentSize_ = 0;
    int recentNext_ = 0;
};

} // namespace platform
