// Start-up, the first-start guide and the login screen, driven as a user
// would against the loopback server and the real Secret Service.

#include "account/UserLoginViewController.h"
#include "app/AppDelegate.h"
#include "app/MainViewController.h"
#include "app/Screens.h"
#include "app/WelcomeViewController.h"
#include "net/Edition.h"
#include "net/Md5.h"
#include "net/URLUtil.h"
#include "platform/core/Application.h"
#include "platform/core/CredentialStore.h"
#include "platform/core/Defaults.h"
#include "platform/core/Device.h"
#include "platform/core/Images.h"
#include "platform/core/PushClient.h"
#include "platform/core/StatsClient.h"
#include "platform/screens/Keyboard.h"
#include "platform/screens/NavigationController.h"
#include "platform/views/ProgressOverlay.h"
#include "platform/views/ScrollView.h"
#include "platform/views/Toast.h"
#include "support/AppSession.h"
#include "support/Endpoints.h"
#include "support/KeyboardUi.h"
#include "support/LogRecorder.h"
#include "support/TestServer.h"
#include "support/Ui.h"
#include "ui/Looks.h"

#include <QFile>
#include <QLabel>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace platform;
using testsupport::currentAlert;
using testsupport::frameIn;
using testsupport::keyboardBandProblem;
using testsupport::tap;
using testsupport::tapKey;
using testsupport::toastTexts;
using testsupport::typeInto;

namespace {
const QString kLogin = testsupport::pathOf(net::Tag::Login);

// A keyring that answers reads from memory and never answers a write, as
// one does while the desktop waits for the user to set up a new keyring.
class StuckStore : public CredentialStore::Backend {
public:
    void read(const QString &, const QString &key, std::function<void(const QString &, const QString &)> done) override
    {
        done(values.value(key), QString());
    }
    void write(const QString &, const QString &, const QString &, std::function<void(bool, const QString &)>) override
    {
        ++writes;
    }
    QHash<QString, QString> values;
    int writes = 0;
};

QByteArray acceptedReply(const QByteArray &hotelRoomId = "1203")
{
    return R"({"data":[{"isLogin":1,"returnMsg":"","userId":"1001","roleName":"学生","realName":"张三",
        "phone":"13800000000","hotelRoomId":)" +
        hotelRoomId + R"(,"hotelRoomName":"1号楼1203",
        "userName":"student","modularName":[{"url":"notice"}],"permission":{"notice":["read"]}}]})";
}
const QByteArray kRefused = R"({"data":[{"isLogin":0,"returnMsg":"密码错误"}]})";
} // namespace

class LoginTest : public QObject {
    Q_OBJECT

private:
    testsupport::TestServer server;
    testsupport::AppSession session;
    std::unique_ptr<AppDelegate> &app = session.app;
    testsupport::LogRecorder logs;
    std::function<void(int)> defaultHold = AppDelegate::launchHold;

    // Starts the application as a new process would, keeping the device's
    // settings and credential store.
    void launch(const QVariantMap &options = {}) { session.launch(options); }
    // The login's overlay over the window, while there is one (the screens
    // opened after the login show their own).
    ProgressOverlay *loginOverlay() const
    {
        return testsupport::anyOverlay(app->window.get(), QStringLiteral("正在登录..."));
    }
    // Whether a logged line holds `part`: the request module logs every
    // post as it hands it to the HTTP client, the login each start of one.
    bool logged(const QString &part) const { return logs.has(part); }
    void launchLater() // a run after the guide has been shown
    {
        Defaults::standard().setBool(QStringLiteral("firstLaunch"), true);
        launch();
    }
    std::shared_ptr<UserLoginViewController> login() const
    {
        auto nav = app->navigationController;
        for (const auto &screen : nav->viewControllers())
            if (auto l = std::dynamic_pointer_cast<UserLoginViewController>(screen))
                return l;
        return nullptr;
    }
    ViewController *top() const { return app->navigationController->topViewController(); }
    void typeAndLogin(const QString &name, const QString &password)
    {
        auto l = login();
        typeInto(l->userNameField, name);
        typeInto(l->passwordField, password);
        tap(l->loginButton);
    }

private slots:
    void initTestCase() { QVERIFY(session.prepare(server)); }

    void init()
    {
        session.begin();
        logs.clear();
    }

