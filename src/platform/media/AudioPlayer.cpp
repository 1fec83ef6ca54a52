/*
 * Keeps the playing state around a subclass's output. Each way to end playback clears the flag
 * before stopOutput(), so a report arriving from inside that call is ignored, and signals go out
 * last, when play() may be called again.
 */
#include "platform/media/AudioPlayer.h"

#include <algorithm>

namespace platform {

AudioPlayer::AudioPlayer(WavAudio audio, QObject *parent) : QObject(parent), audio_(std::move(audio))
{}

AudioPlayer::~AudioPlayer() = default;

bool AudioPlayer::prepareToPlay()
{
    return prepareOutput();
}

bool AudioPlayer::play()
{
    if (playing_)
        return true;
    if (!prepareOutput())
        return false;
    playing_ = startOutput();
    return playing_;
}

void AudioPlayer::stop()
{
    if (!playing_)
        return;
    playing_ = false;
    stopOutput();
}

void AudioPlayer::setVolume(float volume)
{
    volume_ = std::clamp(volume, 0.0f, 1.0f);
    applyVolume();
}

double AudioPlayer::duration() const
{
    const int frameBytes = audio_.format.bytesPerFrame();
    if (frameBytes <= 0 || audio_.format.sampleRate() <= 0)
        return 0.0;
    // The integer division drops a partial frame: 16001 bytes of 16-bit mono at 8000 Hz are 8000
    // frames, 1.0 s.
    return double(audio_.pcm.size() / frameBytes) / audio_.format.sampleRate();
}

void AudioPlayer::reachedEnd()
{
    // A truncated file ends in the decoding error instead of finishedPlaying().
    if (audio_.truncated) {
        decodingFailed();
        return;
    }
    if (!playing_)
        return;
    playing_ = false;
    stopOutput();
    emit finishedPlaying(true);
}

void AudioPlayer::decodingFailed()
{
    if (!playing_)
        return;
    playing_ = false;
    stopOutput();
    emit decodeErrorOccurred();
}

void AudioPlayer::outputFailed()
{
    if (!playing_)
        return;
    playing_ = false;
    stopOutput();
    emit finishedPlaying(false);
}

} // namespace platform
