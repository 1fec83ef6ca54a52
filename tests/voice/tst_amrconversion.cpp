/*
 * Checks the voice-note conversions both ways: CAF or raw PCM to AMR, and AMR or 3GP to WAV, along
 * with the frame readers underneath and the bounded decoder. The helpers put input files together
 * byte by byte and state expected sizes and headers on their own, apart from the code under test.
 * Several decoding tests make their input with amrDataFromPcm(), so a broken encoder fails them as
 * well. Log lines are part of the expected behaviour, which is why a LogRecorder is created just
 * before the calls it should observe. The last test feeds cut and altered files to the readers.
 */
#include "support/LogRecorder.h"
#include "voice/AmrConversion.h"

#include <QRandomGenerator>
#include <QStringList>
#include <QTest>
#include <QtEndian>

#include <opencore-amrnb/interf_enc.h>

#include <cmath>
#include <functional>

using namespace voice;

namespace {

// Six bytes long, which is why the first frame is at offset 6 throughout.
const QByteArray kMagic("#!AMR\n");

// A speech-like test signal: three tones under a slow swell, 16-bit mono LE.
QByteArray tonePcm(int samples)
{
    QByteArray pcm(samples * 2, Qt::Uninitialized);
    for (int i = 0; i < samples; ++i) {
        // Seconds at 8000 samples per second, the rate written into the WAV header.
        const double t = i / 8000.0;
        // Swings between 0.2 and 1.0 twice a second.
        const double swell = 0.6 + 0.4 * std::sin(2 * M_PI * 2 * t);
        // The three peaks add up to 5000 + 3000 + 1500 = 9500 at most, so the conversion to 16
        // bits below cannot overflow.
        const double v = swell *
            (5000 * std::sin(2 * M_PI * 300 * t) + 3000 * std::sin(2 * M_PI * 740 * t) +
             1500 * std::sin(2 * M_PI * 1250 * t));
        qToLittleEndian<qint16>(qint16(std::lround(v)), pcm.data() + 2 * i);
    }
    return pcm;
}

// An odd last byte is left out by the division.
QVector<qint16> samplesOf(QByteArrayView pcm)
{
    QVector<qint16> s(pcm.size() / 2);
    for (int i = 0; i < s.size(); ++i)
        s[i] = qFromLittleEndian<qint16>(pcm.data() + 2 * i);
    return s;
}

// Sizes in CAF and 3GP files are big-endian, unlike those in the WAV header.
QByteArray be32(quint32 v)
{
    QByteArray b(4, Qt::Uninitialized);
    qToBigEndian(v, b.data());
    return b;
}

QByteArray be64(quint64 v)
{
    QByteArray b(8, Qt::Uninitialized);
    qToBigEndian(v, b.data());
    return b;
}

// The size is separate from the body so that a row can write a header that does not match what
// follows it.
QByteArray cafChunk(const QByteArray &type, const QByteArray &body, quint64 size)
{
    return type + be64(size) + body;
}
// The ordinary case: the size is that of the body.
QByteArray cafChunk(const QByteArray &type, const QByteArray &body)
{
    return cafChunk(type, body, quint64(body.size()));
}

// Filler. The offset depends on the order and sizes of the chunks, not on what these two contain.
const QByteArray kDescBody(32, '\x01');
const QByteArray kFreeBody(20, '\0');

// A recorder-shaped CAF: file header, "desc", "free", "data" (edit count, audio).
QByteArray cafFile(const QByteArray &audio)
{
    // The length 8 has to be given: the literal contains zero bytes, and without it the array
    // would end after "caff".
    return QByteArray("caff\x00\x01\x00\x00", 8) + cafChunk("desc", kDescBody) + cafChunk("free", kFreeBody) +
        cafChunk("data", QByteArray(4, '\0') + audio);
}
// Comes to 100: the file header, then "desc" and "free" with 12 header bytes each (4 of type, 8 of
// size), then the "data" header and the edit count.
constexpr int kCafAudioOffset = 8 + 12 + 32 + 12 + 20 + 12 + 4;

// A 3GP file: an "ftyp" box of the given size (its body filler), then a box
// at the position the reader computes, holding payload.
QByteArray threeGp(quint32 ftypSize, qsizetype boxAt, const QByteArray &payload, quint32 boxSize)
{
    // ftypSize is merely written down, while boxAt decides where the next box really is; the two
    // differ in the rows about rounding. boxAt has to be at least 8, the length of what is already
    // there.
    QByteArray file = be32(ftypSize) + "ftyp";
    file += QByteArray(boxAt - file.size(), 'f');
    return file + be32(boxSize) + "mdat" + payload;
}

// One box: its size, its type and its body.
QByteArray box(const QByteArray &type, const QByteArray &body)
{
    // The size counts its own 8 header bytes, so an empty body gives 8.
    return be32(quint32(8 + body.size())) + type + body;
}

// Frames of one mode straight from the codec, as another encoder would write them.
QByteArray codecAmr(const QByteArray &pcm, Mode mode)
{
    QByteArray amr = kMagic;
    // 0 turns off discontinuous transmission, so silence is not replaced by shorter frames and the
    // frames keep the size of their mode.
    void *enc = Encoder_Interface_init(0);
    PcmFrame samples;
    AmrFrame frame;
    // Goes by whole frames of 320 bytes; a shorter tail is dropped.
    for (qsizetype pos = 0; pos + kPcmFrameBytes <= pcm.size(); pos += kPcmFrameBytes) {
        readPcmFrame(samples, QByteArrayView(pcm).sliced(pos), 1, 16);
        // The codec returns the number of bytes it wrote, header byte included, and that many are
        // appended.
        const int n = Encoder_Interface_Encode(enc, mode, samples.data(), frame.data(), 0);
        amr.append(reinterpret_cast<const char *>(frame.data()), n);
    }
    Encoder_Interface_exit(enc);
    return amr;
}

// The 48 header bytes for n frames, spelled out field by field.
QByteArray expectedWavHeader(quint32 n)
{
    QByteArray h;
    // Writes the lowest byte first: 320 in 4 bytes becomes 40 01 00 00.
    auto le = [&h](quint32 v, int bytes) {
        for (int i = 0; i < bytes; ++i)
            h.append(char((v >> (8 * i)) & 0xff));
    };
    h += "RIFF";
    // The RIFF size leaves out the first 8 bytes of the file: 48 + n * 320 - 8.
    le(n * 320 + 40, 4);
    h += "WAVE";
    h += "fmt ";
    // The format chunk is 20 bytes long instead of the usual 16, with two zero fields at its end.
    // That makes the whole header 48 bytes rather than 44.
    le(20, 4);
    le(1, 2);
    le(1, 2);
    le(8000, 4);
    // Bytes per second: 8000 samples of 2 bytes.
    le(16000, 4);
    le(2, 2);
    le(16, 2);
    le(0, 2);
    le(0, 2);
    h += "data";
    le(n * 320, 4);
    return h;
}

// Signal-to-noise ratio of the decoded audio against the input, in dB, after
// lining the two up (the codec delays its output by a few milliseconds).
double snrDb(const QVector<qint16> &in, const QVector<qint16> &out)
{
    const int skip = 800; // let the codec settle
    // The 400 taken off at the end leaves room for the largest lag, so out[i + lag] stays inside
    // the array. Both signals need more than 1200 samples; with fewer nothing is summed and the
    // result stays at -1e9.
    const int n = int(std::min(in.size(), out.size())) - skip - 400;
    double best = -1e9;
    // Tries shifts of 0 to 399 samples, just under 50 ms, and keeps the best ratio, so the codec's
    // delay need not be known.
    for (int lag = 0; lag < 400; ++lag) {
        double signal = 0, noise = 0;
        for (int i = skip; i < skip + n; ++i) {
            const double x = in[i], y = out[i + lag];
            signal += x * x;
            noise += (x - y) * (x - y);
        }
        // The floor of 1.0 avoids a division by zero when the two signals are identical.
        best = std::max(best, 10 * std::log10(signal / std::max(noise, 1.0)));
    }
    return best;
}

// Meaningful only for data that starts with the WAV header; callers use it on decoded output.
int frameCountOfWav(const QByteArray &wav)
{
    return (wav.size() - kWavHeaderBytes) / kPcmFrameBytes;
}

} // namespace

