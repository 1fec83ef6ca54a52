// Reading the home feed's reply: entries, banner address and icon names
// (what an order entry's status opens is checked on the feed screen), and
// how the rows show texts too long for them.
#include "info/IndexFeed.h"
#include "info/IndexRows.h"
#include "platform/views/TableView.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QtTest>

using namespace IndexFeed;

namespace {
// Text that is not a JSON object gives an empty object here, not an error, so a typo in a test row
// shows up as missing fields.
QJsonObject object(const char *json)
{
    return QJsonDocument::fromJson(json).object();
}
} // namespace

// QTest calls the private slots in the order declared and feeds each test the rows of the slot
// with the same name plus "_data". Renaming one of a pair without the other leaves the test
// without its rows.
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
    void rowTexts_data();
    void rowTexts();
};

void TestIndexFeed::entryKinds_data()
{
    QTest::addColumn<QByteArray>("json");
    // The kind travels as an int, which QTest can fetch and print without registering the enum.
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("height");
    QTest::newRow("order") << QByteArray(R"({"type":"1"})") << int(Kind::Order) << 53;
    QTest::newRow("thread") << QByteArray(R"({"type":"2"})") << int(Kind::Thread) << 62;
    QTest::newRow("notice") << QByteArray(R"({"type":"3"})") << int(Kind::Notice) << 62;
    // Unknown, missing and null types share one result: the Inert kind, which still gets a row
    // height of 100.
    QTest::newRow("unknown type") << QByteArray(R"({"type":"4"})") << int(Kind::Inert) << 100;
    QTest::newRow("no type") << QByteArray(R"({"title":"x"})") << int(Kind::Inert) << 100;
    QTest::newRow("null type") << QByteArray(R"({"type":null})") << int(Kind::Inert) << 100;
    // A type sent as the number 2 reads the same as the text "2".
    QTest::newRow("type as number") << QByteArray(R"({"type":2})") << int(Kind::Thread) << 62;
    // The value is the bare text "1", not an object with a type. It must come out Inert and not be
    // mistaken for an order.
    QTest::newRow("not an object") << QByteArray(R"("1")") << int(Kind::Inert) << 100;
}

void TestIndexFeed::entryKinds()
{
    QFETCH(QByteArray, json);
    QFETCH(int, kind);
    QFETCH(int, height);
    // The brackets let a row hold a JSON value that is not an object, such as a bare string: "1"
    // becomes ["1"] and first() takes it out again. The array must not be empty, so each row's
    // text has to be valid JSON.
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
    // The row is named after the form of indexMessageId; messageId comes in the opposite form here
    // and in the next row.
    QTest::newRow("number") << QByteArray(R"({"messageId":"20140301001","indexMessageId":12})") << "20140301001"
                            << "12";
    // 20140301001 is above the 32-bit limit of 2147483647, and as a JSON number it is held as a
    // double. All eleven digits must survive, without an exponent.
    QTest::newRow("text") << QByteArray(R"({"messageId":20140301001,"indexMessageId":"12"})") << "20140301001"
                          << "12";
    // The fraction is cut off, not rounded: "12.7" gives 12, not 13.
    QTest::newRow("fraction") << QByteArray(R"({"messageId":"7","indexMessageId":"12.7"})") << "7"
                              << "12";
    // The two ids have different defaults: empty text for messageId, "0" for indexMessageId.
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
    // QCOMPARE takes a null QString and an empty one as equal, so the "missing" row would pass
    // without this check.
    QVERIFY(!e.messageId.isNull()); // screens get an empty text, never a null one
    QCOMPARE(e.indexMessageId, indexMessageId);
}

void TestIndexFeed::replyContent_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<QString>("banner"); // "-": none
    QTest::addColumn<QStringList>("titles");
    // The first of several images is the banner. The entry of unknown type 9 stays in the list,
    // with an empty title.
    QTest::newRow("full") << QByteArray(R"({"imageList":[{"url":"http://h/a.png"},{"url":"http://h/b.png"}],
        "messageList":[{"type":"1","title":"甲"},{"type":"3","title":"乙"},{"type":"9"}]})")
                          << "http://h/a.png" << QStringList{"甲", "乙", ""};
    QTest::newRow("https banner") << QByteArray(R"({"imageList":[{"url":"https://h/a.png"}],"messageList":[]})")
                                  << "https://h/a.png" << QStringList{};
    // The two lists are read independently: without entries the banner still comes through, and an
    // empty image list further down still leaves the entry "a".
    QTest::newRow("no entry list") << QByteArray(R"({"imageList":[{"url":"http://h/a.png"}]})") << "http://h/a.png"
                                   << QStringList{};
    QTest::newRow("entry list not a list") << QByteArray(R"({"messageList":"x"})") << "-" << QStringList{};
    QTest::newRow("empty image list") << QByteArray(R"({"imageList":[],"messageList":[{"title":"a"}]})") << "-"
                                      << QStringList{"a"};
    // Here and in the next two rows an address that is neither http nor https gives no banner. A
    // relative one is dropped too, not completed with a host.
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
    // value_or turns a missing banner into an empty address, so the comparison fails with a
    // readable message instead of reading an empty optional.
    if (banner == "-")
        QVERIFY(!c.banner);
    else
        QCOMPARE(c.banner.value_or(QUrl()), QUrl(banner));
    QStringList got;
    // The entries are still raw JSON values at this point, so each title has to be read through
    // entry().
    for (const QJsonValue &v : c.entries)
        got << entry(v).title;
    QCOMPARE(got, titles);
}

void TestIndexFeed::iconNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("image");
    // An accepted name comes back unchanged; the refused ones below give empty text.
    QTest::newRow("plain") << "index_repair"
                           << "index_repair";
    QTest::newRow("empty") << ""
                           << "";
    QTest::newRow("parent") << "../edition"
                            << "";
    // Two dots in a row are refused even inside a name, where they are no path step.
    QTest::newRow("dots inside") << "a..b"
                                 << "";
    QTest::newRow("slash") << "sub/name"
                           << "";
    // The name holds a single backslash; the second one is C++ escaping.
    QTest::newRow("backslash") << "sub\\name"
                               << "";
    QTest::newRow("absolute") << "/etc/passwd"
                              << "";
    // This name has no slash and no double dot, so neither of those rules would refuse it.
    QTest::newRow("scheme") << "file:x"
                            << "";
}

