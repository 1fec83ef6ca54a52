#include "platform/media/AudioBackend.h"

#include "platform/media/MediaDevices.h"
#include "platform/media/PcmConverter.h"

#include <QDeadlineTimer>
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
        MediaDevices *devices = MediaDevices::get();
        std::unique_ptr<AudioInput> input = devices ? devices->openInput(format()) : nullptr;
        if (!input)
            return false;
        converter_ = std::make_unique<PcmConverter>(input->format(), format());
        if (!converter_->isValid())
            return false;
        io_ = input->start();
        if (!io_)
            return false;
        input_ = std::move(input);
        QObject::connect(io_, &QIODevice::readyRead, this, [this] { pull(); });
        return true;
    }

    void stopCapture() override
    {
        if (!input_)
            return;
        pull();
        input_->stop();
        input_.reset();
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

    std::unique_ptr<AudioInput> input_;
    std::unique_ptr<PcmConverter> converter_;
    QPointer<QIODevice> io_;
};

// What QAudioFormat::durationForBytes() gives, which lives in Qt Multimedia.
qint64 durationUSecs(const QAudioFormat &format, qint64 bytes)
{
    const int frameBytes = format.bytesPerFrame();
    if (!format.isValid() || bytes <= 0 || frameBytes <= 0)
        return 0;
    return 1000000LL * (bytes / frameBytes) / format.sampleRate();
}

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
        if (output_)
            return true;
        MediaDevices *devices = MediaDevices::get();
        if (!devices)
            return false;
        // The output calls back while it lives, and it goes first.
        std::unique_ptr<AudioOutput> output = devices->openOutput(audio().format, [this] {
            if (isPlaying())
                outputFailed();
        });
        if (!output)
            return false;
        format_ = output->format();
        pcm_ = audio().pcm;
        if (format_ != audio().format) {
            PcmConverter converter(audio().format, format_);
            if (!converter.isValid())
                return false;
            pcm_ = converter.convert(audio().pcm);
        }
        output_ = std::move(output);
        return true;
    }

    bool startOutput() override
    {
        if (!output_)
            return false;
        source_ = std::make_unique<NoteSource>(pcm_, format_.bytesPerFrame());
        source_->open(QIODevice::ReadOnly);
        applyVolume();
        if (!output_->start(source_.get()))
            return false;
        noteUSecs_ = durationUSecs(format_, std::min<qsizetype>(pcm_.size(), INT_MAX));
        // A device that does not count what it has played still ends.
        deadline_ = QDeadlineTimer(noteUSecs_ / 1000 + 2000);
        endCheck_.start();
        return true;
    }

    void stopOutput() override
    {
        endCheck_.stop();
        if (output_)
            output_->stop();
    }

    void applyVolume() override
    {
        if (output_)
            output_->setVolume(volume());
    }

private:
    void checkEnd()
    {
        if (isPlaying() && (output_->processedUSecs() >= noteUSecs_ || deadline_.hasExpired()))
            reachedEnd();
    }

    QByteArray pcm_;
    QAudioFormat format_;
    qint64 noteUSecs_ = 0;
    QDeadlineTimer deadline_;
    QTimer endCheck_;
    std::unique_ptr<NoteSource> source_;
    // Last, so it goes first: it reads from the source.
    std::unique_ptr<AudioOutput> output_;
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