class TestAmrConversion : public QObject {
    Q_OBJECT
private slots:
    void wavHeaderBytes_data();
    void wavHeaderBytes();
    void frameTable_data();
    void frameTable();
    void encodesMode7Frames_data();
    void encodesMode7Frames();
    void cafChunkRules_data();
    void cafChunkRules();
    void cafEncoding();
    void pcmSampleRules_data();
    void pcmSampleRules();
    void decodesOtherEncoders_data();
    void decodesOtherEncoders();
    void decodingEdgeCases();
    void skipsJunkBetweenFrames();
    void threeGpUnwrap_data();
    void threeGpUnwrap();
    void roundTripStaysClose();
    void boundedDecoding_data();
    void boundedDecoding();
    void brokenInputStaysInBounds();
};

// The headers are written out as hex so that they depend on no code at all. With no frames the
// RIFF size is 0x28 = 40, the rest of the header.
void TestAmrConversion::wavHeaderBytes_data()
{
    QTest::addColumn<quint32>("frames");
    QTest::addColumn<QByteArray>("hex");
    QTest::newRow("0 frames") << 0u
                              << QByteArray("52494646"
                                            "28000000"
                                            "57415645"
                                            "666d7420"
                                            "14000000"
                                            "0100"
                                            "0100"
                                            "401f0000"
                                            "803e0000"
                                            "0200"
                                            "1000"
                                            "0000"
                                            "0000"
                                            "64617461"
                                            "00000000");
    // Read lowest byte first, 68010000 is 0x168 = 360 = 320 + 40, and 40010000 is 0x140 = 320.
    QTest::newRow("1 frame") << 1u
                             << QByteArray("52494646"
                                           "68010000"
                                           "57415645"
                                           "666d7420"
                                           "14000000"
                                           "0100"
                                           "0100"
                                           "401f0000"
                                           "803e0000"
                                           "0200"
                                           "1000"
                                           "0000"
                                           "0000"
                                           "64617461"
                                           "40010000");
    // 50 frames are 16000 bytes, 0x3E80, and the RIFF size is 0x3EA8 = 16040.
    QTest::newRow("50 frames") << 50u
                               << QByteArray("52494646"
                                             "a83e0000"
                                             "57415645"
                                             "666d7420"
                                             "14000000"
                                             "0100"
                                             "0100"
                                             "401f0000"
                                             "803e0000"
                                             "0200"
                                             "1000"
                                             "0000"
                                             "0000"
                                             "64617461"
                                             "803e0000");
}