void TestIndexFeed::iconNames()
{
    QFETCH(QString, name);
    QFETCH(QString, image);
    QCOMPARE(iconImageName(name), image);
}

// A row's texts as its labels show them, left to right, top to bottom.
QList<QLabel *> textLabels(platform::TableViewCell *cell)
{
    QList<QLabel *> labels;
    // findChildren follows the object tree, not positions on screen, and rowTexts counts on the
    // title coming before the content. Labels with a pixmap are skipped as icons. The cell is not
    // shown in the test, so isVisible() would be false throughout; isVisibleTo(cell) tells whether
    // the label was hidden within the cell.
    for (QLabel *l : cell->contentView()->findChildren<QLabel *>())
        if (l->pixmap().isNull() && l->isVisibleTo(cell)) // a reused row hides what an entry lacks
            labels << l;
    return labels;
}

// A text that does not fit its line ends in an ellipsis inside the label,
// at a character boundary; one that fits shows whole.
void TestIndexFeed::rowTexts_data()
{
    QTest::addColumn<QByteArray>("type");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("content");
    QTest::addColumn<QStringList>("shown"); // per label: "whole", "cut" or "none"
    // The sample notice entry's text is longer than its row.
    const QString notice = QStringLiteral("3月22日8:00至18:00宿舍区1号楼至6号楼停水");
    // 1 << 20 is 1,048,576 characters, far beyond the width of a row.
    const QString megabyte(1 << 20, QChar(0x6c34));
    QTest::newRow("sample notice") << QByteArray("3") << "宿舍区停水通知" << notice << QStringList{"whole", "cut"};
    // Both texts are cut, so a thread's content keeps its own room however long the title is. In
    // an order the two compete for one line.
    QTest::newRow("thread of a megabyte") << QByteArray("2") << megabyte << megabyte << QStringList{"cut", "cut"};
    QTest::newRow("order, short") << QByteArray("1") << "维修中"
                                  << "李师傅已受理：窗户把手" << QStringList{"whole", "whole"};
    QTest::newRow("order, long content") << QByteArray("1") << "维修中" << notice << QStringList{"whole", "cut"};
    // The title takes the whole line: no room is left for the content.
    QTest::newRow("order of a megabyte") << QByteArray("1") << megabyte << megabyte << QStringList{"cut", "none"};
}

void TestIndexFeed::rowTexts()
{
    QFETCH(QByteArray, type);
    QFETCH(QString, title);
    QFETCH(QString, content);
    QFETCH(QStringList, shown);
    const QJsonObject record{{"type", QString::fromLatin1(type)}, {"title", title}, {"content", content}};
    platform::TableView table;
    // The caller owns the cell. As it is declared after the table, it is destroyed first, while
    // the table it was made for still exists.
    std::unique_ptr<platform::TableViewCell> cell(IndexRows::row(&table, entry(record)));
    const QList<QLabel *> labels = textLabels(cell.get());
    // A failed QCOMPARE leaves the function, so the indexing in the loop below stays in range.
    QCOMPARE(labels.size(), 2);
    const QStringList full{title, content};
    for (int i = 0; i < 2; ++i) {
        const QString text = labels[i]->text();
        // Measured with the label's own font, so the check follows whatever font the test machine
        // supplies.
        QVERIFY2(labels[i]->fontMetrics().horizontalAdvance(text) <= labels[i]->width(), qPrintable(text));
        if (shown[i] == "whole") {
            QCOMPARE(text, full[i]);
        } else if (shown[i] == "none") {
            // The label must still be there and not hidden, just without text; otherwise the count
            // of two above would fail.
            QCOMPARE(text, QString());
        } else {
            // 0x2026 is the ellipsis as one character, which is why chopped(1) below removes it
            // whole.
            QVERIFY2(text.endsWith(QChar(0x2026)), qPrintable(text));
            // An ellipsis alone is not enough: at least one character of the text must stand
            // before it.
            QVERIFY(text.size() > 1);
            // What is left without the ellipsis must be the beginning of the full text: "3月22日…"
            // would be checked as "3月22日".
            QVERIFY(full[i].startsWith(text.chopped(1)));
        }
    }
}

// The row tests create widgets, which need the application object set up by QTEST_MAIN. The moc
// include below is needed because the Q_OBJECT class is declared in a .cpp file.
QTEST_MAIN(TestIndexFeed)
#include "tst_indexfeed.moc"