    void cleanup()
    {
        // The real store first: the session waits for the writes under way,
        // and a stuck store never answers its own.
        CredentialStore::standard().setBackend(nullptr);
        session.stop();
        AppDelegate::launchHoldMs = 0;
        AppDelegate::launchHold = defaultHold;
        ProgressOverlay::fadeDurationMs = 0;
        CredentialStore::standard().write(QStringLiteral("password"), QString());
    }

    void firstRunShowsGuideOnce_data()
    {
        QTest::addColumn<QString>("device");
        QTest::addColumn<QString>("firstPicture");
        QTest::addColumn<int>("goY");
        QTest::newRow("4-inch") << "4"
                                << "yd1" << 215;
        QTest::newRow("3.5-inch") << "3.5"
                                  << "yd1_960" << 135;
    }
    void firstRunShowsGuideOnce()
    {
        QFETCH(QString, device);
        QFETCH(QString, firstPicture);
        QFETCH(int, goY);
        Device::current().setKind(device);
        Defaults::standard().setBool(QStringLiteral("autoLogin"), true);
        launch();

        auto guide = std::dynamic_pointer_cast<WelcomeViewController>(app->welcomeViewController);
        QVERIFY(guide);
        QCOMPARE(top(), guide.get());
        QVERIFY(Defaults::standard().boolForKey(QStringLiteral("firstLaunch")));
        QVERIFY(!app->userLoginViewController);
        const int h = Device::current().screenHeight - 20;
        QCOMPARE(guide->scrollView()->geometry(), QRect(0, 20, 320, h));
        QCOMPARE(guide->scrollView()->contentSize(), QSize(1600, h));
        QVERIFY(guide->view()->findChild<QLabel *>(firstPicture));
        QCOMPARE(guide->goButton()->geometry(), QRect(158, goY, 148, 44));
        QCOMPARE(server.requestCount(kLogin), 0); // no automatic login on the guide run

        // The go button on the last page opens the login screen.
        guide->scrollView()->setContentOffset(QPointF(1280, 0));
        tap(guide->goButton());
        QVERIFY(login());
        QCOMPARE(top(), login().get());

        launch(); // the next run starts at the login screen and logs in by itself
        QVERIFY(app->userLoginViewController);
        QCOMPARE(top(), app->userLoginViewController.get());
        QVERIFY(server.waitForRequest(kLogin));
    }

    // During the launch hold the window shows the launch picture for its
    // height, under the status bar, and a tap lands on the picture; after
    // the hold the login screen takes a tap at once.
    void launchPictureDuringTheHold_data()
    {
        QTest::addColumn<QString>("device");
        QTest::addColumn<QString>("picture");
        QTest::newRow("4-inch") << "4"
                                << "Default-568h";
        QTest::newRow("3.5-inch") << "3.5"
                                  << "Default";
    }
    void launchPictureDuringTheHold()
    {
        QFETCH(QString, device);
        QFETCH(QString, picture);
        Device::current().setKind(device);
        Defaults::standard().setBool(QStringLiteral("firstLaunch"), true);
        QString shownName;
        QRect shownFrame;
        bool statusBarOnTop = false;
        int heldFor = 0;
        AppDelegate::launchHoldMs = 2000;
        AppDelegate::launchHold = [&](int ms) {
            heldFor = ms;
            QWidget *w = app->window.get();
            auto *launch = w->findChild<QLabel *>(QStringLiteral("launchPicture"));
            QWidget *hit = w->childAt(w->rect().center());
            // The picture for the screen's height, not the other one.
            const bool isPicture = launch && launch->pixmap().toImage() == Images::named(picture).toImage();
            shownName = hit == launch && isPicture ? picture : (hit ? hit->objectName() : QString());
            shownFrame = launch ? launch->geometry() : QRect();
            // Children paint in order: the status bar after the picture.
            statusBarOnTop = w->children().indexOf(app->window->statusBar()) > w->children().indexOf(launch);
            QVERIFY(launch && !launch->pixmap().isNull());
            tap(hit); // nothing happens: the login screen is not yet on show
        };
        launch();
        QCOMPARE(heldFor, 2000);
        QCOMPARE(shownName, picture);
        QCOMPARE(shownFrame, QRect(QPoint(0, 0), Device::current().screenSize()));
        QVERIFY(statusBarOnTop);
        QVERIFY(!app->window->findChild<QLabel *>(QStringLiteral("launchPicture")));
        auto l = login();
        QCOMPARE(l->view()->y(), 0);
        tap(l->userNameField);
        QVERIFY(l->userNameField->hasFocus());
        QCOMPARE(l->view()->y(), -100);
    }

