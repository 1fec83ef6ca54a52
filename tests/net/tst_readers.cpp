// The JSON readers, the reply envelope, the endpoint table, md5Encrypt and
// the gzip inflater.
#include "net/Edition.h"
#include "net/Md5.h"
#include "net/Reply.h"
#include "net/URLUtil.h"
#include "platform/core/JsonReader.h"
#include "platform/http/Inflater.h"
#include "support/LogRecorder.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QSet>
#include <QtTest>

#include <zlib.h>

using platform::JsonReader;

namespace {

// The value of "v" in the object text; Undefined when "v" is missing.
QJsonValue valueIn(const char *objectText)
{
    // The optional is dereferenced unchecked, so the text passed in must parse. It must also hold
    // an object: toObject() on any other value gives an empty one, and "v" would then read as
    // missing.
    return JsonReader::parse(QByteArray(objectText))->toObject().value("v");
}

// Packs the data into one gzip member in a single deflate call, giving the inflater rows real
// input.
QByteArray gzipped(const QByteArray &data)
{
    // The braces zero the allocator fields. deflateInit2 reads them, and null there selects zlib's
    // own allocator.
    z_stream zs{};
    // 15 is the largest window, and adding 16 makes zlib write a gzip header and trailer instead
    // of its own wrapper.
    deflateInit2(&zs, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY);
    // deflateBound needs the initialised stream because the bound depends on its settings. A
    // buffer of this size lets one Z_FINISH call write everything, so no output loop is needed.
    QByteArray out(int(deflateBound(&zs, uLong(data.size()))), '\0');
    zs.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(data.constData()));
    zs.avail_in = uInt(data.size());
    zs.next_out = reinterpret_cast<Bytef *>(out.data());
    zs.avail_out = uInt(out.size());
    deflate(&zs, Z_FINISH);
    // The bound is an upper limit, so the unused tail is cut off. Left in place, it would look
    // like bytes after the end of the gzip data.
    out.resize(qsizetype(zs.total_out));
    deflateEnd(&zs);
    return out;
}

// Builds lists inside lists with nothing in the innermost: nested(3) is "[[[]]]", three levels
// deep.
QString nested(int depth)
{
    return QString(depth, '[') + QString(depth, ']');
}

} // namespace

class Readers : public QObject {
    Q_OBJECT
private slots:
    void parse_data();
    void parse();
    void nullIsNotMissing();
    void text_data();
    void text();
    void integer_data();
    void integer();
    void inflater_data();
    void inflater();
    void boolean_data();
    void boolean();
    void reply_data();
    void reply();
    void endpointTable();
    void md5_data();
    void md5();
};

