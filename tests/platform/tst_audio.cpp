/*
 * Feeds generated tones and hand-built WAV bytes through the sample converter, the WAV reader, the
 * CAF writer and the recorder and player, and measures what comes out. The helpers at the top
 * build the input: inFormat lays a tone out in another sample format, while pcmFmt and wav put
 * together file bytes, including broken ones. The metering and playback tests create a FakeAudio
 * before they ask AudioBackend::current() for anything, and feed samples or end playback by hand.
 * The last test creates none and so meets the real devices.
 */
#include "platform/media/AudioBackend.h"
#include "platform/media/CafWriter.h"
#include "platform/media/PcmConverter.h"
#include "platform/media/WavReader.h"
#include "support/FakeAudio.h"
#include "support/Tone.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

#include <cstring>

using namespace platform;

namespace {

QAudioFormat formatOf(int rate, int channels, QAudioFormat::SampleFormat sample)
{
    QAudioFormat f;
    f.setSampleRate(rate);
    f.setChannelCount(channels);
    f.setSampleFormat(sample);
    return f;
}

// A mono 16-bit tone written out in another layout, every channel alike.
QByteArray inFormat(const QByteArray &pcm16, const QAudioFormat &format)
{
    // The source format takes its rate from the target, so this step changes the sample type and
    // the channel count but never the rate. Resampling is left to the test itself.
    return PcmConverter(formatOf(format.sampleRate(), 1, QAudioFormat::Int16), format).convert(pcm16);
}

// Lowest byte first, as RIFF files store numbers: le(320, 4) gives 40 01 00 00 in hex.
QByteArray le(quint32 v, int bytes)
{
    QByteArray b;
    for (int i = 0; i < bytes; ++i)
        b.append(char((v >> (8 * i)) & 0xff));
    return b;
}

// The data size is passed apart from the data, so a header can promise more than the file holds.
// "between" goes in as raw bytes and has to bring its own chunk header and padding. The RIFF size
// is taken from what is really there.
QByteArray wav(const QByteArray &fmtBody, const QByteArray &data, quint32 dataSize, const QByteArray &between = {})
{
    QByteArray body = "WAVE" + QByteArray("fmt ") + le(quint32(fmtBody.size()), 4) + fmtBody + between + "data" +
        le(dataSize, 4) + data;
    return "RIFF" + le(quint32(body.size()), 4) + body;
}

// The fields add up to 16 bytes, and "extra" appends zeros. For mono, 8000 Hz and 16 bits, the
// byte rate is 16000 and the frame size 2.
QByteArray pcmFmt(int tag, int channels, int rate, int bits, int extra = 0)
{
    return le(quint32(tag), 2) + le(quint32(channels), 2) + le(quint32(rate), 4) +
        le(quint32(rate * channels * bits / 8), 4) + le(quint32(channels * bits / 8), 2) + le(quint32(bits), 2) +
        QByteArray(extra, '\0');
}

// Reads big-endian because the headers of a CAF file are stored that way, even when the samples
// are little-endian.
quint32 be32At(const QByteArray &b, int at)
{
    return qFromBigEndian<quint32>(b.constData() + at);
}

} // namespace

class TestPlatformAudio : public QObject {
    Q_OBJECT

private slots:
    void conversionKeepsTheTone_data();
    void conversionKeepsTheTone();
    void conversionEdges();
    void readsWav_data();
    void readsWav();
    void cafLayout();
    void recorderMeters();
    void recorderMetersEverySampleFormat_data();
    void recorderMetersEverySampleFormat();
    void playerStates();
    void withoutDevicesNothingStarts();
};

