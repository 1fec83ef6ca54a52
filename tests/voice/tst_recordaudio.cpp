#include "support/FakeAudio.h"
#include "support/LogRecorder.h"
#include "support/Tone.h"
#include "voice/AmrConversion.h"
#include "voice/RecordAudio.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

using namespace voice;
using Status = RecordAudio::Status;

namespace {

// The playback states told, in order.
struct States : QObject {
    QList<Status> seen;
    explicit States(RecordAudio &audio)
    {
        connect(&audio, &RecordAudio::recordStatus, this, [this](Status s) { seen << s; });
    }
};

QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// `frames` frames of 12.2 kbit/s with silent speech bits.
QByteArray framesOfAmr(int frames)
{
    QByteArray amr(kAmrMagic, 6);
    QByteArray frame(32, '\0');
    frame[0] = '\x3C';
    amr.reserve(6 + qsizetype(frames) * 32);
    for (int i = 0; i < frames; ++i)
        amr += frame;
    return amr;
}

const QByteArray kTone = testsupport::tonePcm(440, 0.5, 8000, 8000); // 1 s
const QByteArray kAmr = amrDataFromPcm(kTone, 1, 16);

} // namespace

class TestRecordAudio : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void playingStates();
    void playFailures();
    void longNotes();
    void recordingFiles();
    void plantedLinkLeftAlone();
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
    States states(audio);
    const Status playing = Status::Playing, stopped = Status::Stopped;

    audio.stopPlay(); // nothing playing: nothing said
    QVERIFY(states.seen.isEmpty());

    // Decoded first, away from the caller: it plays when that is done.
    audio.play(kAmr);
    QVERIFY(audio.isDecoding());
    QTRY_COMPARE(states.seen, QList<Status>{playing});
    QVERIFY(!audio.isDecoding());
    QCOMPARE(fake.played.size(), 1);
    QCOMPARE(fake.played.at(0), wavDataFromAmr(kAmr).mid(48));

    // A second play while one plays only stops it; the next one starts.
    audio.play(amrDataFromPcm(kTone.left(3200), 1, 16));
    QCOMPARE(states.seen, (QList<Status>{playing, stopped}));
    QCOMPARE(fake.played.size(), 1);
    QVERIFY(!audio.isPlaying());
    audio.play(kAmr);
    QTRY_COMPARE(states.seen, (QList<Status>{playing, stopped, playing}));

    // To its end: stopped, and the player is gone.
    fake.player->finish();
    QCOMPARE(states.seen, (QList<Status>{playing, stopped, playing, stopped}));
    QVERIFY(!audio.isPlaying());
    audio.stopPlay();
    QCOMPARE(states.seen.size(), 4);

    audio.play(kAmr);
    QTRY_VERIFY(audio.isPlaying());
    fake.player->failDecoding();
    QCOMPARE(states.seen, (QList<Status>{playing, stopped, playing, stopped, playing, Status::DecodeError}));
    QVERIFY(!audio.isPlaying());

    // A play while the note is still being decoded only stops that: the
    // note never plays, and the next play is the one heard.
    states.seen.clear();
    fake.played.clear();
    audio.play(kAmr);
    audio.play(kAmr);
    QCOMPARE(states.seen, QList<Status>{stopped});
    QVERIFY(!audio.isDecoding());
    const QByteArray other = amrDataFromPcm(kTone.left(4800), 1, 16);
    audio.play(other);
    QTRY_COMPARE(states.seen, (QList<Status>{stopped, playing}));
    QCOMPARE(fake.played, QList<QByteArray>{wavDataFromAmr(other).mid(48)});
    // So does a stop.
    audio.stopPlay();
    audio.play(kAmr);
    audio.stopPlay();
    QCOMPARE(states.seen, (QList<Status>{stopped, playing, stopped, stopped}));
    audio.play(other);
    QTRY_COMPARE(states.seen.size(), 5);
    QCOMPARE(fake.played.size(), 2);

    // With nobody listening, playing still works.
    audio.stopPlay();
    QObject::disconnect(&audio, nullptr, &states, nullptr);
    audio.play(kAmr);
    QTRY_VERIFY(audio.isPlaying());
    audio.stopPlay();
    QVERIFY(!audio.isPlaying());
}

