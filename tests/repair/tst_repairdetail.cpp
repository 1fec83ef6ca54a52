// The order detail driven as a user would, against the loopback server:
// its card for each status and opener, the pictures and the browser,
// dispatch and urging, the read mark of the home feed, and the way back.

#include "net/NetworkModule.h"
#include "platform/core/Device.h"
#include "platform/screens/NavigationController.h"
#include "platform/screens/TabBarController.h"
#include "platform/views/ActionSheetListPicker.h"
#include "platform/views/AsyncImageView.h"
#include "platform/views/CustomActionSheet.h"
#include "platform/views/ImageStripView.h"
#include "platform/views/PhotoBrowser.h"
#include "platform/views/StretchableImageView.h"
#include "platform/views/View.h"
#include "repair/IndexReadMark.h"
#include "repair/OrderOpening.h"
#include "repair/RepairDetailCard.h"
#include "repair/RepairDetailViewController.h"
#include "repair/RepairListRows.h"
#include "repair/StudentRepairViewController.h"
#include "support/AppSession.h"
#include "support/Endpoints.h"
#include "support/LogRecorder.h"
#include "support/Pictures.h"
#include "support/TestServer.h"
#include "support/Ui.h"
#include "ui/Opener.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPointer>
#include <QTest>

#include <algorithm>

using namespace platform;
using testsupport::currentAlert;
using testsupport::ScriptedReply;
using testsupport::tap;
using testsupport::toastTexts;

namespace {
using Opener = testsupport::OpenerScreen; // the list or feed that opened the detail
// The paths come from the request tags. The same constants script the replies and look up what was
// sent, so the two cannot drift apart.
const QString kDetail = testsupport::pathOf(net::Tag::OrderDetail);
const QString kPictures = testsupport::pathOf(net::Tag::OrderPictures);
const QString kMen = testsupport::pathOf(net::Tag::AllRepairmen);
const QString kDispatch = testsupport::pathOf(net::Tag::Dispatch);
const QString kUrge = testsupport::pathOf(net::Tag::Urge);
const QString kRead = testsupport::pathOf(net::Tag::IndexRead);
const QString kAllList = testsupport::pathOf(net::Tag::AllKindsPageNotAccepted);

// A complete order, with the given fields laid over it. order({{"status", "3"}}) differs from the
// default in its status alone, and a field given as null stays in the record as null.
QJsonObject order(const QJsonObject &fields = {})
{
    QJsonObject o{{"repairFormId", 77},
                  {"formType", "1"},
                  {"status", "2"},
                  {"itemPname", "水电"},
                  {"itemName", "灯管"},
                  {"roomName", "1号楼1203"},
                  {"repairNum", "BX2014030101"},
                  {"startTime", "2014-03-01 10:00"},
                  {"acceptTime", "2014-03-01 11:00"},
                  {"endTime", "2014-03-02 09:00"},
                  {"repairmanName", "李师傅"},
                  {"userName", "张三"},
                  {"pictureCount", "0"},
                  {"feedbackCount", "12"},
                  {"detail", "灯管不亮"}};
    // Inserting under an existing key replaces its value, which is what makes the overrides win
    // over the defaults.
    for (auto it = fields.begin(); it != fields.end(); ++it)
        o.insert(it.key(), it.value());
    return o;
}

// The detail, the pictures and the repairmen come back under "data". A reply without that key is
// how the tests stage a failed load.
QByteArray envelope(const QJsonValue &data)
{
    return QJsonDocument(QJsonObject{{"data", data}}).toJson(QJsonDocument::Compact);
}
// Dispatch, urging and the read mark are judged by this flag alone, so their replies carry no
// data.
QByteArray success(bool ok)
{
    return QJsonDocument(QJsonObject{{"success", ok}}).toJson(QJsonDocument::Compact);
}

using testsupport::pngOf;

// A picture reply of n entries served as "/pic/N.png".
QByteArray pictures(const testsupport::TestServer &server, int n)
{
    // Each address names the loopback server's own port, so a thumbnail's download comes back to
    // this server, where it can be scripted and counted by its path.
    QJsonArray list;
    for (int i = 0; i < n; ++i)
        list.append(QJsonObject{{"url", QStringLiteral("http://127.0.0.1:%1/pic/%2.png").arg(server.port()).arg(i)}});
    return envelope(list);
}

// Ids start at 3000 and follow the row, so a dispatch to row 2 must send "3002". With n = 0 the
// reply still has its "data", as an empty list, which the detail answers differently from a reply
// without data.
QByteArray repairmen(int n)
{
    QJsonArray list;
    for (int i = 0; i < n; ++i)
        list.append(QJsonObject{{"userId", 3000 + i}, {"repairManName", QStringLiteral("师傅%1").arg(i)}});
    return envelope(list);
}

// How open() is to reach the order. The defaults are an applicant opening an order in progress
// from a list. With fromFeed set, open() builds a feed opener, and group and repairman play no
// part.
struct Open {
    QString status = QStringLiteral("2");
    // The group of the list the user came from, which may disagree with the status; card_data has
    // rows for both outcomes.
    QString group = QStringLiteral("2");
    QString kind = QStringLiteral("1");
    bool repairman = false;
    bool fromFeed = false;
};
} // namespace

// Each test starts with an opener alone on a navigation stack. It scripts the server, lets open()
// push the detail and wait for its card, then acts by tapping real buttons. Results are read from
// what a user or the server would see: labels, geometry, toasts, alerts, the top of the stack, and
// the requests recorded. Scripts must be in place before the action that sends the request.
class TestRepairDetail : public QObject {
    Q_OBJECT

    testsupport::TestServer server;
    // Declared after the server, so it is destroyed first.
    testsupport::AppSession session;
    std::shared_ptr<NavigationController> nav;
    std::shared_ptr<Opener> opener;
    std::shared_ptr<RepairDetailViewController> detail;
    // The log shows that a step was or was not taken without waiting for a request that may never
    // come. init() clears it, so counts belong to one test.
    testsupport::LogRecorder logs;

    // A new device signed in, the opener alone on its stack. The server
    // forgets its scripts here, so tests script it after this.
    void showOpener()
    {
        opener = std::make_shared<Opener>();
        // The stack holds one screen, so a result that pops the detail must bring this opener to
        // the top.
        nav = session.showAlone(opener);
    }