void TestPlatformAudio::conversionKeepsTheTone_data()
{
    QTest::addColumn<QAudioFormat>("from");
    QTest::addColumn<QAudioFormat>("to");
    const auto i16 = QAudioFormat::Int16;
    QTest::newRow("48 kHz stereo float to 8 kHz mono 16-bit")
        << formatOf(48000, 2, QAudioFormat::Float) << formatOf(8000, 1, i16);
    QTest::newRow("44.1 kHz mono 16-bit to 8 kHz") << formatOf(44100, 1, i16) << formatOf(8000, 1, i16);
    QTest::newRow("8 kHz 8-bit to 16-bit") << formatOf(8000, 1, QAudioFormat::UInt8) << formatOf(8000, 1, i16);
    QTest::newRow("16 kHz 32-bit to 8 kHz 16-bit") << formatOf(16000, 1, QAudioFormat::Int32) << formatOf(8000, 1, i16);
    QTest::newRow("8 kHz mono to 48 kHz stereo") << formatOf(8000, 1, i16) << formatOf(48000, 2, i16);
}

void TestPlatformAudio::conversionKeepsTheTone()
{
    QFETCH(QAudioFormat, from);
    QFETCH(QAudioFormat, to);
    const int seconds = 1;
    // A 440 Hz tone lies far below 4 kHz, half the lowest rate used, so no conversion in the table
    // may lose it.
    const QByteArray input =
        inFormat(testsupport::tonePcm(440, 0.5, from.sampleRate(), from.sampleRate() * seconds), from);

    // In pieces that cut frames in two, as a device delivers them.
    PcmConverter pieces(from, to);
    QByteArray out;
    // 1001 is odd, so with frames of 2, 4 or 8 bytes a piece ends inside a frame: 1001 = 125 * 8 +
    // 1 for stereo float. The converter has to keep the rest for the next call.
    for (qsizetype at = 0; at < input.size(); at += 1001)
        out += pieces.convert(QByteArrayView(input).sliced(at, std::min<qsizetype>(1001, input.size() - at)));
    // Pieces and a single call must give identical bytes, so no click or lost sample may appear
    // where the pieces meet.
    QCOMPARE(out, PcmConverter(from, to).convert(input));

    const qsizetype frames = out.size() / to.bytesPerFrame();
    // Resampling may gain or lose up to two frames at the ends.
    QVERIFY2(std::abs(frames - to.sampleRate() * seconds) <= 2, qPrintable(QString::number(frames)));
    // The first channel, as 16-bit mono, measures as the tone did.
    const QByteArray mono = PcmConverter(to, formatOf(to.sampleRate(), 1, QAudioFormat::Int16)).convert(out);
    const auto measured = testsupport::measureTone(testsupport::samplesOf(mono), to.sampleRate(), to.sampleRate() / 10,
                                                   to.sampleRate() / 2);
    // The frequency would shift if the rate were handled wrongly, and the level below if the
    // scaling between sample types were.
    QVERIFY2(std::abs(measured.frequency - 440) < 1.0, qPrintable(QString::number(measured.frequency)));
    QVERIFY2(std::abs(measured.rmsDb - testsupport::sineRmsDb(0.5)) < 0.5, qPrintable(QString::number(measured.rmsDb)));
}

void TestPlatformAudio::conversionEdges()
{
    const QAudioFormat mono16 = formatOf(8000, 1, QAudioFormat::Int16);
    const QByteArray tone = testsupport::tonePcm(440, 0.5, 8000, 800);

    // The same layout comes back byte for byte.
    PcmConverter same(mono16, mono16);
    QVERIFY(same.isIdentity());
    QCOMPARE(same.convert(tone), tone);

    // Channels are averaged: a tone on the left only comes out at half.
    QByteArray leftOnly;
    // Each 16-bit sample is followed by two zero bytes, which form a silent right channel.
    for (qsizetype i = 0; i < tone.size(); i += 2)
        leftOnly += tone.mid(i, 2) + QByteArray(2, '\0');
    const QByteArray mixed = PcmConverter(formatOf(8000, 2, QAudioFormat::Int16), mono16).convert(leftOnly);
    QCOMPARE(mixed.size(), tone.size());
    for (qsizetype i = 0; i < tone.size(); i += 2) {
        // A left sample of 1000 with 0 on the right should give 500. One step of difference is
        // allowed for rounding.
        const int expected = qFromLittleEndian<qint16>(tone.constData() + i) / 2;
        QVERIFY(std::abs(qFromLittleEndian<qint16>(mixed.constData() + i) - expected) <= 1);
    }

    // Full scale and beyond stay in range; a float NaN is silence.
    const float floats[] = {1.0f, -1.0f, 4.0f, std::nanf("")};
    const QByteArray clipped = PcmConverter(formatOf(8000, 1, QAudioFormat::Float), mono16)
                                   .convert(QByteArrayView(reinterpret_cast<const char *>(floats), sizeof floats));
    qint16 values[4];
    std::memcpy(values, clipped.constData(), sizeof values);
    // A full scale of 1.0 would be 32768, which a 16-bit sample can't hold, so it stops at 32767;
    // -1.0 fits exactly as -32768. The value 4.0 must be held at the top and not wrap round to a
    // negative number.
    QCOMPARE(values[0], qint16(32767));
    QCOMPARE(values[1], qint16(-32768));
    QCOMPARE(values[2], qint16(32767));
    QCOMPARE(values[3], qint16(0));

    QVERIFY(!PcmConverter(QAudioFormat(), mono16).isValid());
    // An invalid converter may still be called: it returns nothing instead of passing the input
    // through.
    QVERIFY(PcmConverter(QAudioFormat(), mono16).convert(tone).isEmpty());
}

