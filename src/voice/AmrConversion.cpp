/*
 * Turns recorded PCM into AMR, and received AMR, bare or inside a 3GP file, into a WAV in memory.
 * On the way out, amrDataFromCaf finds where the audio starts and amrDataFromPcm feeds the encoder
 * the samples that readPcmFrame makes uniform. On the way in, decodeForPlaying strips the magic or
 * the 3GP boxes, walks the frames once to count them and a second time to decode them. Both walks
 * need readFirstAmrFrame before readNextAmrFrame, because later frames are found by the first
 * one's header byte and size.
 */
#include "voice/AmrConversion.h"

#include "platform/core/Log.h"

#include <QStandardPaths>
#include <QString>
#include <QtEndian>

#include <opencore-amrnb/interf_dec.h>
#include <opencore-amrnb/interf_enc.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <memory>
#include <optional>

namespace voice {

const char kAmrMagic[7] = "#!AMR\n";

namespace {

// kAmrMagic also holds a terminating zero, which must stay out of the data, so only 6 of its 7
// bytes count.
constexpr qsizetype kMagicBytes = 6;

// Frame size in bytes (header byte included) of modes 0 to 7:
// int(rate / 50 / 8 + 0.5) + 1 for 4750 ... 12200 bit/s.
constexpr int kFrameSizes[8] = {13, 14, 16, 18, 20, 21, 27, 32};

int frameSizeOfHeader(quint8 header)
{
    // The mode is in bits 3 to 6: a header of 0x3C gives 7 and so 32 bytes. Modes 8 to 15 have no
    // table entry and give 0, which readFirstAmrFrame takes as no frame.
    const int mode = (header >> 3) & 15;
    return mode < 8 ? kFrameSizes[mode] : 0;
}

bool startsWithMagic(QByteArrayView data)
{
    return data.startsWith(QByteArrayView(kAmrMagic, kMagicBytes));
}

quint32 readBigEndian32(QByteArrayView data, qsizetype pos)
{
    // Unchecked: the caller must know that four bytes exist from pos on.
    return qFromBigEndian<quint32>(data.data() + pos);
}

// Bytes in one frame of the given layout; 0 for layouts we do not read.
int pcmFrameBytes(int channels, int bitsPerSample)
{
    if ((channels != 1 && channels != 2) || (bitsPerSample != 8 && bitsPerSample != 16))
        return 0;
    // 16-bit stereo gives 2 * 2 * 160 = 640 bytes, 8-bit mono 160.
    return channels * (bitsPerSample / 8) * kFrameSamples;
}

struct EncoderExit {
    void operator()(void *state) const { Encoder_Interface_exit(state); }
};
struct DecoderExit {
    void operator()(void *state) const { Decoder_Interface_exit(state); }
};

void appendLittleEndian(QByteArray &out, quint32 value, int bytes)
{
    char buf[4];
    qToLittleEndian<quint32>(value, buf);
    // The low byte comes first, so stopping after `bytes` bytes keeps the low part of the value.
    out.append(buf, bytes);
}

} // namespace

QByteArray amrDataFromCaf(const QByteArray &file, int channels, int bitsPerSample)
{
    if (file.isNull())
        return {};
    platform::log(
        QStringLiteral("documentPath=%1").arg(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)));
    const qsizetype offset = cafAudioDataOffset(file);
    // Offset 0 means no CAF of the expected shape, and the whole file is then encoded as PCM. The
    // offset can also lie past the end, because only the data chunk's header was checked, and
    // sliced() must not be given such a value.
    if (offset >= file.size())
        return {};
    return amrDataFromPcm(QByteArrayView(file).sliced(offset), channels, bitsPerSample);
}

qsizetype cafAudioDataOffset(QByteArrayView bytes)
{
    constexpr qsizetype kFileHeader = 8;
    constexpr qsizetype kChunkHeader = 12; // type and 64-bit size
    constexpr qsizetype kEditCount = 4;
    if (bytes.size() < kFileHeader || !bytes.startsWith("caff"))
        return 0;

    static const char *const expected[] = {"desc", "free", "data"};
    // 64-bit offsets: a chunk size of up to 2^32 - 1 cannot wrap them.
    qint64 pos = kFileHeader;
    for (const char *type : expected) {
        if (pos + kChunkHeader > bytes.size())
            return 0;
        if (bytes.sliced(pos, 4) != QByteArrayView(type, 4))
            return 0;
        const quint32 size = quint32(readBigEndian64(bytes.sliced(pos + 4, 8)));
        if (size == 0)
            return 0;
        if (std::strcmp(type, "data") == 0)
            return pos + kChunkHeader + kEditCount;
        // With a 32-byte "desc" and a 4-byte "free" chunk, pos goes 8, 52, 68, and the result is
        // 68 + 12 + 4 = 84.
        pos += kChunkHeader + qint64(size);
    }
    return 0;
}