    // Opens the detail from an opener the way a list or the feed does, and
    // waits for its card.
    void open(const Open &o, const QJsonObject &fields = {}, bool waitForCard = true)
    {
        // The status and kind come first and the caller's fields after them, so fields can
        // override either one as well as the rest of the order.
        QJsonObject record = order({{"status", o.status}, {"formType", o.kind}});
        for (auto it = fields.begin(); it != fields.end(); ++it)
            record.insert(it.key(), it.value());
        // Scripted before the push, since showing the detail is what sends the request.
        server.setJson(kDetail, envelope(record));
        // A feed opening carries the message id "12", which the read mark later sends back. A list
        // opening carries its group, and the user id "2001" for a repairman; an empty id stands
        // for an applicant.
        const OrderOpening::Opener from = o.fromFeed
            ? OrderOpening::Opener::feed(opener, QStringLiteral("12"))
            : OrderOpening::Opener::orderList(opener, o.group, 1, o.repairman ? QStringLiteral("2001") : QString());
        detail = std::make_shared<RepairDetailViewController>(
            OrderOpening::of({QStringLiteral("77"), o.kind, o.status}, from));
        detail->setHidesBottomBarWhenPushed(true);
        // Pushed without animation, so the detail is on the stack as soon as the call returns.
        nav->pushViewController(detail, false);
        // The card is built from the detail reply and is absent until then, so finding it shows
        // that the reply has been handled.
        if (waitForCard)
            QTRY_VERIFY(part<StretchableImageView>(detail, "card"));
    }

    // Labels that are hidden or empty are left out. The texts keep the order in which findChildren
    // walks the widget tree, and timeCaptions() leans on that order.
    QStringList visibleTexts(QWidget *in) const
    {
        QStringList texts;
        for (QLabel *l : in->findChildren<QLabel *>())
            if (l->isVisible() && !l->text().isEmpty())
                texts << l->text();
        return texts;
    }
    // Picks the three time captions out of the card's texts. The result is compared with an
    // ordered list, so it checks their sequence as well as their presence.
    QStringList timeCaptions() const
    {
        QStringList out;
        for (const QString &t : visibleTexts(part<StretchableImageView>(detail, "card")))
            if (t == "报修时间" || t == "受理时间" || t == "完成时间")
                out << t;
        return out;
    }
    // Null when the detail offers no action; card() turns this into a bool to compare it with the
    // row.
    QAbstractButton *actionButton() const { return actionButtonOf(detail); }

    // A view of the detail, found by its name as a user finds it by sight.
    template <class T>
    static T *part(const std::shared_ptr<RepairDetailViewController> &d, const char *name)
    {
        // Null when no descendant has that name and type. Some tests rely on this to show that a
        // part was not built, such as endTimeLabel on an order in progress.
        return d->view()->findChild<T *>(QLatin1String(name));
    }
    // The bar button on the right, when the detail offers one.
    static QAbstractButton *actionButtonOf(const std::shared_ptr<RepairDetailViewController> &d)
    {
        // The bar may hold items whose widget is no button; the cast gives null for those and the
        // search goes on.
        for (const BarButtonItem &item : d->navigationItem().rightItems)
            if (auto *button = qobject_cast<QAbstractButton *>(item.widget.data()))
                return button;
        return nullptr;
    }
    static void tapBack(const std::shared_ptr<RepairDetailViewController> &d)
    {
        // Needs a left bar item, which stands for the way back; first() on an empty list is not
        // allowed.
        tap(d->navigationItem().leftItems.first().widget);
    }

    // Taps the action button and returns the sheet that came up, or null when there is no button.
    // Each call is a new tap, so keep the pointer if the same sheet is needed twice.
    CustomActionSheet *openSheet()
    {
        if (!actionButton())
            return nullptr;
        tap(actionButton());
        // The sheet is a child of the navigation view and not of the detail's, so the search
        // starts there. A dismissed sheet can still be among the children, hence the test for
        // visibility.
        for (CustomActionSheet *s : nav->view()->findChildren<CustomActionSheet *>())
            if (s->isVisible())
                return s;
        return nullptr;
    }
    // The picker lives in the detail's own view. Null means none is on screen, so waiting for
    // !picker() waits until a closing one has gone.
    ActionSheetListPicker *picker() const
    {
        for (ActionSheetListPicker *p : detail->view()->findChildren<ActionSheetListPicker *>())
            if (p->isVisible())
                return p;
        return nullptr;
    }
    bool logged(const QString &text) const { return logs.has(text); }
    int loggedCount(const QString &text) const { return logs.count(text); }

private slots:
    void initTestCase() { QVERIFY(session.prepare(server)); }

    void init()
    {
        // Tests reuse addresses such as /pic/0.png with different images. A picture kept from an
        // earlier test would show the wrong colour, or spare a download that manyPictures()
        // counts.
        AsyncImageView::clearCache();
        PhotoDownloadCache::shared().clear();
        logs.clear();
        showOpener();
    }

    void cleanup()
    {
        // The screens are let go before the session stops. cardContent() also calls this halfway
        // through to start over.
        detail.reset();
        opener.reset();
        nav.reset();
        session.stop();
        // readMarkFailure() shortens this shared time-out. Restoring it here and not there covers
        // the case of that test stopping at a failed check, as Qt Test runs cleanup() then too.
        net::NetworkModule::timeoutMs = 5000;
    }