void TestPlatformAudio::readsWav_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<bool>("readable");
    QTest::addColumn<int>("rate");
    QTest::addColumn<int>("channels");
    QTest::addColumn<QByteArray>("pcm");
    QTest::addColumn<bool>("truncated");

    // 160 samples of 2 bytes make the 320 bytes that the rows below declare as their data size.
    const QByteArray pcm = testsupport::tonePcm(440, 0.5, 8000, 160);
    // The voice notes' own header: a format chunk of 20 bytes.
    QTest::newRow("voice note header") << wav(pcmFmt(1, 1, 8000, 16, 4), pcm, 320) << true << 8000 << 1 << pcm << false;
    // 12 bytes of RIFF header, 8 + 16 for the format chunk and 8 for the data header make 44.
    QTest::newRow("plain 44-byte header")
        << wav(pcmFmt(1, 2, 22050, 16), pcm, 320) << true << 22050 << 2 << pcm << false;
    // The chunk declares 3 bytes, and a padding byte follows to reach an even position. A reader
    // that skipped only 3 would look for the next chunk one byte too early.
    QTest::newRow("odd chunk before the data")
        << wav(pcmFmt(1, 1, 8000, 16), pcm, 320, "LIST" + le(3, 4) + "abc" + QByteArray(1, '\0')) << true << 8000 << 1
        << pcm << false;
    // Of the 320 bytes promised 201 are there. At 2 bytes a frame that leaves 100 whole frames,
    // 200 bytes, and the odd byte is dropped.
    QTest::newRow("data cut off: whole frames of what is there")
        << wav(pcmFmt(1, 1, 8000, 16), pcm.left(201), 320) << true << 8000 << 1 << pcm.left(200) << true;
    QTest::newRow("8-bit") << wav(pcmFmt(1, 1, 8000, 8), pcm, 320) << true << 8000 << 1 << pcm << false;
    QTest::newRow("compressed format") << wav(pcmFmt(2, 1, 8000, 4), pcm, 320) << false << 0 << 0 << QByteArray()
                                       << false;
    QTest::newRow("no channels") << wav(pcmFmt(1, 0, 8000, 16), pcm, 320) << false << 0 << 0 << QByteArray() << false;
    // 14 bytes end just before the bits per sample, so the format can't be known.
    QTest::newRow("format chunk too short")
        << wav(pcmFmt(1, 1, 8000, 16).left(14), pcm, 320) << false << 0 << 0 << QByteArray() << false;
    // Both chunks are present, but the reader must have the format by the time it meets the data.
    QTest::newRow("data before the format")
        << "RIFF" + le(100, 4) + "WAVE" + "data" + le(4, 4) + "abcd" + "fmt " + le(16, 4) + pcmFmt(1, 1, 8000, 16)
        << false << 0 << 0 << QByteArray() << false;
    QTest::newRow("AMR") << QByteArray("#!AMR\n") + QByteArray(40, '<') << false << 0 << 0 << QByteArray() << false;
    QTest::newRow("empty") << QByteArray() << false << 0 << 0 << QByteArray() << false;
    // The chunk's content starts at byte 20. Adding 0xFFFFFFF0 in 32 bits would wrap round to 4
    // and send the reader back into the header; it has to give up instead.
    QTest::newRow("chunk size past the end")
        << "RIFF" + le(100, 4) + "WAVE" + "junk" + le(0xFFFFFFF0, 4) + QByteArray(8, 'x') << false << 0 << 0
        << QByteArray() << false;
}