void TestAmrConversion::wavHeaderBytes()
{
    QFETCH(quint32, frames);
    QFETCH(QByteArray, hex);
    // The two bytes in front show that the header is appended and that what was there is kept.
    QByteArray out("xy");
    appendWavHeader(out, frames);
    QCOMPARE(out, "xy" + QByteArray::fromHex(hex));
    // Checks the helper against the literal bytes too, so later tests can compare with
    // expectedWavHeader() for other frame counts.
    QCOMPARE(out.mid(2), expectedWavHeader(frames));
}

void TestAmrConversion::frameTable_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("rate");
    QTest::addColumn<int>("size");
    // Bits per second for modes 0 to 7; the sizes are in bytes and include the header byte.
    const int rates[] = {4750, 5150, 5900, 6700, 7400, 7950, 10200, 12200};
    const int sizes[] = {13, 14, 16, 18, 20, 21, 27, 32};
    for (int mode = 0; mode < 8; ++mode)
        QTest::addRow("mode %d", mode) << mode << rates[mode] << sizes[mode];
}

void TestAmrConversion::frameTable()
{
    QFETCH(int, mode);
    QFETCH(int, rate);
    QFETCH(int, size);
    // 50 frames a second and 8 bits a byte, rounded, plus the header byte. Mode 0: 4750 / 50 / 8 =
    // 11.875, rounded to 12, gives 13. Mode 7: 30.5 rounds up to 31 and gives 32.
    QCOMPARE(int(rate / 50.0 / 8 + 0.5) + 1, size); // the table's own rule
    // The mode sits above the three lowest bits, and 4 is the bit that marks a good frame. Mode 7
    // gives 0x38 | 4 = 0x3C.
    const auto header = quint8((mode << 3) | 4);
    QByteArray body;
    // The body bytes all differ, so a copy that is shifted or cut short does not compare equal.
    for (int i = 1; i < size; ++i)
        body.append(char(0x80 | i));
    const QByteArray amr = kMagic + char(header) + body;

    AmrFrame frame;
    // Values the reader would not produce for this input, so a match below proves that it wrote
    // the frame, the size and the header.
    frame.fill(0xee);
    int frameSize = -1;
    quint8 seen = 0;
    // The result is the number of bytes taken, which a caller can add to its position.
    QCOMPARE(readFirstAmrFrame(amr, 6, frame, frameSize, seen), size);
    QCOMPARE(frameSize, size);
    QCOMPARE(seen, header);
    QCOMPARE(QByteArray(reinterpret_cast<const char *>(frame.data()), size), amr.mid(6));

    // One byte short: no frame, but the mode's size is still reported.
    QCOMPARE(readFirstAmrFrame(amr.chopped(1), 6, frame, frameSize, seen), 0);
    QCOMPARE(frameSize, size);
    QCOMPARE(seen, header);
}

void TestAmrConversion::encodesMode7Frames_data()
{
    QTest::addColumn<int>("pcmBytes");
    QTest::addColumn<int>("frames");
    // A frame takes 320 bytes of PCM, so 319 yield none and 639 = 320 + 319 yield one.
    QTest::newRow("319 bytes: magic only") << 319 << 0;
    QTest::newRow("one frame") << 320 << 1;
    QTest::newRow("tail dropped") << 639 << 1;
    QTest::newRow("one second") << 16000 << 50;
}

void TestAmrConversion::encodesMode7Frames()
{
    QFETCH(int, pcmBytes);
    QFETCH(int, frames);
    // tonePcm() counts samples, so one more than half the bytes is made and then cut. 319 bytes
    // come from 160 samples, or 320 bytes, less the last.
    const QByteArray amr = amrDataFromPcm(tonePcm(pcmBytes / 2 + 1).left(pcmBytes), 1, 16);
    QCOMPARE(amr.size(), 6 + frames * 32);
    QVERIFY(amr.startsWith(kMagic));
    // 0x3C is the header byte of a mode 7 frame, found at a fixed step of 32.
    for (int i = 0; i < frames; ++i)
        QCOMPARE(quint8(amr[6 + i * 32]), quint8(0x3C));
}

