/*
 * Records from the default input and plays WAV data on the default output through Qt Multimedia.
 * makeRecorder() and makePlayer() check their arguments, then call the virtual newRecorder() or
 * newPlayer(). Captured bytes are announced by readyRead, pass through pull() and the converter,
 * and end in appendPcm(). For playback, prepareOutput() must succeed before startOutput() can; the
 * sink then reads the prepared samples from a buffer, and its state changes together with a timer
 * decide when the note has ended.
 */
#include "platform/AudioBackend.h"

#include "platform/PcmConverter.h"

#include <QAudioDevice>
#include <QAudioSink>
#include <QAudioSource>
#include <QBuffer>
#include <QDeadlineTimer>
#include <QMediaDevices>
#include <QPointer>
#include <QTimer>

#include <optional>

namespace platform {

namespace {

// Captures from the default input. Where the device cannot give the
// recording's layout, it records in the device's own and converts.
class DeviceRecorder : public AudioRecorder {
public:
    DeviceRecorder(const QUrl &url, const QAudioFormat &format) : AudioRecorder(url, format) {}
    // Stops here because the base destructor can no longer reach this override or the members it
    // uses.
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
        // Built even when both layouts are equal, so that pull() has a single path.
        converter_ = std::make_unique<PcmConverter>(captured, format());
        if (!converter_->isValid())
            return false;
        source_ = std::make_unique<QAudioSource>(device, captured);
        io_ = source_->start();
        if (!io_ || source_->error() != QAudio::NoError) {
            // Without a source, a later stopCapture() does nothing.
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
        // Fetches the bytes still waiting in the device before the source stops, or the end of the
        // recording would be missing.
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

// Plays on the default output, converting where the device cannot take the
// note's layout.
class DevicePlayer : public AudioPlayer {
public:
    explicit DevicePlayer(WavAudio audio) : AudioPlayer(std::move(audio)) {}
    ~DevicePlayer() override { stopOutput(); }

protected:
    bool prepareOutput() override
    {
        // The work is done once: a second pass would connect the signals again. sink_ is set only
        // after the conversion has succeeded, so a failed call can be repeated.
        if (sink_)
            return true;
        const QAudioDevice device = QMediaDevices::defaultAudioOutput();
        if (device.isNull())
            return false;
        QAudioFormat played = audio().format;
        pcm_ = audio().pcm;
        if (!device.isFormatSupported(played)) {
            played = device.preferredFormat();
            PcmConverter converter(audio().format, played);
            if (!converter.isValid())
                return false;
            pcm_ = converter.convert(audio().pcm);
        }
        // The duration is in microseconds, so this is one second: 176400 bytes for 16-bit stereo
        // at 44100 Hz.
        bytesPerSecond_ = played.bytesForDuration(1000000);
        sink_ = std::make_unique<QAudioSink>(device, played);
        QObject::connect(sink_.get(), &QAudioSink::stateChanged, this,
                         [this](QAudio::State state) { stateChanged(state); });
        drainCheck_.setSingleShot(true);
        QObject::connect(&drainCheck_, &QTimer::timeout, this, [this] { waitForDrain(); });
        return true;
    }

    bool startOutput() override
    {
        if (!sink_)
            return false;
        // A paused sink goes on from its place in the buffer; anything else starts again from the
        // first byte.
        if (sink_->state() == QAudio::SuspendedState) {
            sink_->resume();
            return true;
        }
        // QBuffer ignores setData() while it is open, and opening it again puts the position back
        // to 0.
        buffer_.close();
        buffer_.setData(pcm_);
        buffer_.open(QIODevice::ReadOnly);
        applyVolume();
        sink_->start(&buffer_);
        return sink_->state() != QAudio::StoppedState && sink_->error() == QAudio::NoError;
    }

    void stopOutput() override
    {
        // The timer goes first, so that it cannot report an end for a playback that was stopped.
        drainCheck_.stop();
        drainDeadline_.reset();
        if (sink_ && sink_->state() != QAudio::StoppedState)
            sink_->stop();
    }

    void applyVolume() override
    {
        if (sink_)
            sink_->setVolume(volume());
    }

private:
    void stateChanged(QAudio::State state)
    {
        if (!isPlaying())
            return;
        if (state == QAudio::StoppedState && sink_->error() != QAudio::NoError) {
            // Idle before the buffer's end only means that the device ran short of data, so it
            // does not count as the end.
            outputFailed();
        } else if (state == QAudio::IdleState && buffer_.atEnd()) {
            // The last bytes have gone to the device, not yet to the ear:
            // the end comes when the device has played them all.
            waitForDrain();
        }
    }

    // Compares the length of the samples with what the device has played. With 352800 bytes at
    // 176400 per second the total is 2000000 µs; at 1950000 µs processed, 50000 are left, so the
    // first deadline is 2050 ms away and the next look comes in 50 ms.
    void waitForDrain()
    {
        const qint64 total = qint64(pcm_.size()) * 1000000 / std::max<qint64>(1, bytesPerSecond_);
        const qint64 left = total - sink_->processedUSecs();
        // Set on the first look only; renewed each time, it would keep moving ahead and never
        // expire.
        if (!drainDeadline_)
            drainDeadline_ = QDeadlineTimer(left / 1000 + 2000); // a device that stops counting
        if (left <= 0 || drainDeadline_->hasExpired()) {
            drainDeadline_.reset();
            reachedEnd();
            return;
        }
        // The bounds keep the timer from spinning near the end and from sleeping long on a wrong
        // estimate.
        drainCheck_.start(int(std::clamp<qint64>(left / 1000, 5, 100)));
    }

    QByteArray pcm_;
    QBuffer buffer_;
    qint64 bytesPerSecond_ = 0;
    QTimer drainCheck_;
    std::optional<QDeadlineTimer> drainDeadline_;
    // Last, so it goes first: it reads from the buffer.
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

// Not owned: whoever sets it must keep it alive while it is in use. Null selects the device
// backend.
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

std::unique_ptr<AudioRecorder> AudioBackend::makeRecorder(const QUrl &url,
                                                          const AudioRecorderSettings &settings,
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