void TestPlatformAudio::readsWav()
{
    QFETCH(QByteArray, file);
    QFETCH(bool, readable);
    const std::optional<WavAudio> audio = readWav(file);
    QCOMPARE(audio.has_value(), readable);
    // For unreadable files the other columns are only fillers, so they aren't compared.
    if (!readable)
        return;
    QFETCH(int, rate);
    QFETCH(int, channels);
    QFETCH(QByteArray, pcm);
    QFETCH(bool, truncated);
    QCOMPARE(audio->format.sampleRate(), rate);
    QCOMPARE(audio->format.channelCount(), channels);
    QCOMPARE(audio->pcm, pcm);
    QCOMPARE(audio->truncated, truncated);
}

void TestPlatformAudio::cafLayout()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("a.caf");
    const QByteArray audio = testsupport::tonePcm(440, 0.5, 8000, 400);
    CafWriter writer;
    QVERIFY(writer.open(path, formatOf(8000, 1, QAudioFormat::Int16)));
    // The 800 bytes go in as two pieces, 300 and 500, and must come out joined with nothing
    // between them.
    QVERIFY(writer.append(QByteArrayView(audio).first(300)));
    QVERIFY(writer.append(QByteArrayView(audio).sliced(300)));
    QVERIFY(writer.finish());

    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray caf = file.readAll();
    QCOMPARE(caf.left(4), QByteArray("caff"));
    QCOMPARE(caf.mid(8, 4), QByteArray("desc"));
    double rate;
    // The file header takes 8 bytes and the "desc" chunk header 12, so its content starts at 20
    // with the sample rate, a big-endian 64-bit double. The bits are swapped as an integer first
    // and then copied into the double.
    quint64 rateBits = qFromBigEndian<quint64>(caf.constData() + 20);
    std::memcpy(&rate, &rateBits, 8);
    QCOMPARE(rate, 8000.0);
    QCOMPARE(caf.mid(28, 4), QByteArray("lpcm"));
    QCOMPARE(be32At(caf, 32), 2u);  // little-endian integers
    QCOMPARE(be32At(caf, 36), 2u);  // bytes per packet
    QCOMPARE(be32At(caf, 40), 1u);  // frames per packet
    QCOMPARE(be32At(caf, 44), 1u);  // channels
    QCOMPARE(be32At(caf, 48), 16u); // bits
    QCOMPARE(caf.mid(52, 4), QByteArray("free"));
    // A chunk size has 8 bytes, here 56 to 63. Reading the lower four at 60 is enough for a small
    // chunk.
    QVERIFY(be32At(caf, 60) > 0);
    // 52 is where the "free" chunk starts and 12 the length of its header; its content pads the
    // file up to the "data" chunk.
    const int data = 52 + 12 + int(be32At(caf, 60));
    QCOMPARE(caf.mid(data, 4), QByteArray("data"));
    // The data size includes a 4-byte edit count in front of the samples: 4 + 800 = 804.
    QCOMPARE(qFromBigEndian<quint64>(caf.constData() + data + 4), quint64(4 + audio.size()));
    // Type, size and edit count take 4 + 8 + 4 = 16 bytes. The padding must be sized so that the
    // samples begin exactly at the constant.
    QCOMPARE(data + 16, CafWriter::kAudioOffset);
    QCOMPARE(caf.mid(CafWriter::kAudioOffset), audio);

    // The writer doesn't create the folder; open() reports failure.
    QVERIFY(!CafWriter().open(dir.filePath("missing/a.caf"), formatOf(8000, 1, QAudioFormat::Int16)));
}