void TestAmrConversion::cafChunkRules_data()
{
    QTest::addColumn<QByteArray>("file");
    // 0 stands for a file that is not accepted; it cannot be a real offset, since the file header
    // comes first.
    QTest::addColumn<int>("offset");
    const QByteArray head("caff\x00\x01\x00\x00", 8);
    const QByteArray audio(640, '\x10');
    const QByteArray data = cafChunk("data", QByteArray(4, '\0') + audio);
    const QByteArray desc = cafChunk("desc", kDescBody);
    const QByteArray free = cafChunk("free", kFreeBody);

    QTest::newRow("desc free data") << cafFile(audio) << kCafAudioOffset;
    // The chunks have to be desc, free and data in that order; this row and the next two break it
    // with sound chunks.
    QTest::newRow("desc data free") << head + desc + data + free << 0;
    QTest::newRow("free first") << head + free + desc + data << 0;
    QTest::newRow("no free") << head + desc + data << 0;
    QTest::newRow("not caff") << "CAFF" + cafFile(audio).mid(4) << 0;
    QTest::newRow("header only") << head << 0;
    QTest::newRow("caff, 4 bytes") << QByteArray("caff") << 0;
    QTest::newRow("empty") << QByteArray() << 0;
    // A chunk of size 0 is refused even where the size is true, as here with no body.
    QTest::newRow("desc size 0") << head + cafChunk("desc", {}, 0) + free + data << 0;
    QTest::newRow("data size 0") << head + desc + free + cafChunk("data", QByteArray(4, '\0') + audio, 0) << 0;
    // 0x700000000 + 32 has 32 in its low half, the true length of the body, so the file is
    // accepted at the usual offset.
    QTest::newRow("only the low 32 bits of a size count")
        << head + cafChunk("desc", kDescBody, 0x700000000ull + 32) + free + data << kCafAudioOffset;
    // The same rule the other way round: the low half is 0, so the chunk counts as empty and is
    // refused.
    QTest::newRow("low 32 bits zero") << head + cafChunk("desc", kDescBody, 0x100000000ull) + free + data << 0;
    QTest::newRow("desc size past the end") << head + cafChunk("desc", kDescBody, 0xFFFFFFFFull) + free + data << 0;
    // As a signed 32-bit number this size would be -16, so the row also catches a walk that steps
    // backwards.
    QTest::newRow("free size past the end") << head + desc + cafChunk("free", kFreeBody, 0xFFFFFFF0ull) + data << 0;
    // 8 for the file header, 44 for desc, 32 for free and 11 of the 12 bytes of the data header.
    QTest::newRow("data header cut off") << (head + desc + free + data).left(8 + 44 + 32 + 11) << 0;
    QTest::newRow("data size beyond the file still counts as audio to the end")
        << head + desc + free + cafChunk("data", QByteArray(4, '\0') + audio, 99999) << kCafAudioOffset;
}

void TestAmrConversion::cafChunkRules()
{
    QFETCH(QByteArray, file);
    QFETCH(int, offset);
    QCOMPARE(cafAudioDataOffset(file), qsizetype(offset));
}

void TestAmrConversion::cafEncoding()
{
    testsupport::LogRecorder log;
    const QByteArray second = tonePcm(8000);

    // One second of recorded audio: 50 frames, 1606 bytes.
    const QByteArray amr = amrDataFromCaf(cafFile(second), 1, 16);
    QCOMPARE(amr.size(), 1606);
    // The container leaves no trace: the result is the same as for its bare audio.
    QCOMPARE(amr, amrDataFromPcm(second, 1, 16));
    // Two conversions have run by now, so the single line also shows that encoding bare PCM logs
    // nothing.
    QCOMPARE(log.lines.size(), 1);
    QVERIFY(log.lines.first().startsWith("documentPath="));

    // Not of the accepted shape: the whole file, header included, is raw PCM.
    const QByteArray odd = "caff" + QByteArray(4, '\0') + cafChunk("data", second);
    QCOMPARE(amrDataFromCaf(odd, 1, 16), amrDataFromPcm(odd, 1, 16));
    // odd has 4 + 4 + 12 + 16000 = 16020 bytes, which is 50 whole frames; the last 20 bytes are
    // dropped.
    QCOMPARE(amrDataFromCaf(odd, 1, 16).size(), 6 + odd.size() / 320 * 32);

    // No audio bytes after the edit count, or no file at all: absent.
    QVERIFY(amrDataFromCaf(cafFile({}), 1, 16).isEmpty());
    // Just one byte of the edit count is left, so the computed start of the audio lies past the
    // end of the file.
    QVERIFY(amrDataFromCaf(cafFile({}).chopped(3), 1, 16).isEmpty());
    QVERIFY(amrDataFromCaf(QByteArray(), 1, 16).isEmpty());
    QVERIFY(amrDataFromCaf(QByteArray(""), 1, 16).isEmpty());
    // A few audio bytes: present, but shorter than a frame.
    QCOMPARE(amrDataFromCaf(cafFile("ab"), 1, 16), kMagic);
}

