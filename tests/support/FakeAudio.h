#pragma once

// Audio devices for tests that must not depend on sound: recordings hold the
// PCM the test gives, players play until the test ends them. Installed for
// its lifetime.

#include "platform/media/AudioBackend.h"

#include <QPointer>

namespace testsupport {

class FakeAudio : public platform::AudioBackend {
public:
    class Recorder : public platform::AudioRecorder {
    public:
        Recorder(const QUrl &url, const QAudioFormat &format, FakeAudio &audio)
            : AudioRecorder(url, format), audio_(audio)
        {}

    protected:
        bool startCapture() override { return audio_.hasInput; }
        // What the microphone heard arrives when the recording ends.
        void stopCapture() override { appendPcm(audio_.input); }

    private:
        FakeAudio &audio_;
    };

    class Player : public platform::AudioPlayer {
    public:
        Player(platform::WavAudio audio, FakeAudio &fake) : AudioPlayer(std::move(audio)), fake_(fake) {}
        void finish() { reachedEnd(); }
        void fail() { outputFailed(); }
        void failDecoding() { decodingFailed(); }

    protected:
        bool startOutput() override
        {
            if (fake_.hasOutput)
                fake_.played << audio().pcm;
            return fake_.hasOutput;
        }
        void stopOutput() override {}

    private:
        FakeAudio &fake_;
    };

    FakeAudio() { setCurrent(this); }
    ~FakeAudio() override { setCurrent(nullptr); }

    bool hasInput = true;
    bool hasOutput = true;
    QByteArray input;         // 16-bit mono PCM that each recording holds
    QList<QByteArray> played; // the PCM of every note that started
    QPointer<Recorder> recorder;
    QPointer<Player> player;

protected:
    std::unique_ptr<platform::AudioRecorder> newRecorder(const QUrl &url, const QAudioFormat &format) override
    {
        auto made = std::make_unique<Recorder>(url, format, *this);
        recorder = made.get();
        return made;
    }
    std::unique_ptr<platform::AudioPlayer> newPlayer(platform::WavAudio audio) override
    {
        auto made = std::make_unique<Player>(std::move(audio), *this);
        player = made.get();
        return made;
    }
};

} // namespace testsupport
