/*
 * Walks the chunks of a RIFF/WAVE file held in memory until it can hand back the sample data. A
 * valid format chunk has to be met before the data chunk, whose body is then cut to what the file
 * holds and to whole frames. Chunks of other types are stepped over, and a file that ends without
 * sample data gives nothing.
 */
#include "platform/media/WavReader.h"

#include <QtEndian>

#include <algorithm>

namespace platform {

namespace {

quint32 le32(const char *p)
{
    return qFromLittleEndian<quint32>(p);
}
quint16 le16(const char *p)
{
    return qFromLittleEndian<quint16>(p);
}

} // namespace

std::optional<WavAudio> readWav(const QByteArray &file)
{
    constexpr qint64 kChunkHeader = 8;
    if (file.size() < 12 || !file.startsWith("RIFF") || file.mid(8, 4) != "WAVE")
        return std::nullopt;

    std::optional<QAudioFormat> format;
    const char *bytes = file.constData();
    qint64 pos = 12;
    while (pos + kChunkHeader <= file.size()) {
        const QByteArray type = file.mid(pos, 4);
        // Held in 64 bits, so a claimed size near 4 GB cannot overflow the position sums below.
        const qint64 size = le32(bytes + pos + 4);
        const qint64 body = pos + kChunkHeader;
        if (type == "fmt ") {
            if (size < 16 || body + 16 > file.size())
                return std::nullopt;
            const quint16 tag = le16(bytes + body);
            const quint16 channels = le16(bytes + body + 2);
            const quint32 rate = le32(bytes + body + 4);
            const quint16 bits = le16(bytes + body + 14);
            QAudioFormat f;
            f.setChannelCount(channels);
            f.setSampleRate(int(rate));
            if (tag == 1 && bits == 8)
                f.setSampleFormat(QAudioFormat::UInt8);
            else if (tag == 1 && bits == 16)
                f.setSampleFormat(QAudioFormat::Int16);
            else if (tag == 1 && bits == 32)
                f.setSampleFormat(QAudioFormat::Int32);
            else if (tag == 3 && bits == 32)
                f.setSampleFormat(QAudioFormat::Float);
            else
                return std::nullopt;
            if (channels == 0 || channels > 8 || rate == 0 || rate > 384000)
                return std::nullopt;
            format = f;
        } else if (type == "data") {
            if (!format)
                return std::nullopt; // the format must come first
            WavAudio audio;
            audio.format = *format;
            const qint64 available = file.size() - body;
            audio.truncated = size > available;
            qint64 length = std::min(size, available);
            // Drops a partial last frame: 16-bit stereo has 4 bytes a frame, so 1003 bytes become
            // 1000. The checks on the format keep the divisor above zero.
            length -= length % format->bytesPerFrame();
            audio.pcm = file.mid(body, length);
            return audio;
        }
        // A body of 5 bytes at 20 puts the next header at 26, not 25.
        pos = body + size + (size & 1); // chunks are padded to even sizes
    }
    return std::nullopt;
}

} // namespace platform