void Readers::parse_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("parses");
    QTest::newRow("object") << R"({"a":[1,{"b":null}]})" << true;
    QTest::newRow("list") << "[1,2]" << true;
    QTest::newRow("32 levels") << nested(32) << true;
    // The depth limit is inclusive: 32 levels parse and 33 do not.
    QTest::newRow("33 levels") << nested(33) << false;
    // Objects and lists count towards the same depth, so one object around 32 lists makes 33
    // levels.
    QTest::newRow("33 mixed levels") << "{\"a\":" + nested(32) + "}" << false;
    QTest::newRow("brackets inside strings do not nest") << R"({"a":"[[[[{{{{\"[[[["})" << true;
    QTest::newRow("html page") << "<html><body>Internal Error</body></html>" << false;
    QTest::newRow("truncated") << R"({"data":[)" << false;
    QTest::newRow("empty") << "" << false;
}

void Readers::parse()
{
    QFETCH(QString, text);
    QFETCH(bool, parses);
    // Must exist before the parse, so that what the parse logs can be counted below.
    testsupport::LogRecorder log;
    const std::optional<QJsonValue> value = JsonReader::parse(text);
    QCOMPARE(value.has_value(), parses);
    QCOMPARE(log.lines.size(), parses ? 0 : 1); // a failure says why
    if (!parses)
        QVERIFY(log.lines.first().startsWith("JsonReader:"));
}

void Readers::nullIsNotMissing()
{
    const QJsonObject o = JsonReader::parse(QString(R"({"a":null})"))->toObject();
    QVERIFY(o.value("a").isNull());
    QVERIFY(o.value("b").isUndefined());
}

void Readers::text_data()
{
    // Rows for this column wrap their literals in QByteArray because Qt Test streams a bare
    // literal as a QString, which would not match the column type.
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QString>("expected");
    QTest::newRow("string") << QByteArray(R"({"v":"1号楼"})") << "1号楼";
    // Empty text stays distinct from no text: this row expects an empty but non-null string, while
    // null, missing and list values expect a null one.
    QTest::newRow("empty string") << QByteArray(R"({"v":""})") << "";
    QTest::newRow("whole number") << QByteArray(R"({"v":1203})") << "1203";
    QTest::newRow("negative") << QByteArray(R"({"v":-7})") << "-7";
    // Larger than a 32-bit int can hold (2147483647), so the number must keep all its digits and
    // not turn into exponent form.
    QTest::newRow("big whole number") << QByteArray(R"({"v":13800000000})") << "13800000000";
    QTest::newRow("fraction") << QByteArray(R"({"v":12.5})") << "12.5";
    QTest::newRow("true") << QByteArray(R"({"v":true})") << "1";
    QTest::newRow("null") << QByteArray(R"({"v":null})") << QString();
    QTest::newRow("missing") << QByteArray(R"({})") << QString();
    QTest::newRow("list") << QByteArray(R"({"v":[1]})") << QString();
}

void Readers::text()
{
    QFETCH(QByteArray, json);
    QFETCH(QString, expected);
    const QString text = JsonReader::text(valueIn(json));
    QCOMPARE(text, expected);
    // QCOMPARE treats a null and an empty QString as equal, so nullness needs its own check.
    QCOMPARE(text.isNull(), expected.isNull());
}

void Readers::integer_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<int>("expected");
    QTest::newRow("\"12.7\"") << QByteArray(R"({"v":"12.7"})") << 12;
    // Reading stops at the first character that cannot continue the number, so "12abc" gives 12,
    // while "abc" has no leading number and gives 0.
    QTest::newRow("\"12abc\"") << QByteArray(R"({"v":"12abc"})") << 12;
    QTest::newRow("\" 7\"") << QByteArray(R"({"v":" 7"})") << 7;
    QTest::newRow("\"-5\"") << QByteArray(R"({"v":"-5"})") << -5;
    QTest::newRow("\"abc\"") << QByteArray(R"({"v":"abc"})") << 0;
    QTest::newRow("\"\"") << QByteArray(R"({"v":""})") << 0;
    // Text beyond the int range is clamped to INT_MAX instead of wrapping round.
    QTest::newRow("overflowing text") << QByteArray(R"({"v":"99999999999"})") << INT_MAX;
    QTest::newRow("12.7") << QByteArray(R"({"v":12.7})") << 12;
    // Fractions are cut towards zero; rounding down would give -13.
    QTest::newRow("-12.7") << QByteArray(R"({"v":-12.7})") << -12;
    QTest::newRow("1203") << QByteArray(R"({"v":1203})") << 1203;
    QTest::newRow("true") << QByteArray(R"({"v":true})") << 1;
    QTest::newRow("null") << QByteArray(R"({"v":null})") << 0;
    QTest::newRow("missing") << QByteArray(R"({})") << 0;
    // Values with no number in them read as 0, so a caller cannot tell them from a real 0.
    QTest::newRow("object") << QByteArray(R"({"v":{}})") << 0;
}

void Readers::integer()
{
    QFETCH(QByteArray, json);
    QFETCH(int, expected);
    QCOMPARE(JsonReader::integer(valueIn(json)), expected);
}

void Readers::boolean_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<bool>("expected");
    QTest::newRow("true") << QByteArray(R"({"v":true})") << true;
    QTest::newRow("false") << QByteArray(R"({"v":false})") << false;
    QTest::newRow("1") << QByteArray(R"({"v":1})") << true;
    QTest::newRow("0") << QByteArray(R"({"v":0})") << false;
    QTest::newRow("\"true\"") << QByteArray(R"({"v":"true"})") << true;
    QTest::newRow("\"0\"") << QByteArray(R"({"v":"0"})") << false;
    // Being non-empty is not enough for text to count as true: "no" reads as false, while "true"
    // reads as true.
    QTest::newRow("\"no\"") << QByteArray(R"({"v":"no"})") << false;
    QTest::newRow("null") << QByteArray(R"({"v":null})") << false;
    QTest::newRow("missing") << QByteArray(R"({})") << false;
}

void Readers::boolean()
{
    QFETCH(QByteArray, json);
    QFETCH(bool, expected);
    QCOMPARE(JsonReader::boolean(valueIn(json)), expected);
}

void Readers::reply_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("hasData");
    QTest::addColumn<int>("listSize");
    QTest::addColumn<bool>("success");
    QTest::addColumn<QString>("message");
    QTest::newRow("records") << R"({"data":[{"a":1},{"a":2}],"success":true})" << true << 2 << true << QString();
    // A single object counts as data but leaves the list empty; its fields are reached through
    // dataObject(). With no "success" key, success() is false.
    QTest::newRow("one record") << R"({"data":{"a":1},"message":"ok"})" << true << 0 << false << "ok";
    QTest::newRow("empty list is data") << R"({"data":[]})" << true << 0 << false << QString();
    QTest::newRow("null data") << R"({"data":null,"success":false,"message":"原密码错误"})" << false << 0 << false
                               << "原密码错误";
    // Data counts only when it is an object or a list, so text gives hasData() false. The number 1
    // is accepted as success.
    QTest::newRow("text data") << R"({"data":"x","success":1})" << false << 0 << true << QString();
    QTest::newRow("no data") << R"({"success":true})" << false << 0 << true << QString();
    QTest::newRow("top-level list") << "[1]" << false << 0 << false << QString();
    QTest::newRow("html") << "<html></html>" << false << 0 << false << QString();
    // The lists alone exceed the reader's 32 levels, so the whole text is rejected and success()
    // is false although the text says true.
    QTest::newRow("too deep") << "{\"data\":" + nested(40) + ",\"success\":true}" << false << 0 << false << QString();
    QTest::newRow("no text") << QString() << false << 0 << false << QString();
}

void Readers::reply()
{
    QFETCH(QString, text);
    QFETCH(bool, hasData);
    QFETCH(int, listSize);
    QFETCH(bool, success);
    QFETCH(QString, message);
    const net::Reply reply(text);
    QCOMPARE(reply.hasData(), hasData);
    QCOMPARE(reply.dataList().size(), listSize);
    QCOMPARE(reply.success(), success);
    QCOMPARE(reply.message(), message);
    // Tells an absent message, which is null, from an empty one; the comparison above accepts
    // either.
    QCOMPARE(reply.message().isNull(), message.isNull());
    // Only the "one record" row contains this text, so the object's content is checked there
    // alone.
    if (text.contains("\"data\":{"))
        QCOMPARE(reply.dataObject().value("a").toInt(), 1);
}

void Readers::endpointTable()
{
    using net::URLUtil;
    // Lookups take no base address, so it has to be set on the current edition first. It has no
    // trailing slash because each path starts with one.
    net::Edition::current().setServerBaseURL("http://host:1/RepairServer");
    QCOMPARE(URLUtil::getURLByBusinessTag(net::tagFromInt(0)),
             QString("http://host:1/RepairServer/userLogin/login.action"));
    QCOMPARE(URLUtil::getURLByBusinessTag(net::tagFromInt(9)), QString("http://host:1/RepairServer/UploadServlet"));
    QCOMPARE(URLUtil::getURLByBusinessTag(net::tagFromInt(75)),
             QString("http://host:1/RepairServer/assessStatistic/getAssestStatisticByLimit.action"));
    QCOMPARE(URLUtil::getURLByBusinessTag(net::tagFromInt(84)),
             QString("http://host:1/RepairServer/indexContent/updateRead.action"));
    // 84 is the last tag with an address. Numbers past either end give a null string, not the bare
    // base address.
    QVERIFY(URLUtil::getURLByBusinessTag(net::tagFromInt(85)).isNull());
    QVERIFY(URLUtil::getURLByBusinessTag(net::tagFromInt(-1)).isNull());
    QSet<QString> paths;
    for (int tag = 0; tag < URLUtil::tagCount; ++tag) {
        const QString path = URLUtil::pathForBusinessTag(net::tagFromInt(tag));
        // Also catches a tag with no path, as an empty string does not start with a slash. Tags 9
        // and 78 are the two allowed to lack the .action ending; 9 is /UploadServlet.
        QVERIFY2(path.startsWith('/') && (path.endsWith(".action") || tag == 9 || tag == 78), qPrintable(path));
        paths.insert(path);
    }
    // The set drops repeats, so this counts distinct paths, not tags. Adding a tag with a new path
    // changes the number; adding one that shares a path does not.
    QCOMPARE(paths.size(), 50);
    // A list's page and refresh tags share one endpoint.
    QCOMPARE(URLUtil::pathForBusinessTag(net::tagFromInt(2)), URLUtil::pathForBusinessTag(net::tagFromInt(12)));
    QCOMPARE(URLUtil::pathForBusinessTag(net::tagFromInt(49)), URLUtil::pathForBusinessTag(net::tagFromInt(52)));
}

void Readers::md5_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("digest");
    QTest::newRow("empty") << ""
                           << "d41d8cd98f00b204e9800998ecf8427e";
    QTest::newRow("123456") << "123456"
                            << "e10adc3949ba59abbe56e057f20f883e";
    // The second pass hashes the 32 hex characters of the first digest as text, not its 16 raw
    // bytes.
    QTest::newRow("twice") << net::md5Encrypt("123456") << "14e1b600b1fd579f47433b88e8d85291";
    QTest::newRow("UTF-8") << "中文"
                           << "a7bac2239fcdcb3a067903d8077c4a07";
    // The length of 5 keeps the zero and "cd" in the string; without it fromUtf8 would stop at the
    // zero itself. The expected digest is that of "ab" alone.
    QTest::newRow("ends at a zero") << QString::fromUtf8("ab\0cd", 5) << "187ef4436122d1cc2f40dc2b92f0eba0";
}

void Readers::md5()
{
    QFETCH(QString, text);
    QFETCH(QString, digest);
    QCOMPARE(net::md5Encrypt(text), digest);
}

void Readers::inflater_data()
{
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<qsizetype>("limit");
    QTest::addColumn<int>("piece");         // bytes fed at a time
    QTest::addColumn<QByteArray>("output"); // null: fails
    // Each repeat is 19 bytes in UTF-8, six characters of three bytes and a space, so the text is
    // 9500 bytes.
    const QByteArray text = QByteArray("报修灯管不亮 ").repeated(500);
    const QByteArray gz = gzipped(text);
    QTest::newRow("whole") << gz << qsizetype(1 << 20) << int(gz.size()) << text;
    QTest::newRow("byte by byte") << gz << qsizetype(1 << 20) << 1 << text;
    // The limit is inclusive: 9500 bytes pass with a limit of 9500 and fail with 9499 in the next
    // row.
    QTest::newRow("exactly the limit") << gz << qsizetype(text.size()) << 7 << text;
    QTest::newRow("one byte past the limit") << gz << qsizetype(text.size() - 1) << 7 << QByteArray();
    QTest::newRow("bytes after the end are ignored") << gz + "trailing" << qsizetype(1 << 20) << 64 << text;
    // A gzip trailer is 8 bytes, so cutting 9 also removes the last byte of the compressed data.
    QTest::newRow("cut short") << gz.left(gz.size() - 9) << qsizetype(1 << 20) << 64 << QByteArray();
    QTest::newRow("not gzip") << QByteArray("plain text") << qsizetype(1 << 20) << 64 << QByteArray();
    // QByteArray("") is empty but not null, so this row expects success with no output, where
    // QByteArray() would mean failure.
    QTest::newRow("nothing at all: empty") << QByteArray() << qsizetype(1 << 20) << 1 << QByteArray("");
}

void Readers::inflater()
{
    QFETCH(QByteArray, input);
    QFETCH(qsizetype, limit);
    QFETCH(int, piece);
    QFETCH(QByteArray, output);
    platform::Inflater inflater(limit);
    QByteArray out;
    bool ok = true;
    // Stops at the first failed feed. The last piece is shortened to what is left: 100 bytes in
    // pieces of 64 go in as 64 and 36. Empty input never enters the loop, so complete() alone
    // decides that row.
    for (qsizetype at = 0; ok && at < input.size(); at += piece)
        ok = inflater.feed(input.constData() + at, std::min<qsizetype>(piece, input.size() - at), out);
    // Both parts are needed: input that merely stops early need not make a feed fail, and
    // complete() is what shows the end was not reached.
    QCOMPARE(ok && inflater.complete(), !output.isNull());
    // Holds for failing rows too: output written before a failure must still stay within the
    // limit.
    QVERIFY(out.size() <= limit);
    if (!output.isNull())
        QCOMPARE(out, output);
    // The one-call form must accept and refuse the same inputs as feeding in pieces.
    QCOMPARE(platform::gunzip(input, limit).has_value(), !output.isNull());
}

// The guiless main creates a QCoreApplication, so the tests run without a display.
QTEST_GUILESS_MAIN(Readers)
#include "tst_readers.moc"
