#pragma once

#include <QAudioFormat>
#include <QImage>
#include <QString>

#include <functional>
#include <memory>

class QIODevice;

namespace platform {

// The audio and camera devices. They sit in a module of their own, loaded
// the first time they are asked for: Qt Multimedia and what it links (the
// sound server's client, codecs) would otherwise load with every start.
// Everything here is inline or pure virtual, so the module needs nothing
// of the program and the program nothing of Qt Multimedia but its value
// types. The module calls back on the main thread.

// Capture from the default input.
class AudioInput {
public:
    virtual ~AudioInput() = default;
    // The layout it captures in: the one asked for where the device gives
    // it, else the device's own.
    virtual QAudioFormat format() const = 0;
    // Starts capturing; the samples come on the returned device. Null when
    // capture did not start.
    virtual QIODevice *start() = 0;
    virtual void stop() = 0;
};

// Playback on the default output.
class AudioOutput {
public:
    virtual ~AudioOutput() = default;
    // The layout it plays: the one asked for where the device takes it,
    // else the device's own.
    virtual QAudioFormat format() const = 0;
    // Plays what `source` gives; false when it did not start.
    virtual bool start(QIODevice *source) = 0;
    // Stops a running output.
    virtual void stop() = 0;
    virtual void setVolume(float volume) = 0;
    // Microseconds of audio played since the start.
    virtual qint64 processedUSecs() const = 0;
};

// What a camera reports.
struct CameraEvents {
    std::function<void(const QImage &)> frame; // each new frame of the live picture
    std::function<void(bool)> readyForCaptureChanged;
    std::function<void(const QImage &)> captured;
    std::function<void(const QString &)> captureFailed;
    std::function<void(const QString &)> cameraFailed;
};

// The default camera, running from when it is opened.
class Camera {
public:
    virtual ~Camera() = default;
    virtual bool isReadyForCapture() const = 0;
    // Takes a picture; it comes to CameraEvents::captured.
    virtual void capture() = 0;
};

class MediaDevices {
public:
    virtual ~MediaDevices() = default;

    // The devices, loaded on the first call; null (and the reason logged)
    // when the module does not load.
    static MediaDevices *get();

    // Null when there is no such device.
    virtual std::unique_ptr<AudioInput> openInput(const QAudioFormat &wanted) = 0;
    // `failed` is called when the output stops on an error.
    virtual std::unique_ptr<AudioOutput> openOutput(const QAudioFormat &wanted, std::function<void()> failed) = 0;
    virtual bool hasCamera() = 0;
    virtual std::unique_ptr<Camera> openCamera(CameraEvents events) = 0;
};

} // namespace platform