void TestPlatformAudio::recorderMeters()
{
    QTemporaryDir dir;
    testsupport::FakeAudio fake;
    auto recorder =
        AudioBackend::current().makeRecorder(QUrl::fromLocalFile(dir.filePath("m.caf")), AudioRecorderSettings{});
    QVERIFY(recorder);
    recorder->setMeteringEnabled(true);
    QVERIFY(recorder->record());
    // Before any samples arrive the meter must read silence, not an undefined value.
    recorder->updateMeters();
    QCOMPARE(recorder->peakPowerForChannel(0), AudioRecorder::kSilenceDb);

    recorder->appendPcm(testsupport::tonePcm(440, 0.5, 8000, 800));
    recorder->updateMeters();
    // The peak of a half-scale tone is 20 * log10(0.5), about -6.02 dB.
    QVERIFY(std::abs(recorder->peakPowerForChannel(0) - 20 * std::log10(0.5f)) < 0.1f);
    // Only the latest 50 ms count: after them in silence, the meter falls.
    recorder->appendPcm(QByteArray(2 * 400, '\0'));
    recorder->updateMeters();
    QCOMPARE(recorder->peakPowerForChannel(0), AudioRecorder::kSilenceDb);
    // 800 samples and then 400 at 8000 a second make 0.15 s: the time comes from the samples
    // received, not from a clock.
    QCOMPARE(recorder->currentTime(), 0.15);

    recorder->setMeteringEnabled(false);
    recorder->appendPcm(testsupport::tonePcm(440, 0.5, 8000, 800));
    recorder->updateMeters();
    // With metering switched off a loud tone must not move the reading.
    QCOMPARE(recorder->peakPowerForChannel(0), AudioRecorder::kSilenceDb);

    // Settings no recorder writes.
    AudioRecorderSettings big;
    big.bigEndian = true;
    // Settings that can't be written are refused when the recorder is made, with a null result,
    // and not later when recording starts.
    QVERIFY(!AudioBackend::current().makeRecorder(QUrl::fromLocalFile(dir.filePath("b.caf")), big));
    AudioRecorderSettings aac;
    aac.formatId = "aac ";
    QVERIFY(!AudioBackend::current().makeRecorder(QUrl::fromLocalFile(dir.filePath("c.caf")), aac));
}

void TestPlatformAudio::recorderMetersEverySampleFormat_data()
{
    QTest::addColumn<int>("bits");
    QTest::addColumn<bool>("floatingPoint");
    QTest::addColumn<int>("channels");
    QTest::newRow("8-bit") << 8 << false << 1;
    QTest::newRow("16-bit stereo") << 16 << false << 2;
    QTest::newRow("32-bit") << 32 << false << 1;
    QTest::newRow("float") << 32 << true << 1;
}

// A half-scale tone reads about -6 dB in every layout a recorder takes.
void TestPlatformAudio::recorderMetersEverySampleFormat()
{
    QFETCH(int, bits);
    QFETCH(bool, floatingPoint);
    QFETCH(int, channels);
    QTemporaryDir dir;
    testsupport::FakeAudio fake;
    AudioRecorderSettings settings;
    settings.bitsPerSample = bits;
    settings.floatingPoint = floatingPoint;
    settings.channels = channels;
    auto recorder = AudioBackend::current().makeRecorder(QUrl::fromLocalFile(dir.filePath("m.caf")), settings);
    QVERIFY(recorder);
    recorder->setMeteringEnabled(true);
    QVERIFY(recorder->record());
    // appendPcm takes raw bytes in the recorder's own layout, so the tone is converted to
    // recorder->format() first.
    recorder->appendPcm(inFormat(testsupport::tonePcm(440, 0.5, 8000, 800), recorder->format()));
    recorder->updateMeters();
    // The tolerance is wider than in recorderMeters because of 8-bit samples: half scale is 64
    // steps there, and one step less already changes the level by about 0.14 dB.
    QVERIFY2(std::abs(recorder->peakPowerForChannel(0) - 20 * std::log10(0.5f)) < 0.3f,
             qPrintable(QString::number(recorder->peakPowerForChannel(0))));
}

