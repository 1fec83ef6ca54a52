#include "support/FakeAudio.h"
#include "support/LogRecorder.h"
#include "support/Tone.h"
#include "voice/AmrConversion.h"
#include "voice/RecordAudio.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace voice;

namespace {

struct States : RecordAudioDelegate {
    QList<int> seen;
    void RecordStatus(int state) override { seen << state; }
};

const QByteArray kTone = testsupport::tonePcm(440, 0.5, 8000, 8000); // 1 s
const QByteArray kAmr = amrDataFromPcm(kTone, 1, 16);

} // namespace

class TestRecordAudio : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void playingStates();
    void playFailures();
    void recordingFiles();
    void restartingAndLeaving();
    void levels();
};

void TestRecordAudio::initTestCase()
{
    // Recordings land in a folder of this run only.
    static QTemporaryDir tmp;
    QVERIFY(tmp.isValid());
    qputenv("TMPDIR", tmp.path().toUtf8());
}

void TestRecordAudio::playingStates()
{
    testsupport::FakeAudio fake;
    RecordAudio audio;
    States states;
    audio.setDelegate(&states);

    audio.stopPlay(); // nothing playing: nothing said
    QVERIFY(states.seen.isEmpty());

    audio.play(kAmr);
    QCOMPARE(states.seen, QList<int>{0});
    QCOMPARE(fake.played.size(), 1);
    QCOMPARE(fake.played.at(0), wavDataFromAmr(kAmr).mid(48));

    // A second play while one plays only stops it; the next one starts.
    audio.play(amrDataFromPcm(kTone.left(3200), 1, 16));
    QCOMPARE(states.seen, (QList<int>{0, 1}));
    QCOMPARE(fake.played.size(), 1);
    QVERIFY(!audio.isPlaying());
    audio.play(kAmr);
    QCOMPARE(states.seen, (QList<int>{0, 1, 0}));

    // To its end: stopped, and the player is gone.
    fake.player->finish();
    QCOMPARE(states.seen, (QList<int>{0, 1, 0, 1}));
    QVERIFY(!audio.isPlaying());
    audio.stopPlay();
    QCOMPARE(states.seen.size(), 4);

    audio.play(kAmr);
    fake.player->failDecoding();
    QCOMPARE(states.seen, (QList<int>{0, 1, 0, 1, 0, 2}));
    QVERIFY(!audio.isPlaying());

    // A delegate that does not answer hears nothing, and playing still works.
    RecordAudioDelegate silent;
    audio.setDelegate(&silent);
    audio.play(kAmr);
    QVERIFY(audio.isPlaying());
    audio.stopPlay();
    QVERIFY(!audio.isPlaying());
}

void TestRecordAudio::playFailures()
{
    testsupport::FakeAudio fake;
    RecordAudio audio;
    States states;
    audio.setDelegate(&states);
    testsupport::LogRecorder log;

    audio.play("not a voice note at all, nor a 3gp");
    QCOMPARE(states.seen, QList<int>{1});
    QVERIFY(log.lines.contains("start decode") && log.lines.contains("end decode"));
    audio.play({});
    QCOMPARE(states.seen, (QList<int>{1, 1}));
    QVERIFY(fake.played.isEmpty());

    fake.hasOutput = false; // no speaker
    audio.play(kAmr);
    QCOMPARE(states.seen, (QList<int>{1, 1, 1}));
    QVERIFY(!audio.isPlaying());

    QCOMPARE(RecordAudio::getAudioTime(wavDataFromAmr(kAmr)), 1.0);
    QCOMPARE(RecordAudio::getAudioTime(kAmr), 0.0);
}

void TestRecordAudio::recordingFiles()
{
    testsupport::FakeAudio fake;
    fake.input = kTone;
    RecordAudio audio;
    testsupport::LogRecorder log;

    QCOMPARE(RecordAudio::recordingFileName(978307200000 + 1234), QStringLiteral("1234.caf"));
    QCOMPARE(RecordAudio::recordingFileName(QDateTime(QDate(2026, 1, 1), QTime(0, 0), Qt::UTC).toMSecsSinceEpoch()),
             QStringLiteral("788918400000.caf"));

    const qint64 before = QDateTime::currentMSecsSinceEpoch();
    audio.startRecord();
    const QUrl url = audio.stopRecord();
    QVERIFY(url.isLocalFile());
    QCOMPARE(QFileInfo(url.toLocalFile()).absolutePath(), QFileInfo(QDir::tempPath()).absoluteFilePath());
    const qint64 named = QFileInfo(url.toLocalFile()).completeBaseName().toLongLong() + 978307200000;
    QVERIFY(named >= before && named <= QDateTime::currentMSecsSinceEpoch());
    QCOMPARE(log.lines.first(), QStringLiteral("Using File called: ") + url.toString());

    // The file holds what was heard, as the recorder's CAF.
    QFile file(url.toLocalFile());
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(amrDataFromCaf(file.readAll(), 1, 16), kAmr);

    QVERIFY(audio.stopRecord().isEmpty()); // no recording runs

    // A millisecond later, another name.
    const qint64 first = QDateTime::currentMSecsSinceEpoch();
    QTRY_VERIFY(QDateTime::currentMSecsSinceEpoch() > first);
    audio.startRecord();
    const QUrl second = audio.stopRecord();
    QVERIFY(second != url);
}

void TestRecordAudio::restartingAndLeaving()
{
    testsupport::FakeAudio fake;
    fake.input = kTone;
    auto audio = std::make_unique<RecordAudio>();

    // A new recording while one runs: the old one ends and its file goes.
    audio->startRecord();
    const QString old = fake.recorder->url().toLocalFile();
    QVERIFY(QFile::exists(old));
    const qint64 first = QDateTime::currentMSecsSinceEpoch();
    QTRY_VERIFY(QDateTime::currentMSecsSinceEpoch() > first);
    audio->startRecord();
    QVERIFY(!QFile::exists(old));
    const QString running = fake.recorder->url().toLocalFile();
    QVERIFY(running != old);
    QVERIFY(QFile::exists(running));

    // Leaving while recording: nobody will read it.
    audio.reset();
    QVERIFY(!QFile::exists(running));
}

void TestRecordAudio::levels()
{
    testsupport::FakeAudio fake;
    RecordAudio audio;
    QCOMPARE(audio.getVoice(), 1e-8); // nothing recording

    audio.startRecord();
    QCOMPARE(audio.getVoice(), 1e-8); // silence: -160 dB
    fake.recorder->appendPcm(testsupport::tonePcm(440, 0.5, 8000, 800));
    QVERIFY(std::abs(audio.getVoice() - 0.5) < 0.01);
    fake.recorder->appendPcm(testsupport::tonePcm(440, 0.1, 8000, 800));
    QVERIFY(std::abs(audio.getVoice() - 0.1) < 0.002);

    // No microphone: the recording runs empty and sounds like silence.
    fake.hasInput = false;
    audio.startRecord();
    QCOMPARE(audio.getVoice(), 1e-8);
    QFile file(audio.stopRecord().toLocalFile());
    QVERIFY(file.open(QIODevice::ReadOnly));
    QVERIFY(amrDataFromCaf(file.readAll(), 1, 16).isNull());
}

QTEST_GUILESS_MAIN(TestRecordAudio)
#include "tst_recordaudio.moc"