    // After the guide's button the login screen opens at rest: no field
    // focused, the view at y 0 until the user begins to edit.
    void loginFromTheGuideOpensAtRest()
    {
        launch();
        auto guide = std::dynamic_pointer_cast<WelcomeViewController>(app->welcomeViewController);
        guide->scrollView()->setContentOffset(QPointF(1280, 0));
        tap(guide->goButton());
        auto l = login();
        QVERIFY(l);
        QCOMPARE(top(), l.get());
        QVERIFY(!l->userNameField->hasFocus() && !l->passwordField->hasFocus());
        QCOMPARE(l->view()->y(), 0);
        tap(l->passwordField);
        QCOMPARE(l->view()->y(), -100);
    }

    // The guide's status bar lies over what the other screens' bars show there.
    void guideStatusBarBackground()
    {
        launch();
        auto *strip = app->welcomeViewController->view()->findChild<QLabel *>(QStringLiteral("statusBarBackground"));
        QVERIFY(strip && !strip->pixmap().isNull());
        QCOMPARE(frameIn(strip, app->window.get()), QRect(0, 0, 320, 20));
        const QImage shot = app->window->grab(QRect(0, 0, 320, 20)).toImage();
        QVERIFY(shot.pixelColor(300, 2) != QColor(Qt::black));
    }

    // A keyring that never answers the write holds nothing up: the reply is
    // handled at once and the login is done.
    void stuckKeyringHoldsNothingUp()
    {
        auto store = std::make_unique<StuckStore>();
        StuckStore *stuck = store.get();
        stuck->values.insert(QStringLiteral("password"), QStringLiteral("s3cret"));
        CredentialStore::standard().setBackend(std::move(store));
        Defaults &defaults = Defaults::standard();
        defaults.setString(QStringLiteral("username"), QStringLiteral("student"));
        defaults.setBool(QStringLiteral("remeberPassword"), true);
        defaults.setBool(QStringLiteral("autoLogin"), true);
        server.setJson(kLogin, acceptedReply());
        launchLater();
        QVERIFY(server.waitForRequest(kLogin));
        QCOMPARE(server.lastRequest(kLogin).field("password"), net::md5Encrypt(net::md5Encrypt("s3cret")));
        QTRY_VERIFY(qobject_cast<MainViewController *>(top()));
        auto *toast = top()->view()->findChild<Toast *>();
        QVERIFY(toast && toast->isVisible());
        QCOMPARE(toast->text(), QStringLiteral("登陆成功"));
        QTRY_VERIFY(!loginOverlay());
        QCOMPARE(stuck->writes, 1);
        QVERIFY(!logged(QStringLiteral("s3cret")));
    }

    // A keyring that never answers the read holds nothing up: the login
    // screen shows at once, and the automatic login goes out after the read's
    // bound without a remembered password.
    void silentKeyringDelaysNoScreen()
    {
        class SilentStore : public CredentialStore::Backend {
        public:
            void read(const QString &, const QString &, std::function<void(const QString &, const QString &)>) override
            {}
            void write(const QString &, const QString &, const QString &,
                       std::function<void(bool, const QString &)>) override
            {}
        };
        CredentialStore::standard().setBackend(std::make_unique<SilentStore>());
        Defaults &defaults = Defaults::standard();
        defaults.setString(QStringLiteral("username"), QStringLiteral("student"));
        defaults.setBool(QStringLiteral("remeberPassword"), true);
        defaults.setBool(QStringLiteral("autoLogin"), true);
        server.setJson(kLogin, kRefused);
        launchLater();
        // On show before the store could have answered anything.
        QCOMPARE(top(), login().get());
        QVERIFY(login()->view()->isVisible());
        QVERIFY(!login()->storedPasswordKnown());
        QVERIFY(server.waitForRequest(kLogin));
        QVERIFY(logged(QStringLiteral("CredentialStore: read not answered in time")));
        QCOMPARE(server.lastRequest(kLogin).field("userName"), QStringLiteral("student"));
        QCOMPARE(server.lastRequest(kLogin).field("password"), net::md5Encrypt(net::md5Encrypt(QString())));
        QCOMPARE(login()->passwordField->text(), QString());
    }