void TestPlatformAudio::playerStates()
{
    testsupport::FakeAudio fake;
    const QByteArray pcm = testsupport::tonePcm(440, 0.5, 8000, 8000);
    auto player = AudioBackend::current().makePlayer(wav(pcmFmt(1, 1, 8000, 16, 4), pcm, 16000));
    QVERIFY(player);
    QCOMPARE(player->duration(), 1.0);
    QSignalSpy finished(player.get(), &AudioPlayer::finishedPlaying);
    QSignalSpy decodeError(player.get(), &AudioPlayer::decodeErrorOccurred);

    QVERIFY(player->prepareToPlay());
    QVERIFY(player->play());
    QVERIFY(player->isPlaying());
    // The device is handed the bare samples, without the WAV header.
    QCOMPARE(fake.played, QList<QByteArray>{pcm});
    player->stop(); // a stop says nothing
    QVERIFY(!player->isPlaying());
    QVERIFY(player->play());
    // The fake device reports the end by hand. A natural end is signalled as
    // finishedPlaying(true), and the count of one shows that the earlier stop() sent nothing.
    fake.player->finish();
    QCOMPARE(finished.count(), 1);
    QCOMPARE(finished.at(0).at(0).toBool(), true);

    QVERIFY(player->play());
    // A device failure is signalled as finishedPlaying(false). It must not be taken for a decoding
    // error, which is kept for damaged files.
    fake.player->fail();
    QCOMPARE(finished.count(), 2);
    QCOMPARE(finished.at(1).at(0).toBool(), false);
    QCOMPARE(decodeError.count(), 0);

    // A file cut short plays what it holds, then reports the decoding error.
    auto cut = AudioBackend::current().makePlayer(wav(pcmFmt(1, 1, 8000, 16), pcm.left(1000), 16000));
    QVERIFY(cut);
    QSignalSpy cutFinished(cut.get(), &AudioPlayer::finishedPlaying);
    QSignalSpy cutError(cut.get(), &AudioPlayer::decodeErrorOccurred);
    QVERIFY(cut->play());
    fake.player->finish();
    // The decoding error takes the place of finishedPlaying, so code waiting for the end of
    // playback has to listen to both signals.
    QCOMPARE(cutError.count(), 1);
    QCOMPARE(cutFinished.count(), 0);

    QString error;
    // Bytes that aren't WAV give no player, and the reason comes back through the second argument.
    QVERIFY(!AudioBackend::current().makePlayer("#!AMR\n", &error));
    QVERIFY(!error.isEmpty());
}

void TestPlatformAudio::withoutDevicesNothingStarts()
{
    // The audio devices themselves, with no audio server to reach.
    QTemporaryDir dir;
    const QString path = dir.filePath("quiet.caf");
    auto recorder = AudioBackend::current().makeRecorder(QUrl::fromLocalFile(path), AudioRecorderSettings{});
    QVERIFY(recorder);
    recorder->setMeteringEnabled(true);
    // Preparing needs only the file and succeeds; it is starting the device that fails in
    // record().
    QVERIFY(recorder->prepareToRecord());
    QVERIFY(!recorder->record());
    recorder->updateMeters();
    QCOMPARE(recorder->peakPowerForChannel(0), AudioRecorder::kSilenceDb);
    // Must work although recording never started, and leave a complete file behind.
    recorder->stop();
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.size(), qint64(CafWriter::kAudioOffset)); // a header and no audio

    auto player = AudioBackend::current().makePlayer(
        wav(pcmFmt(1, 1, 8000, 16, 4), testsupport::tonePcm(440, 0.5, 8000, 800), 1600));
    QVERIFY(player);
    // The file itself is readable, so a player exists; the lack of a device shows only when play()
    // returns false.
    QVERIFY(!player->play());
    QVERIFY(!player->isPlaying());
}

QTEST_GUILESS_MAIN(TestPlatformAudio)
#include "tst_audio.moc"
