#pragma once

// The hostile replies: each screen's load answered as a hostile server may
// answer it (nulls, swapped types, huge numbers, missing fields, no JSON,
// deep nesting, markup, texts of a megabyte, 100,000 records), and the
// pictures and voice notes that are too large. The table test checks what
// must hold in each case; the benchmark measures each case's peak memory,
// longest pause and time to quit. Replies are made from the sample replies
// of scripts/run, each on first use and kept for the run.

#include "info/CoreLabel.h"
#include "info/IndexViewController.h"
#include "info/MessageBoardFormViewController.h"
#include "info/MessageBoardSonViewController.h"
#include "info/MessageBoardViewController.h"
#include "info/NoticeDetailViewController.h"
#include "info/NoticeViewController.h"
#include "info/ShareViewController.h"
#include "platform/core/ImageDecoder.h"
#include "platform/http/HttpClient.h"
#include "platform/views/ImageBarButton.h"
#include "platform/views/ImageStripView.h"
#include "platform/views/TableView.h"
#include "repair/RepairDetailViewController.h"
#include "repair/StudentRepairFormNewViewController.h"
#include "repair/StudentRepairViewController.h"
#include "repair/WorkBenchViewController.h"
#include "support/AppSession.h"
#include "support/Endpoints.h"
#include "support/ReplyScript.h"
#include "support/TestServer.h"
#include "support/Ui.h"
#include "voice/FeedBackViewController.h"

#include <QAbstractButton>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QThreadPool>
#include <QtEndian>

#include <zlib.h>

#include <functional>