void TestRecordAudio::playFailures()
{
    testsupport::FakeAudio fake;
    RecordAudio audio;
    States states(audio);
    testsupport::LogRecorder log;
    const Status stopped = Status::Stopped;

    audio.play("not a voice note at all, nor a 3gp");
    QTRY_COMPARE(states.seen, QList<Status>{stopped});
    QCOMPARE(log.lines, (QStringList{"start decode", "not android 3gp", "end decode"}));
    audio.play({});
    QTRY_COMPARE(states.seen, (QList<Status>{stopped, stopped}));
    QVERIFY(fake.played.isEmpty());

    fake.hasOutput = false; // no speaker
    log.lines.clear();
    audio.play(kAmr);
    QTRY_COMPARE(states.seen, (QList<Status>{stopped, stopped, stopped}));
    QVERIFY(!audio.isPlaying());
    QCOMPARE(log.lines, (QStringList{"start decode", "frame = 50", "end decode"}));

    QCOMPARE(RecordAudio::getAudioTime(wavDataFromAmr(kAmr)), 1.0);
    QCOMPARE(RecordAudio::getAudioTime(kAmr), 0.0);
}

void TestRecordAudio::longNotes()
{
    testsupport::FakeAudio fake;
    RecordAudio audio;
    States states(audio);
    QSignalSpy tooLong(&audio, &RecordAudio::noteTooLong);

    // Ten minutes play.
    audio.play(framesOfAmr(kMaxPlayableFrames));
    QTRY_COMPARE(states.seen, QList<Status>{Status::Playing});
    QCOMPARE(fake.played.at(0).size(), qsizetype(kMaxPlayableFrames) * 320);
    QCOMPARE(tooLong.count(), 0);
    audio.stopPlay();

    // A frame more is refused, and said to be.
    audio.play(framesOfAmr(kMaxPlayableFrames + 1));
    QTRY_COMPARE(states.seen, (QList<Status>{Status::Playing, Status::Stopped, Status::Stopped}));
    QCOMPARE(tooLong.count(), 1);
    QCOMPARE(fake.played.size(), 1);
    QVERIFY(!audio.isPlaying());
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
    // In a folder of its own inside the temporary folder, for the owner only.
    const QFileInfo folder(QFileInfo(url.toLocalFile()).absolutePath());
    QCOMPARE(folder.absoluteFilePath(), QFileInfo(audio.recordingFolder()).absoluteFilePath());
    QCOMPARE(folder.absolutePath(), QFileInfo(QDir::tempPath()).absoluteFilePath());
    struct stat st;
    QCOMPARE(::lstat(QFile::encodeName(folder.absoluteFilePath()).constData(), &st), 0);
    QVERIFY(S_ISDIR(st.st_mode));
    QCOMPARE(st.st_mode & 0777, mode_t(0700));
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

    // Each instance has its own folder, and takes it along when it goes.
    auto other = std::make_unique<RecordAudio>();
    const QString otherFolder = other->recordingFolder();
    QVERIFY(otherFolder != folder.absoluteFilePath());
    other->startRecord();
    QVERIFY(QFile::exists(other->stopRecord().toLocalFile()));
    other.reset();
    QVERIFY(!QFileInfo::exists(otherFolder));

    // The folder taken away (a cleaner of old files) and a link to another
    // folder put at its name: recordings go to a new folder of their own.
    QTemporaryDir someone;
    QFile theirs(someone.filePath("theirs.txt"));
    QVERIFY(theirs.open(QIODevice::WriteOnly));
    theirs.close();
    QVERIFY(QDir(folder.absoluteFilePath()).removeRecursively());
    QVERIFY(QFile::link(someone.path(), folder.absoluteFilePath()));
    audio.startRecord();
    const QString renewed = audio.stopRecord().toLocalFile();
    QVERIFY(QFile::exists(renewed));
    QVERIFY(QFileInfo(renewed).absolutePath() != folder.absoluteFilePath());
    QCOMPARE(QDir(someone.path()).entryList(QDir::Files), QStringList{"theirs.txt"});
    QVERIFY(QFile::remove(folder.absoluteFilePath()));
}

