// The meaning of a version reply, without screens (the device description
// of the app-feedback request is checked on the wire by the feedback test).

#include "account/VersionCheck.h"
#include "net/Reply.h"

#include <QTest>

// Hands literal reply bodies and address strings straight to VersionCheck's static functions, so
// no server or window takes part and the guiless main is enough. Each test function runs once per
// row of its _data partner and reads the row's values by column name.
class AccountRulesTest : public QObject {
    Q_OBJECT

private slots:
    void versionReply_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<int>("outcome");
        QTest::addColumn<int>("code");
        using O = VersionCheck::Outcome;
        // Codes 4 and 5 pin the threshold from both sides: 4 is still UpToDate, 5 is already an
        // Update. Outcomes travel as int, a type the test data already knows.
        QTest::newRow("code 4") << QByteArray(R"({"data":{"versionCode":4,"url":"http:\/\/x.cn\/a"}})")
                                << int(O::UpToDate) << 4;
        QTest::newRow("code 5") << QByteArray(R"({"data":{"versionCode":5,"url":"http:\/\/x.cn\/a"}})")
                                << int(O::Update) << 5;
        QTest::newRow("code \"5\"") << QByteArray(R"({"data":{"versionCode":"5"}})") << int(O::Update) << 5;
        QTest::newRow("code 12") << QByteArray(R"({"data":{"versionCode":12}})") << int(O::Update) << 12;
        // A fraction is cut, not rounded: 4.9 reads as 4 and stays UpToDate, while rounding would
        // give 5 and an Update.
        QTest::newRow("code 4.9") << QByteArray(R"({"data":{"versionCode":4.9}})") << int(O::UpToDate) << 4;
        QTest::newRow("code \"5.1abc\"") << QByteArray(R"({"data":{"versionCode":"5.1abc"}})") << int(O::Update) << 5;
        QTest::newRow("code not a number") << QByteArray(R"({"data":{"versionCode":"new"}})") << int(O::UpToDate) << 0;
        QTest::newRow("code missing") << QByteArray(R"({"data":{"url":"http:\/\/x.cn\/a"}})") << int(O::UpToDate) << 0;
        // A null code is told apart from a missing or unreadable one: null gives NoInfo, the
        // others give UpToDate with code 0.
        QTest::newRow("code null") << QByteArray(R"({"data":{"versionCode":null}})") << int(O::NoInfo) << 0;
        QTest::newRow("record in a list") << QByteArray(R"({"data":[{"versionCode":6}]})") << int(O::Update) << 6;
        QTest::newRow("empty list") << QByteArray(R"({"data":[]})") << int(O::UpToDate) << 0;
        // NoData is for replies without a usable data value. An empty list still counts as data,
        // which is why the row above expects UpToDate.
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
        // QUrl lower-cases the scheme, so HTTPS is accepted and comes back as https.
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
        // FullyEncoded keeps %E4%B8%AD in the query as sent; the default format would decode it
        // and the row would fail. A refused address becomes a null string, matching the null in
        // the opened column.
        QCOMPARE(address ? address->toString(QUrl::FullyEncoded) : QString(), opened);
    }
};

QTEST_GUILESS_MAIN(AccountRulesTest)
#include "tst_accountrules.moc"
