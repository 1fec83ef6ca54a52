// The device description of the app-feedback request and the meaning of a
// version reply, without screens.

#include "account/SuggestionFields.h"
#include "account/VersionCheck.h"
#include "net/Reply.h"
#include "platform/core/Device.h"

#include <QTest>

using platform::Device;

class AccountRulesTest : public QObject {
    Q_OBJECT

private slots:
    void phoneModelByDevice_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<int>("height");
        QTest::addColumn<QString>("expected"); // null: no field
        QTest::newRow("4-inch phone") << "iPhone" << 568 << "iPhone5";
        QTest::newRow("3.5-inch phone") << "iPhone" << 480 << "iPhone4";
        QTest::newRow("just over 540") << "iPhone" << 561 << "iPhone5";
        QTest::newRow("exactly 540") << "iPhone" << 560 << "iPhone4";
        QTest::newRow("simulator name") << "iPhone Simulator" << 568 << "iPhone5";
        QTest::newRow("tablet") << "iPad" << 1024 << "iPad";
        QTest::newRow("tablet of phone height") << "iPad" << 480 << "iPad";
        QTest::newRow("music player") << "iPod touch" << 568 << "iPod";
        QTest::newRow("other maker") << "Android" << 568 << QString();
        QTest::newRow("lower case") << "iphone" << 568 << QString();
        QTest::newRow("shorter than the prefix") << "iPh" << 568 << QString();
        QTest::newRow("no model name") << "" << 568 << QString();
    }
    void phoneModelByDevice()
    {
        QFETCH(QString, model);
        QFETCH(int, height);
        QFETCH(QString, expected);
        Device device;
        device.model = model;
        device.screenHeight = height;
        device.systemVersion = QStringLiteral("6.1.3");

        const net::Fields fields = suggestion::fields(QString(), QStringLiteral("灯不亮"), device);
        net::Fields wanted{{"email", ""}, {"content", "灯不亮"}, {"version", "qzsu_2.0"}, {"Brand", "Apple"}};
        if (!expected.isNull())
            wanted.append({QStringLiteral("phoneModel"), expected});
        wanted.append({QStringLiteral("operatingSystem"), QStringLiteral("6.1.3")});
        wanted.append({QStringLiteral("netState"), QStringLiteral("WIFI")});
        QCOMPARE(fields, wanted);
        QCOMPARE(suggestion::phoneModel(device).value_or(QString()), expected);
    }

    void versionReply_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<int>("outcome");
        QTest::addColumn<int>("code");
        using O = VersionCheck::Outcome;
        QTest::newRow("code 4") << QByteArray(R"({"data":{"versionCode":4,"url":"http:\/\/x.cn\/a"}})")
                                << int(O::UpToDate) << 4;
        QTest::newRow("code 5") << QByteArray(R"({"data":{"versionCode":5,"url":"http:\/\/x.cn\/a"}})")
                                << int(O::Update) << 5;
        QTest::newRow("code \"5\"") << QByteArray(R"({"data":{"versionCode":"5"}})") << int(O::Update) << 5;
        QTest::newRow("code 12") << QByteArray(R"({"data":{"versionCode":12}})") << int(O::Update) << 12;
        QTest::newRow("code 4.9") << QByteArray(R"({"data":{"versionCode":4.9}})") << int(O::UpToDate) << 4;
        QTest::newRow("code \"5.1abc\"") << QByteArray(R"({"data":{"versionCode":"5.1abc"}})") << int(O::Update) << 5;
        QTest::newRow("code not a number") << QByteArray(R"({"data":{"versionCode":"new"}})") << int(O::UpToDate) << 0;
        QTest::newRow("code missing") << QByteArray(R"({"data":{"url":"http:\/\/x.cn\/a"}})") << int(O::UpToDate) << 0;
        QTest::newRow("code null") << QByteArray(R"({"data":{"versionCode":null}})") << int(O::NoInfo) << 0;
        QTest::newRow("record in a list") << QByteArray(R"({"data":[{"versionCode":6}]})") << int(O::Update) << 6;
        QTest::newRow("empty list") << QByteArray(R"({"data":[]})") << int(O::UpToDate) << 0;
        QTest::newRow("no data") << QByteArray(R"({"success":true})") << int(O::NoData) << 0;
        QTest::newRow("data null") << QByteArray(R"({"data":null})") << int(O::NoData) << 0;
        QTest::newRow("not JSON") << QByteArray("<html>502</html>") << int(O::NoData) << 0;
    }
    void versionReply()
    {
        QFETCH(QByteArray, reply);
        QFETCH(int, outcome);
        QFETCH(int, code);
        const VersionCheck check = VersionCheck::fromReply(net::Reply(QString::fromUtf8(reply)));
        QCOMPARE(int(check.outcome), outcome);
        QCOMPARE(check.versionCode, code);
    }

    void updateAddress_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("opened"); // null: nothing is opened
        QTest::newRow("http") << "http://dl.example.cn/tarvex.ipa"
                              << "http://dl.example.cn/tarvex.ipa";
        QTest::newRow("https with query") << "https://itunes.example.com/app?id=1&x=%E4%B8%AD"
                                          << "https://itunes.example.com/app?id=1&x=%E4%B8%AD";
        QTest::newRow("upper-case scheme") << "HTTPS://example.com/"
                                           << "https://example.com/";
        QTest::newRow("file") << "file:///etc/passwd" << QString();
        QTest::newRow("javascript") << "javascript:x" << QString();
        QTest::newRow("tel") << "tel:10086" << QString();
        QTest::newRow("no scheme") << "example.com/app" << QString();
        QTest::newRow("no host") << "http:///app" << QString();
        QTest::newRow("blank inside") << "http://exa mple.com/" << QString();
        QTest::newRow("empty") << "" << QString();
        QTest::newRow("missing") << QString() << QString();
    }
    void updateAddress()
    {
        QFETCH(QString, url);
        QFETCH(QString, opened);
        const std::optional<QUrl> address = VersionCheck::updateAddress(url);
        QCOMPARE(address ? address->toString(QUrl::FullyEncoded) : QString(), opened);
    }
};

QTEST_GUILESS_MAIN(AccountRulesTest)
#include "tst_accountrules.moc"