    // A first record that is no object is no data: the toast, and nothing
    // stored is cleared.
    void loginRecordThatIsNoObject()
    {
        server.setJson(kLogin, acceptedReply());
        launchLater();
        tap(login()->autoLoginCheckBox());
        typeAndLogin(QStringLiteral("student"), QStringLiteral("s3cret"));
        QTRY_VERIFY(qobject_cast<MainViewController *>(top()));

        server.setJson(kLogin, R"({"data":[1]})");
        launch();
        QVERIFY(server.waitForRequest(kLogin));
        QTRY_VERIFY(toastTexts().contains(QStringLiteral("获取数据失败")));
        QCOMPARE(top(), login().get());
        QCOMPARE(Defaults::standard().stringForKey(QStringLiteral("username")), QStringLiteral("student"));
        QVERIFY(Defaults::standard().boolForKey(QStringLiteral("remeberPassword")));
        QVERIFY(Defaults::standard().boolForKey(QStringLiteral("autoLogin")));
        testsupport::AppSession::settle(false);
        QCOMPARE(testsupport::AppSession::storedCredential(QStringLiteral("password")), QStringLiteral("s3cret"));
    }

    void loginScreenFrames_data()
    {
        QTest::addColumn<QString>("device");
        QTest::addColumn<QRect>("name");
        QTest::addColumn<QRect>("password");
        QTest::addColumn<QRect>("remember");
        QTest::addColumn<QRect>("button");
        QTest::newRow("4-inch") << "4" << QRect(24, 178, 273, 36) << QRect(24, 231, 273, 36) << QRect(33, 316, 95, 27)
                                << QRect(179, 316, 108, 64);
        QTest::newRow("3.5-inch") << "3.5" << QRect(24, 136, 273, 36) << QRect(24, 189, 273, 36)
                                  << QRect(33, 275, 95, 27) << QRect(179, 275, 108, 64);
    }
    void loginScreenFrames()
    {
        QFETCH(QString, device);
        QFETCH(QRect, name);
        QFETCH(QRect, password);
        QFETCH(QRect, remember);
        QFETCH(QRect, button);
        Device::current().setKind(device);
        launchLater();
        auto l = login();
        QWidget *window = app->window.get();
        QCOMPARE(window->size(), Device::current().screenSize());
        // Half points round to whole pixels.
        QCOMPARE(frameIn(l->userNameField, window), name);
        QCOMPARE(frameIn(l->passwordField, window), password);
        QCOMPARE(frameIn(l->remeberPasswordCheckBox(), window), remember);
        QCOMPARE(frameIn(l->loginButton, window), button);
        QVERIFY(app->navigationController->isNavigationBarHidden());
        QCOMPARE(l->userNameField->placeholderText(), QStringLiteral("请输入帐号"));
        QCOMPARE(l->passwordField->echoMode(), QLineEdit::Password);
    }

    void typedLoginSendsHashedPasswordAndOpensMainScreen()
    {
        server.setJson(kLogin, acceptedReply());
        launchLater();
        typeAndLogin(QStringLiteral("student"), QStringLiteral("s3cret"));
        QVERIFY(server.waitForRequest(kLogin));

        const auto request = server.lastRequest(kLogin);
        QCOMPARE(request.method, QByteArray("POST"));
        QCOMPARE(request.formFields(),
                 (QList<QPair<QString, QString>>{{"userName", "student"},
                                                 {"password", net::md5Encrypt(net::md5Encrypt("s3cret"))},
                                                 {"appFlag", "qzsu"}}));
        QCOMPARE(request.header("Content-Type"), QByteArray("application/x-www-form-urlencoded; charset=utf-8"));
        QCOMPARE(request.header("Accept-Encoding"), QByteArray("gzip"));
        QCOMPARE(request.header("Content-Length").toInt(), request.body.size());
        QVERIFY(QRegularExpression(QStringLiteral(R"(^\S+ \S+ \(.+; .+ .+; .+\)$)"))
                    .match(QString::fromLatin1(request.header("User-Agent")))
                    .hasMatch());

        QTRY_VERIFY(qobject_cast<MainViewController *>(top()));
        // The toast goes up on the main screen, which slides in over the login.
        auto *toast = top()->view()->findChild<Toast *>();
        QVERIFY(toast && toast->isVisible());
        QCOMPARE(toast->text(), QStringLiteral("登陆成功"));
        QVERIFY(!login()->view()->findChild<Toast *>());
        QCOMPARE(app->session.loginUserModel->userId, QStringLiteral("1001"));
        QCOMPARE(app->session.loginUserModel->hotelRoomId, QStringLiteral("1203"));
        QCOMPARE(app->session.loginUserModel->realName, QStringLiteral("张三"));
        QCOMPARE(app->session.modularArray.size(), 1);
        QVERIFY(app->session.permissionDictionary.contains(QStringLiteral("notice")));
        QVERIFY(!loginOverlay());
    }

