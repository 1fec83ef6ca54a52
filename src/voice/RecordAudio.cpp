#include "voice/RecordAudio.h"

#include "platform/core/Log.h"
#include "platform/media/AudioBackend.h"
#include "platform/media/AudioSession.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>

#include <cmath>

#include <unistd.h>

namespace voice {

namespace {

constexpr qint64 kReferenceDateMsecs = 978307200000; // 2001-01-01 00:00 GMT since 1970

// Still the folder made for the recordings: a folder, no link, ours and
// for us alone. A folder a cleaner removed may come back as anybody's.
bool isPrivateFolder(const QString &path)
{
    const QFileInfo info(path);
    const QFile::Permissions others =
        QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;
    return !info.isSymLink() && info.isDir() && info.ownerId() == ::getuid() && !(info.permissions() & others);
}

} // namespace

// The note being decoded off the main thread. Going away stops the
// decoding at its next piece and waits for the thread, so no thread outlives
// its RecordAudio.
struct RecordAudio::Decoding {
    quint64 generation = 0;
    std::atomic<bool> cancelled{false};
    PlayableNote note;
    std::unique_ptr<QThread> thread;

    ~Decoding()
    {
        cancelled = true;
        thread->wait();
    }
};

std::function<qint64()> RecordAudio::clockMs = [] { return QDateTime::currentMSecsSinceEpoch(); };

void RecordAudio::Release::operator()(platform::AudioPlayer *player) const
{
    player->stop();
    // Released from inside the player's own callbacks: delete it afterwards.
    player->deleteLater();
}

RecordAudio::RecordAudio()
{
    auto &session = platform::AudioSession::shared();
    session.setCategory(platform::AudioSession::Category::PlayAndRecord, &error);
    session.overrideOutputToSpeaker(&error);
    session.setActive(true, &error);
}

RecordAudio::~RecordAudio()
{
    decoding_.reset();
    discardRecording();
    if (!folder_.isEmpty() && isPrivateFolder(folder_))
        QDir(folder_).removeRecursively();
}

QString RecordAudio::recordingFileName(qint64 msecsSinceEpoch)
{
    return QStringLiteral("%1.%2").arg(msecsSinceEpoch - kReferenceDateMsecs).arg(QStringLiteral("caf"));
}

platform::AudioRecorderSettings RecordAudio::recordSettings()
{
    platform::AudioRecorderSettings settings;
    settings.formatId = "lpcm";
    settings.sampleRate = 8000.0;
    settings.channels = 1;
    settings.bitsPerSample = 16;
    settings.nonInterleaved = false;
    settings.floatingPoint = false;
    settings.bigEndian = false;
    return settings;
}

QString RecordAudio::recordingFolder()
{
    // A new folder of a name nobody can guess, made owner-only: nobody else
    // can plant a file or a link where a recording will go.
    if (folder_.isEmpty() || !isPrivateFolder(folder_)) {
        QTemporaryDir made(QDir(QDir::tempPath()).filePath(QStringLiteral("tarvex-voice-XXXXXX")));
        made.setAutoRemove(false); // removed by us, once we have checked it is still ours
        folder_ = made.isValid() ? made.path() : QString();
    }
    return folder_;
}

void RecordAudio::discardRecording()
{
    if (!recorder)
        return;
    const QString path = recorder->url().toLocalFile();
    recorder.reset();
    QFile::remove(path);
}

void RecordAudio::startRecord()
{
    discardRecording();
    const QString folder = recordingFolder();
    if (folder.isEmpty()) {
        emit recordingFailed(RecordFailure::NoFile);
        return;
    }
    recordedTmpFile = QUrl::fromLocalFile(QDir(folder).filePath(recordingFileName(clockMs())));
    platform::log(QStringLiteral("Using File called: %1").arg(recordedTmpFile.toString()));
    recorder = platform::AudioBackend::current().makeRecorder(recordedTmpFile, recordSettings(), &error);
    if (!recorder) {
        emit recordingFailed(RecordFailure::NoInput);
        return;
    }
    recorder->setMeteringEnabled(true);
    if (!recorder->prepareToRecord(&error)) {
        // The name is taken: whatever is there is not ours, to read or to remove.
        recorder.reset();
        recordedTmpFile.clear();
        emit recordingFailed(RecordFailure::NoFile);
        return;
    }
    // Without an input device the file stays empty of audio: its reader
    // then finds nothing to send.
    if (!recorder->record())
        emit recordingFailed(RecordFailure::NoInput);
}

QUrl RecordAudio::stopRecord()
{
    if (!recorder)
        return {};
    const QUrl url(recorder->url().toString());
    recorder->stop();
    recorder.reset();
    return url;
}

double RecordAudio::getVoice()
{
    float peakDb = platform::AudioRecorder::kSilenceDb;
    if (recorder) {
        recorder->updateMeters();
        peakDb = recorder->peakPowerForChannel(0);
    }
    return std::pow(10.0, 0.05 * double(peakDb));
}

bool RecordAudio::isPlaying() const
{
    return avPlayer && avPlayer->isPlaying();
}

void RecordAudio::play(const QByteArray &amr)
{
    if (isPlaying() || decoding_) {
        stopPlay();
        return;
    }
    platform::log(QStringLiteral("start decode"));
    // Hours of audio fit in a few MB of AMR: decoded here they would hold
    // the window for as long as they take.
    static quint64 generations = 0;
    auto job = std::make_unique<Decoding>();
    const quint64 generation = job->generation = ++generations;
    Decoding *running = job.get();
    job->thread.reset(QThread::create([running, amr] { running->note = decodeAmr(amr, &running->cancelled); }));
    connect(job->thread.get(), &QThread::finished, this, [this, generation] {
        if (decoding_ && decoding_->generation == generation)
            decoded();
    });
    decoding_ = std::move(job);
    running->thread->start();
}

void RecordAudio::decoded()
{
    std::unique_ptr<Decoding> job = std::move(decoding_);
    job->thread->wait(); // told just before the thread ends
    const PlayableNote note = std::move(job->note);
    job.reset();
    using Result = PlayableNote::Result;
    if (note.result == Result::NotAmr)
        platform::log(QStringLiteral("not android 3gp"));
    if (note.result == Result::Wav)
        platform::log(QStringLiteral("frame = %1").arg(note.frames));
    platform::log(QStringLiteral("end decode"));
    if (note.result == Result::TooLong)
        emit noteTooLong();
    startPlayer(note.bytes);
}

void RecordAudio::startPlayer(const QByteArray &wav)
{
    avPlayer.reset(platform::AudioBackend::current().makePlayer(wav, &error).release());
    bool started = false;
    if (avPlayer) {
        platform::AudioPlayer *player = avPlayer.get();
        connect(player, &platform::AudioPlayer::finishedPlaying, this, [this, player](bool) {
            if (avPlayer.get() == player)
                sendStatus(Status::Stopped);
        });
        connect(player, &platform::AudioPlayer::decodeErrorOccurred, this, [this, player] {
            if (avPlayer.get() == player)
                sendStatus(Status::DecodeError);
        });
        player->prepareToPlay();
        player->setVolume(1.0f);
        started = player->play();
    }
    sendStatus(started ? Status::Playing : Status::Stopped);
}

void RecordAudio::stopPlay()
{
    if (decoding_) {
        decoding_.reset(); // within a piece of frames
        sendStatus(Status::Stopped);
        return;
    }
    if (!isPlaying())
        return;
    avPlayer.reset();
    sendStatus(Status::Stopped);
}

PlayableNote RecordAudio::decodeAmr(const QByteArray &data, const std::atomic<bool> *cancelled)
{
    return decodeForPlaying(data, kMaxPlayableFrames, cancelled);
}

void RecordAudio::sendStatus(Status state)
{
    platform::AudioPlayer *player = avPlayer.get();
    emit recordStatus(state);
    // Only the player this state was about: a listener may have started another.
    if (state != Status::Playing && avPlayer && avPlayer.get() == player)
        avPlayer.reset();
}

double RecordAudio::getAudioTime(const QByteArray &data)
{
    const auto player = platform::AudioBackend::current().makePlayer(data);
    return player ? player->duration() : 0.0;
}

} // namespace voice