QByteArray amrDataFromPcm(QByteArrayView pcm, int channels, int bitsPerSample)
{
    QByteArray out(kAmrMagic, kMagicBytes);
    const int frameBytes = pcmFrameBytes(channels, bitsPerSample);
    if (frameBytes == 0 || pcm.size() < kPcmFrameBytes)
        return out;
    // The 0 switches off discontinuous transmission, so silence is encoded as ordinary frames.
    std::unique_ptr<void, EncoderExit> encoder(Encoder_Interface_init(0));
    if (!encoder)
        return out;
    out.reserve(kMagicBytes + pcm.size() / frameBytes * kAmrFrameBufferBytes);

    PcmFrame samples{};
    AmrFrame frame{};
    qsizetype pos = 0;
    // A 16-bit stereo frame takes 640 bytes, so with 400 left only the second test ends the loop;
    // without it readPcmFrame would return 0 and pos would never move.
    while (pcm.size() - pos >= kPcmFrameBytes && pcm.size() - pos >= frameBytes) {
        pos += readPcmFrame(samples, pcm.sliced(pos), channels, bitsPerSample);
        const int written = Encoder_Interface_Encode(encoder.get(), MR122, samples.data(), frame.data(), 0);
        // Clamped so that a negative result adds nothing and no length exceeds the frame buffer.
        out.append(reinterpret_cast<const char *>(frame.data()), std::clamp(written, 0, kAmrFrameBufferBytes));
    }
    return out;
}

int readPcmFrame(PcmFrame &out, QByteArrayView pcm, int channels, int bitsPerSample)
{
    const int frameBytes = pcmFrameBytes(channels, bitsPerSample);
    if (frameBytes == 0 || pcm.size() < frameBytes) {
        out.fill(0);
        return 0;
    }
    const auto *in = reinterpret_cast<const uchar *>(pcm.data());
    for (int i = 0; i < kFrameSamples; ++i) {
        if (bitsPerSample == 8) {
            // Unsigned 8-bit taken as is (no bias removed); a second channel is ignored.
            out[i] = qint16(in[i * channels] << 7);
        } else if (channels == 1) {
            out[i] = qFromLittleEndian<qint16>(in + 2 * i);
        } else {
            // Added as int, since the sum of two full-scale samples does not fit 16 bits; -3 and 0
            // give -2.
            const int left = qFromLittleEndian<qint16>(in + 4 * i);
            const int right = qFromLittleEndian<qint16>(in + 4 * i + 2);
            out[i] = qint16((left + right) >> 1); // arithmetic shift: rounds towards minus infinity
        }
    }
    return frameBytes;
}

namespace {

constexpr qint64 kBoxHeader = 8;
// Frames decoded between two looks at the cancel flag: about 3 ms of work.
constexpr qint64 kPieceFrames = 250;

// Other writers put boxes such as "free" or "skip" before the audio: walks
// the top-level boxes after "ftyp" to "mdat". -1 when there is none.
qint64 findMdat(QByteArrayView data)
{
    qint64 pos = readBigEndian32(data, 0);
    while (pos >= kBoxHeader && pos + kBoxHeader <= data.size()) {
        if (data.sliced(pos + 4, 4) == "mdat")
            return pos;
        const qint64 size = readBigEndian32(data, pos);
        // A size below the header's own 8 bytes cannot be stepped over; with 0, pos would stand
        // still forever.
        if (size < kBoxHeader)
            return -1;
        pos += size;
    }
    return -1;
}

// The AMR frames inside a 3GP file, in place; nothing when it is no 3GP
// file whose payload box can be found.
std::optional<QByteArrayView> threeGpPayload(QByteArrayView data)
{
    constexpr qsizetype kMinimum = 50;
    constexpr qint64 kEarliestBox = 16;
    if (data.size() < kMinimum || data.sliced(4, 4) != "ftyp")
        return std::nullopt;
    // The box after "ftyp" starts at its size rounded down to 4, not before 16.
    qint64 box = std::max<qint64>(kEarliestBox, readBigEndian32(data, 0) & ~quint32(3));
    // A "ftyp" size of 27 gives box 24, a size of 8 gives 16. The boxes are walked one by one only
    // when "mdat" is not at that place.
    if (box + kBoxHeader > data.size() || data.sliced(box + 4, 4) != "mdat") {
        if (const qint64 mdat = findMdat(data); mdat >= 0)
            box = mdat;
    }
    if (box + kBoxHeader > data.size())
        return std::nullopt;
    const qint64 boxSize = readBigEndian32(data, box);
    // Together with the bounds check on box, this keeps end at box + 8 or later, so the slice
    // below never gets a negative length.
    if (boxSize < kBoxHeader)
        return std::nullopt;
    // A box running past the end (a cut-off download) gives what is there.
    const qint64 end = std::min<qint64>(box + boxSize, data.size());
    return data.sliced(box + kBoxHeader, end - box - kBoxHeader);
}

} // namespace

