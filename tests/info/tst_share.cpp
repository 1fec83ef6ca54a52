// The share page on its tab and under the more menu, against the loopback
// server: the picture of the day, its date and its text in the bubble.

#include "account/MoreApplicationViewController.h"
#include "info/CoreLabel.h"
#include "info/ShareViewController.h"
#include "platform/views/AsyncImageView.h"
#include "platform/views/ScrollView.h"
#include "support/AppSession.h"
#include "support/Endpoints.h"
#include "support/LogRecorder.h"
#include "support/TestServer.h"
#include "support/Ui.h"

#include <QBuffer>
#include <QImage>
#include <QJsonDocument>
#include <QLabel>
#include <QTest>

using namespace platform;
using testsupport::currentAlert;
using testsupport::frameIn;
using testsupport::ScriptedReply;

namespace {
const QString kPicture = testsupport::pathOf(net::Tag::SharePicture);

// A small picture whose 40 x 30 size differs from the view's, so the frame checked later cannot
// have come from the picture.
QByteArray png()
{
    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(Qt::darkGreen);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    // save() needs a device open for writing; the buffer puts what it gets straight into bytes.
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

QByteArray reply(const QJsonObject &data)
{
    return QJsonDocument(QJsonObject{{"data", data}}).toJson(QJsonDocument::Compact);
}
} // namespace

// Each test scripts the picture's reply, opens the page through the real tab bar and reads its
// widgets. The bubble is made when a reply with data arrives, so waiting for one bubble is how the
// tests know that the reply has been laid out. The picture itself comes by a second request and
// needs a wait of its own. init() and cleanup() give each test a new session and an empty picture
// cache.
class ShareTest : public QObject {
    Q_OBJECT

private:
    testsupport::TestServer server;
    testsupport::AppSession session;
    testsupport::LogRecorder logs;
    std::shared_ptr<ShareViewController> page;

    // Signs in with the share page as the first tab.
    void openOnTab()
    {
        // Stored before launch(), so that the app finds it when it starts.
        Defaults::standard().setBool(QStringLiteral("firstLaunch"), true);
        session.launch();
        auto main = session.openMain({"share"});
        NavigationController *stack = main->mainTabBarController->selectedViewController();
        // Null if the first tab's root is another screen. The check below then leaves this helper
        // alone, not the test that called it.
        page = std::dynamic_pointer_cast<ShareViewController>(stack->viewControllers().first());
        QVERIFY(page);
        // Returns when the request has arrived, which may be before its reply is taken; the
        // callers wait for that themselves.
        QVERIFY(server.waitForRequest(kPicture));
    }
    bool overlayShown() const { return testsupport::shownOverlay(page->view()); }
    // Looked up anew on each call, so it can be polled by QTRY_COMPARE. Empty until a reply with
    // data has come.
    QList<QLabel *> bubbles() const
    {
        return page->mainScrollView->contentView()->findChildren<QLabel *>(QStringLiteral("bubble"));
    }

private slots:
    void initTestCase() { QVERIFY(session.prepare(server)); }
    void init()
    {
        logs.clear();
        // Otherwise a picture kept from an earlier test could be shown without being downloaded.
        AsyncImageView::clearCache();
        session.begin();
    }
    void cleanup()
    {
        // Comes first, before taking the page and the session down can add lines of its own.
        logs.printIfFailed();
        page.reset();
        session.stop();
    }

    void showsPictureDateAndText()
    {
        server.setReply("/upload/day.png", ScriptedReply::text(200, "image/png", png()));
        const QString text = QStringLiteral(
            "今天的维修小贴士：\r\n离开宿舍前请关好门窗，检查水龙头和电源开关。\r\n发现漏水请立即报修。");
        // The 100 ms keep the overlay up long enough for the check that follows openOnTab().
        server.setReply(kPicture,
                        ScriptedReply::json(reply({{"path", server.baseUrl() + "/upload/day.png"},
                                                   {"day", "19"},
                                                   {"monthYear", "12/2014"},
                                                   {"content", text}}))
                            .withDelay(100));
        openOnTab();
        QVERIFY(overlayShown());
        const auto request = server.lastRequest(kPicture);
        QCOMPARE(request.method, QByteArray("GET"));
        QVERIFY(request.body.isEmpty());
        QCOMPARE(page->navigationController()->navigationBar()->titleText(), QStringLiteral("Tarvex分享"));
        // A tab root leaves the bottom 50 points to the tab bar.
        QCOMPARE(frameIn(page->mainScrollView, page->view()), QRect(0, 0, 320, 568 - 64 - 50));

        QTRY_COMPARE(bubbles().size(), 1);
        QTRY_VERIFY(!overlayShown());
        // Waited for apart from the overlay, since the picture is fetched only after the reply has
        // given its path.
        QTRY_VERIFY(!page->imageView->image().isNull());
        QWidget *content = page->mainScrollView->contentView();
        // A fixed frame, whatever the size of the picture.
        QCOMPARE(frameIn(page->imageView, content), QRect(21, 46, 278, 209));
        QCOMPARE(page->dayLabel->text(), QStringLiteral("19"));
        QCOMPARE(frameIn(page->dayLabel, content), QRect(24, 295, 60, 30));
        QCOMPARE(page->dayLabel->palette().color(QPalette::WindowText), QColor(72, 194, 205));
        QCOMPARE(page->dataLabel->text(), QStringLiteral("12/2014"));
        QCOMPARE(frameIn(page->dataLabel, content), QRect(24, 333, 46, 12));

        CoreLabel *label = page->contentLabel;
        QVERIFY(label);
        QCOMPARE(label->text(), text);
        QCOMPARE(label->characterSpacing(), 2.0f);
        QCOMPARE(label->linesSpacing(), 5);
        QCOMPARE(label->font().pixelSize(), 13);
        QCOMPARE(label->palette().color(QPalette::WindowText), QColor(Qt::white));
        // Taken from the label, as the height depends on the fonts of the machine. The frames
        // below are worked out from it.
        const int height = label->getSize().height();
        QVERIFY(height > 3 * 13); // three paragraphs at least
        QCOMPARE(label->geometry(), QRect(10, 5, 210, height));
        QCOMPARE(label->parentWidget(), bubbles().first());
        // The bubble adds 5 points above and below the text. At a height of 100 it runs from 295
        // to 405, and another 10 points below it make the content 415 high.
        QCOMPARE(frameIn(bubbles().first(), content), QRect(74, 295, 222, height + 10));
        QCOMPARE(page->mainScrollView->contentSize(), QSize(320, 295 + height + 10 + 10));
    }