void TestAmrConversion::pcmSampleRules_data()
{
    QTest::addColumn<int>("channels");
    QTest::addColumn<int>("bits");
    QTest::addColumn<QByteArray>("pattern");    // repeated to fill the frame
    QTest::addColumn<QVector<int>>("expected"); // samples for one pattern
    QTest::addColumn<int>("frameBytes");

    // An 8-bit value is multiplied by 128: 0x80 gives 16384 and 0xff gives 32640. Zero stays zero
    // instead of becoming the lowest level.
    QTest::newRow("8-bit mono, unsigned, no bias removed")
        << 1 << 8 << QByteArray("\x00\x01\x80\xff", 4) << QVector<int>{0, 128, 16384, 32640} << 160;
    // Of each pair only the first byte counts, so four bytes give two samples and a frame of 160
    // samples takes 320 bytes.
    QTest::newRow("8-bit stereo, second channel ignored")
        << 2 << 8 << QByteArray("\x80\x00\xff\x7f", 4) << QVector<int>{16384, 32640} << 320;
    QTest::newRow("16-bit mono as is") << 1 << 16 << QByteArray("\xff\x7f\x00\x80\xfe\xff\x05\x00", 8)
                                       << QVector<int>{32767, -32768, -2, 5} << 320;
    // (-3 + 0) >> 1 = -2 rounds towards minus infinity; the sums need full width.
    QTest::newRow("16-bit stereo averaged") << 2 << 16
                                            << QByteArray("\xfd\xff\x00\x00"
                                                          "\x03\x00\x00\x00"
                                                          "\xff\x7f\xff\x7f"
                                                          "\x00\x80\x00\x80",
                                                          16)
                                            << QVector<int>{-2, 1, 32767, -32768} << 640;
}

void TestAmrConversion::pcmSampleRules()
{
    QFETCH(int, channels);
    QFETCH(int, bits);
    QFETCH(QByteArray, pattern);
    QFETCH(QVector<int>, expected);
    QFETCH(int, frameBytes);

    // One pattern more than a frame needs, so the returned size shows that the reader stops at the
    // end of the frame and not at the end of the data.
    const QByteArray pcm = pattern.repeated(frameBytes / pattern.size() + 1);
    PcmFrame out;
    QCOMPARE(readPcmFrame(out, pcm, channels, bits), frameBytes);
    for (int i = 0; i < kFrameSamples; ++i)
        QCOMPARE(int(out[i]), expected[i % expected.size()]);

    // Less than a frame is not read.
    QCOMPARE(readPcmFrame(out, QByteArrayView(pcm).first(frameBytes - 1), channels, bits), 0);

    // The encoder wants 320 bytes left as well as a whole frame: 8-bit mono
    // leaves its last 160 bytes.
    const int framesIn3 = 3 * 320 / frameBytes;
    // For 8-bit mono 960 bytes hold 6 frames, but at the last one only 160 bytes are left, so 5
    // are encoded. For 16-bit stereo 960 / 640 gives 1, and the 320 bytes after it are not a whole
    // frame.
    const int encoded = bits == 8 && channels == 1 ? framesIn3 - 1 : framesIn3;
    QCOMPARE(amrDataFromPcm(pattern.repeated(3 * 320 / pattern.size()), channels, bits).size(), 6 + encoded * 32);
}

void TestAmrConversion::decodesOtherEncoders_data()
{
    QTest::addColumn<int>("mode");
    // The codec numbers these modes 0 to 7, so the value also serves as an index into sizes.
    for (int mode = MR475; mode <= MR122; ++mode)
        QTest::addRow("mode %d", mode) << mode;
}

void TestAmrConversion::decodesOtherEncoders()
{
    QFETCH(int, mode);
    const int sizes[] = {13, 14, 16, 18, 20, 21, 27, 32};
    const QByteArray amr = codecAmr(tonePcm(8000), Mode(mode));
    QCOMPARE(amr.size(), 6 + 50 * sizes[mode]);

    // Created after the encoding, so it holds just what the decoding logs: one line with the
    // number of frames.
    testsupport::LogRecorder log;
    const QByteArray wav = wavDataFromAmr(amr);
    // Whatever the mode, a frame decodes to 160 samples of 2 bytes.
    QCOMPARE(wav.size(), 48 + 50 * 160 * 2);
    QCOMPARE(wav.left(48), expectedWavHeader(50));
    QCOMPARE(log.lines, QStringList{"frame = 50"});
}