    // The card by status, opener and kind: its group's times and feedback
    // line, the label image and the action offered.
    void card_data()
    {
        // The column "group" is the list the user came from, and "shownGroup" is what the detail
        // settles on. The latter fixes how many times the card shows, from one to three.
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("group");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("repairman");
        QTest::addColumn<bool>("fromFeed");
        QTest::addColumn<QString>("shownGroup");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("action"); // "", "reporter", "work"
        QTest::newRow("1 not accepted") << "1"
                                        << "1"
                                        << "1" << false << false << "1"
                                        << ""
                                        << "";
        QTest::newRow("2 in progress") << "2"
                                       << "2"
                                       << "1" << false << false << "2"
                                       << ""
                                       << "";
        // The finished list's group 3 gives way to 2 for this status, so the completion time is
        // not shown although the order has one.
        QTest::newRow("-1 from finished list") << "-1"
                                               << "3"
                                               << "1" << false << false << "2"
                                               << "lable_fx"
                                               << "";
        QTest::newRow("3 dormitory") << "3"
                                     << "3"
                                     << "1" << false << false << "3"
                                     << "lable_ywx"
                                     << "reporter";
        QTest::newRow("6 dormitory") << "6"
                                     << "3"
                                     << "1" << false << false << "3"
                                     << "lable_fxwc"
                                     << "reporter";
        // Same status as the dormitory row above. The kind alone takes the reporter's action away,
        // while the group and label image stay.
        QTest::newRow("3 indoor") << "3"
                                  << "3"
                                  << "2" << false << false << "3"
                                  << "lable_ywx"
                                  << "";
        QTest::newRow("6 outdoor") << "6"
                                   << "3"
                                   << "3" << false << false << "3"
                                   << "lable_fxwc"
                                   << "";
        // For status 3 the opener's group stands. From the in-progress list the card keeps two
        // times, where the finished list gives three.
        QTest::newRow("3 from in-progress list keeps it") << "3"
                                                          << "2"
                                                          << "1" << false << false << "2"
                                                          << "lable_ywx"
                                                          << "reporter";
        QTest::newRow("8") << "8"
                           << "3"
                           << "1" << false << false << "3"
                           << "lable_yzf"
                           << "";
        // A status without a rule of its own ends in group 3, whatever list it came from, with no
        // image and no action. The empty status below goes the same way.
        QTest::newRow("unknown 4") << "4"
                                   << "2"
                                   << "1" << false << false << "3"
                                   << ""
                                   << "";
        QTest::newRow("empty status") << ""
                                      << "1"
                                      << "1" << false << false << "3"
                                      << ""
                                      << "";
        QTest::newRow("repairman 2") << "2"
                                     << "2"
                                     << "1" << true << false << "2"
                                     << ""
                                     << "work";
        QTest::newRow("repairman 1") << "1"
                                     << "1"
                                     << "2" << true << false << "1"
                                     << ""
                                     << "work";
        // A repairman's action follows the shown group and not the status: status 3 offers none in
        // group 3, but the next row has the same status in group 2 and offers work.
        QTest::newRow("repairman 3 finished") << "3"
                                              << "3"
                                              << "1" << true << false << "3"
                                              << "lable_ywx"
                                              << "";
        QTest::newRow("repairman 3 in progress") << "3"
                                                 << "2"
                                                 << "1" << true << false << "2"
                                                 << "lable_ywx"
                                                 << "work";
        // Status 2 decides the group by itself, so the finished list's 3 is overruled and the
        // repairman gets the action back.
        QTest::newRow("repairman finished list, now 2") << "2"
                                                        << "3"
                                                        << "1" << true << false << "2"
                                                        << ""
                                                        << "work";
        QTest::newRow("feed 6") << "6"
                                << "3"
                                << "1" << false << true << "3"
                                << "lable_fxwc"
                                << "reporter";
        QTest::newRow("feed 2") << "2"
                                << "2"
                                << "1" << false << true << "2"
                                << ""
                                << "";
        // The feed set no group for the status it knew; the order is now
        // waiting for acceptance, whose group the opener decides.
        QTest::newRow("feed, no group, now 3") << "3"
                                               << ""
                                               << "1" << false << true << "3"
                                               << "lable_ywx"
                                               << "reporter";
    }

    void card()
    {
        QFETCH(QString, status);
        QFETCH(QString, group);
        QFETCH(QString, kind);
        QFETCH(bool, repairman);
        QFETCH(bool, fromFeed);
        QFETCH(QString, shownGroup);
        QFETCH(QString, label);
        QFETCH(QString, action);
        Open o;
        o.status = status;
        o.group = fromFeed && status == "3" ? QString() : group;
        o.kind = kind;
        o.repairman = repairman;
        o.fromFeed = fromFeed;
        open(o);
        QCOMPARE(detail->repairGroup(), shownGroup);
        const QStringList allTimes{"报修时间", "受理时间", "完成时间"};
        // The group number is also the number of captions: group 2 keeps the first two, the report
        // and acceptance times.
        QCOMPARE(timeCaptions(), allTimes.mid(0, shownGroup.toInt()));
        QCOMPARE(part<QLabel>(detail, "statusImageView")->property("imageName").toString(), label);
        // The name and the picture must agree: a named label has loaded its image, and a status
        // without a label shows no pixmap at all.
        QCOMPARE(part<QLabel>(detail, "statusImageView")->pixmap().isNull(), label.isEmpty());
        // Each time row pushes the feedback line down by 27, so it sits at 185, 212 or 239 for
        // groups 1, 2 and 3.
        const int y = 158 + 27 * shownGroup.toInt();
        QCOMPARE(part<QWidget>(detail, "feedBackCaption")->geometry(), QRect(40, y, 206, 15));
        QCOMPARE(part<StretchableImageView>(detail, "card")->geometry(), QRect(22, 16, 276, 472));
        QCOMPARE(bool(actionButton()), !action.isEmpty());
        // Without a button there is no sheet to open, so these rows end here.
        if (action.isEmpty())
            return;
        QVERIFY(actionButton()->isVisible());
        CustomActionSheet *sheet = openSheet();
        QVERIFY(sheet);
        // Other tests press the sheet's buttons by index, so this order matters to them: for a
        // repairman 0 is dispatch, 1 is urging and 2 is cancel.
        const QStringList titles =
            action == "reporter" ? QStringList{"确认验收", "申请返修", "取消"} : QStringList{"派工", "催单", "取消"};
        for (int i = 0; i < 3; ++i)
            QCOMPARE(sheet->buttonTitleAtIndex(i), titles[i]);
        QCOMPARE(sheet->parentWidget(), nav->view()); // over the navigation bar too
        // Button 2 is cancel in both sheets, so the tap closes the sheet without sending anything.
        tap(sheet->button(2));
        QVERIFY(!sheet->isVisible());
    }

