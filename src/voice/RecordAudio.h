#pragma once

#include "platform/media/AudioPlayer.h"
#include "platform/media/AudioRecorder.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QUrl>

#include <memory>

namespace voice {

// Told how playback goes: 0 playing, 1 stopped, 2 decoding error. A delegate
// that does not override RecordStatus does not answer it.
class RecordAudioDelegate {
public:
    virtual ~RecordAudioDelegate() = default;
    virtual void RecordStatus(int state) { Q_UNUSED(state) }
};

// Records voice notes as 8 kHz 16-bit mono PCM into a new CAF file in the
// temporary folder, meters the input, and plays AMR notes by decoding them
// to WAV in memory. Recording and playing are independent.
class RecordAudio : public QObject {
    Q_OBJECT
public:
    enum Status { Playing = 0, Stopped = 1, DecodeError = 2 };

    // Sets up the shared audio session for playing and recording.
    RecordAudio();
    ~RecordAudio() override;

    // A recording still running is stopped first (its file removed: nobody
    // reads it); then a new file is recorded.
    void startRecord();
    // The file of the recording, which the caller reads; empty when no
    // recording runs.
    QUrl stopRecord();
    // The input's peak as a linear amplitude: 1.0 at full scale, 1e-8 for silence.
    double getVoice();
    // Seconds of audio in the running recording's file.
    double recordedTime() const { return recorder ? recorder->currentTime() : 0.0; }

    // Plays the note, or only stops the note that is playing.
    void play(const QByteArray &amr);
    void stopPlay();
    bool isPlaying() const;

    static QByteArray decodeAmr(const QByteArray &data);
    void sendStatus(int state);
    // The duration in seconds of playable audio data (0 when it is not).
    static double getAudioTime(const QByteArray &data);

    RecordAudioDelegate *delegate() const { return delegate_; }
    void setDelegate(RecordAudioDelegate *delegate) { delegate_ = delegate; }

    // "<milliseconds since 1 January 2001 GMT>.caf" for a time in
    // milliseconds since 1970.
    static QString recordingFileName(qint64 msecsSinceEpoch);
    static platform::AudioRecorderSettings recordSettings();

    const QString &lastError() const { return error; }

private:
    struct Release {
        void operator()(platform::AudioPlayer *player) const;
    };
    void discardRecording();

    std::unique_ptr<platform::AudioRecorder> recorder;
    std::unique_ptr<platform::AudioPlayer, Release> avPlayer;
    QUrl recordedTmpFile;
    QString error;
    RecordAudioDelegate *delegate_ = nullptr;
};

} // namespace voice