void TestAmrConversion::decodingEdgeCases()
{
    const QByteArray amr = amrDataFromPcm(tonePcm(8000), 1, 16);
    QCOMPARE(amr.size(), 1606);
    const QByteArray wav = wavDataFromAmr(amr);
    QCOMPARE(wav.size(), 48 + 16000);
    // The sizes in the header have to agree with the real length: 16040 at offset 4 for RIFF,
    // 16000 at offset 44 for the audio.
    QCOMPARE(qFromLittleEndian<quint32>(wav.constData() + 4), 16040u);
    QCOMPARE(qFromLittleEndian<quint32>(wav.constData() + 44), 16000u);

    // A single frame whose end is the end of the data.
    QCOMPARE(frameCountOfWav(wavDataFromAmr(amr.left(38))), 1);
    // A cut-off last frame is not decoded.
    QCOMPARE(frameCountOfWav(wavDataFromAmr(amr.left(38 + 31))), 1);
    QCOMPARE(frameCountOfWav(wavDataFromAmr(amr.left(38 + 32))), 2);

    // No complete first frame: the AMR comes back as it is.
    QCOMPARE(wavDataFromAmr(kMagic), kMagic);
    QCOMPARE(wavDataFromAmr(amr.left(7)), amr.left(7));
    // 37 is one byte short of the magic and one frame, 6 + 32.
    QCOMPARE(wavDataFromAmr(amr.left(37)), amr.left(37));
    // A first header of modes 8 to 15 has no size in the table: no frame.
    QCOMPARE(wavDataFromAmr(kMagic + QByteArray(40, '\x7C')), kMagic + QByteArray(40, '\x7C'));

    // No input gives empty output, whether the array is null or merely empty.
    QVERIFY(wavDataFromAmr(QByteArray()).isEmpty());
    QVERIFY(wavDataFromAmr(QByteArray("")).isEmpty());

    // Earlier decodings in this test log their frame counts, so recording starts here.
    testsupport::LogRecorder log;
    // Data without the magic is tried as a 3GP file. When that fails too the result is empty,
    // unlike the AMR above that lacks a whole frame and comes back unchanged.
    QVERIFY(wavDataFromAmr(QByteArray(100, 'x')).isEmpty());
    QCOMPARE(log.lines, QStringList{"not android 3gp"});
}

void TestAmrConversion::skipsJunkBetweenFrames()
{
    const QByteArray amr = amrDataFromPcm(tonePcm(480), 1, 16); // 3 frames
    const QByteArray f1 = amr.mid(6, 32), f2 = amr.mid(38, 32), f3 = amr.mid(70, 32);
    // 0x3B and 0x3D are the neighbours of the frame header 0x3C, so the search has to look for
    // exactly that byte.
    const QByteArray junk("\x01\x02\x3B\x3D", 4);

    AmrFrame frame;
    const QByteArray withJunk = kMagic + f1 + junk + f2 + junk + junk + f3;
    // The result counts the skipped bytes as well as the frame, so adding it to the position gives
    // the start of the next search, as the call two lines down does.
    QCOMPARE(readNextAmrFrame(withJunk, 38, frame, 32, 0x3C), qsizetype(4 + 32));
    QCOMPARE(QByteArray(reinterpret_cast<const char *>(frame.data()), 32), f2);
    QCOMPARE(readNextAmrFrame(withJunk, 38 + 4 + 32, frame, 32, 0x3C), qsizetype(8 + 32));
    // 0 ends the walk, both at the end of the data and, in the next check, when nothing but junk
    // is left.
    QCOMPARE(readNextAmrFrame(withJunk, withJunk.size(), frame, 32, 0x3C), qsizetype(0));
    QCOMPARE(readNextAmrFrame(kMagic + f1 + junk, 38, frame, 32, 0x3C), qsizetype(0));

    // Decoding skips it: the same audio as without the junk.
    QCOMPARE(wavDataFromAmr(withJunk), wavDataFromAmr(amr));
}

void TestAmrConversion::threeGpUnwrap_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QByteArray>("expected"); // empty: returned unchanged

    // Three frames without the magic, which is how the audio lies in the box; unwrapping has to
    // put the magic back.
    const QByteArray payload = amrDataFromPcm(tonePcm(480), 1, 16).mid(6); // 96 bytes
    // In the first four rows the position follows from the ftyp size, rounded down to a multiple
    // of four and at least 16: 31 gives 28, while 18 and 0 give 16.
    QTest::newRow("ftyp 28: box at 28") << threeGp(28, 28, payload, 8 + 96) << kMagic + payload;
    QTest::newRow("ftyp 31: box at 28") << threeGp(31, 28, payload, 8 + 96) << kMagic + payload;
    QTest::newRow("ftyp 18: box at 16") << threeGp(18, 16, payload, 8 + 96) << kMagic + payload;
    QTest::newRow("ftyp 0: box at 16") << threeGp(0, 16, payload, 8 + 96) << kMagic + payload;
    QTest::newRow("box shorter than the file: only its payload")
        << threeGp(28, 28, payload, 8 + 64) << kMagic + payload.left(64);
    // A size of 8 is a valid box with nothing in it, so the magic alone comes back. One less
    // cannot cover the box's own header, and the file is returned unchanged.
    QTest::newRow("box of 8: no payload") << threeGp(28, 28, payload, 8) << kMagic;
    QTest::newRow("box past the end: what is there") << threeGp(28, 28, payload, 0xFFFFFFFF) << kMagic + payload;
    QTest::newRow("box size below 8") << threeGp(28, 28, payload, 7) << QByteArray();
    QTest::newRow("box size 0") << threeGp(28, 28, payload, 0) << QByteArray();
    QTest::newRow("box header past the end") << threeGp(0xFFFFFFF0, 28, payload, 8 + 96) << QByteArray();
    // The box header would take bytes 44 to 51 but the file ends at 50, which is just long enough
    // to pass the length limit tested further down.
    QTest::newRow("box header cut off") << threeGp(44, 44, {}, 8).left(50) << QByteArray();
    // Other writers put boxes before the audio: the walk finds "mdat".
    const QByteArray ftyp = box("ftyp", "3gp4" + QByteArray(12, 'f'));
    QTest::newRow("free before mdat") << ftyp + box("free", QByteArray(8, 'x')) + box("mdat", payload)
                                      << kMagic + payload;
    // The ftyp box is 22 bytes long, which would round down to 20. Only a walk by exact sizes
    // reaches "mdat", at 22 + 13 + 8 = 43.
    QTest::newRow("skip and empty free before mdat") << box("ftyp", "3gp4" + QByteArray(10, 'f')) +
            box("skip", QByteArray(5, 'x')) + box("free", {}) +
            box("mdat", payload) << kMagic + payload;
    QTest::newRow("no mdat: the box after ftyp")
        << ftyp + box("free", payload) + box("moov", QByteArray(8, 'm')) << kMagic + payload;
    // A size of 4 is less than a box header, so the walk ends there and the "mdat" behind it is
    // not used; its filler must not appear in the result.
    QTest::newRow("walk stops at a broken size: the box after ftyp")
        << ftyp + box("free", payload) + be32(4) + "skip" + box("mdat", QByteArray(40, 'a')) << kMagic + payload;
    QTest::newRow("under 50 bytes") << threeGp(28, 28, payload, 8 + 96).left(49) << QByteArray();
    // Long enough at 68 bytes, so it is the type that is refused.
    QTest::newRow("no ftyp") << "xxxxmoov" + QByteArray(60, '\0') << QByteArray();
}