    void cardContent()
    {
        Open o;
        o.status = "2";
        // Text that looks like markup must come out letter for letter, and null fields as empty
        // labels. Had the detail been read as HTML, the tags would be missing from the plain text
        // compared below.
        open(o,
             {{"detail", "<b>漏水</b> & 灯"}, {"acceptTime", QJsonValue::Null}, {"repairmanName", QJsonValue::Null}});
        QCOMPARE(part<QLabel>(detail, "itemLabel")->text(), QString("水电(灯管)"));
        QCOMPARE(part<QLabel>(detail, "roomNameLabel")->text(), QString("1号楼1203"));
        QCOMPARE(part<QLabel>(detail, "noLabel")->text(), QString("BX2014030101"));
        QCOMPARE(part<QLabel>(detail, "manNameLabel")->text(), QString());
        QCOMPARE(part<QLabel>(detail, "startTimeLabel")->text(), QString("2014-03-01 10:00"));
        QCOMPARE(part<QLabel>(detail, "acceptTimeLabel")->text(), QString());
        // Status 2 shows two times, so this label is not built, although the order still carries
        // an end time.
        QVERIFY(!part<QLabel>(detail, "endTimeLabel"));
        QCOMPARE(part<QLabel>(detail, "feedBackLabel")->text(), QString("12"));
        QCOMPARE(part<QPlainTextEdit>(detail, "detailTextView")->toPlainText(), QString("<b>漏水</b> & 灯"));
        QVERIFY(part<QLabel>(detail, "picLabel")->isVisible());
        QCOMPARE(part<QLabel>(detail, "picLabel")->text(), QString("无照片信息"));
        QCOMPARE(nav->navigationBar()->titleText(), QString("报修单详情"));

        // Repairman mode shows the reporter.
        cleanup();
        // cleanup() has let go of the stack, and open() pushes onto it, so a new one must be in
        // place first.
        showOpener();
        o.repairman = true;
        open(o, {{"feedbackCount", QJsonValue::Null}});
        // The order names both people, 李师傅 as repairman and 张三 as reporter, so the text tells
        // which of the two was taken.
        QCOMPARE(part<QLabel>(detail, "manNameLabel")->text(), QString("张三"));
        QCOMPARE(part<QLabel>(detail, "feedBackLabel")->text(), QString("0"));
    }

    void detailFailure()
    {
        // The reply is valid JSON but has no "data". open() is not used here because it would
        // script a good order over this one and wait for a card.
        server.setJson(kDetail, R"({"message":"x"})");
        detail = std::make_shared<RepairDetailViewController>(
            OrderOpening::of({"77", "", ""}, OrderOpening::Opener::orderList(opener, "", 0, QString())));
        nav->pushViewController(detail, false);
        QTRY_COMPARE(toastTexts(), QStringList{"获取报修单详情失败"});
        QVERIFY(!part<StretchableImageView>(detail, "card"));
        // Counted after the toast, so a failed load is reported without a second request having
        // gone out by then.
        QCOMPARE(server.requestCount(kDetail), 1);
        QCOMPARE(server.lastRequest(kDetail).field("repairFormId"), QString("77"));
    }

    // Thumbnails: the fewer of "pictureCount" and the pictures received;
    // the browser pages through all that arrived.
    void pictures_data()
    {
        // The first column is what the order claims and the second how many pictures the reply
        // lists: 3 claimed and 5 listed give three thumbnails, 5 claimed and 2 listed give two.
        QTest::addColumn<int>("pictureCount");
        QTest::addColumn<int>("received");
        QTest::addColumn<int>("thumbnails");
        QTest::newRow("3 of 5") << 3 << 5 << 3;
        QTest::newRow("5 of 2") << 5 << 2 << 2;
        QTest::newRow("4 of 4") << 4 << 4 << 4;
    }

    void pictures()
    {
        QFETCH(int, pictureCount);
        QFETCH(int, received);
        QFETCH(int, thumbnails);
        // One colour for each picture, so a pixel from the browser identifies the page on show.
        const QColor colours[] = {Qt::red, Qt::green, Qt::blue, Qt::yellow, Qt::cyan};
        for (int i = 0; i < 5; ++i)
            server.setReply(QStringLiteral("/pic/%1.png").arg(i),
                            ScriptedReply::text(200, "image/png", pngOf(colours[i])));
        // The leading :: reaches the free function; the test slot of the same name hides it inside
        // the class.
        server.setJson(kPictures, ::pictures(server, received));
        // The count goes in as a number here and as a string in other tests; the detail takes
        // both.
        open(Open{}, {{"pictureCount", pictureCount}});
        QTRY_VERIFY(part<ImageStripView>(detail, "imageScrollView")->isVisible());
        QCOMPARE(server.lastRequest(kPictures).field("formId"), QString("77"));
        QVERIFY(!part<QLabel>(detail, "picLabel")->isVisible());
        const QList<AsyncImageView *> thumbs = part<ImageStripView>(detail, "imageScrollView")->imageViews();
        QCOMPARE(thumbs.size(), thumbnails);
        for (int i = 0; i < thumbs.size(); ++i) {
            QCOMPARE(viewTag(thumbs[i]), 20000 + i);
            // Thumbnails are 75 wide at a pitch of 80, so the third starts at 160.
            QCOMPARE(thumbs[i]->geometry(), QRect(80 * i, 0, 75, 75));
            QTRY_VERIFY(!thumbs[i]->image().isNull());
        }
        // The gap after the last thumbnail counts too: three of them make 240, not 235.
        QCOMPARE(part<ImageStripView>(detail, "imageScrollView")->contentSize().width(), thumbnails * 80);

        // The third thumbnail where there is one, otherwise the second. Neither is the first page,
        // so a browser that ignored the tapped index would fail below.
        tap(thumbs[2 < thumbs.size() ? 2 : 1]);
        const int page = 2 < thumbs.size() ? 2 : 1;
        auto browser = std::dynamic_pointer_cast<PhotoBrowser>(nav->viewControllers().last());
        QVERIFY(browser);
        // The browser is given what was received and not what the strip shows. With 3 of 5 the tap
        // on the third thumbnail must read "3 / 5".
        QCOMPARE(browser->numberOfPhotos(), received);
        QCOMPARE(browser->currentIndex(), page);
        QVERIFY(browser->displaysActionButton());
        QCOMPARE(nav->navigationBar()->titleText(), QStringLiteral("%1 / %2").arg(page + 1).arg(received));
        // The picture may still be loading after the push. Grabbing before it is shown would give
        // the background's colour in place of the picture's.
        QTRY_VERIFY(browser->isShowingPicture(page));
        const QImage shown = browser->view()->grab().toImage();
        QCOMPARE(shown.pixelColor(shown.width() / 2, shown.height() / 2), colours[page]);
    }

