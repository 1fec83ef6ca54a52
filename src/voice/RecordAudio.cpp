#include "voice/RecordAudio.h"

#include "platform/core/Log.h"
#include "platform/media/AudioBackend.h"
#include "platform/media/AudioSession.h"
#include "voice/AmrConversion.h"

#include <QDateTime>
#include <QDir>
#include <QFile>

#include <cmath>

namespace voice {

namespace {

constexpr qint64 kReferenceDateMsecs = 978307200000; // 2001-01-01 00:00 GMT since 1970

} // namespace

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
    discardRecording();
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
    const QString path = QDir(QDir::tempPath()).filePath(recordingFileName(QDateTime::currentMSecsSinceEpoch()));
    recordedTmpFile = QUrl::fromLocalFile(path);
    platform::log(QStringLiteral("Using File called: %1").arg(recordedTmpFile.toString()));
    recorder = platform::AudioBackend::current().makeRecorder(recordedTmpFile, recordSettings(), &error);
    if (!recorder)
        return;
    recorder->setMeteringEnabled(true);
    // Without an input device the file stays empty of audio: its reader
    // then finds nothing to send.
    if (recorder->prepareToRecord(&error))
        recorder->record();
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
    if (isPlaying()) {
        stopPlay();
        return;
    }
    platform::log(QStringLiteral("start decode"));
    const QByteArray wav = decodeAmr(amr);
    platform::log(QStringLiteral("end decode"));
    avPlayer.reset(platform::AudioBackend::current().makePlayer(wav, &error).release());
    bool started = false;
    if (avPlayer) {
        platform::AudioPlayer *player = avPlayer.get();
        connect(player, &platform::AudioPlayer::finishedPlaying, this, [this, player](bool) {
            if (avPlayer.get() == player)
                sendStatus(Stopped);
        });
        connect(player, &platform::AudioPlayer::decodeErrorOccurred, this, [this, player] {
            if (avPlayer.get() == player)
                sendStatus(DecodeError);
        });
        player->prepareToPlay();
        player->setVolume(1.0f);
        started = player->play();
    }
    sendStatus(started ? Playing : Stopped);
}

void RecordAudio::stopPlay()
{
    if (!isPlaying())
        return;
    avPlayer.reset();
    sendStatus(Stopped);
}

QByteArray RecordAudio::decodeAmr(const QByteArray &data)
{
    if (data.isEmpty())
        return {};
    return wavDataFromAmr(data);
}

void RecordAudio::sendStatus(int state)
{
    platform::AudioPlayer *player = avPlayer.get();
    if (delegate_)
        delegate_->RecordStatus(state);
    // Only the player this state was about: the delegate may have started another.
    if (state != Playing && avPlayer && avPlayer.get() == player)
        avPlayer.reset();
}

double RecordAudio::getAudioTime(const QByteArray &data)
{
    const auto player = platform::AudioBackend::current().makePlayer(data);
    return player ? player->duration() : 0.0;
}

} // namespace voice
