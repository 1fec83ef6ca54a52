// The media devices on Qt Multimedia: a module the program loads on first
// use. It links nothing of the program (only the inline interface).

#include "platform/media/MediaDevices.h"

#include <QAudioDevice>
#include <QAudioSink>
#include <QAudioSource>
#include <QCamera>
#include <QCameraDevice>
#include <QImageCapture>
#include <QMediaCaptureSession>
#include <QMediaDevices>
#include <QVideoFrame>
#include <QVideoSink>

namespace platform {
namespace {

// The device may not take the wanted format, and its preferred one is then used, so callers must
// read format() for the layout of the samples actually exchanged.
QAudioFormat formatFor(const QAudioDevice &device, const QAudioFormat &wanted)
{
    return device.isFormatSupported(wanted) ? wanted : device.preferredFormat();
}

// Records from one device in the format settled at construction. The audio source is made in
// start(), so opening an input does not yet begin to record.
class QtAudioInput : public AudioInput {
public:
    QtAudioInput(const QAudioDevice &device, const QAudioFormat &wanted)
        : device_(device), format_(formatFor(device, wanted))
    {}

    QAudioFormat format() const override { return format_; }

    QIODevice *start() override
    {
        // A fresh source for each start; the one before it, with the QIODevice it handed out, is
        // destroyed here.
        source_ = std::make_unique<QAudioSource>(device_, format_);
        QIODevice *io = source_->start();
        if (!io || source_->error() != QAudio::NoError) {
            source_.reset();
            return nullptr;
        }
        return io;
    }

    void stop() override
    {
        if (source_)
            source_->stop();
    }

private:
    QAudioDevice device_;
    QAudioFormat format_;
    std::unique_ptr<QAudioSource> source_;
};

// Plays from a QIODevice into one sink that lasts as long as this object. format_ is declared
// before sink_ because the sink is built from it.
class QtAudioOutput : public AudioOutput {
public:
    QtAudioOutput(const QAudioDevice &device, const QAudioFormat &wanted, std::function<void()> failed)
        : format_(formatFor(device, wanted)), sink_(std::make_unique<QAudioSink>(device, format_))
    {
        QObject::connect(sink_.get(), &QAudioSink::stateChanged, sink_.get(),
                         [this, failed = std::move(failed)](QAudio::State state) {
                             // An ordinary stop also ends in StoppedState, so the error tells the
                             // two apart; an empty callback is skipped.
                             if (state == QAudio::StoppedState && sink_->error() != QAudio::NoError && failed)
                                 failed();
                         });
    }

    QAudioFormat format() const override { return format_; }

    bool start(QIODevice *source) override
    {
        sink_->start(source);
        return sink_->state() != QAudio::StoppedState && sink_->error() == QAudio::NoError;
    }

    void stop() override
    {
        if (sink_->state() != QAudio::StoppedState)
            sink_->stop();
    }

    void setVolume(float volume) override { sink_->setVolume(volume); }
    qint64 processedUSecs() const override { return sink_->processedUSecs(); }

private:
    QAudioFormat format_;
    std::unique_ptr<QAudioSink> sink_;
};

// Joins a camera, a still capture and a video sink in one capture session and passes their signals
// to the callbacks in CameraEvents. A callback may be empty, since each one is tested before its
// call.
class QtCamera : public Camera {
public:
    QtCamera(const QCameraDevice &device, CameraEvents events) : camera_(device)
    {
        session_.setCamera(&camera_);
        session_.setImageCapture(&capture_);
        session_.setVideoSink(&sink_);
        // The events arrive through `context_`, which lives on the main thread.
        QObject *context = context_.get();
        // Converts each new frame to a QImage before handing it over, work that is skipped when
        // nobody takes frames.
        QObject::connect(&sink_, &QVideoSink::videoFrameChanged, context, [this, frame = events.frame] {
            if (frame)
                frame(sink_.videoFrame().toImage());
        });
        QObject::connect(&capture_, &QImageCapture::readyForCaptureChanged, context,
                         [ready = events.readyForCaptureChanged](bool is) {
                             if (ready)
                                 ready(is);
                         });
        QObject::connect(&capture_, &QImageCapture::imageCaptured, context,
                         [captured = events.captured](int, const QImage &image) {
                             if (captured)
                                 captured(image);
                         });
        QObject::connect(&capture_, &QImageCapture::errorOccurred, context,
                         [failed = events.captureFailed](int, QImageCapture::Error, const QString &text) {
                             if (failed)
                                 failed(text);
                         });
        QObject::connect(&camera_, &QCamera::errorOccurred, context,
                         [failed = events.cameraFailed](QCamera::Error, const QString &text) {
                             if (failed)
                                 failed(text);
                         });
        // Started last, once the session is wired and the handlers are connected, so that a
        // failure at start is reported too.
        camera_.start();
    }

    ~QtCamera() override
    {
        // context_ is the receiver in the five connections above, so deleting it cuts them
        // together before stop() can raise more signals.
        context_.reset(); // nothing reports while the parts go
        camera_.stop();
    }

    bool isReadyForCapture() const override { return capture_.isReadyForCapture(); }
    void capture() override { capture_.capture(); }

private:
    // Members go in reverse: the session, which refers to the others, first.
    std::unique_ptr<QObject> context_ = std::make_unique<QObject>();
    QCamera camera_;
    QImageCapture capture_;
    QVideoSink sink_;
    QMediaCaptureSession session_;
};

// Opens the system's default device at the time of each call and gives null when there is none.
// Callers own what they get.
class QtMediaDevices : public MediaDevices {
public:
    std::unique_ptr<AudioInput> openInput(const QAudioFormat &wanted) override
    {
        const QAudioDevice device = QMediaDevices::defaultAudioInput();
        if (device.isNull())
            return nullptr;
        return std::make_unique<QtAudioInput>(device, wanted);
    }

    std::unique_ptr<AudioOutput> openOutput(const QAudioFormat &wanted, std::function<void()> failed) override
    {
        const QAudioDevice device = QMediaDevices::defaultAudioOutput();
        if (device.isNull())
            return nullptr;
        return std::make_unique<QtAudioOutput>(device, wanted, std::move(failed));
    }

    bool hasCamera() override { return !QMediaDevices::videoInputs().isEmpty(); }

    std::unique_ptr<Camera> openCamera(CameraEvents events) override
    {
        const QCameraDevice device = QMediaDevices::defaultVideoInput();
        if (device.isNull())
            return nullptr;
        return std::make_unique<QtCamera>(device, std::move(events));
    }
};

} // namespace
} // namespace platform

// C linkage gives the symbol an unmangled name that can be looked up after loading. The object is
// made on the first call and shared by later ones; it stays owned by the module, so callers must
// not delete it.
extern "C" Q_DECL_EXPORT platform::MediaDevices *tarvex_media_devices()
{
    static platform::QtMediaDevices devices;
    return &devices;
}