    // Ten thousand pictures: the strip spans them all, but loads only those
    // near its view; the browser opens on them at once.
    void manyPictures()
    {
        constexpr int kMany = 10000;
        // Just the first picture has a scripted image, as it is the one looked at. For the other
        // thumbnails it is enough that their loads come to an end.
        server.setReply(QStringLiteral("/pic/0.png"), ScriptedReply::text(200, "image/png", pngOf(Qt::red)));
        server.setJson(kPictures, ::pictures(server, kMany));
        open(Open{}, {{"pictureCount", kMany}});
        QTRY_VERIFY(part<ImageStripView>(detail, "imageScrollView")->isVisible());
        // The scroll range covers the full count, 800000 wide, even though no more than six
        // thumbnail views exist.
        QCOMPARE(part<ImageStripView>(detail, "imageScrollView")->contentSize().width(), kMany * 80);
        const QList<AsyncImageView *> thumbs = part<ImageStripView>(detail, "imageScrollView")->imageViews();
        QVERIFY(!thumbs.isEmpty() && thumbs.size() <= 6);
        QTRY_VERIFY(!thumbs[0]->image().isNull());
        // Four at a time: the last ones may still wait for a place.
        QTRY_VERIFY(std::none_of(thumbs.begin(), thumbs.end(), [](AsyncImageView *v) { return v->isLoading(); }));
        // Counted once no thumbnail is loading; an earlier count could miss requests still waiting
        // their turn.
        int pictureRequests = 0;
        for (const testsupport::RecordedRequest &r : server.requests())
            pictureRequests += r.path.startsWith(QLatin1String("/pic/"));
        // One download for each thumbnail view: none is asked for twice, and none is fetched for a
        // picture without a view.
        QCOMPARE(pictureRequests, int(thumbs.size()));

        tap(thumbs[0]);
        auto browser = std::dynamic_pointer_cast<PhotoBrowser>(nav->viewControllers().last());
        QVERIFY(browser);
        QCOMPARE(browser->numberOfPhotos(), kMany);
        QCOMPARE(nav->navigationBar()->titleText(), QStringLiteral("1 / %1").arg(kMany));
        QTRY_VERIFY(browser->isShowingPicture(0));
    }

    // The 3.5-inch screen: a shorter card, box and strip, smaller thumbnails.
    void shortScreen()
    {
        // Set before the detail is pushed, because the card and strip are laid out for the screen
        // kind.
        platform::Device::current().setKind(QStringLiteral("3.5"));
        server.setJson(kPictures, ::pictures(server, 2));
        open(Open{}, {{"pictureCount", 2}});
        QCOMPARE(part<StretchableImageView>(detail, "card")->geometry(), QRect(22, 16, 276, 384));
        QCOMPARE(part<ImageStripView>(detail, "imageScrollView")->geometry(), QRect(22, 45, 212, 60));
        QCOMPARE(part<QLabel>(detail, "picLabel")->geometry(), QRect(22, 53, 212, 25));
        QTRY_COMPARE(part<ImageStripView>(detail, "imageScrollView")->imageViews().size(), 2);
        // Here the thumbnails are 50 wide at a pitch of 55, so the second starts at 55 and two of
        // them span 110.
        QCOMPARE(part<ImageStripView>(detail, "imageScrollView")->imageViews()[1]->geometry(), QRect(55, 0, 50, 50));
        QCOMPARE(part<ImageStripView>(detail, "imageScrollView")->contentSize(), QSize(110, 60));
        QCOMPARE(part<ImageStripView>(detail, "imageScrollView")->parentWidget()->size(), QSize(256, 114));
    }

    void picturesAbsentOrFailed_data()
    {
        QTest::addColumn<QJsonValue>("pictureCount");
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<bool>("asks");
        QTest::newRow("count 0") << QJsonValue("0") << QByteArray() << false;
        QTest::newRow("count missing") << QJsonValue(QJsonValue::Undefined) << QByteArray() << false;
        QTest::newRow("empty list") << QJsonValue(2) << QByteArray(R"({"data":[]})") << true;
        QTest::newRow("no data") << QJsonValue("2") << QByteArray(R"({"success":false})") << true;
    }

    void picturesAbsentOrFailed()
    {
        QFETCH(QJsonValue, pictureCount);
        QFETCH(QByteArray, reply);
        QFETCH(bool, asks);
        // An empty reply marks the rows that expect no picture request, so nothing is scripted for
        // them.
        if (!reply.isEmpty())
            server.setJson(kPictures, reply);
        QJsonObject fields;
        if (!pictureCount.isUndefined())
            fields.insert("pictureCount", pictureCount);
        open(Open{}, fields);
        if (asks) {
            // An empty list and a reply without data end alike, with the same toast and the
            // no-picture text left in place.
            QTRY_COMPARE(toastTexts(), QStringList{"获取报修单图片失败"});
        } else {
            // The handler asks at once after it has shown the card.
            QVERIFY(logged("处理报修单详情"));
            QVERIFY(!logged("请求报修单图片"));
            QCOMPARE(server.requestCount(kPictures), 0);
        }
        QVERIFY(part<QLabel>(detail, "picLabel")->isVisible());
        QVERIFY(!part<ImageStripView>(detail, "imageScrollView")->isVisible());
    }