void TestRecordAudio::plantedLinkLeftAlone()
{
    testsupport::FakeAudio fake;
    fake.input = kTone;
    RecordAudio audio;
    QSignalSpy failed(&audio, &RecordAudio::recordingFailed);
    const auto realClock = RecordAudio::clockMs;
    const auto restore = qScopeGuard([realClock] { RecordAudio::clockMs = realClock; });
    const qint64 at = QDateTime::currentMSecsSinceEpoch();
    RecordAudio::clockMs = [at] { return at; };

    // A link where the next recording goes, to a file of the user's.
    QTemporaryDir elsewhere;
    const QString target = elsewhere.filePath("notes.txt");
    QFile precious(target);
    QVERIFY(precious.open(QIODevice::WriteOnly));
    precious.write("keep me");
    precious.close();
    const QString name = QDir(audio.recordingFolder()).filePath(RecordAudio::recordingFileName(at));
    QVERIFY(QFile::link(target, name));

    audio.startRecord();
    QCOMPARE(failed.count(), 1);
    QCOMPARE(failed.at(0).at(0).value<RecordAudio::RecordFailure>(), RecordAudio::RecordFailure::NoFile);
    QVERIFY(audio.stopRecord().isEmpty()); // nothing to read, nothing to remove
    QCOMPARE(readFile(target), QByteArray("keep me"));
    QCOMPARE(QFileInfo(name).symLinkTarget(), target);

    // Dangling: nothing is made at its target either.
    QVERIFY(QFile::remove(target));
    audio.startRecord();
    QCOMPARE(failed.count(), 2);
    QVERIFY(!QFileInfo::exists(target));
    QVERIFY(QFileInfo(name).isSymLink());

    // The name free again: it records.
    QVERIFY(QFile::remove(name));
    audio.startRecord();
    QCOMPARE(failed.count(), 2);
    QCOMPARE(audio.stopRecord().toLocalFile(), name);
    QCOMPARE(amrDataFromCaf(readFile(name), 1, 16), kAmr);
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

    // Leaving while a long note decodes: the decoding stops and its thread
    // ends before the object is gone (a thread still running would abort).
    audio = std::make_unique<RecordAudio>();
    States states(*audio);
    audio->play(framesOfAmr(kMaxPlayableFrames));
    QVERIFY(audio->isDecoding());
    audio.reset();
    QCoreApplication::processEvents();
    QVERIFY(states.seen.isEmpty());
    QVERIFY(fake.played.isEmpty());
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

    // No microphone: the recording runs empty and sounds like silence, and
    // that it cannot record is said.
    QSignalSpy failed(&audio, &RecordAudio::recordingFailed);
    fake.hasInput = false;
    audio.startRecord();
    QCOMPARE(failed.count(), 1);
    QCOMPARE(failed.at(0).at(0).value<RecordAudio::RecordFailure>(), RecordAudio::RecordFailure::NoInput);
    QCOMPARE(audio.getVoice(), 1e-8);
    QFile file(audio.stopRecord().toLocalFile());
    QVERIFY(file.open(QIODevice::ReadOnly));
    QVERIFY(amrDataFromCaf(file.readAll(), 1, 16).isNull());
}

QTEST_GUILESS_MAIN(TestRecordAudio)
#include "tst_recordaudio.moc"
