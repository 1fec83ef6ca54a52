#include "platform/media/AudioBackend.h"

#include "platform/media/PcmConverter.h"

#include <QAudioDevice>
#include <QAudioSink>
#include <QAudioSource>
#include <QDeadlineTimer>
#include <QMediaDevices>
#include <QPointer>
#include <QTimer>

#include <algorithm>
#include <climits>
#include <cstring>

namespace platform {

namespace {

// Captures from the default input. Where the device cannot give the
// recording's layout, it records in the device's own and converts.
class DeviceRecorder : public AudioRecorder {
public:
    DeviceRecorder(const QUrl &url, const QAudioFormat &format) : AudioRecorder(url, format) {}
    ~DeviceRecorder() override { stopCapture(); }

protected:
    bool startCapture() override
    {
        const QAudioDevice device = QMediaDevices::defaultAudioInput();
        if (device.isNull())
            return false;
        QAudioFormat captured = format();
        if (!device.isFormatSupported(captured))
            captured = device.preferredFormat();
        converter_ = std::make_unique<PcmConverter>(captured, format());
        if (!converter_->isValid())
            return false;
        source_ = std::make_unique<QAudioSource>(device, captured);
        io_ = source_->start();
        if (!io_ || source_->error() != QAudio::NoError) {
            source_.reset();
            return false;
        }
        QObject::connect(io_, &QIODevice::readyRead, this, [this] { pull(); });
        return true;
    }

    void stopCapture() override
    {
        if (!source_)
            return;
        pull();
        source_->stop();
        source_.reset();
        io_ = nullptr;
    }

private:
    void pull()
    {
        if (!io_)
            return;
        const QByteArray bytes = io_->readAll();
        if (!bytes.isEmpty())
            appendPcm(converter_->convert(bytes));
    }

    std::unique_ptr<QAudioSource> source_;
    std::unique_ptr<PcmConverter> converter_;
    QPointer<QIODevice> io_;
};

// The note, then silence for as long as it is read: the output never runs
// dry. At the end of its data Qt's output reports from its own audio thread
// and races with the output's deletion on ours, so the end of a note is
// told by the time played instead.
class NoteSource : public QIODevice {
public:
    explicit NoteSource(QByteArray pcm, int frameBytes) : pcm_(std::move(pcm)), frameBytes_(std::max(1, frameBytes)) {}
    bool isSequential() const override { return true; }
    qint64 bytesAvailable() const override { return (1 << 16) + QIODevice::bytesAvailable(); }

protected:
    qint64 readData(char *data, qint64 maxSize) override
    {
        maxSize -= maxSize % frameBytes_;
        const qint64 fromNote = std::clamp<qint64>(pcm_.size() - at_, 0, maxSize);
        std::memcpy(data, pcm_.constData() + at_, size_t(fromNote));
        std::memset(data + fromNote, 0, size_t(maxSize - fromNote));
        at_ += fromNote;
        return maxSize;
    }
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    QByteArray pcm_;
    int frameBytes_;
    qint64 at_ = 0;
};

// Plays on the default output, converting where the device cannot take the
// note's layout.
class DevicePlayer : public AudioPlayer {
public:
    explicit DevicePlayer(WavAudio audio) : AudioPlayer(std::move(audio))
    {
        endCheck_.setInterval(20);
        QObject::connect(&endCheck_, &QTimer::timeout, this, [this] { checkEnd(); });
    }
    ~DevicePlayer() override { stopOutput(); }

protected:
    bool prepareOutput() override
    {
        if (sink_)
            return true;
        const QAudioDevice device = QMediaDevices::defaultAudioOutput();
        if (device.isNull())
            return false;
        format_ = audio().format;
        pcm_ = audio().pcm;
        if (!device.isFormatSupported(format_)) {
            format_ = device.preferredFormat();
            PcmConverter converter(audio().format, format_);
            if (!converter.isValid())
                return false;
            pcm_ = converter.convert(audio().pcm);
        }
        sink_ = std::make_unique<QAudioSink>(device, format_);
        QObject::connect(sink_.get(), &QAudioSink::stateChanged, this, [this](QAudio::State state) {
            if (isPlaying() && state == QAudio::StoppedState && sink_->error() != QAudio::NoError)
                outputFailed();
        });
        return true;
    }

    bool startOutput() override
    {
        if (!sink_)
            return false;
        source_ = std::make_unique<NoteSource>(pcm_, format_.bytesPerFrame());
        source_->open(QIODevice::ReadOnly);
        applyVolume();
        sink_->start(source_.get());
        if (sink_->state() == QAudio::StoppedState || sink_->error() != QAudio::NoError)
            return false;
        noteUSecs_ = format_.durationForBytes(qint32(std::min<qsizetype>(pcm_.size(), INT_MAX)));
        // A device that does not count what it has played still ends.
        deadline_ = QDeadlineTimer(noteUSecs_ / 1000 + 2000);
        endCheck_.start();
        return true;
    }

    void stopOutput() override
    {
        endCheck_.stop();
        if (sink_ && sink_->state() != QAudio::StoppedState)
            sink_->stop();
    }

    void applyVolume() override
    {
        if (sink_)
            sink_->setVolume(volume());
    }

private:
    void checkEnd()
    {
        if (isPlaying() && (sink_->processedUSecs() >= noteUSecs_ || deadline_.hasExpired()))
            reachedEnd();
    }

    QByteArray pcm_;
    QAudioFormat format_;
    qint64 noteUSecs_ = 0;
    QDeadlineTimer deadline_;
    QTimer endCheck_;
    std::unique_ptr<NoteSource> source_;
    // Last, so it goes first: it reads from the source.
    std::unique_ptr<QAudioSink> sink_;
};

class DeviceBackend : public AudioBackend {
protected:
    std::unique_ptr<AudioRecorder> newRecorder(const QUrl &url, const QAudioFormat &format) override
    {
        return std::make_unique<DeviceRecorder>(url, format);
    }
    std::unique_ptr<AudioPlayer> newPlayer(WavAudio audio) override
    {
        return std::make_unique<DevicePlayer>(std::move(audio));
    }
};

AudioBackend *replacement = nullptr;

} // namespace

AudioBackend &AudioBackend::current()
{
    static DeviceBackend devices;
    return replacement ? *replacement : devices;
}

void AudioBackend::setCurrent(AudioBackend *backend)
{
    replacement = backend;
}

std::unique_ptr<AudioRecorder> AudioBackend::makeRecorder(const QUrl &url, const AudioRecorderSettings &settings,
                                                          QString *error)
{
    const QAudioFormat format = settings.audioFormat();
    if (!format.isValid() || !url.isLocalFile()) {
        if (error)
            *error = QStringLiteral("unsupported recorder settings");
        return nullptr;
    }
    return newRecorder(url, format);
}

std::unique_ptr<AudioPlayer> AudioBackend::makePlayer(const QByteArray &wav, QString *error)
{
    std::optional<WavAudio> audio = readWav(wav);
    if (!audio) {
        if (error)
            *error = QStringLiteral("the data is not a WAV file");
        return nullptr;
    }
    return newPlayer(std::move(*audio));
}

} // namespace platform