    // Dispatch: the repairman list, the picker, and the chosen one sent.
    void dispatch()
    {
        server.setJson(kMen, repairmen(3));
        // Replies are used up in order: the first dispatch is refused, which keeps the detail open
        // for a second try, and the next one succeeds.
        server.queueReply(kDispatch, ScriptedReply::json(success(false)));
        server.queueReply(kDispatch, ScriptedReply::json(success(true)));
        Open o;
        o.repairman = true;
        o.kind = "2";
        open(o);
        tap(openSheet()->button(0));
        QVERIFY(server.waitForRequest(kMen));
        QCOMPARE(server.lastRequest(kMen).method, QByteArray("GET"));
        QTRY_VERIFY(picker());
        // The waiting overlay must be gone by the time the picker is up, or it would lie over the
        // picker.
        QVERIFY(!testsupport::shownOverlay(detail->view()));
        QCOMPARE(picker()->title(), QString("派工"));
        QCOMPARE(picker()->rows(), (QStringList{"师傅0", "师傅1", "师傅2"}));
        QCOMPARE(picker()->selectedIndex(), 0);
        QListView *list = picker()->list();
        // An item view takes its mouse events on the viewport, and the centre of the row's
        // rectangle lands inside the row wanted.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, picker()->rowRect(2).center());
        tap(picker()->doneButton());
        QVERIFY(server.waitForRequest(kDispatch));
        const auto sent = server.lastRequest(kDispatch);
        QCOMPARE(sent.field("formType"), QString("2"));
        QCOMPARE(sent.field("repairFormId"), QString("77"));
        // Row 2 is the third repairman, 3000 + 2. The picker shows names, so this checks that the
        // row is turned back into an id.
        QCOMPARE(sent.field("repairManId"), QString("3002"));
        QTRY_COMPARE(toastTexts(), QStringList{"派工失败"});
        // A refusal leaves the user on the detail, ready to try again.
        QCOMPARE(nav->topViewController(), detail.get());

        // The picker opens at the row chosen last; a cancel sends nothing.
        tap(openSheet()->button(0));
        QTRY_VERIFY(picker());
        QCOMPARE(picker()->selectedIndex(), 2);
        tap(picker()->cancelButton());
        // Waits for the cancelled picker to go. Otherwise the next wait for a picker could be met
        // by the old one.
        QTRY_VERIFY(!picker());
        tap(openSheet()->button(0));
        QTRY_VERIFY(picker());
        tap(picker()->doneButton());
        // The second dispatch request must come from the done button pressed just above, as the
        // cancel sent none. No row was chosen this time, so the remembered one is sent.
        QVERIFY(server.waitForRequests(kDispatch, 2));
        QCOMPARE(server.lastRequest(kDispatch).field("repairManId"), QString("3002"));
        QTRY_COMPARE(nav->topViewController(), opener.get());
        QCOMPARE(toastTexts().last(), QString("派工成功"));
        // The success toast belongs to the opener's view, so it outlasts the detail that has just
        // been popped.
        QCOMPARE(opener->view()->findChildren<Toast *>().size(), 1);
        // A dispatch does not ask the list to reload, unlike a back with backUp set, which
        // backButton() covers.
        QVERIFY(!opener->refresh);
    }

    // A dispatch needs a repairman of the current list.
    void dispatchWithoutRepairmen()
    {
        // One reply for each time the sheet's dispatch button is tapped below: three men, two,
        // none, and a reply without data. The list is asked for anew each time.
        server.queueReply(kMen, ScriptedReply::json(repairmen(3)));
        server.queueReply(kMen, ScriptedReply::json(repairmen(2)));
        server.queueReply(kMen, ScriptedReply::json(repairmen(0)));
        server.queueReply(kMen, ScriptedReply::json(R"({"success":true})"));
        // Refused dispatches keep the detail on the stack, which the later rounds need.
        server.setJson(kDispatch, success(false));
        Open o;
        o.repairman = true;
        open(o);
        tap(openSheet()->button(0));
        QTRY_VERIFY(picker());
        picker()->selectRow(2);
        tap(picker()->doneButton());
        QVERIFY(server.waitForRequest(kDispatch));
        // A shorter list: the picker opens at its last row.
        tap(openSheet()->button(0));
        QTRY_VERIFY(picker());
        // Row 2 was chosen last, but two men leave rows 0 and 1. The remembered row is brought
        // down to 1, and the dispatch then sends "3001".
        QCOMPARE(picker()->selectedIndex(), 1);
        tap(picker()->doneButton());
        QVERIFY(server.waitForRequests(kDispatch, 2));
        QCOMPARE(server.lastRequest(kDispatch).field("repairManId"), QString("3001"));
        // An empty list and one without data: a toast, no picker.
        tap(openSheet()->button(0));
        QVERIFY(server.waitForRequests(kMen, 3));
        // Looked up among the toasts and not compared as the sole one, since toasts from the
        // refused dispatches may still be showing.
        QTRY_VERIFY(toastTexts().contains("暂无可派工的维修人员"));
        QVERIFY(!picker());
        tap(openSheet()->button(0));
        QVERIFY(server.waitForRequests(kMen, 4));
        QTRY_VERIFY(toastTexts().contains("获取维修工列表失败"));
        QVERIFY(!picker());
        // Still the two from the rounds that had a picker, so neither failed list led to a
        // dispatch.
        QCOMPARE(server.requestCount(kDispatch), 2);
    }

    void dispatchConnectionFailure()
    {
        Open o;
        o.repairman = true;
        open(o);
        // Made after open(), so the detail's own request has been answered and the failure falls
        // on the request for the repairmen.
        testsupport::DeadServer dead;
        tap(openSheet()->button(0));
        QTRY_VERIFY(currentAlert());
        QCOMPARE(currentAlert()->title(), QString("无法连接"));
        // A failed connection must take the waiting overlay away too, or the detail would stay
        // covered behind the alert.
        QVERIFY(!testsupport::shownOverlay(detail->view()));
        QVERIFY(!picker());
        currentAlert()->pressButton(0);
    }