void TestAmrConversion::threeGpUnwrap()
{
    QFETCH(QByteArray, file);
    QFETCH(QByteArray, expected);
    testsupport::LogRecorder log;
    const QByteArray amr = amrDataFrom3gp(file);
    // A refused file comes back unchanged with one log line. wavDataFromAmr() is called after the
    // log has been compared, as it unwraps the file again.
    if (expected.isEmpty()) {
        QCOMPARE(amr, file);
        QCOMPARE(log.lines, QStringList{"not android 3gp"});
        QVERIFY(wavDataFromAmr(file).isEmpty());
        return;
    }
    QCOMPARE(amr, expected);
    QVERIFY(log.lines.isEmpty());
    // Played from the 3GP as from the AMR it wraps.
    QCOMPARE(wavDataFromAmr(file), wavDataFromAmr(expected));
}

void TestAmrConversion::roundTripStaysClose()
{
    // Two seconds are exactly 100 frames, so no tail is lost and the sizes can be compared
    // directly.
    const QByteArray pcm = tonePcm(2 * 8000);
    const QByteArray wav = wavDataFromAmr(amrDataFromPcm(pcm, 1, 16));
    QCOMPARE(wav.size(), 48 + pcm.size());
    const double snr = snrDb(samplesOf(pcm), samplesOf(QByteArrayView(wav).sliced(48)));
    // 12.2 kbit/s keeps this tone mix at about 12 dB; a wrong byte order,
    // sample layout or frame walk falls to 0 dB or below.
    QVERIFY2(snr >= 8.0, qPrintable(QStringLiteral("SNR %1 dB").arg(snr)));
}

void TestAmrConversion::boundedDecoding_data()
{
    using R = PlayableNote::Result;
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<qint64>("maxFrames");
    QTest::addColumn<bool>("cancelled");
    QTest::addColumn<R>("result");
    // Null and empty differ here: QByteArray() asks for the output of wavDataFromAmr(), while
    // QByteArray("") demands that there are no bytes.
    QTest::addColumn<QByteArray>("bytes"); // null: as wavDataFromAmr gives it

    const QByteArray amr = amrDataFromPcm(tonePcm(8000), 1, 16); // 50 frames
    const QByteArray wrapped = threeGp(28, 28, amr.mid(6), 8 + 50 * 32);
    const QByteArray f = amr.mid(6, 32);
    const QByteArray junk("\x01\x02\x3B", 3);
    QTest::newRow("at the bound") << amr << qint64(50) << false << R::Wav << QByteArray();
    QTest::newRow("a frame over") << amr << qint64(49) << false << R::TooLong << QByteArray("");
    QTest::newRow("3gp at the bound") << wrapped << qint64(50) << false << R::Wav << QByteArray();
    QTest::newRow("3gp a frame over") << wrapped << qint64(49) << false << R::TooLong << QByteArray("");
    // Two frames with a bound of two. The junk after the last one must not be taken for a third,
    // which would make the note too long.
    QTest::newRow("junk is no frame") << kMagic + f + junk + f + junk << qint64(2) << false << R::Wav << QByteArray();
    QTest::newRow("cancelled") << amr << qint64(50) << true << R::Cancelled << QByteArray("");
    // When there is no whole frame the AMR itself is handed back. In the next row that is the
    // unwrapped magic, not the 3GP file around it.
    QTest::newRow("no frame") << kMagic + "\x3C" << qint64(50) << false << R::NoFrame << kMagic + "\x3C";
    QTest::newRow("3gp without a frame") << threeGp(28, 28, amr.mid(6), 8) << qint64(50) << false << R::NoFrame
                                         << kMagic;
    QTest::newRow("not amr") << QByteArray(100, 'x') << qint64(50) << false << R::NotAmr << QByteArray("");
    QTest::newRow("empty") << QByteArray() << qint64(50) << false << R::Empty << QByteArray("");
}