    // A null day and keys that are absent are treated alike: empty labels, no picture, and still a
    // bubble.
    void missingTextsShowEmpty()
    {
        server.setJson(kPicture, reply({{"day", QJsonValue::Null}}));
        openOnTab();
        QTRY_COMPARE(bubbles().size(), 1);
        QCOMPARE(page->dayLabel->text(), QString());
        QCOMPARE(page->dataLabel->text(), QString());
        // Empty text measures one point: the bubble is 11 high.
        QCOMPARE(page->contentLabel->geometry(), QRect(10, 5, 210, 1));
        QCOMPARE(bubbles().first()->height(), 11);
        // 295 + 1 + 10 + 10 = 316, the sum from showsPictureDateAndText() with a text height of 1.
        QCOMPARE(page->mainScrollView->contentSize(), QSize(320, 316));
        QVERIFY(page->imageView->imageURL().isEmpty());
    }

    // A path with the file scheme is dropped and no picture is asked for, while the rest of the
    // reply is shown as usual.
    void pictureOnlyFromTheWeb()
    {
        server.setJson(kPicture, reply({{"path", "file:///etc/hostname"}, {"content", "x"}}));
        openOnTab();
        // Without this wait the empty URL would prove nothing, as it is empty before the reply
        // too.
        QTRY_COMPARE(bubbles().size(), 1);
        QVERIFY(page->imageView->imageURL().isEmpty());
    }

    void replyWithoutDataLeavesPageEmpty()
    {
        server.setJson(kPicture, R"({"success":false,"message":"无图片"})");
        openOnTab();
        QTRY_VERIFY(testsupport::toastTexts().contains(QStringLiteral("获取数据失败")));
        QTRY_VERIFY(!overlayShown());
        QVERIFY(bubbles().isEmpty());
        // The content label is made along with the bubble, so it is still null, whereas the day
        // label exists from the start and is merely empty.
        QVERIFY(!page->contentLabel);
        QCOMPARE(page->dayLabel->text(), QString());
        QVERIFY(page->imageView->imageURL().isEmpty());
    }

    void connectionFailure()
    {
        {
            // Stays alive until the alert is up, so the page's request is made and fails within
            // this block. openOnTab() does not fit here, as it waits for the request to reach the
            // loopback server.
            testsupport::DeadServer dead;
            Defaults::standard().setBool(QStringLiteral("firstLaunch"), true);
            session.launch();
            auto main = session.openMain({"share"});
            page = std::dynamic_pointer_cast<ShareViewController>(
                main->mainTabBarController->selectedViewController()->viewControllers().first());
            QTRY_VERIFY(currentAlert());
        }
        QCOMPARE(currentAlert()->title(), QStringLiteral("无法连接"));
        // The overlay may go a little after the alert appears, hence a wait and not a plain check.
        QTRY_VERIFY(!overlayShown());
        QVERIFY(bubbles().isEmpty());
    }

    // A fourth module goes to the more menu, whose row opens the page.
    void underMoreMenuTakesFullHeight()
    {
        server.setJson(kPicture, reply({{"content", "x"}}));
        Defaults::standard().setBool(QStringLiteral("firstLaunch"), true);
        session.launch();
        auto main = session.openMain({"index_message", "notice", "complain", "share"});
        // The first three modules take tabs 0 to 2, so index 3 is the more menu and the share page
        // is its first row.
        main->mainTabBarController->setSelectedIndex(3);
        NavigationController *stack = main->mainTabBarController->selectedViewController();
        auto more = std::dynamic_pointer_cast<MoreApplicationViewController>(stack->viewControllers().first());
        QVERIFY(more);
        // The row must exist before it can be tapped.
        QTRY_VERIFY(more->tableView()->cellForRowAt(0));
        testsupport::tap(more->tableView()->cellForRowAt(0));
        QTRY_COMPARE(stack->viewControllers().size(), 2);
        page = std::dynamic_pointer_cast<ShareViewController>(stack->viewControllers().last());
        QVERIFY(page);
        QVERIFY(server.waitForRequest(kPicture));
        // 504 points, the 50 of the tab bar more than on a tab of its own.
        QCOMPARE(frameIn(page->mainScrollView, page->view()), QRect(0, 0, 320, 568 - 64));
        QVERIFY(page->navigationItem().leftItems.isEmpty());
        QTRY_COMPARE(bubbles().size(), 1);
    }
};

// The class is defined in this .cpp, so its moc output has to be included here for the slots to be
// found and run.
QTEST_MAIN(ShareTest)
#include "tst_share.moc"