namespace testsupport::hostile {

// About a megabyte of UTF-8: Chinese and latin words, as a server's text.
inline const QString &megabyteText()
{
    static const QString text = [] {
        const QString unit = QStringLiteral("报修内容很长 a long text ");
        return unit.repeated((1 << 20) / int(unit.toUtf8().size()));
    }();
    return text;
}

// What the markup case puts before every text: shown as it is, never as markup.
inline const QString &markup()
{
    static const QString text =
        QStringLiteral("<b>粗</b><img src=x onerror=alert(1)><a href='http://x.invalid'>链</a>");
    return text;
}

enum class Kind {
    Nulls,         // every value of the records null
    SwappedTypes,  // texts as numbers, numbers and flags as texts
    HugeNumbers,   // every number, and every text that is one, past any range
    MissingFields, // every record empty
    NotJson,       // an HTML error page with status 200
    DeepNesting,   // "data" nested 100,000 deep
    Markup,        // every text led by HTML
    MegabyteTexts, // every text of the first record a megabyte long
    ManyRecords,   // the longest list 100,000 records long, or as many as the road takes
    // Pictures and voice notes, each for its screen.
    HugePicture,
    StalledPicture, // asked for, never answered: the quit comes while it waits
    SvgPicture,
    ManyThumbnails,
    ManyAddresses,
    LongVoiceNote,
};

// One screen as the table opens it: the load whose reply the cases
// replace, the sample reply they are made from, and the toast the screen
// shows for a reply it cannot use.
struct Screen {
    QString name;
    net::Tag tag;
    QString sample; // under the sample folder
    QString failure;
    bool list; // its load brings a list of records
    std::function<platform::ViewControllerPtr()> make;
};

inline QList<Screen> screens()
{
    using platform::ViewControllerPtr;
    auto detail = []() -> ViewControllerPtr {
        return std::make_shared<RepairDetailViewController>(
            OrderOpening::of({QStringLiteral("77"), QStringLiteral("1"), QStringLiteral("1")},
                             OrderOpening::Opener::orderList({}, QStringLiteral("1"), 0, QString())));
    };
    auto form = [](int selectIndex) {
        return [selectIndex]() -> ViewControllerPtr {
            auto f = std::make_shared<StudentRepairFormNewViewController>();
            f->selectIndex = selectIndex;
            return f;
        };
    };
    return {
        {"home feed", net::Tag::IndexFeed, "indexContent/getIndexContentList.action.json", "获取数据失败", true,
         [] { return std::make_shared<IndexViewController>(); }},
        {"notice list", net::Tag::NoticePage, "notice/findNoticeList.action.json", "获取通知失败", true,
         [] { return std::make_shared<NoticeViewController>(); }},
        {"notice detail", net::Tag::NoticeDetail, "notice/getNoticeDetail.action.json", "获取通知详情失败", false,
         [] {
             auto d = std::make_shared<NoticeDetailViewController>();
             d->noticeId = QStringLiteral("1");
             d->isRead = true;
             return d;
         }},
        {"message board", net::Tag::BoardPage, "messageBoard/findMessageBoardList.action.json", "获取数据失败", true,
         [] { return std::make_shared<MessageBoardViewController>(); }},
        {"message thread", net::Tag::ThreadPage, "messageBoard/findSonMessageBoardList.action.json", "获取数据失败",
         true,
         [] {
             auto t = std::make_shared<MessageBoardSonViewController>();
             t->pid = QStringLiteral("1");
             return t;
         }},
        {"new message form", net::Tag::MessageTypes, "sysCode/getMsgBoardType.action.json", "获取失败", true,
         [] { return std::make_shared<MessageBoardFormViewController>(); }},
        {"share page", net::Tag::SharePicture, "onPicture/findOnePicture.action.json", "获取数据失败", false,
         [] { return std::make_shared<ShareViewController>(); }},
        {"order lists", net::Tag::AllKindsPageNotAccepted, "repairFormList/findAllRepairByStudent.action.group-1.json",
         "获取未受理维修单失败", true, [] { return std::make_shared<StudentRepairViewController>(); }},
        {"order detail", net::Tag::OrderDetail, "repairForm/repairFromDetail.action.json", "获取报修单详情失败", false,
         detail},
        {"new repair form, items", net::Tag::BigItems, "itemInfo/findPItem.action.itemType-1.json", "获取报修大项失败",
         true, form(1)},
        {"new repair form, places", net::Tag::IndoorBuildings, "buildingRoom/findPublicBuilding.action.json",
         "获取楼房信息失败", true, form(0)},
        {"feedback thread", net::Tag::FeedbackPage, "feedback/findRepairFeedBack.action.json", "获取数据失败", true,
         [] {
             auto f = std::make_shared<FeedBackViewController>();
             f->repairFormId = QStringLiteral("77");
             return f;
         }},
        {"workbench statistics", net::Tag::RepairStatistics, "repairFormStatistics/getRepairFormStatistics.action.json",
         "获取维修信息失败", false, [] { return std::make_shared<WorkBenchViewController>(); }},
        {"workbench repairmen", net::Tag::RepairmenPage, "repairManStatistic/getRepairStatistic.action.json",
         "获取人员失败", true, [] { return std::make_shared<WorkBenchViewController>(); }},
        {"workbench materials", net::Tag::MaterialsPage, "assessStatistic/getAssestStatisticByLimit.action.json",
         "获取材料失败", true, [] { return std::make_shared<WorkBenchViewController>(); }},
    };
}

inline Screen screenNamed(const QString &name)
{
    for (const Screen &s : screens())
        if (s.name == name)
            return s;
    qFatal("no screen named %s", qPrintable(name));
}

struct Case {
    QString name; // "<screen>: <what>"
    Screen screen;
    Kind kind;
};

inline QList<Case> cases()
{
    const std::pair<Kind, const char *> kinds[] = {
        {Kind::Nulls, "nulls"},
        {Kind::SwappedTypes, "swapped types"},
        {Kind::HugeNumbers, "huge numbers"},
        {Kind::MissingFields, "missing fields"},
        {Kind::NotJson, "no JSON"},
        {Kind::DeepNesting, "deep nesting"},
        {Kind::Markup, "markup"},
        {Kind::MegabyteTexts, "texts of a megabyte"},
        {Kind::ManyRecords, "100,000 records"},
    };
    QList<Case> all;
    for (const Screen &s : screens())
        for (const auto &[kind, what] : kinds)
            if (kind != Kind::ManyRecords || s.list)
                all.append({s.name + QStringLiteral(": ") + QLatin1String(what), s, kind});
    all.append({"home feed: 5600 x 5600 banner", screenNamed("home feed"), Kind::HugePicture});
    all.append({"home feed: banner never answered", screenNamed("home feed"), Kind::StalledPicture});
    all.append({"share page: 7 MB SVG picture", screenNamed("share page"), Kind::SvgPicture});
    all.append({"order detail: 10,000 thumbnails", screenNamed("order detail"), Kind::ManyThumbnails});
    all.append({"photo browser: 100,000 addresses", screenNamed("order detail"), Kind::ManyAddresses});
    all.append({"feedback thread: 8 MB voice note", screenNamed("feedback thread"), Kind::LongVoiceNote});
    return all;
}

// ---- making the replies

inline QJsonValue mapValues(const QJsonValue &v, const std::function<QJsonValue(const QJsonValue &)> &leaf)
{
    if (v.isArray()) {
        QJsonArray out;
        for (const QJsonValue &e : v.toArray())
            out.append(mapValues(e, leaf));
        return out;
    }
    if (v.isObject()) {
        QJsonObject out;
        const QJsonObject o = v.toObject();
        for (auto it = o.begin(); it != o.end(); ++it)
            out.insert(it.key(), mapValues(it.value(), leaf));
        return out;
    }
    return leaf(v);
}

// The first record of every list, and the object itself, have their texts
// replaced; at most `budget` texts, so the reply stays within the road's bound.
inline QJsonValue mapFirstRecords(const QJsonValue &v, const std::function<QJsonValue(const QJsonValue &)> &leaf,
                                  int &budget)
{
    if (v.isArray()) {
        QJsonArray a = v.toArray();
        if (!a.isEmpty())
            a.replace(0, mapFirstRecords(a.at(0), leaf, budget));
        return a;
    }
    if (v.isObject()) {
        QJsonObject o = v.toObject();
        for (auto it = o.begin(); it != o.end(); ++it)
            *it = mapFirstRecords(it.value(), leaf, budget);
        return o;
    }
    if (v.isString() && budget > 0) {
        --budget;
        return leaf(v);
    }
    return v;
}

// The path of the longest list in the value ("data", "data/messageList").
inline bool longestList(const QJsonValue &v, const QString &at, QString *path, qsizetype *length)
{
    bool found = false;
    if (v.isArray() && v.toArray().size() >= *length && !v.toArray().isEmpty()) {
        *path = at;
        *length = v.toArray().size();
        found = true;
    }
    if (v.isObject()) {
        const QJsonObject o = v.toObject();
        for (auto it = o.begin(); it != o.end(); ++it)
            found |= longestList(it.value(), at + QLatin1Char('/') + it.key(), path, length);
    }
    return found;
}

inline QJsonValue replaceAt(const QJsonValue &v, const QStringList &keys, const QJsonValue &with)
{
    if (keys.isEmpty())
        return with;
    QJsonObject o = v.toObject();
    o.insert(keys.first(), replaceAt(o.value(keys.first()), keys.mid(1), with));
    return o;
}

inline QJsonValue valueAt(const QJsonValue &v, const QStringList &keys)
{
    return keys.isEmpty() ? v : valueAt(v.toObject().value(keys.first()), keys.mid(1));
}

// The reply with its longest list made of copies of its first record: as
// many as 100,000, and no more than keep the reply under `limit` bytes.
inline QByteArray manyRecords(const QJsonObject &reply, qsizetype limit, int *count)
{
    QString path;
    qsizetype length = 0;
    if (!longestList(reply, QString(), &path, &length))
        return QJsonDocument(reply).toJson(QJsonDocument::Compact);
    const QStringList keys = path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    const QByteArray record = QJsonDocument(QJsonArray{valueAt(reply, keys).toArray().first()})
                                  .toJson(QJsonDocument::Compact)
                                  .mid(1)
                                  .chopped(1);
    const QByteArray marker = "\"@MANY@\"";
    const QByteArray shell = QJsonDocument(replaceAt(reply, keys, QJsonArray{QStringLiteral("@MANY@")}).toObject())
                                 .toJson(QJsonDocument::Compact);
    *count = int(std::min<qsizetype>(100000, (limit - shell.size()) / (record.size() + 1)));
    QByteArray many;
    many.reserve(qsizetype(*count) * (record.size() + 1));
    for (int i = 0; i < *count; ++i) {
        if (i > 0)
            many += ',';
        many += record;
    }
    QByteArray out = shell;
    return out.replace(marker, many);
}

// A PNG of width x height in one colour, written row by row: the picture
// a server may send, made without holding it decoded here.
inline QByteArray hugePng(int width, int height)
{
    auto chunk = [](const char *type, const QByteArray &data) {
        QByteArray out(4, '\0');
        qToBigEndian<quint32>(quint32(data.size()), out.data());
        QByteArray body = QByteArray(type, 4) + data;
        out += body;
        QByteArray crc(4, '\0');
        qToBigEndian<quint32>(quint32(crc32(0, reinterpret_cast<const Bytef *>(body.constData()), uInt(body.size()))),
                              crc.data());
        return out + crc;
    };
    QByteArray header(13, '\0');
    qToBigEndian<quint32>(quint32(width), header.data());
    qToBigEndian<quint32>(quint32(height), header.data() + 4);
    header[8] = 8; // bits per channel
    header[9] = 2; // RGB
    QByteArray row(1 + 3 * width, char(0x80));
    row[0] = 0; // no filter
    z_stream z{};
    deflateInit(&z, Z_BEST_SPEED);
    QByteArray packed;
    QByteArray buffer(1 << 16, '\0');
    for (int y = 0; y <= height; ++y) {
        const bool last = y == height;
        z.next_in = last ? nullptr : reinterpret_cast<Bytef *>(row.data());
        z.avail_in = last ? 0 : uInt(row.size());
        do {
            z.next_out = reinterpret_cast<Bytef *>(buffer.data());
            z.avail_out = uInt(buffer.size());
            deflate(&z, last ? Z_FINISH : Z_NO_FLUSH);
            packed.append(buffer.constData(), buffer.size() - qsizetype(z.avail_out));
        } while (z.avail_out == 0);
    }
    deflateEnd(&z);
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + chunk("IHDR", header) + chunk("IDAT", packed) + chunk("IEND", {});
}

// About 7 MB of SVG: many shapes on a large canvas.
inline QByteArray hugeSvg()
{
    QByteArray svg = R"(<svg xmlns="http://www.w3.org/2000/svg" width="5600" height="5600">)";
    const QByteArray shape = R"(<circle cx="2800" cy="2800" r="2700" fill="#3a7" stroke="#135" stroke-width="9"/>)";
    while (svg.size() < 7 << 20)
        svg += shape;
    return svg + "</svg>";
}

// An AMR note of `minutes` at 12.2 kbit/s: 50 frames of 32 bytes a second.
inline QByteArray longAmr(int minutes)
{
    QByteArray frame(32, '\0');
    frame[0] = char(0x3c);
    return QByteArray("#!AMR\n") + frame.repeated(minutes * 60 * 50);
}

inline QJsonObject sampleReply(const Screen &s, const QString &sampleDir, const QString &baseUrl)
{
    QFile f(sampleDir + QLatin1Char('/') + s.sample);
    if (!f.open(QIODevice::ReadOnly))
        qFatal("no sample reply %s", qPrintable(s.sample));
    QByteArray json = f.readAll();
    json.replace("@BASE@", baseUrl.toUtf8());
    return QJsonDocument::fromJson(json).object();
}

// Ids and codes ("1", "20140301001") stay as they are where texts change:
// they say what a record is, and the screen would not show it otherwise.
inline bool isCode(const QJsonValue &v)
{
    bool number = false;
    v.toString().toLongLong(&number);
    return number;
}

inline QByteArray compact(const QJsonValue &v)
{
    return QJsonDocument(v.toObject()).toJson(QJsonDocument::Compact);
}

// What a case serves: the replies by endpoint path (or picture path), each
// made the first time the case runs and kept for the run.
struct Served {
    QHash<QString, ScriptedReply> replies;
    int records = 0; // how many the many-records reply holds
};

inline const Served &served(const Case &c, const QString &sampleDir, const QString &baseUrl)
{
    static QHash<QString, Served> made;
    if (auto it = made.constFind(c.name); it != made.constEnd())
        return *it;
    Served out;
    const QString path = pathOf(c.screen.tag);
    const QJsonObject sample = sampleReply(c.screen, sampleDir, baseUrl);
    const QJsonValue data = sample.value(QLatin1String("data"));
    auto withData = [&sample](const QJsonValue &d) {
        QJsonObject r = sample;
        r.insert(QStringLiteral("data"), d);
        return ScriptedReply::json(compact(r));
    };
    auto set = [&out](const QString &p, const ScriptedReply &r) { out.replies.insert(p, r); };
    int budget = 12;
    switch (c.kind) {
    case Kind::Nulls: set(path, withData(mapValues(data, [](const QJsonValue &) { return QJsonValue(); }))); break;
    case Kind::SwappedTypes:
        set(path, withData(mapValues(data, [](const QJsonValue &v) -> QJsonValue {
                if (v.isString())
                    return v.toString().toInt() + 7;
                if (v.isDouble() || v.isBool())
                    return QStringLiteral("七");
                return v;
            })));
        break;
    case Kind::HugeNumbers:
        set(path, withData(mapValues(data, [](const QJsonValue &v) -> QJsonValue {
                bool number = false;
                v.toString().toDouble(&number);
                if (v.isDouble())
                    return 1e308;
                if (number)
                    return QStringLiteral("-99999999999999999999999999999999");
                return v;
            })));
        break;
    case Kind::MissingFields:
        set(path, withData(data.isArray() ? QJsonValue(QJsonArray{QJsonObject(), QJsonObject()}) : QJsonObject()));
        break;
    case Kind::NotJson:
        set(path, ScriptedReply::html("<html><body><h1>502 Bad Gateway</h1></body></html>", 200));
        break;
    case Kind::DeepNesting:
        set(path, ScriptedReply::json("{\"data\":" + QByteArray(100000, '[') + QByteArray(100000, ']') + "}"));
        break;
    case Kind::Markup:
        set(path, withData(mapValues(data, [](const QJsonValue &v) -> QJsonValue {
                return v.isString() && !isCode(v) ? QJsonValue(markup() + v.toString()) : v;
            })));
        break;
    case Kind::MegabyteTexts:
        set(path,
            withData(mapFirstRecords(
                data, [](const QJsonValue &v) { return isCode(v) ? v : QJsonValue(megabyteText()); }, budget)));
        break;
    case Kind::ManyRecords:
        set(path,
            ScriptedReply::json(manyRecords(sample, platform::HttpClient::maxReplyBytes - (1 << 20), &out.records)));
        break;
    case Kind::HugePicture: {
        QJsonObject d = data.toObject();
        d.insert(QStringLiteral("imageList"), QJsonArray{QJsonObject{{"url", baseUrl + "/upload/huge.png"}}});
        set(path, withData(d));
        set(QStringLiteral("/upload/huge.png"), ScriptedReply::text(200, "image/png", hugePng(5600, 5600)));
        break;
    }
    case Kind::StalledPicture: {
        QJsonObject d = data.toObject();
        d.insert(QStringLiteral("imageList"), QJsonArray{QJsonObject{{"url", baseUrl + "/upload/stalled.png"}}});
        set(path, withData(d));
        set(QStringLiteral("/upload/stalled.png"), ScriptedReply::silence());
        break;
    }
    case Kind::SvgPicture: {
        QJsonObject d = data.toObject();
        d.insert(QStringLiteral("path"), baseUrl + "/upload/huge.svg");
        set(path, withData(d));
        set(QStringLiteral("/upload/huge.svg"), ScriptedReply::text(200, "image/svg+xml", hugeSvg()));
        break;
    }
    case Kind::ManyThumbnails:
    case Kind::ManyAddresses: {
        QJsonObject d = data.toObject();
        const int count = c.kind == Kind::ManyThumbnails ? 10000 : 100000;
        d.insert(QStringLiteral("pictureCount"), QString::number(count));
        set(path, withData(d));
        QJsonArray urls;
        for (int i = 0; i < count; ++i)
            urls.append(
                QJsonObject{{"url", QStringLiteral("%1/pictures/%2.png?%3").arg(baseUrl).arg(1 + i % 3).arg(i)}});
        set(pathOf(net::Tag::OrderPictures), ScriptedReply::json(compact(QJsonObject{{"data", urls}})));
        out.records = count;
        break;
    }
    case Kind::LongVoiceNote: {
        const QJsonArray records{QJsonObject{{"userId", "2002"},
                                             {"realName", "李师傅"},
                                             {"type", "2"},
                                             {"content", baseUrl + "/upload/voice/long.amr"},
                                             {"creatTime", "2014-03-01 10:03:11"}}};
        set(path, withData(records));
        set(QStringLiteral("/upload/voice/long.amr"), ScriptedReply::text(200, "audio/amr", longAmr(80)));
        break;
    }
    }
    return *made.insert(c.name, out);
}

// ---- running a case

// Nothing left on the road: every transfer has ended and reported.
inline bool roadIdle()
{
    const platform::HttpClient &client = platform::HttpClient::instance();
    return client.runningCount() == 0 && client.waitingCount() == 0 && client.unreportedCount() == 0;
}

// Whether the case's transfers end before the quit; a stalled one does not.
inline bool settlesBeforeQuit(const Case &c)
{
    return c.kind != Kind::StalledPicture;
}
// What the case waits for before the quit, beside the load: the picture
// that is asked for, for one that never comes.
inline QString awaitedPath(const Case &c)
{
    return c.kind == Kind::StalledPicture ? QStringLiteral("/upload/stalled.png") : pathOf(c.screen.tag);
}

// Every text a widget of the window shows, its own and its children's.
inline QStringList shownTexts(const QWidget *window)
{
    QStringList texts;
    for (const QLabel *l : window->findChildren<QLabel *>()) {
        const auto *spaced = qobject_cast<const CoreLabel *>(l);
        texts << (spaced ? spaced->shownText() : l->text());
    }
    for (const QLineEdit *e : window->findChildren<QLineEdit *>())
        texts << e->text();
    for (const QPlainTextEdit *e : window->findChildren<QPlainTextEdit *>())
        texts << e->toPlainText();
    for (const QAbstractButton *b : window->findChildren<QAbstractButton *>())
        texts << b->text();
    return texts;
}

// The new repair form's field that a list fills, for its picker.
inline ui::PickerField *pickerFieldOf(const Case &c, platform::ViewController *screen)
{
    auto *form = dynamic_cast<StudentRepairFormNewViewController *>(screen);
    if (!form)
        return nullptr;
    return form->field(c.screen.tag == net::Tag::BigItems ? 1004 : 1002);
}

// What a user does after the load: opens the picker of a long list, taps
// the first thumbnail, or the voice note.
inline void act(const Case &c, platform::ViewController *screen)
{
    if (c.kind == Kind::ManyRecords) {
        if (ui::PickerField *field = pickerFieldOf(c, screen))
            tap(field);
    } else if (c.kind == Kind::MegabyteTexts) {
        // Down to the end of every list: the rows below a tall one show too.
        for (platform::TableView *table : screen->view()->findChildren<platform::TableView *>()) {
            table->setContentOffset(table->maximumOffset());
            QCoreApplication::processEvents();
        }
    } else if (c.kind == Kind::ManyAddresses) {
        auto strip = [screen] {
            return screen->view()->findChild<platform::ImageStripView *>(QStringLiteral("imageScrollView"));
        };
        if (!QTest::qWaitFor([&] { return strip() && strip()->isVisible() && strip()->findChild<QWidget *>(); }, 20000))
            return;
        if (auto *first = strip()->findChild<platform::AsyncImageView *>())
            tap(first);
    } else if (c.kind == Kind::LongVoiceNote) {
        auto *thread = static_cast<FeedBackViewController *>(screen);
        if (!QTest::qWaitFor([&] { return thread->tableView->cellForRowAt(0) != nullptr; }, 20000))
            return;
        if (auto *note = thread->tableView->cellForRowAt(0)->findChild<platform::ImageBarButton *>())
            tap(note);
    }
}

// The client's own way out: the window and the application go, and the
// worker threads that the application waits for at exit finish. The
// milliseconds it took; -1 when a thread was still busy after 30 s.
inline qint64 quit(AppSession &session)
{
    QElapsedTimer clock;
    clock.start();
    session.window.reset();
    session.app.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    const bool done =
        platform::images::decodePool()->waitForDone(30000) && QThreadPool::globalInstance()->waitForDone(30000);
    return done ? clock.elapsed() : -1;
}

} // namespace testsupport::hostile
