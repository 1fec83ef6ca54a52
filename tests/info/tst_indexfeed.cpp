// Reading the home feed's reply: entries, banner address and icon names
// (what an order entry's status opens is checked on the feed screen).
#include "info/IndexFeed.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QtTest>

using namespace IndexFeed;

namespace {
QJsonObject object(const char *json)
{
    return QJsonDocument::fromJson(json).object();
}
} // namespace

class TestIndexFeed : public QObject {
    Q_OBJECT
private slots:
    void entryKinds_data();
    void entryKinds();
    void entryIds_data();
    void entryIds();
    void replyContent_data();
    void replyContent();
    void iconNames_data();
    void iconNames();
};

void TestIndexFeed::entryKinds_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("height");
    QTest::newRow("order") << QByteArray(R"({"type":"1"})") << int(Kind::Order) << 53;
    QTest::newRow("thread") << QByteArray(R"({"type":"2"})") << int(Kind::Thread) << 62;
    QTest::newRow("notice") << QByteArray(R"({"type":"3"})") << int(Kind::Notice) << 62;
    QTest::newRow("unknown type") << QByteArray(R"({"type":"4"})") << int(Kind::Inert) << 100;
    QTest::newRow("no type") << QByteArray(R"({"title":"x"})") << int(Kind::Inert) << 100;
    QTest::newRow("null type") << QByteArray(R"({"type":null})") << int(Kind::Inert) << 100;
    QTest::newRow("type as number") << QByteArray(R"({"type":2})") << int(Kind::Thread) << 62;
    QTest::newRow("not an object") << QByteArray(R"("1")") << int(Kind::Inert) << 100;
}

void TestIndexFeed::entryKinds()
{
    QFETCH(QByteArray, json);
    QFETCH(int, kind);
    QFETCH(int, height);
    const QJsonValue value = QJsonDocument::fromJson("[" + json + "]").array().first();
    const Entry e = entry(value);
    QCOMPARE(int(e.kind), kind);
    QCOMPARE(rowHeight(e.kind), height);
}

void TestIndexFeed::entryIds_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QString>("messageId");
    QTest::addColumn<QString>("indexMessageId");
    QTest::newRow("number") << QByteArray(R"({"messageId":"20140301001","indexMessageId":12})") << "20140301001"
                            << "12";
    QTest::newRow("text") << QByteArray(R"({"messageId":20140301001,"indexMessageId":"12"})") << "20140301001"
                          << "12";
    QTest::newRow("fraction") << QByteArray(R"({"messageId":"7","indexMessageId":"12.7"})") << "7"
                              << "12";
    QTest::newRow("missing") << QByteArray(R"({})") << ""
                             << "0";
}

void TestIndexFeed::entryIds()
{
    QFETCH(QByteArray, json);
    QFETCH(QString, messageId);
    QFETCH(QString, indexMessageId);
    const Entry e = entry(object(json));
    QCOMPARE(e.messageId, messageId);
    QVERIFY(!e.messageId.isNull()); // screens get an empty text, never a null one
    QCOMPARE(e.indexMessageId, indexMessageId);
}

void TestIndexFeed::replyContent_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<QString>("banner"); // "-": none
    QTest::addColumn<QStringList>("titles");
    QTest::newRow("full") << QByteArray(R"({"imageList":[{"url":"http://h/a.png"},{"url":"http://h/b.png"}],
        "messageList":[{"type":"1","title":"甲"},{"type":"3","title":"乙"},{"type":"9"}]})")
                          << "http://h/a.png" << QStringList{"甲", "乙", ""};
    QTest::newRow("https banner") << QByteArray(R"({"imageList":[{"url":"https://h/a.png"}],"messageList":[]})")
                                  << "https://h/a.png" << QStringList{};
    QTest::newRow("no entry list") << QByteArray(R"({"imageList":[{"url":"http://h/a.png"}]})") << "http://h/a.png"
                                   << QStringList{};
    QTest::newRow("entry list not a list") << QByteArray(R"({"messageList":"x"})") << "-" << QStringList{};
    QTest::newRow("empty image list") << QByteArray(R"({"imageList":[],"messageList":[{"title":"a"}]})") << "-"
                                      << QStringList{"a"};
    QTest::newRow("file address") << QByteArray(R"({"imageList":[{"url":"file:///etc/passwd"}]})") << "-"
                                  << QStringList{};
    QTest::newRow("resource address") << QByteArray(R"({"imageList":[{"url":"qrc:/images/x.png"}]})") << "-"
                                      << QStringList{};
    QTest::newRow("relative address") << QByteArray(R"({"imageList":[{"url":"/upload/a.png"}]})") << "-"
                                      << QStringList{};
    QTest::newRow("no url") << QByteArray(R"({"imageList":[{}]})") << "-" << QStringList{};
}

void TestIndexFeed::replyContent()
{
    QFETCH(QByteArray, data);
    QFETCH(QString, banner);
    QFETCH(QStringList, titles);
    const Content c = content(object(data));
    if (banner == "-")
        QVERIFY(!c.banner);
    else
        QCOMPARE(c.banner.value_or(QUrl()), QUrl(banner));
    QStringList got;
    for (const Entry &e : c.entries)
        got << e.title;
    QCOMPARE(got, titles);
}

void TestIndexFeed::iconNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("image");
    QTest::newRow("plain") << "index_repair"
                           << "index_repair";
    QTest::newRow("empty") << ""
                           << "";
    QTest::newRow("parent") << "../edition"
                            << "";
    QTest::newRow("dots inside") << "a..b"
                                 << "";
    QTest::newRow("slash") << "sub/name"
                           << "";
    QTest::newRow("backslash") << "sub\\name"
                               << "";
    QTest::newRow("absolute") << "/etc/passwd"
                              << "";
    QTest::newRow("scheme") << "file:x"
                            << "";
}

void TestIndexFeed::iconNames()
{
    QFETCH(QString, name);
    QFETCH(QString, image);
    QCOMPARE(iconImageName(name), image);
}

QTEST_MAIN(TestIndexFeed)
#include "tst_indexfeed.moc"