QByteArray wavDataFromAmr(const QByteArray &data)
{
    // With the largest limit and no cancel flag, TooLong and Cancelled cannot come back; Empty and
    // NotAmr leave bytes empty, which means "absent" to the caller.
    const PlayableNote note = decodeForPlaying(data, std::numeric_limits<qint64>::max());
    if (note.result == PlayableNote::Result::NotAmr)
        platform::log(QStringLiteral("not android 3gp"));
    if (note.result == PlayableNote::Result::Wav)
        platform::log(QStringLiteral("frame = %1").arg(note.frames));
    return note.bytes;
}

PlayableNote decodeForPlaying(const QByteArray &data, qint64 maxFrames, const std::atomic<bool> *cancelled)
{
    using Result = PlayableNote::Result;
    PlayableNote note;
    if (data.isEmpty())
        return note;
    // The frames from offset 0, without the magic.
    QByteArrayView amr;
    if (startsWithMagic(data)) {
        amr = QByteArrayView(data).sliced(kMagicBytes);
    } else if (const std::optional<QByteArrayView> payload = threeGpPayload(data)) {
        amr = *payload;
    } else {
        note.result = Result::NotAmr;
        return note;
    }
    // Relaxed order is enough: the flag only asks for a stop and no other data is read on the
    // strength of it.
    const auto stopped = [cancelled] { return cancelled && cancelled->load(std::memory_order_relaxed); };

    AmrFrame frame{};
    int frameSize = 0;
    quint8 header = 0;
    const qsizetype first = readFirstAmrFrame(amr, 0, frame, frameSize, header);
    if (first == 0) {
        note.result = Result::NoFrame;
        // Unwrapped 3GP frames get the magic in front; bare AMR already has it and goes back as it
        // came.
        note.bytes = startsWithMagic(data) ? data : QByteArray(kAmrMagic, kMagicBytes) + amr.toByteArray();
        return note;
    }
    // Counted first (cheap: no decoding), so a note too long to play costs
    // nothing and the WAV needs no second copy.
    qint64 frames = 0;
    for (qsizetype pos = 0, taken = first; taken > 0; taken = readNextAmrFrame(amr, pos, frame, frameSize, header)) {
        // With a limit of 30000, frame 30001 ends the walk.
        if (++frames > maxFrames) {
            note.result = Result::TooLong;
            return note;
        }
        if (frames % kPieceFrames == 0 && stopped()) {
            note.result = Result::Cancelled;
            return note;
        }
        pos += taken;
    }

    std::unique_ptr<void, DecoderExit> decoder(Decoder_Interface_init());
    // A decoder that cannot be created is reported as NotAmr too, with no bytes.
    if (!decoder) {
        note.result = Result::NotAmr;
        return note;
    }
    QByteArray wav;
    // Reserved at the final size, so the resize after the header needs no new allocation: 50
    // frames take 48 + 50 * 320 = 16048 bytes.
    wav.reserve(kWavHeaderBytes + frames * kPcmFrameBytes);
    appendWavHeader(wav, quint32(frames));
    wav.resize(kWavHeaderBytes + frames * kPcmFrameBytes);
    char *out = wav.data() + kWavHeaderBytes;
    PcmFrame samples{};
    frame.fill(0);
    qsizetype pos = 0;
    // The counting walk left its last state in frame, so this one starts again at offset 0. It
    // takes the same steps, so exactly `frames` frames are found and the writes below stay inside
    // wav.
    qsizetype taken = readFirstAmrFrame(amr, pos, frame, frameSize, header);
    for (qint64 i = 0; i < frames; ++i) {
        if (i % kPieceFrames == 0 && stopped()) {
            note.result = Result::Cancelled;
            return note;
        }
        Decoder_Interface_Decode(decoder.get(), frame.data(), samples.data(), 0);
        qToLittleEndian<qint16>(samples.data(), kFrameSamples, out + i * kPcmFrameBytes);
        frame.fill(0);
        samples.fill(0);
        pos += taken;
        taken = readNextAmrFrame(amr, pos, frame, frameSize, header);
    }
    note.result = Result::Wav;
    note.bytes = std::move(wav);
    note.frames = frames;
    return note;
}