    // Urging sends only after the confirm button.
    void urge()
    {
        // First refused, then accepted. If the cancel or the plain closing below sent a request,
        // it would use up a reply and the count at the end would exceed two.
        server.queueReply(kUrge, ScriptedReply::json(success(false)));
        server.queueReply(kUrge, ScriptedReply::json(success(true)));
        Open o;
        o.repairman = true;
        open(o);
        tap(openSheet()->button(1));
        AlertView *alert = currentAlert();
        QVERIFY(alert);
        QCOMPARE(alert->title(), QString("催办"));
        QCOMPARE(alert->message(), QString("是否对该维修单进行催办操作"));
        QCOMPARE(alert->buttonTitles(), (QStringList{"确定", "取消"}));
        QCOMPARE(viewTag(alert), 6666);
        // Button 1 is cancel and button 0 confirm, the reverse of what their effect on the order
        // might suggest; -1 further down closes the alert with no button at all.
        alert->pressButton(1); // 取消
        tap(openSheet()->button(1));
        QTRY_VERIFY(currentAlert());
        currentAlert()->pressButton(-1); // closed without a button
        tap(openSheet()->button(1));
        QTRY_VERIFY(currentAlert());
        currentAlert()->pressButton(0); // 确定
        QVERIFY(server.waitForRequest(kUrge));
        const auto sent = server.lastRequest(kUrge);
        // For urging, this field carries the user id that open() handed over with the list, not a
        // man picked from a list as in dispatch.
        QCOMPARE(sent.field("repairManId"), QString("2001"));
        QCOMPARE(sent.field("repairFormId"), QString("77"));
        QCOMPARE(sent.field("formType"), QString("1"));
        QTRY_COMPARE(toastTexts(), QStringList{"催办失败"});
        // Only the confirmed alert sent: this is the second urge request.
        tap(openSheet()->button(1));
        QTRY_VERIFY(currentAlert());
        currentAlert()->pressButton(0);
        QVERIFY(server.waitForRequests(kUrge, 2));
        // A successful urge leaves the detail just as a successful dispatch does, and likewise
        // leaves the list's refresh flag down.
        QTRY_COMPARE(nav->topViewController(), opener.get());
        QCOMPARE(server.requestCount(kUrge), 2);
        QVERIFY(toastTexts().contains("催办成功"));
        QVERIFY(!opener->refresh);
    }

    // A result that arrives after the user has left changes no screen.
    void lateResultAfterBack()
    {
        // The delay keeps the request under way while the user goes back, so the success arrives
        // with the detail off the stack.
        server.setReply(kUrge, ScriptedReply::json(success(true)).withDelay(300));
        Open o;
        o.repairman = true;
        open(o);
        tap(openSheet()->button(1));
        QTRY_VERIFY(currentAlert());
        currentAlert()->pressButton(0);
        // Leaving before the server has the request would test something else, so the tap on back
        // waits for it.
        QVERIFY(server.waitForRequest(kUrge));
        tapBack(detail);
        // A screen pushed since then makes a stray pop visible: if the late success still popped
        // the stack, this one would disappear.
        auto next = std::make_shared<Opener>();
        nav->pushViewController(next, false);
        // The test's own reference must be dropped, or the pointer could not expire. The weak one
        // then shows when the last holder has let go.
        std::weak_ptr<RepairDetailViewController> alive = detail;
        detail.reset();
        // The detail hears its reply, then goes.
        QTRY_VERIFY(alive.expired());
        QCOMPARE(nav->topViewController(), next.get());
        // The opener and the screen pushed after it; the success removed neither.
        QCOMPARE(nav->viewControllers().size(), 2);
        QVERIFY(toastTexts().isEmpty());
    }

    // An alert or a sheet left open when the detail goes reaches no one.
    void viewsOutlivingTheDetail()
    {
        Open o;
        o.repairman = true;
        open(o);
        tap(openSheet()->button(1));
        // A QPointer turns null when its widget is destroyed, so the test can ask what is left
        // without touching a deleted object.
        QPointer<AlertView> alert = currentAlert();
        QVERIFY(alert);
        QPointer<CustomActionSheet> sheet = openSheet();
        QVERIFY(sheet);
        tapBack(detail);
        std::weak_ptr<RepairDetailViewController> alive = detail;
        detail.reset();
        // Checked without waiting: neither the open alert nor the sheet may keep the detail alive.
        QVERIFY(alive.expired());
        QVERIFY(!sheet);
        // The alert is still there after the detail has gone, and confirming it must start no urge
        // request.
        alert->pressButton(0);
        QVERIFY(!logged("请求报修单催办"));
        QCOMPARE(nav->topViewController(), opener.get());
    }

    // The read mark goes out after every detail reply from the feed; a
    // "success" that is not true is resent at most the bound.
    void readMark()
    {
        server.queueReply(kRead, ScriptedReply::json(success(true)));
        server.queueReply(kRead, ScriptedReply::json(R"({"success":false})"));
        server.setJson(kPictures, ::pictures(server, 1));
        Open o;
        o.fromFeed = true;
        open(o, {{"pictureCount", 1}});
        QVERIFY(server.waitForRequest(kRead));
        QCOMPARE(server.lastRequest(kRead).field("indexMessageId"), QString("12"));
        QTRY_VERIFY(opener->refresh);
        // Lowered by hand after the successful mark raised it, so the refused marks that follow
        // can be seen to leave it down.
        opener->refresh = false;

        // The order changed elsewhere: the detail reloads on appearing.
        server.clear();
        // The request counts below start from the clear just above, and the replies are scripted
        // again. This order has a picture count of "0", so the pictures need no script.
        server.setJson(kDetail, envelope(order({{"status", "2"}})));
        server.setJson(kRead, R"({"success":false})");
        detail->setBackUp(true);
        // Pushing a screen over the detail and popping it makes the detail appear again, which
        // with backUp set starts the reload.
        auto above = std::make_shared<Opener>();
        nav->pushViewController(above, false);
        nav->popViewControllerAnimated(false);
        // One first send and then the resends up to the bound, each answered with a refusal.
        QVERIFY(server.waitForRequests(kRead, 1 + IndexReadMark::kMaxResends));
        // The mark is dropped after the bound: the next detail reply starts a new one.
        QTRY_COMPARE(loggedCount("请求消息已读"), 2 + IndexReadMark::kMaxResends);
        // A second reload has its own mark with a full allowance of resends, so the total doubles.
        nav->pushViewController(above, false);
        nav->popViewControllerAnimated(false);
        QVERIFY(server.waitForRequests(kDetail, 2));
        QVERIFY(server.waitForRequests(kRead, 2 * (1 + IndexReadMark::kMaxResends)));
        // The wait above is satisfied once the number is reached; the exact comparison catches a
        // resend too many.
        QCOMPARE(server.requestCount(kRead), 2 * (1 + IndexReadMark::kMaxResends));
        QVERIFY(!opener->refresh);

        // Back: the feed's flag is not raised even with the order changed.
        detail->setBackUp(true);
        tapBack(detail);
        QVERIFY(!opener->refresh);
        QVERIFY(!detail->backUp());
    }

