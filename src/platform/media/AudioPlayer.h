#pragma once

#include "platform/media/WavReader.h"

#include <QByteArray>
#include <QObject>

namespace platform {

// Plays WAV data from memory. The base holds the decoded audio and the
// state; a subclass only drives the output (the audio devices, or a test),
// reporting the end with reachedEnd() or a failure with outputFailed().
class AudioPlayer : public QObject {
    Q_OBJECT
public:
    ~AudioPlayer() override;

    // Gets the output ready; false when there is nothing to play on.
    bool prepareToPlay();
    // Starts (or resumes) playing; false when it did not start.
    bool play();
    // Stops without a callback.
    void stop();
    bool isPlaying() const { return playing_; }

    void setVolume(float volume);
    float volume() const { return volume_; }
    double duration() const;
    const WavAudio &audio() const { return audio_; }

signals:
    // The note played to its end (successfully) or the output failed.
    void finishedPlaying(bool successfully);
    void decodeErrorOccurred();

protected:
    AudioPlayer(WavAudio audio, QObject *parent = nullptr);
    virtual bool prepareOutput() { return true; }
    virtual bool startOutput() = 0;
    virtual void stopOutput() = 0;
    virtual void applyVolume() {}
    // For subclasses: every byte of the audio has been heard (a truncated
    // file then reports its decoding error), the output failed, or the data
    // could not be decoded.
    void reachedEnd();
    void outputFailed();
    void decodingFailed();

private:
    WavAudio audio_;
    float volume_ = 1.0f;
    bool playing_ = false;
};

} // namespace platform