QByteArray amrDataFrom3gp(const QByteArray &data)
{
    // The payload is not searched for frames here; an empty one still gives the 6 magic bytes.
    if (const std::optional<QByteArrayView> payload = threeGpPayload(data))
        return QByteArray(kAmrMagic, kMagicBytes) + payload->toByteArray();
    platform::log(QStringLiteral("not android 3gp"));
    return data;
}

int readFirstAmrFrame(QByteArrayView data, qsizetype pos, AmrFrame &frame, int &frameSize, quint8 &header)
{
    std::fill_n(frame.begin(), 4, 0);
    frameSize = 0;
    header = 0;
    if (pos < 0 || pos >= data.size())
        return 0;
    header = quint8(data[pos]);
    if (pos + 1 >= data.size())
        return 0;
    frameSize = frameSizeOfHeader(header);
    frame[0] = header;
    // The header byte and frame size stay reported even when the frame is cut off: 31 bytes left
    // of a 32-byte frame give frameSize 32 and return 0.
    if (frameSize == 0 || pos + frameSize > data.size())
        return 0;
    std::memcpy(frame.data() + 1, data.data() + pos + 1, size_t(frameSize - 1));
    return frameSize;
}

qsizetype readNextAmrFrame(QByteArrayView data, qsizetype pos, AmrFrame &frame, int frameSize, quint8 header)
{
    std::fill_n(frame.begin(), 4, 0);
    // The bounds on frameSize keep the copy below inside the 32-byte frame buffer.
    if (pos < 0 || pos >= data.size() || frameSize < 1 || frameSize > kAmrFrameBufferBytes)
        return 0;
    const auto *begin = reinterpret_cast<const quint8 *>(data.data());
    const auto *end = begin + data.size();
    // In an unbroken stream the match is at pos itself and 32 is returned for mode 7; three stray
    // bytes before it make that 35. Any byte equal to the header counts as a frame's start.
    const auto *match = std::find(begin + pos, end, header);
    if (match == end)
        return 0;
    frame[0] = header;
    if (end - match < frameSize)
        return 0;
    std::memcpy(frame.data() + 1, match + 1, size_t(frameSize - 1));
    return (match - (begin + pos)) + frameSize;
}

void appendWavHeader(QByteArray &out, quint32 frameCount)
{
    // Up to 13421772 frames keep this and the RIFF size below within 32 bits.
    const quint32 dataBytes = frameCount * kPcmFrameBytes;
    out.reserve(out.size() + kWavHeaderBytes);
    // RIFF header
    out.append("RIFF", 4);
    // The RIFF size leaves out its own first 8 bytes: 48 - 8 = 40, plus the samples. One frame
    // gives 360.
    appendLittleEndian(out, dataBytes + 40, 4);
    out.append("WAVE", 4);
    // format chunk header: its size is 20, not 16
    out.append("fmt ", 4);
    appendLittleEndian(out, 20, 4);
    // format: linear PCM, mono, 8000 Hz, 16000 bytes/s, block align 2,
    // 16 bits, no extra format bytes, 2 bytes of padding
    appendLittleEndian(out, 1, 2);
    appendLittleEndian(out, 1, 2);
    appendLittleEndian(out, 8000, 4);
    appendLittleEndian(out, 16000, 4);
    appendLittleEndian(out, 2, 2);
    appendLittleEndian(out, 16, 2);
    // These two fields bring the format body to the 20 bytes declared above and the header to 12 +
    // 28 + 8 = 48, the offset at which decodeForPlaying writes its samples.
    appendLittleEndian(out, 0, 2);
    appendLittleEndian(out, 0, 2);
    // data chunk header
    out.append("data", 4);
    appendLittleEndian(out, dataBytes, 4);
}

quint64 readBigEndian64(QByteArrayView bytes)
{
    if (bytes.size() < 8)
        return 0;
    return qFromBigEndian<quint64>(bytes.data());
}

} // namespace voice
