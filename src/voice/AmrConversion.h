#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QtGlobal>

#include <array>
#include <atomic>

// Voice notes travel as AMR narrowband (12.2 kbit/s frames), are recorded as
// 8 kHz 16-bit mono PCM in a CAF file and are played from a WAV made in memory.
// Plain functions over whole files in memory; no state between calls.
//
// An empty QByteArray stands for "absent": every present result is non-empty
// (AMR holds at least its 6-byte magic, WAV at least its 48-byte header).
// Nothing here reads or writes outside the buffers it is given, whatever the
// input holds.
namespace voice {

constexpr int kFrameSamples = 160;       // 20 ms at 8000 Hz
constexpr int kPcmFrameBytes = 320;      // one frame as 16-bit mono PCM
constexpr int kAmrFrameBufferBytes = 32; // the largest frame (mode 7) with its header byte
constexpr int kWavHeaderBytes = 48;
extern const char kAmrMagic[7]; // "#!AMR\n"

using PcmFrame = std::array<qint16, kFrameSamples>;
using AmrFrame = std::array<quint8, kAmrFrameBufferBytes>;

// The recorder's CAF file (or raw PCM when it is not a CAF of the expected
// shape) as AMR; absent for an absent file or one with no audio bytes.
QByteArray amrDataFromCaf(const QByteArray &file, int channels, int bitsPerSample);

// Offset of the first audio byte of a CAF whose chunks start "desc", "free",
// "data"; 0 for anything else.
qsizetype cafAudioDataOffset(QByteArrayView bytes);

// "#!AMR\n" followed by one mode-7 frame for each whole 160-sample frame of
// the PCM; a shorter tail is dropped. Layouts other than 8 or 16 bits with 1
// or 2 channels give the magic only.
QByteArray amrDataFromPcm(QByteArrayView pcm, int channels, int bitsPerSample);

// Turns the first frame of the PCM into 160 16-bit mono samples and returns
// the number of input bytes that make one frame; 0 (and silence) when the
// layout is unsupported or the PCM holds less than a frame.
int readPcmFrame(PcmFrame &out, QByteArrayView pcm, int channels, int bitsPerSample);

// AMR (or 3GP wrapping AMR) as a WAV for playback; the AMR itself when it
// holds no complete frame; absent for empty input or anything else.
QByteArray wavDataFromAmr(const QByteArray &data);

// The longest note that is played: 10 minutes. A server may send hours of
// AMR in a few MB; decoded, each hour is 58 MB of PCM.
constexpr int kMaxPlayableFrames = 10 * 60 * 50;

// What came of turning a note into WAV.
struct PlayableNote {
    enum class Result {
        Wav,       // bytes: the WAV
        NoFrame,   // bytes: the (unwrapped) AMR, which holds no complete frame
        Empty,     // no data at all
        NotAmr,    // neither AMR nor 3GP wrapping AMR
        TooLong,   // more than the frames allowed; nothing was decoded
        Cancelled, // stopped from outside
    };
    Result result = Result::Empty;
    QByteArray bytes;
    qint64 frames = 0;
};

// wavDataFromAmr with a bound: frames are counted before any is decoded, so
// a note of more than maxFrames is refused at once; the WAV is written in
// place at its final size, and decoding stops between pieces of frames once
// *cancelled is set. Logs nothing, so that it may run on any thread.
PlayableNote decodeForPlaying(const QByteArray &data, qint64 maxFrames, const std::atomic<bool> *cancelled = nullptr);

// The AMR inside a 3GP file, with the magic in front; any other input is
// returned unchanged.
QByteArray amrDataFrom3gp(const QByteArray &data);

// Reads the frame at pos into frame (header byte first). Reports the header
// byte and the frame size of its mode (0 for modes 8 to 15). Returns the
// frame's size, or 0 when there is no complete frame there.
int readFirstAmrFrame(QByteArrayView data, qsizetype pos, AmrFrame &frame, int &frameSize, quint8 &header);

// Finds the next frame from pos on, taking every frame to have the first
// frame's header byte and size; bytes before it are skipped. Returns the
// bytes taken from pos (skipped bytes and frame), or 0 for no more frames.
qsizetype readNextAmrFrame(QByteArrayView data, qsizetype pos, AmrFrame &frame, int frameSize, quint8 header);

// Appends the 48-byte header of a mono 8 kHz 16-bit WAV holding frameCount frames.
void appendWavHeader(QByteArray &out, quint32 frameCount);

// The first 8 bytes as a big-endian number; 0 when fewer than 8 are given.
quint64 readBigEndian64(QByteArrayView bytes);

} // namespace voice
