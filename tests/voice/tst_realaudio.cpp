// Records and plays through a real PulseAudio server that the test starts
// for itself: a pipe fed with a known tone is the microphone, a null sink is
// the speaker. What comes back after the AMR round trip must still be that
// tone.

#include "platform/core/Log.h"
#include "platform/media/AudioBackend.h"
#include "support/Tone.h"
#include "voice/AmrConversion.h"
#include "voice/RecordAudio.h"

#include <QAudioDevice>
#include <QElapsedTimer>
#include <QFile>
#include <QMediaDevices>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace voice;

namespace {

constexpr double kToneHz = 700.0;
constexpr double kToneAmplitude = 0.3; // about -10.5 dB of full scale
constexpr int kRate = 8000;

// The playback states told, in order.
struct States : QObject {
    QList<RecordAudio::Status> seen;
    explicit States(RecordAudio &audio)
    {
        connect(&audio, &RecordAudio::recordStatus, this, [this](RecordAudio::Status s) { seen << s; });
    }
};

// A PulseAudio server of this test's own: everything it keeps lies in a
// private folder, and with no session bus it cannot meet (or clash with)
// any other server on the machine. It is stopped, by its process id, when
// the process ends: after Qt has closed its connection to it, since Qt
// reconnects from a thread of its own when a server goes away under it.
class PrivateAudioServer {
public:
    // Made before the audio devices are first used, so it outlives them.
    static PrivateAudioServer &instance()
    {
        static PrivateAudioServer server;
        return server;
    }

    QString path(const char *name) const { return dir_.filePath(QLatin1String(name)); }

    bool start(QString *error)
    {
        const QString pulseaudio = QStandardPaths::findExecutable(QStringLiteral("pulseaudio"));
        if (pulseaudio.isEmpty() || !dir_.isValid()) {
            *error = QStringLiteral("pulseaudio is not installed (scripts/setup installs it)");
            return false;
        }
        QFile script(path("server.pa"));
        if (!script.open(QIODevice::WriteOnly))
            return false;
        script.write(
            QStringLiteral("load-module module-pipe-source source_name=mic file=%1 format=s16le rate=%3 channels=1\n"
                           "load-module module-null-sink sink_name=speaker rate=%3 channels=1\n"
                           "set-default-source mic\n"
                           "set-default-sink speaker\n"
                           // Last: the socket appears when everything above is in place.
                           "load-module module-native-protocol-unix auth-anonymous=1 socket=%2\n")
                .arg(path("mic"), path("native"))
                .arg(kRate)
                .toUtf8());
        script.close();

        // Everything the child needs, made before the fork.
        QList<QByteArray> args{QFile::encodeName(pulseaudio),
                               "-n",
                               "--file=" + QFile::encodeName(script.fileName()),
                               "--daemonize=no",
                               "--exit-idle-time=-1",
                               "--use-pid-file=no",
                               "--disable-shm=yes",
                               "--high-priority=no",
                               "--realtime=no",
                               "--log-target=stderr"};
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const char *name : {"DBUS_SESSION_BUS_ADDRESS", "DISPLAY", "PULSE_SERVER", "XDG_CONFIG_HOME"})
            env.remove(QLatin1String(name));
        env.insert(QStringLiteral("HOME"), dir_.path());
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), dir_.path());
        env.insert(QStringLiteral("PULSE_RUNTIME_PATH"), path("runtime"));
        env.insert(QStringLiteral("PULSE_STATE_PATH"), path("state"));
        QList<QByteArray> envText;
        for (const QString &entry : env.toStringList())
            envText << entry.toLocal8Bit();
        std::vector<char *> argv, envp;
        for (QByteArray &a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        for (QByteArray &e : envText)
            envp.push_back(e.data());
        envp.push_back(nullptr);
        const QByteArray log = QFile::encodeName(path("server.log"));

        pid_ = ::fork();
        if (pid_ == 0) {
            ::prctl(PR_SET_PDEATHSIG, SIGTERM); // a test that dies leaves no server behind
            const int out = ::open(log.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            if (out >= 0) {
                ::dup2(out, 1);
                ::dup2(out, 2);
            }
            ::execve(argv[0], argv.data(), envp.data());
            ::_exit(127);
        }
        if (pid_ < 0) {
            *error = QStringLiteral("cannot start pulseaudio");
            return false;
        }
        return true;
    }

    bool isRunning() { return pid_ > 0 && ::waitpid(pid_, nullptr, WNOHANG) == 0; }

    QByteArray log() const
    {
        QFile file(path("server.log"));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    ~PrivateAudioServer()
    {
        if (pid_ <= 0)
            return;
        ::kill(pid_, SIGTERM);
        for (int i = 0; i < 500; ++i) { // up to 5 s, then for good
            if (::waitpid(pid_, nullptr, WNOHANG) != 0)
                return;
            ::usleep(10000);
        }
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
    }

private:
    PrivateAudioServer() = default;
    QTemporaryDir dir_;
    pid_t pid_ = 0;
};

} // namespace

class TestRealAudio : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void recordsTheToneAndPlaysItBack();
    void cleanupTestCase();

private:
    void startFeeding();
    void stopFeeding();

    std::thread feeder_;
    std::atomic<bool> feeding_{false};
};