    void activityIndicatorRunsWithTheRequest()
    {
        Application::indicatorOffDelayMs = 0;
        server.setReply(kLogin, testsupport::ScriptedReply::json(acceptedReply()).withDelay(200));
        launchLater();
        StatusBar *bar = app->window->statusBar();
        QTRY_VERIFY(!bar->activityIndicatorShown()); // earlier tests' transfers have ended
        typeAndLogin(QStringLiteral("student"), QStringLiteral("pw"));
        QVERIFY(bar->activityIndicatorShown());
        // The overlay takes all touches while the login runs.
        auto *overlay = app->window->findChild<ProgressOverlay *>();
        QVERIFY(overlay && overlay->isVisible());
        QCOMPARE(overlay->labelText(), QStringLiteral("正在登录..."));
        QTRY_VERIFY(!bar->activityIndicatorShown());
        QTRY_VERIFY(qobject_cast<MainViewController *>(top()));
        Application::indicatorOffDelayMs = 500;
    }

    void hotelRoomIdBecomesDecimalText_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("text");
        QTest::newRow("zero") << QByteArray("0") << "0";
        QTest::newRow("room") << QByteArray("1203") << "1203";
    }
    void hotelRoomIdBecomesDecimalText()
    {
        QFETCH(QByteArray, json);
        QFETCH(QString, text);
        server.setJson(kLogin, acceptedReply(json));
        launchLater();
        typeAndLogin(QStringLiteral("student"), QStringLiteral("pw"));
        QTRY_VERIFY(app->session.loginUserModel);
        QCOMPARE(app->session.loginUserModel->hotelRoomId, text);
    }

    void rememberedPasswordAndAutoLoginSurviveRestart()
    {
        server.setJson(kLogin, acceptedReply());
        launchLater();
        auto l = login();
        tap(l->autoLoginCheckBox()); // ticks both boxes
        QVERIFY(l->remeberPasswordCheckBox()->checked());
        typeAndLogin(QStringLiteral("student"), QStringLiteral("s3cret"));
        QTRY_VERIFY(qobject_cast<MainViewController *>(top()));

        server.clear();
        server.setJson(kLogin, acceptedReply());
        launch();
        // The automatic login starts right after the launch hold.
        QCOMPARE(server.requestCount(kLogin), 0);
        QVERIFY(server.waitForRequest(kLogin));
        QCOMPARE(server.lastRequest(kLogin).field("password"), net::md5Encrypt(net::md5Encrypt("s3cret")));
        QCOMPARE(login()->passwordField->text(), QStringLiteral("s3cret"));
        QCOMPARE(login()->userNameField->text(), QStringLiteral("student"));
        QTRY_VERIFY(qobject_cast<MainViewController *>(top()));
    }

    // With the fades a user sees, the automatic login's overlay is gone by
    // the time the home feed shows its own: never two at once.
    void automaticLoginShowsOneOverlayAtATime()
    {
        Defaults &defaults = Defaults::standard();
        defaults.setString(QStringLiteral("username"), QStringLiteral("student"));
        defaults.setBool(QStringLiteral("autoLogin"), true);
        server.setJson(kLogin, acceptedReply().replace(R"({"url":"notice"})", R"({"url":"index_message"})"));
        const QString feed = net::URLUtil::pathForBusinessTag(net::Tag::IndexFeed);
        server.setReply(feed, testsupport::ScriptedReply::json(R"({"data":{}})").withDelay(500));
        // Long enough that a login overlay left fading is still there when
        // the feed's is drawn.
        ProgressOverlay::fadeDurationMs = 1000;

        // Each time an overlay is drawn: how many are on show, and which.
        class OverlayWatch : public QObject {
        public:
            QStringList drawn;
            int most = 0;

        protected:
            bool eventFilter(QObject *object, QEvent *event) override
            {
                auto *overlay = qobject_cast<ProgressOverlay *>(object);
                if (!overlay || event->type() != QEvent::Paint)
                    return false;
                int visible = 0;
                for (ProgressOverlay *o : overlay->window()->findChildren<ProgressOverlay *>())
                    visible += o->isVisible() ? 1 : 0;
                most = std::max(most, visible);
                if (!drawn.contains(overlay->labelText()))
                    drawn << overlay->labelText();
                return false;
            }
        } watch;
        qApp->installEventFilter(&watch);
        launchLater();
        QTRY_VERIFY(watch.drawn.contains(looks::kLoadingText));
        qApp->removeEventFilter(&watch);
        QCOMPARE(watch.most, 1);
        QVERIFY(qobject_cast<MainViewController *>(top()));
        QVERIFY(server.waitForRequest(feed));
        QTRY_COMPARE(server.pendingCount(), 0); // the feed has its reply
    }

    void loginWithoutRememberingKeepsOnlyTheName()
    {
        server.setJson(kLogin, acceptedReply());
        launchLater();
        typeAndLogin(QStringLiteral("student"), QStringLiteral("s3cret"));
        QTRY_VERIFY(qobject_cast<MainViewController *>(top()));
        launch();
        QTRY_VERIFY(login()->storedPasswordKnown());
        QCOMPARE(login()->userNameField->text(), QStringLiteral("student"));
        QCOMPARE(login()->passwordField->text(), QString());
        QVERIFY(!login()->remeberPasswordCheckBox()->checked());
    }

    void refusedLoginClearsStoredValues()
    {
        server.setJson(kLogin, acceptedReply());
        launchLater();
        tap(login()->autoLoginCheckBox());
        typeAndLogin(QStringLiteral("student"), QStringLiteral("s3cret"));
        QTRY_VERIFY(qobject_cast<MainViewController *>(top()));

        // Next start logs in by itself and is refused.
        server.setJson(kLogin, kRefused);
        launch();
        QVERIFY(server.waitForRequest(kLogin));
        QTRY_VERIFY(toastTexts().contains(QStringLiteral("密码错误")));
        QCOMPARE(top(), login().get());
        QCOMPARE(login()->userNameField->text(), QStringLiteral("student")); // fields keep what they show
        QCOMPARE(Defaults::standard().stringForKey(QStringLiteral("username")), QString());
        QVERIFY(!Defaults::standard().boolForKey(QStringLiteral("autoLogin")));
        QVERIFY(!Defaults::standard().boolForKey(QStringLiteral("remeberPassword")));

        session.stop();
        logs.clear();
        launch(); // neither fills the fields nor logs in by itself
        QTRY_VERIFY(login()->storedPasswordKnown());
        QCOMPARE(login()->userNameField->text(), QString());
        QCOMPARE(login()->passwordField->text(), QString());
        // The launch decides on the automatic login before it returns, and
        // that login logs its start and its post as it sends: the launch was
        // recorded, and neither line is among its lines.
        QVERIFY(logged(QStringLiteral("载入登陆页面完成")));
        QVERIFY(!logged(QStringLiteral("开始自动登录")));
        QVERIFY(!logged(QStringLiteral("NetworkModule::")));
    }

    void failedRepliesStayOnLoginScreen_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("status");
        QTest::newRow("empty data") << QByteArray(R"({"data":[]})") << 200;
        QTest::newRow("no data") << QByteArray(R"({"success":true})") << 200;
        QTest::newRow("html error page") << QByteArray("<html><body>500</body></html>") << 500;
    }
    void failedRepliesStayOnLoginScreen()
    {
        QFETCH(QByteArray, body);
        QFETCH(int, status);
        server.setReply(kLogin, testsupport::ScriptedReply::html(body, status));
        launchLater();
        typeAndLogin(QStringLiteral("student"), QStringLiteral("pw"));
        QTRY_VERIFY(toastTexts().contains(QStringLiteral("获取数据失败")));
        QCOMPARE(top(), login().get());
        QTRY_VERIFY(!loginOverlay());
    }

    void deadServerShowsConnectionAlert()
    {
        testsupport::DeadServer dead;
        launchLater();
        typeAndLogin(QStringLiteral("student"), QStringLiteral("pw"));
        QTRY_VERIFY(currentAlert());
        QCOMPARE(currentAlert()->title(), QStringLiteral("无法连接"));
        QCOMPARE(currentAlert()->message(), QStringLiteral("您所在地的网络信号微弱，Tavi无法连接到服务（＋﹏＋）"));
        QCOMPARE(currentAlert()->buttonTitles(), QStringList{QStringLiteral("确定")});
        QTRY_VERIFY(!loginOverlay());
        QVERIFY(!Defaults::standard().contains(QStringLiteral("username")));
        QVERIFY(logs.lines.contains(QStringLiteral("errorPost Error:连接数据服务器超时")));
    }

    void emptyFieldsAskForInput_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("toast");
        QTest::addColumn<int>("focusTag");
        QTest::newRow("no name") << ""
                                 << "pw"
                                 << "请输入帐号" << 201;
        QTest::newRow("no password") << "student"
                                     << ""
                                     << "请输入密码" << 202;
    }
    void emptyFieldsAskForInput()
    {
        QFETCH(QString, name);
        QFETCH(QString, password);
        QFETCH(QString, toast);
        QFETCH(int, focusTag);
        launchLater();
        app->window->activateWindow();
        typeAndLogin(name, password);
        QVERIFY(toastTexts().contains(toast));
        auto l = login();
        QCOMPARE(focusTag == 201 ? l->userNameField->hasFocus() : l->passwordField->hasFocus(), true);
        // A tap that logs in logs its start and its post before it returns.
        QVERIFY(!logged(QStringLiteral("NetworkModule::")));
        QVERIFY(!logged(QStringLiteral("loginButtonClick")));
    }

    void autoLoginWithNothingStoredSendsEmptyValues()
    {
        Defaults::standard().setBool(QStringLiteral("autoLogin"), true);
        server.setJson(kLogin, kRefused);
        launchLater();
        QVERIFY(server.waitForRequest(kLogin));
        QCOMPARE(server.lastRequest(kLogin).field("userName"), QString());
        QCOMPARE(server.lastRequest(kLogin).field("password"), net::md5Encrypt(net::md5Encrypt(QString())));
    }

    void checkBoxCouplingAndTouchArea()
    {
        launchLater();
        auto l = login();
        CheckBoxView *remember = l->remeberPasswordCheckBox();
        CheckBoxView *autoLogin = l->autoLoginCheckBox();
        tap(autoLogin);
        QVERIFY(autoLogin->checked() && remember->checked());
        tap(autoLogin); // clearing automatic login leaves remember
        QVERIFY(!autoLogin->checked() && remember->checked());
        tap(autoLogin);
        tap(remember); // clearing remember clears both
        QVERIFY(!autoLogin->checked() && !remember->checked());

        // Released 8 points above the top edge still toggles; 3 beyond the right does not.
        QTest::mousePress(remember, Qt::LeftButton, {}, QPoint(10, 10));
        QTest::mouseRelease(remember, Qt::LeftButton, {}, QPoint(10, -8));
        QVERIFY(remember->checked());
        QTest::mousePress(remember, Qt::LeftButton, {}, QPoint(10, 10));
        QTest::mouseRelease(remember, Qt::LeftButton, {}, QPoint(remember->width() + 3, 10));
        QVERIFY(remember->checked());
    }

    // Editing lifts the view 100 points, on both screens, and the keyboard
    // fills what the lift bared; its keys type into the field; return moves
    // on from the name (a Next key on the name-and-phone keys) and closes
    // from the password (Done), as the hide key closes either.
    void keyboardLiftsTheView_data() { testsupport::addScreenRows(); }
    void keyboardLiftsTheView()
    {
        QFETCH(QString, device);
        QFETCH(QString, version);
        Device::current().setKind(device);
        Device::current().systemVersion = version;
        launchLater();
        auto l = login();
        QWidget *window = app->window.get();
        Keyboard *keyboard = Keyboard::of(window);
        window->activateWindow();
        tap(l->userNameField);
        QCOMPARE(l->view()->y(), -100);
        QCOMPARE(keyboardBandProblem(window, frameIn(l->view(), window).bottom() + 1), QString());
        QCOMPARE(keyboard->keyLabel(QStringLiteral("return")), QStringLiteral("下一项"));
        // Its digits are a telephone's, with the plus.
        for (const char *key : {"s", "t", "123", "7", "+"})
            QVERIFY(tapKey(window, key));
        QCOMPARE(l->userNameField->text(), QStringLiteral("st7+"));
        QTest::keyClick(l->userNameField, Qt::Key_Return);
        QVERIFY(l->passwordField->hasFocus());
        QCOMPARE(l->view()->y(), -100);
        QCOMPARE(keyboard->keyLabel(QStringLiteral("return")), QStringLiteral("完成"));
        QVERIFY(tapKey(window, "p"));
        QCOMPARE(l->passwordField->text(), QStringLiteral("p"));
        QVERIFY(tapKey(window, "return"));
        QCOMPARE(l->view()->y(), 0);
        QVERIFY(!keyboard->isUp());

        tap(l->userNameField);
        QVERIFY(tapKey(window, "return"));
        QVERIFY(l->passwordField->hasFocus());
        QVERIFY(tapKey(window, "hide"));
        QVERIFY(!keyboard->isVisible());
        QCOMPARE(l->view()->y(), 0);
    }

    void textFieldInsets()
    {
        TextField field(QRect(24, 177, 273, 36));
        QCOMPARE(field.textRectForBounds(QRectF(0, 0, 273, 36)), QRectF(10, 10, 253, 16));
        field.setDx(4);
        QCOMPARE(field.editingRectForBounds(QRectF(0, 0, 273, 36)), QRectF(4, 10, 265, 16));
    }

    void noPasswordInLogsOrSettings()
    {
        server.setJson(kLogin, acceptedReply());
        launchLater();
        tap(login()->remeberPasswordCheckBox());
        typeAndLogin(QStringLiteral("student"), QStringLiteral("s3cret-pw"));
        QTRY_VERIFY(qobject_cast<MainViewController *>(top()));
        Defaults::standard().synchronize();
        QFile settings(Defaults::filePath());
        QVERIFY(settings.open(QIODevice::ReadOnly));
        const QByteArray stored = settings.readAll();
        const QString once = net::md5Encrypt(QStringLiteral("s3cret-pw"));
        const QString twice = net::md5Encrypt(once);
        for (const QString &secret : {QStringLiteral("s3cret-pw"), once, twice}) {
            QVERIFY2(!stored.contains(secret.toUtf8()), qPrintable(secret));
            for (const QString &line : logs.lines)
                QVERIFY2(!line.contains(secret), qPrintable(line));
        }
        QVERIFY(logs.has(QStringLiteral("收到数据")));
    }

    void statisticsReports()
    {
        StatsClient &stats = StatsClient::instance();
        stats.clearReports();
        launchLater();
        QCOMPARE(stats.appKey(), QStringLiteral("4c1d0a57e6"));
        QCOMPARE(stats.channel(), QStringLiteral("WEB"));
        QCOMPARE(stats.reports(), (QStringList{"launch", "begin:登陆"}));

        // The end of a page view carries the name its begin carried.
        server.setJson(kLogin, acceptedReply());
        typeAndLogin(QStringLiteral("student"), QStringLiteral("pw"));
        QTRY_VERIFY(qobject_cast<MainViewController *>(top()));
        QVERIFY(stats.reports().contains(QStringLiteral("end:登陆")));
        QVERIFY(!stats.reports().contains(QStringLiteral("end:")));

        // A report goes out on return to the foreground after 30 s away, not sooner.
        const QDateTime t0 = QDateTime::currentDateTime();
        stats.clearReports();
        stats.applicationDidEnterBackground(t0);
        stats.applicationWillEnterForeground(t0.addSecs(29));
        QVERIFY(stats.reports().isEmpty());
        stats.applicationDidEnterBackground(t0);
        stats.applicationWillEnterForeground(t0.addSecs(30));
        QCOMPARE(stats.reports(), QStringList{"launch"});
    }

    void customPushMessages()
    {
        launchLater();
        Application &application = Application::instance();
        application.setState(Application::State::Background);
        PushClient::instance().deliverCustomMessage({{"content", "维修通知"}});
        PushClient::instance().deliverCustomMessage({{"content", "维修通知"}});
        QCOMPARE(application.badgeNumber(), 2);
        QVERIFY(!currentAlert());

        application.setState(Application::State::Active);
        PushClient::instance().deliverCustomMessage({{"content", "维修通知"}});
        QVERIFY(currentAlert());
        QCOMPARE(currentAlert()->title(), QStringLiteral("维修通知"));
        currentAlert()->pressButton(0);
        QCOMPARE(application.badgeNumber(), 2);

        launch({{"remoteNotification", QVariantMap{{"aps", "x"}}}});
        QCOMPARE(application.badgeNumber(), 0);
    }
};

QTEST_MAIN(LoginTest)
#include "tst_login.moc"