void TestAmrConversion::boundedDecoding()
{
    QFETCH(QByteArray, data);
    QFETCH(qint64, maxFrames);
    QFETCH(bool, cancelled);
    QFETCH(PlayableNote::Result, result);
    QFETCH(QByteArray, bytes);
    // Worked out before the recorder below exists, because wavDataFromAmr() does log.
    const QByteArray expected = bytes.isNull() ? wavDataFromAmr(data) : bytes;
    testsupport::LogRecorder log; // it may run on any thread: it logs nothing
    const std::atomic<bool> cancel{cancelled};
    const PlayableNote note = decodeForPlaying(data, maxFrames, &cancel);
    QCOMPARE(note.result, result);
    QCOMPARE(note.bytes, expected);
    if (result == PlayableNote::Result::Wav) {
        QVERIFY(note.bytes.startsWith("RIFF"));
        // The reported frame count has to match the audio that was really written.
        QCOMPARE(note.frames, frameCountOfWav(note.bytes));
    }
    QVERIFY(log.lines.isEmpty());
}

void TestAmrConversion::brokenInputStaysInBounds()
{
    // Every prefix and many random mutations of valid files go through every
    // reader; the sanitizer build turns any stray access into a failure.
    testsupport::LogRecorder quiet;
    const QByteArray amr = amrDataFromPcm(tonePcm(800), 1, 16);
    // One or more valid files per format the readers know: AMR in two modes, 3GP with and without
    // a box before the audio, and CAF.
    const QByteArray files[] = {
        amr,
        threeGp(28, 28, amr.mid(6), 8 + quint32(amr.size()) - 6),
        box("ftyp", QByteArray(16, 'f')) + box("free", QByteArray(8, 'x')) + box("mdat", amr.mid(6)),
        cafFile(tonePcm(400)),
        codecAmr(tonePcm(800), MR475),
    };
    // A failed check inside this lambda leaves the lambda only, so the loop below has to ask
    // whether the test has failed.
    auto check = [](const QByteArray &bytes) {
        const QByteArray wav = wavDataFromAmr(bytes);
        // Altered input may also give nothing or come back as it was; the size rules apply only to
        // a real WAV.
        if (wav.startsWith("RIFF")) {
            QCOMPARE((wav.size() - 48) % 320, 0);
            QCOMPARE(wav.left(48), expectedWavHeader(quint32(frameCountOfWav(wav))));
        }
        const QByteArray unwrapped = amrDataFrom3gp(bytes);
        QVERIFY(unwrapped == bytes || unwrapped.startsWith(kMagic));
        // The data header may end exactly where the file does. The offset still counts the 4 bytes
        // of the edit count, so it can lie up to 4 past the end.
        QVERIFY(cafAudioDataOffset(bytes) <= bytes.size() + 4);
        // The results are not looked at: these two calls are there for their memory accesses, in
        // two different sample layouts.
        amrDataFromCaf(bytes, 1, 16);
        amrDataFromCaf(bytes, 2, 8);
        AmrFrame frame;
        int size = 0;
        quint8 header = 0;
        // Includes a negative position and one past the end, which the readers have to survive.
        for (qsizetype pos :
             {qsizetype(-1), qsizetype(0), qsizetype(6), bytes.size() - 1, bytes.size(), bytes.size() + 1}) {
            QVERIFY(readFirstAmrFrame(bytes, pos, frame, size, header) <= 32);
            QVERIFY(readNextAmrFrame(bytes, pos, frame, 32, header) <= bytes.size());
            // 33 bytes do not fit an AmrFrame, whose largest frame is 32, so the reader has to
            // refuse the size.
            QCOMPARE(readNextAmrFrame(bytes, pos, frame, 33, header), qsizetype(0));
        }
    };
    // The fixed seed gives the same alterations on each run, so a failure can be repeated.
    QRandomGenerator random(1234);
    for (const QByteArray &file : files) {
        // Runs from the empty array up to and including the whole file.
        for (qsizetype n = 0; n <= file.size(); ++n)
            check(file.left(n));
        for (int round = 0; round < 300; ++round) {
            QByteArray bad = file;
            // The upper limit is not included, so one to seven bytes are overwritten.
            for (int k = random.bounded(1, 8); k > 0; --k)
                bad[random.bounded(int(bad.size()))] = char(random.bounded(256));
            // The altered file is also cut at a random length between nothing and all of it.
            check(bad.left(random.bounded(int(bad.size()) + 1)));
            if (QTest::currentTestFailed())
                return;
        }
    }
    // Reads the first eight bytes and ignores the ninth; with fewer than eight the result is 0.
    QCOMPARE(readBigEndian64(QByteArray("\x01\x02\x03\x04\x05\x06\x07\x08\x09", 9)), 0x0102030405060708ull);
    QCOMPARE(readBigEndian64(QByteArray("\x01\x02", 2)), 0ull);
}

// The conversions need no windows, so the test runs without a GUI application.
QTEST_GUILESS_MAIN(TestAmrConversion)
#include "tst_amrconversion.moc"