    void readMarkFailure()
    {
        server.setJson(kDetail, envelope(order()));
        server.setReply(kRead, ScriptedReply::silence());
        // The silent server times out; the detail's own request, which must
        // succeed, keeps the usual time-out: only the posts its reply starts
        // get the short one.
        QObject scope;
        // The context object lives as long as the test function, and its destruction ends the
        // connection. Later tests therefore do not have their time-out cut when a detail request
        // comes in.
        connect(&server, &testsupport::TestServer::requestReceived, &scope, [](const testsupport::RecordedRequest &r) {
            if (r.path == kDetail)
                net::NetworkModule::timeoutMs = 200;
        });
        detail = std::make_shared<RepairDetailViewController>(
            OrderOpening::of({"77", "", ""}, OrderOpening::Opener::feed(opener, "12")));
        nav->pushViewController(detail, false);
        QVERIFY(server.waitForRequest(kRead));
        QTRY_VERIFY(currentAlert());
        QCOMPARE(currentAlert()->title(), QString("无法连接"));
        currentAlert()->pressButton(0);
        QVERIFY(logged("处理报修单详情")); // the alert is the mark's, not the detail's
        // A time-out is reported and not resent, unlike a reply whose "success" is false.
        QCOMPARE(loggedCount("请求消息已读"), 1);
        QVERIFY(!opener->refresh);
    }

    void noReadMarkFromALists()
    {
        // The card is up, so the reply has been handled. A mark from it would already be in the
        // log, and the checks need no waiting.
        open(Open{});
        QVERIFY(logged("处理报修单详情"));
        QVERIFY(!logged("请求消息已读"));
        QCOMPARE(server.requestCount(kRead), 0);
    }

    // Back: the tab bar shows again; an order changed by a re-fix or an
    // acceptance raises the list's flag once.
    void backButton()
    {
        open(Open{});
        // Sets by hand the flag that a changed order leaves on the detail.
        detail->setBackUp(true);
        tapBack(detail);
        QCOMPARE(nav->topViewController(), opener.get());
        QVERIFY(opener->refresh);
        // Going back passes the flag on to the opener and lowers it here, so it is not raised a
        // second time.
        QVERIFY(!detail->backUp());
    }

    // From a real list in the tab bar: the card, the pictures, the browser
    // on the tapped picture, and the way back with the tab bar shown.
    void fromTheList()
    {
        // This test uses the app's main screen with its tabs in place of the lone opener, so every
        // step runs through the real list's own wiring.
        session.start();
        QJsonArray list;
        list.append(order({{"status", "3"}, {"pictureCount", "3"}}));
        server.setJson(kAllList, envelope(list));
        server.setJson(kDetail, envelope(order({{"status", "3"}, {"pictureCount", "3"}})));
        server.setJson(kPictures, ::pictures(server, 3));
        for (int i = 0; i < 3; ++i)
            server.setReply(QStringLiteral("/pic/%1.png").arg(i),
                            ScriptedReply::text(200, "image/png", pngOf(Qt::red)));
        auto main = session.openMain({"applicant_repair_all"});
        TabBarController *tabs = main->mainTabBarController.get();
        auto listScreen = std::dynamic_pointer_cast<StudentRepairViewController>(
            tabs->viewControllers().first()->viewControllers().first());
        QVERIFY(listScreen);
        // The single order makes two rows; its box is in row 0.
        QTRY_COMPARE(listScreen->finishTableView->numberOfRows(), 2);
        auto *box = listScreen->finishTableView->cellForRowAt(0)->findChild<RepairListRows::OrderBox *>();
        QVERIFY(box);
        // Hidden by hand before the tap, so the last check can show that going back brings the tab
        // bar out again.
        tabs->hidesTabBar(true, false);
        tap(box);
        NavigationController *stack = tabs->viewControllers().first().get();
        // The list built this detail itself and the member "detail" stays empty, which is why the
        // helpers used from here on take the detail as an argument.
        auto shown = std::dynamic_pointer_cast<RepairDetailViewController>(stack->viewControllers().last());
        QVERIFY(shown);
        QTRY_VERIFY(part<StretchableImageView>(shown, "card"));
        QCOMPARE(shown->repairGroup(), QString("3"));
        QCOMPARE(part<QLabel>(shown, "startTimeLabel")->text(), QString("2014-03-01 10:00"));
        QCOMPARE(part<QLabel>(shown, "endTimeLabel")->text(), QString("2014-03-02 09:00"));
        QVERIFY(actionButtonOf(shown));
        QTRY_COMPARE(part<ImageStripView>(shown, "imageScrollView")->imageViews().size(), 3);
        tap(part<ImageStripView>(shown, "imageScrollView")->imageViews()[2]);
        auto browser = std::dynamic_pointer_cast<PhotoBrowser>(stack->viewControllers().last());
        QVERIFY(browser);
        QCOMPARE(browser->currentIndex(), 2);
        // The browser is on top of the detail and must go first, as the back button tapped next
        // belongs to the detail.
        stack->popViewControllerAnimated(false);
        tapBack(shown);
        QCOMPARE(stack->topViewController(), listScreen.get());
        QVERIFY(!tabs->isTabBarHidden());
    }

    void cardFacts_data()
    {
        QTest::addColumn<int>("pictureCount");
        QTest::addColumn<int>("received");
        QTest::addColumn<int>("shown");
        // The lesser of -2 and 4 would be -2, so the result is also held at zero from below.
        QTest::newRow("negative count") << -2 << 4 << 0;
        QTest::newRow("none received") << 3 << 0 << 0;
    }

    void cardFacts()
    {
        QFETCH(int, pictureCount);
        QFETCH(int, received);
        QFETCH(int, shown);
        // Calls the rule directly, without opening a detail, for the pairs that the picture tests
        // do not reach through the screen.
        QCOMPARE(RepairDetailCard::thumbnailCount(pictureCount, received), shown);
    }
};

QTEST_MAIN(TestRepairDetail)
#include "tst_repairdetail.moc"
