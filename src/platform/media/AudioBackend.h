#pragma once

#include "platform/media/AudioPlayer.h"
#include "platform/media/AudioRecorder.h"

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <memory>

namespace platform {

// Makes recorders and players. The one in use drives the audio devices;
// tests put one in its place that feeds and plays known samples, so code
// above runs without audio.
class AudioBackend {
public:
    virtual ~AudioBackend() = default;

    static AudioBackend &current();
    // Replaces the backend (nullptr returns to the devices); not owned.
    static void setCurrent(AudioBackend *backend);

    // A recorder for the file, or nothing (and the error) for settings no
    // recorder writes.
    std::unique_ptr<AudioRecorder> makeRecorder(const QUrl &url, const AudioRecorderSettings &settings,
                                                QString *error = nullptr);
    // A player of the WAV data, or nothing (and the error) when it is not WAV.
    std::unique_ptr<AudioPlayer> makePlayer(const QByteArray &wav, QString *error = nullptr);

protected:
    virtual std::unique_ptr<AudioRecorder> newRecorder(const QUrl &url, const QAudioFormat &format) = 0;
    virtual std::unique_ptr<AudioPlayer> newPlayer(WavAudio audio) = 0;
};

} // namespace platform
