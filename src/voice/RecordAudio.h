#pragma once

#include "platform/media/AudioPlayer.h"
#include "platform/media/AudioRecorder.h"
#include "voice/AmrConversion.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>

namespace voice {

// Records voice notes as 8 kHz 16-bit mono PCM into a new CAF file in a
// folder of its own, meters the input, and plays AMR notes by decoding them
// to WAV in memory, off the main thread. Recording and playing are
// independent.
class RecordAudio : public QObject {
    Q_OBJECT
public:
    enum class Status { Playing = 0, Stopped = 1, DecodeError = 2 };
    Q_ENUM(Status)
    enum class RecordFailure {
        NoInput, // nothing to record from: no audio server, no microphone
        NoFile,  // the recording's file could not be made
    };
    Q_ENUM(RecordFailure)

    // Sets up the shared audio session for playing and recording.
    RecordAudio();
    ~RecordAudio() override;

    // A recording still running is stopped first (its file removed: nobody
    // reads it); then a new file is recorded. When that cannot start,
    // recordingFailed() says why.
    void startRecord();
    // The file of the recording, which the caller reads; empty when no
    // recording runs.
    QUrl stopRecord();
    // The input's peak as a linear amplitude: 1.0 at full scale, 1e-8 for silence.
    double getVoice();
    // Seconds of audio in the running recording's file.
    double recordedTime() const { return recorder ? recorder->currentTime() : 0.0; }

    // Plays the note once it is decoded, or only stops the note that is
    // playing or being decoded. Each play that is no stop ends in Playing or
    // Stopped.
    void play(const QByteArray &amr);
    void stopPlay();
    bool isPlaying() const;
    bool isDecoding() const { return decoding_ != nullptr; }

    // Runs on a worker thread: the note as WAV, bounded to the longest note
    // that is played.
    static PlayableNote decodeAmr(const QByteArray &data, const std::atomic<bool> *cancelled = nullptr);
    void sendStatus(Status state);
    // The duration in seconds of playable audio data (0 when it is not).
    static double getAudioTime(const QByteArray &data);

    // "<milliseconds since 1 January 2001 GMT>.caf" for a time in
    // milliseconds since 1970.
    static QString recordingFileName(qint64 msecsSinceEpoch);
    static platform::AudioRecorderSettings recordSettings();
    // The private folder (owner only) the recordings go to, made on first
    // use and removed with this object; empty when it cannot be made.
    QString recordingFolder();
    // The time that names recordings; tests replace the clock.
    static std::function<qint64()> clockMs;

    const QString &lastError() const { return error; }

signals:
    void recordStatus(voice::RecordAudio::Status state);
    // The note is longer than kMaxPlayableFrames: it is not played.
    void noteTooLong();
    void recordingFailed(voice::RecordAudio::RecordFailure why);

private:
    struct Release {
        void operator()(platform::AudioPlayer *player) const;
    };
    struct Decoding;
    void discardRecording();
    void decoded();
    void startPlayer(const QByteArray &wav);

    QString folder_;
    std::unique_ptr<platform::AudioRecorder> recorder;
    std::unique_ptr<platform::AudioPlayer, Release> avPlayer;
    std::unique_ptr<Decoding> decoding_;
    QUrl recordedTmpFile;
    QString error;
};

} // namespace voice
