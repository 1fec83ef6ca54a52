// Every screen's load answered by a hostile server, as a table: what must
// hold in each case. Nothing crashes; a reply the screen cannot use shows
// its failure toast; a text of a megabyte shows cut; markup shows as its
// characters; however many records, thumbnails or addresses come, only a
// bounded number of rows, buttons, pages and requests exist; and the client
// quits by its normal way. Memory, pauses and the time to quit are measured
// over the same table by benchmarks/app/bench_hostile_replies.

#include "support/FakeAudio.h"
#include "support/HostileReplies.h"
#include "support/LogRecorder.h"

#include <QtTest>

using namespace testsupport;
using namespace testsupport::hostile;

namespace {

// Bounds that no case may pass: rows and buttons for a screen or two of
// view, widgets for a screen and its neighbours, texts as long as what a
// text that scrolls keeps.
constexpr int kMostRows = 80;
constexpr int kMostButtons = 150;
constexpr int kMostWidgets = 4000;
constexpr int kMostTextLength = 40000;
constexpr int kMostRequestsOfTheLoad = 6;
constexpr int kMostPictureRequests = 20;

} // namespace

class HostileReplies : public QObject {
    Q_OBJECT
    TestServer server;
    AppSession session;
    ReplyScript script{server};
    FakeAudio audio;
    LogRecorder logs; // the product logs every reply; a megabyte each is not for the terminal

private slots:
    void initTestCase()
    {
        QVERIFY(session.prepare(server));
        server.setSampleDir(QStringLiteral(TARVEX_SAMPLE_DIR));
    }
    void cleanup()
    {
        session.stop();
        script.clear();
        audio.played.clear();
        logs.clear();
    }

    void screens_data()
    {
        QTest::addColumn<int>("index");
        const QList<Case> all = cases();
        for (int i = 0; i < all.size(); ++i)
            QTest::newRow(qPrintable(all[i].name)) << i;
    }

    void screens()
    {
        QFETCH(int, index);
        const Case c = cases().at(index);
        const Served &served = hostile::served(c, QStringLiteral(TARVEX_SAMPLE_DIR), server.baseUrl());
        for (auto it = served.replies.begin(); it != served.replies.end(); ++it)
            script.set(it.key(), it.value());

        const platform::ViewControllerPtr screen = c.screen.make();
        auto nav = session.showAlone(screen);
        const QString load = pathOf(c.screen.tag);
        QVERIFY(server.waitForRequest(load, 10000));
        QVERIFY(server.waitForRequest(awaitedPath(c), 10000));
        QWidget *window = session.window.get();
        const bool settles = settlesBeforeQuit(c);
        QTRY_VERIFY_WITH_TIMEOUT((roadIdle() || !settles) && !shownOverlay(window), 30000);
        act(c, screen.get());
        QTRY_VERIFY_WITH_TIMEOUT(roadIdle() || !settles, 30000);

        const QStringList texts = shownTexts(window);
        switch (c.kind) {
        case Kind::NotJson:
        case Kind::DeepNesting: QTRY_VERIFY(toastTexts().contains(c.screen.failure)); break;
        case Kind::MegabyteTexts: {
            const QString start = megabyteText().left(12);
            QVERIFY2(std::any_of(texts.begin(), texts.end(),
                                 [&](const QString &t) { return t.startsWith(start) && t.size() > start.size(); }),
                     "no text shows the start of the long one");
            break;
        }
        case Kind::Markup: {
            // Its start at least, where a row cuts it.
            const QString start = markup().left(8);
            QVERIFY2(texts.join(QString()).contains(start), "the markup does not show as its characters");
            for (const QLabel *l : window->findChildren<QLabel *>())
                if (l->text().contains(start))
                    QCOMPARE(l->textFormat(), Qt::PlainText);
            break;
        }
        case Kind::Nulls: QVERIFY(!texts.contains(QStringLiteral("null"))); break;
        case Kind::ManyRecords:
            QVERIFY(served.records > 1000);
            if (pickerFieldOf(c, screen.get())) {
                auto *picker = window->findChild<platform::ActionSheetListPicker *>();
                QVERIFY(picker);
                QCOMPARE(picker->rows().size(), served.records);
            }
            break;
        case Kind::ManyThumbnails:
        case Kind::ManyAddresses: {
            int pictures = 0;
            for (const RecordedRequest &r : server.requests())
                pictures += r.path.startsWith(QLatin1String("/pictures/"));
            QVERIFY2(pictures > 0 && pictures <= kMostPictureRequests, qPrintable(QString::number(pictures)));
            if (c.kind == Kind::ManyAddresses)
                QVERIFY(dynamic_cast<platform::PhotoBrowser *>(nav->topViewController()));
            break;
        }
        case Kind::LongVoiceNote:
            QTRY_VERIFY(toastTexts().contains(QStringLiteral("语音太长，无法播放")));
            QVERIFY(audio.played.isEmpty());
            break;
        case Kind::SvgPicture:
            QVERIFY(server.waitForRequest(QStringLiteral("/upload/huge.svg")));
            QVERIFY(platform::images::decodePool()->waitForDone(30000));
            QCoreApplication::processEvents();
            QVERIFY(static_cast<ShareViewController *>(screen.get())->imageView->image().isNull());
            break;
        case Kind::HugePicture: QVERIFY(server.waitForRequest(QStringLiteral("/upload/huge.png"))); break;
        case Kind::StalledPicture:
            QCOMPARE(platform::HttpClient::instance().runningCount(), 1); // still waiting when the quit comes
            break;
        case Kind::SwappedTypes:
        case Kind::HugeNumbers:
        case Kind::MissingFields: break;
        }

        // Bounded, whatever came.
        const int rows = int(window->findChildren<platform::TableViewCell *>().size());
        QVERIFY2(rows <= kMostRows, qPrintable(QString::number(rows)));
        const int buttons = int(window->findChildren<QAbstractButton *>().size());
        QVERIFY2(buttons <= kMostButtons, qPrintable(QString::number(buttons)));
        const int widgets = int(window->findChildren<QWidget *>().size());
        QVERIFY2(widgets <= kMostWidgets, qPrintable(QString::number(widgets)));
        for (const QString &t : shownTexts(window))
            QVERIFY2(t.size() <= kMostTextLength, qPrintable(QString::number(t.size())));
        QVERIFY(server.requestCount(load) <= kMostRequestsOfTheLoad);

        nav.reset();
        QVERIFY2(quit(session) >= 0, "a worker thread was still busy");
    }
};

QTEST_MAIN(HostileReplies)
#include "tst_hostile_replies.moc"
