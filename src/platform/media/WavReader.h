#pragma once

#include <QAudioFormat>
#include <QByteArray>

#include <optional>

namespace platform {

// A WAV file's linear PCM, as the player needs it.
struct WavAudio {
    QAudioFormat format;
    QByteArray pcm;
    // The data chunk claims more bytes than the file holds: what is there
    // plays, and the player then reports a decoding error.
    bool truncated = false;
};

// Reads a RIFF/WAVE file of integer PCM (8, 16 or 32 bits) or 32-bit float,
// any chunk order, any format chunk size of at least 16. Nothing for other
// files.
std::optional<WavAudio> readWav(const QByteArray &file);

} // namespace platform