void TestRealAudio::initTestCase()
{
    PrivateAudioServer &server = PrivateAudioServer::instance();
    QString error;
    QVERIFY2(server.start(&error), qPrintable(error));
    QTRY_VERIFY2_WITH_TIMEOUT(QFile::exists(server.path("native")) || !server.isRunning(),
                              "the audio server did not come up", 20000);
    QVERIFY2(server.isRunning(), server.log().constData());

    // Before the first use of the audio devices: this process talks to our
    // server only, and records into a folder of its own.
    qputenv("PULSE_SERVER", "unix:" + QFile::encodeName(server.path("native")));
    qputenv("TMPDIR", QFile::encodeName(server.path("")));
    QTRY_VERIFY_WITH_TIMEOUT(QMediaDevices::defaultAudioInput().id() == "mic", 10000);
    QTRY_VERIFY_WITH_TIMEOUT(QMediaDevices::defaultAudioOutput().id() == "speaker", 10000);
    startFeeding();
}

// The microphone: the tone at the pace of a real one. Writes that do not fit
// while nobody listens are dropped, as a live input would be.
void TestRealAudio::startFeeding()
{
    const int fd =
        ::open(QFile::encodeName(PrivateAudioServer::instance().path("mic")).constData(), O_WRONLY | O_NONBLOCK);
    QVERIFY2(fd >= 0, "cannot open the microphone pipe");
    feeding_ = true;
    feeder_ = std::thread([this, fd] {
        using clock = std::chrono::steady_clock;
        constexpr int kChunk = kRate / 50; // 20 ms
        auto next = clock::now();
        for (qint64 first = 0; feeding_; first += kChunk) {
            const QByteArray pcm = testsupport::tonePcm(kToneHz, kToneAmplitude, kRate, kChunk, first);
            if (::write(fd, pcm.constData(), size_t(pcm.size())) < 0 && errno != EAGAIN)
                break;
            next += std::chrono::milliseconds(20);
            std::this_thread::sleep_until(next);
        }
        ::close(fd);
    });
}

void TestRealAudio::stopFeeding()
{
    feeding_ = false;
    if (feeder_.joinable())
        feeder_.join();
}

void TestRealAudio::recordsTheToneAndPlaysItBack()
{
    RecordAudio audio;
    States states(audio);

    audio.startRecord();
    double loudest = 0;
    QTRY_VERIFY_WITH_TIMEOUT((loudest = std::max(loudest, audio.getVoice()), audio.recordedTime() >= 2.0), 30000);
    const QUrl url = audio.stopRecord();
    QFile file(url.toLocalFile());
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray caf = file.readAll();

    // The meter heard the tone's peak.
    QVERIFY2(std::abs(20 * std::log10(loudest) - 20 * std::log10(kToneAmplitude)) < 1.5,
             qPrintable(QStringLiteral("peak %1").arg(loudest)));

    // The recorder's own file: read as a CAF, not as raw samples.
    QCOMPARE(cafAudioDataOffset(caf), qsizetype(platform::CafWriter::kAudioOffset));
    const QByteArray amr = amrDataFromCaf(caf, 1, 16);
    QVERIFY(amr.startsWith("#!AMR\n"));
    QVERIFY2((amr.size() - 6) / 32 >= 100, qPrintable(QString::number(amr.size()))); // 2 s of frames
    const QByteArray wav = wavDataFromAmr(amr);
    QVERIFY(wav.startsWith("RIFF"));

    // The tone after the codec: skip the start, where the input may not have
    // reached the stream yet, then a second of audio.
    const QVector<double> samples = testsupport::samplesOf(QByteArrayView(wav).sliced(48));
    int onset = 0;
    while (onset < samples.size() && std::abs(samples[onset]) < kToneAmplitude / 2)
        ++onset;
    const int from = onset + kRate / 10;
    QVERIFY2(from + kRate <= samples.size(),
             qPrintable(QStringLiteral("tone from sample %1 of %2").arg(onset).arg(samples.size())));
    const testsupport::ToneMeasure tone = testsupport::measureTone(samples, kRate, from, kRate);
    QVERIFY2(std::abs(tone.frequency - kToneHz) < 3.0, qPrintable(QString::number(tone.frequency)));
    QVERIFY2(std::abs(tone.rmsDb - testsupport::sineRmsDb(kToneAmplitude)) < 3.0,
             qPrintable(QString::number(tone.rmsDb)));

    // Played back on the speaker: it starts, and ends no sooner than the note.
    QElapsedTimer clock;
    clock.start();
    audio.play(amr);
    QTRY_COMPARE(states.seen, QList<RecordAudio::Status>{RecordAudio::Status::Playing});
    QVERIFY(audio.isPlaying());
    QTRY_COMPARE_WITH_TIMEOUT(
        states.seen, (QList<RecordAudio::Status>{RecordAudio::Status::Playing, RecordAudio::Status::Stopped}), 30000);
    const double seconds = (amr.size() - 6) / 32 * 0.02;
    QVERIFY2(clock.elapsed() >= seconds * 1000 * 0.9, qPrintable(QString::number(clock.elapsed())));
    QVERIFY(!audio.isPlaying());
}

void TestRealAudio::cleanupTestCase()
{
    stopFeeding(); // the server itself goes when the process ends
}

QTEST_GUILESS_MAIN(TestRealAudio)
#include "tst_realaudio.moc"
