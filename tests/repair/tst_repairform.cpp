// The new repair form driven as a user would, against the loopback server:
// its lists for each kind, the picking rules, the save and the photo upload.

#include "net/NetworkModule.h"
#include "platform/core/Device.h"
#include "platform/core/ImageDecoder.h"
#include "platform/media/ImagePickerController.h"
#include "platform/media/PhotoLibraryView.h"
#include "platform/screens/Keyboard.h"
#include "platform/screens/NavigationController.h"
#include "platform/screens/Window.h"
#include "platform/views/ActionSheet.h"
#include "platform/views/ActionSheetListPicker.h"
#include "platform/views/ScrollView.h"
#include "platform/views/StatusBarOverlay.h"
#include "platform/views/Toast.h"
#include "platform/views/View.h"
#include "repair/StudentRepairFormNewViewController.h"
#include "repair/StudentRepairViewController.h"
#include "support/AppSession.h"
#include "support/Endpoints.h"
#include "support/KeyboardUi.h"
#include "support/LogRecorder.h"
#include "support/TestServer.h"
#include "support/Ui.h"

#include <QAbstractButton>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QInputMethodEvent>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace platform;
using testsupport::currentAlert;
using testsupport::frameIn;
using testsupport::keyboardBandProblem;
using testsupport::RecordedRequest;
using testsupport::ScriptedReply;
using testsupport::tap;
using testsupport::tapKey;
using testsupport::toastTexts;
using Form = StudentRepairFormNewViewController;

namespace {
// The paths serve three ends: they pick the scripted reply, select recorded requests and, in
// postsTo, match lines of the log.
const QString kBigItems = testsupport::pathOf(net::Tag::BigItems);
const QString kSmallItems = testsupport::pathOf(net::Tag::SmallItems);
const QString kCheck = testsupport::pathOf(net::Tag::OpenOrderCheck);
const QString kSave = testsupport::pathOf(net::Tag::SaveOrder);
const QString kUpload = testsupport::pathOf(net::Tag::UploadPhoto);
const QString kBuildings = testsupport::pathOf(net::Tag::IndoorBuildings);
const QString kRooms = testsupport::pathOf(net::Tag::IndoorRooms);
const QString kStreets = testsupport::pathOf(net::Tag::OutdoorStreets);
const QString kLandmarks = testsupport::pathOf(net::Tag::OutdoorLandmarks);
const QString kListRefresh = testsupport::pathOf(net::Tag::AllKindsPageNotAccepted);

// Values passed to form->field(). Upper and Lower stand for building and room in the indoor kind,
// and for street and landmark in the outdoor one; the dormitory kind is tested without them.
enum FieldTag { Kind = 1001, Upper = 1002, Lower = 1003, Big = 1004, Small = 1005 };

// {"data":[{idKey: "<id>", nameKey: "<prefix><id>"}, ...]} for the ids.
QByteArray list(const char *idKey, const char *nameKey, const char *prefix, const QList<int> &ids)
{
    // Ids go out as JSON strings, not numbers. With prefix "item" and ids 10 and 11, the records
    // carry "10" with "item10" and "11" with "item11".
    QJsonArray records;
    for (int id : ids)
        records.append(
            QJsonObject{{QLatin1String(idKey), QString::number(id)},
                        {QLatin1String(nameKey), QStringLiteral("%1%2").arg(QLatin1String(prefix)).arg(id)}});
    return QJsonDocument(QJsonObject{{"data", records}}).toJson(QJsonDocument::Compact);
}
QByteArray items(const char *prefix, const QList<int> &ids)
{
    return list("itemId", "itemName", prefix, ids);
}
QByteArray places(const char *prefix, const QList<int> &ids)
{
    return list("buildingId", "buildingName", prefix, ids);
}

QString fieldsOf(const RecordedRequest &r)
{
    // Joins the fields in the order the request gives them, so comparing the result checks order
    // as well as values. A field without a value still shows as "detail=", and a request without
    // fields gives an empty string.
    QStringList parts;
    for (const auto &f : r.formFields())
        parts << f.first + '=' + f.second;
    return parts.join(' ');
}

// A picture file of the given size on disk, as a user's photo.
QString writePhoto(const QTemporaryDir &dir, const QString &name, const QColor &colour, QSize size = {64, 48})
{
    // The file format follows from the extension in the name. One flat colour lets a test tell
    // photos apart by a single pixel.
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    const QString path = dir.filePath(name);
    image.save(path);
    return path;
}
} // namespace

// Drives the form through taps and checks three things: what the screen shows, what the server
// recorded and what the log says was sent. init() scripts default replies before each test row; a
// test changes the script and then calls open(), because the form sends its first requests as it
// opens. The handler connected in initTestCase() chooses the reply for each request from the
// script. Helpers such as pick() and addPhoto() wait until their overlay has gone, so the next
// step meets the form itself.
class RepairFormTest : public QObject {
    Q_OBJECT

private:
    testsupport::TestServer server;
    testsupport::AppSession session;
    // An alias of the session's own window pointer. It is bound during construction, so session
    // has to stay declared above it.
    std::unique_ptr<Window> &window = session.window;
    std::shared_ptr<NavigationController> nav;
    std::shared_ptr<StudentRepairViewController> orderList;
    std::shared_ptr<Form> form;
    testsupport::LogRecorder logs;
    // One folder for the whole run. Pictures of earlier tests stay in it, so tests find a photo by
    // its path and not by its position.
    QTemporaryDir photos;
    // Replies by path and one field's value ("path#value"), taken in turn;
    // the last repeats. Paths not scripted here answer from `defaults`.
    QHash<QString, QList<ScriptedReply>> script;
    // Names, for a path, the form field whose value completes the script key. A path missing here
    // uses an empty value, so its key is the path followed by a bare "#".
    QHash<QString, QString> keyField;
    bool samples = false; // answer from the sample replies of scripts/run

    void replyTo(const QString &path, const QString &value, const ScriptedReply &reply)
    {
        // Appends behind what is already scripted. A reply added to a default is therefore served
        // second; a test that needs its own reply first has to remove the key from the script
        // beforehand.
        script[path + '#' + value].append(reply);
    }
    void replyTo(const QString &path, const QString &value, const QByteArray &json)
    {
        replyTo(path, value, ScriptedReply::json(json));
    }

    // The lists of every kind: big items by kind (10, 11 dormitory; 50, 51
    // indoor; 60 outdoor), small items by big item, rooms by building and
    // landmarks by street.
    void scriptDefaults()
    {
        // Upload replies are keyed by the order's id: the default save answers "777", and the
        // uploads that follow carry formId=777.
        keyField = {{kBigItems, "itemType"},
                    {kSmallItems, "pid"},
                    {kRooms, "hotelFloorId"},
                    {kLandmarks, "streetId"},
                    {kUpload, "formId"}};
        replyTo(kBigItems, "1", items("item", {10, 11}));
        replyTo(kBigItems, "2", items("item", {50, 51}));
        replyTo(kBigItems, "3", items("item", {60}));
        replyTo(kSmallItems, "10", items("small", {20, 21}));
        replyTo(kSmallItems, "11", items("small", {22}));
        replyTo(kSmallItems, "50", items("small", {55}));
        replyTo(kSmallItems, "51", items("small", {56}));
        replyTo(kSmallItems, "60", items("small", {65}));
        replyTo(kBuildings, "", places("building", {30, 31}));
        replyTo(kRooms, "30", places("room", {300, 301}));
        replyTo(kRooms, "31", places("room", {310}));
        replyTo(kStreets, "", places("street", {40, 41}));
        replyTo(kLandmarks, "40", places("landmark", {400}));
        replyTo(kLandmarks, "41", places("landmark", {410, 411}));
        // Zero means no similar open order, so no warning comes up unless a test scripts another
        // answer.
        replyTo(kCheck, "", QByteArray(R"({"data":0})"));
        replyTo(kSave, "", QByteArray(R"({"data":"777"})"));
        replyTo(kUpload, "777", QByteArray(R"({"success":true})"));
    }

    // The order list at the root, the form pushed from it as its add button does.
    void open(int selectIndex, std::shared_ptr<UserModel> user = testsupport::AppSession::defaultUser(),
              bool withList = true)
    {
        // The list is created even when withList is false, but then neither the stack nor the form
        // refers to it, and a plain controller is the root.
        orderList = std::make_shared<StudentRepairViewController>();
        nav = session.showAlone(withList ? ViewControllerPtr(orderList) : std::make_shared<ViewController>(),
                                std::move(user));
        form = std::make_shared<Form>();
        // Has to be set before the push, because the form chooses its kind and sends its first
        // requests when it opens.
        form->selectIndex = selectIndex;
        if (withList)
            form->studentRepertViewController = orderList;
        form->setHidesBottomBarWhenPushed(true);
        nav->pushViewController(form, true);
        // The push is animated, so the form is awaited as the top controller before the test
        // touches it.
        QTRY_COMPARE(nav->topViewController(), form.get());
    }

    // The way a student gets there: the order list's add button (kind "0"
    // of the list opens the dormitory kind).
    void openThroughAddButton()
    {
        orderList = std::make_shared<StudentRepairViewController>();
        nav = session.showAlone(orderList);
        tap(window->findChild<QWidget *>(QStringLiteral("addButton")));
        QTRY_COMPARE(nav->viewControllers().size(), 2);
        // Here the order list built the form, so the test takes it from the stack. The shared
        // pointer also keeps it alive after it is popped.
        form = std::dynamic_pointer_cast<Form>(nav->viewControllers().last());
        QVERIFY(form);
    }

    QString fieldText(int tag) const { return form->field(tag)->text(); }

    // Waits until the field shows its first entry, or the text.
    void waitFor(int tag, const QString &text) { QTRY_COMPARE(fieldText(tag), text); }

    ActionSheet *currentSheet() const
    {
        // Hidden sheets that are still children of the window are passed over.
        for (ActionSheet *s : window->findChildren<ActionSheet *>())
            if (s->isVisible())
                return s;
        return nullptr;
    }

    ActionSheetListPicker *currentPicker() const
    {
        for (ActionSheetListPicker *p : window->findChildren<ActionSheetListPicker *>())
            if (p->isVisible())
                return p;
        return nullptr;
    }

    // Opens the field's picker, taps the row and "完成".
    void pick(int tag, int row)
    {
        // Choosing takes two steps: a click marks the row and the done button applies it. The
        // index is checked in between, so a click that missed fails here and not in some later
        // comparison.
        tap(form->field(tag));
        ActionSheetListPicker *picker = currentPicker();
        QVERIFY(picker);
        QListView *rows = picker->list();
        QTest::mouseClick(rows->viewport(), Qt::LeftButton, {}, picker->rowRect(row).center());
        QCOMPARE(picker->selectedIndex(), row);
        tap(picker->doneButton());
        // Waits for the picker to go; otherwise the next call could find this one still visible.
        QTRY_VERIFY(!currentPicker());
    }
    // The picker's title, rows and first row, then cancelled.
    QString pickerOf(int tag)
    {
        // Returns, for example, "报修类型: item10,item11 @0", where the number is the selected row. A
        // picker without rows gives nothing between colon and "@", with index -1, and a field that
        // opens no picker gives an empty string.
        tap(form->field(tag));
        ActionSheetListPicker *picker = currentPicker();
        if (!picker)
            return {};
        const QString shown =
            QStringLiteral("%1: %2 @%3").arg(picker->title(), picker->rows().join(',')).arg(picker->selectedIndex());
        // Cancelled and not confirmed, so that looking at a picker leaves the form's choice alone.
        tap(picker->cancelButton());
        return shown;
    }

    // Adds a photo through the photo button, the sheet and a tap on its
    // thumbnail in the library.
    void addPhoto(const QString &path)
    {
        tap(form->photoButton);
        ActionSheet *sheet = currentSheet();
        QVERIFY(sheet);
        // The button is found by its title because its position changes: it is first without a
        // camera and second with one.
        sheet->pressButton(sheet->buttonTitles().indexOf(QStringLiteral("用户相册")));
        PhotoLibraryView *library = nullptr;
        // The condition is evaluated again on every try, so the library is looked up afresh until
        // it exists and has finished listing. The photo has to be on disk before that.
        QTRY_VERIFY((library = window->findChild<PhotoLibraryView *>()) && !library->isListing());
        const QRect cell = library->cellRect(path);
        QVERIFY(!cell.isEmpty());
        QTest::mouseClick(library->gridView()->viewport(), Qt::LeftButton, {}, cell.center());
        QTRY_VERIFY(!window->findChild<PhotoLibraryView *>());
    }

    // Chinese comes through the input method, as on a phone's keyboard.
    static void typeText(QWidget *w, const QString &text)
    {
        // A commit string delivers the whole text in one event, without key presses. Empty text
        // commits nothing and leaves the box as it was.
        QInputMethodEvent event;
        event.setCommitString(text);
        QApplication::sendEvent(w, &event);
    }

    void submit() { tap(window->findChild<QWidget *>(QStringLiteral("confirmButton"))); }

    int postsTo(const QString &path) const
    {
        // Counts posts as logged on sending, so a test can state that nothing went out without
        // waiting for the server. The path is escaped and tied to the end, so a longer address
        // that merely contains it does not count.
        return logs.count(QRegularExpression(QStringLiteral(":http://.*%1$").arg(QRegularExpression::escape(path))));
    }

private slots:
    void initTestCase()
    {
        QVERIFY(session.prepare(server));
        QVERIFY(photos.isValid());
        // The reply is chosen while the request is being announced, which lets one path answer
        // differently by field value. It relies on this handler running before the server sends
        // its answer.
        connect(&server, &testsupport::TestServer::requestReceived, this, [this](const RecordedRequest &r) {
            // With sample replies in use, the handler must not put a scripted reply over them.
            if (samples)
                return;
            const QString key = r.path + '#' + (keyField.contains(r.path) ? r.field(keyField[r.path]) : QString());
            // A reference, because takeFirst() has to shorten the stored queue. With A and B
            // queued, the first request gets A and every later one B. A key nobody scripted gets
            // an empty list, which counts as a successful reply.
            QList<ScriptedReply> &queue = script[key];
            server.setReply(r.path,
                            queue.isEmpty()         ? ScriptedReply::json(R"({"data":[]})")
                                : queue.size() == 1 ? queue.first()
                                                    : queue.takeFirst());
        });
    }

    void init()
    {
        // Runs for every data row, after cleanup() has emptied the script. Without that clearing,
        // the defaults would pile up behind those of the row before.
        scriptDefaults();
        // Camera and picture folder are global settings, so each row starts again without a camera
        // and with the test's own folder.
        ImagePickerController::cameraAvailable = [] { return false; };
        images::setPicturesFolder(photos.path());
    }

    void cleanup()
    {
        // The test's own references to the controllers are dropped before the session is stopped.
        form.reset();
        orderList.reset();
        nav.reset();
        session.stop();
        script.clear();
        samples = false;
        server.setSampleDir(QString());
        logs.clear();
        // Timeout and device kind are global and are changed by single tests. They are put back
        // here and not in those tests, since a failed check leaves a test early.
        net::NetworkModule::timeoutMs = 5000;
        Device::current().setKind(QStringLiteral("4"));
    }

    // What each kind asks for when the form opens, and how it is laid out.
    void load_data()
    {
        QTest::addColumn<QString>("room");
        QTest::addColumn<int>("selectIndex");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QStringList>("kinds");
        QTest::addColumn<QStringList>("requests");
        // The kinds in picker order, which is also the order of selectIndex: 0 indoor, 1
        // dormitory, 2 outdoor. The itemType sent runs differently: 2, 1 and 3.
        const QStringList three{"公共室内", "宿舍报修", "公共室外"};
        const QStringList two{"公共室内", "公共室外"};
        QTest::newRow("dormitory") << "1203" << 1 << "宿舍报修" << three
                                   << QStringList{kBigItems + " itemType=1 hotelRoomId=1203", kSmallItems + " pid=10"};
        // The space after a path without fields is needed, since load() joins path and fields with
        // one.
        QTest::newRow("indoor") << "1203" << 0 << "公共室内" << three
                                << QStringList{kBigItems + " itemType=2 hotelRoomId=1203", kBuildings + " ",
                                               kSmallItems + " pid=50", kRooms + " hotelFloorId=30"};
        QTest::newRow("outdoor") << "1203" << 2 << "公共室外" << three
                                 << QStringList{kBigItems + " itemType=3 hotelRoomId=1203", kStreets + " ",
                                                kSmallItems + " pid=60", kLandmarks + " streetId=40"};
        // Room "0" removes the dormitory kind. Indices 1 and 2 still come from the three-kind
        // order, so 1 falls to indoor, which is row 0 of two, and 2 stays outdoor, which is row 1.
        QTest::newRow("no room, 1") << "0" << 1 << "公共室内" << two
                                    << QStringList{kBigItems + " itemType=2 hotelRoomId=0", kBuildings + " ",
                                                   kSmallItems + " pid=50", kRooms + " hotelFloorId=30"};
        QTest::newRow("no room, 2") << "0" << 2 << "公共室外" << two
                                    << QStringList{kBigItems + " itemType=3 hotelRoomId=0", kStreets + " ",
                                                   kSmallItems + " pid=60", kLandmarks + " streetId=40"};
    }
    void load()
    {
        QFETCH(QString, room);
        QFETCH(int, selectIndex);
        QFETCH(QString, kind);
        QFETCH(QStringList, kinds);
        QFETCH(QStringList, requests);
        auto user = testsupport::AppSession::defaultUser();
        user->hotelRoomId = room;
        open(selectIndex, user);
        QCOMPARE(fieldText(Kind), kind);
        const bool dormitory = kind == QStringLiteral("宿舍报修");
        const bool indoor = kind == QStringLiteral("公共室内");
        // Two chains run side by side, big to small items and upper to lower place. Both ends have
        // to be reached before the requests are counted.
        waitFor(Small, dormitory ? "small20" : indoor ? "small55" : "small65");
        if (!dormitory)
            waitFor(Lower, indoor ? "room300" : "landmark400");

        QStringList got;
        for (const RecordedRequest &r : server.requests())
            if (!r.path.startsWith(QLatin1String("/repairFormList/")))
                got << r.path + ' ' + fieldsOf(r);
        // The two first requests go out together; their replies in any order.
        QCOMPARE(QSet<QString>(got.begin(), got.end()), QSet<QString>(requests.begin(), requests.end()));
        // Sets hide duplicates, so the size is compared as well to catch a request sent twice.
        QCOMPARE(got.size(), requests.size());
        // No duplicate check on the first load: it would have gone out with
        // the small items' reply, before the field showed them.
        QCOMPARE(postsTo(kCheck), 0);
        QCOMPARE(pickerOf(Kind), QStringLiteral("报修类型: %1 @%2").arg(kinds.join(',')).arg(kinds.indexOf(kind)));

        // The dormitory kind shows the address row and the public kinds show the place rows
        // instead, which moves everything below them.
        QCOMPARE(form->addressView->isVisible(), dormitory);
        QCOMPARE(form->markView->isVisible(), !dormitory);
        QCOMPARE(form->phoneView->geometry(), QRect(22, dormitory ? 49 : 22, 200, 15));
        QCOMPARE(form->repairTypeView->geometry(), QRect(22, dormitory ? 76 : 51, 200, 28));
        QCOMPARE(form->itemView->geometry(), QRect(22, dormitory ? 116 : 169, 232, 68));
        // The description box starts 12 points below the items, which are 68 high: 116 + 68 + 12 =
        // 196 for a dormitory and 169 + 68 + 12 = 249 for a public kind.
        QCOMPARE(form->detailView->geometry(), QRect(11, dormitory ? 196 : 249, 255, 100));
        QCOMPARE(form->backView->geometry(), QRect(22, 16, 276, 472));
        QVERIFY(!form->imageScrollView->isVisible());
        QCOMPARE(form->title(), QStringLiteral("报修单"));
    }

    // Lists that have not come yet say so; the user's room and phone show.
    void fieldsBeforeTheLists()
    {
        replyTo(kBigItems, "1", ScriptedReply::silence());
        auto user = testsupport::AppSession::defaultUser();
        // An empty phone number has to give the text for a missing number and not a blank row.
        user->phone = QString();
        open(1, user);
        QCOMPARE(fieldText(Big), QStringLiteral("Tavi正在努力加载中..."));
        QCOMPARE(fieldText(Small), QStringLiteral("Tavi正在努力加载中..."));
        // The row's value is read from the last label inside it.
        QCOMPARE(form->addressView->findChildren<QLabel *>().last()->text(), QStringLiteral("1号楼1203"));
        QCOMPARE(form->phoneView->findChildren<QLabel *>().last()->text(), QStringLiteral("无号码信息"));
        // Submitting now is refused: the order would carry no item.
        submit();
        QTRY_VERIFY(toastTexts().contains(QStringLiteral("正在获取报修大项，请稍候")));
        QCOMPARE(postsTo(kSave), 0);
    }

    // The picking rules: the same row does nothing; another big item, building
    // or street loads the level below, and the dormitory kind checks for a
    // similar open order after a new small item.
    void picking()
    {
        open(1);
        waitFor(Small, "small20");
        QCOMPARE(pickerOf(Big), QStringLiteral("报修类型: item10,item11 @0"));
        QCOMPARE(pickerOf(Small), QStringLiteral("报修项目: small20,small21 @0"));
        // Both rows are already selected. Their effect is judged further down, by the request
        // counts after a real change.
        pick(Big, 0);
        pick(Small, 0);
        pick(Big, 1);
        // Nothing of item 10 stays while item 11's small items load.
        QCOMPARE(fieldText(Small), QStringLiteral("Tavi正在努力加载中..."));
        // Item 11 brings its own small items, and the first of them becomes the choice. That
        // counts as a new small item, so a check for item 22 goes out without a tap on it.
        QVERIFY(server.waitForRequests(kCheck, 1));
        // The same-row picks came first and sent nothing.
        QCOMPARE(server.requestCount(kSmallItems), 2);
        QCOMPARE(fieldsOf(server.lastRequest(kSmallItems)), QStringLiteral("pid=11"));
        QCOMPARE(fieldsOf(server.lastRequest(kCheck)), QStringLiteral("hotelRoomId=1203 itemPId=11 itemId=22"));
        waitFor(Small, "small22");

        pick(Big, 0);
        waitFor(Small, "small20");
        // Going back to item 10 chooses small20 again and sends the second check; the pick of
        // small21 below sends the third.
        QVERIFY(server.waitForRequests(kCheck, 2));
        pick(Small, 1);
        QVERIFY(server.waitForRequests(kCheck, 3));
        QCOMPARE(fieldsOf(server.lastRequest(kCheck)), QStringLiteral("hotelRoomId=1203 itemPId=10 itemId=21"));
        QCOMPARE(fieldText(Small), QStringLiteral("small21"));
        QCOMPARE(pickerOf(Small), QStringLiteral("报修项目: small20,small21 @1"));

        // The kind already shown: its lists again, from their first entries.
        pick(Kind, 1);
        QVERIFY(server.waitForRequests(kBigItems, 2));
        // The field read small21 before, so small20 shows that the list was loaded again and
        // starts from its first entry.
        waitFor(Small, "small20");
        QCOMPARE(fieldText(Big), QStringLiteral("item10"));
        // Still three: small items that arrive after a kind was picked are treated like a first
        // load and send no check.
        QCOMPARE(server.requestCount(kCheck), 3);
    }

    void pickingPlaces_data()
    {
        QTest::addColumn<int>("selectIndex");
        QTest::addColumn<QString>("lowerPath");
        QTest::addColumn<QString>("fields");
        QTest::addColumn<QString>("lower");
        QTest::newRow("building") << 0 << kRooms << "hotelFloorId=31"
                                  << "room310";
        QTest::newRow("street") << 2 << kLandmarks << "streetId=41"
                                << "landmark410";
    }
    void pickingPlaces()
    {
        QFETCH(int, selectIndex);
        QFETCH(QString, lowerPath);
        QFETCH(QString, fields);
        QFETCH(QString, lower);
        open(selectIndex);
        QVERIFY(server.waitForRequests(lowerPath, 1));
        // The loading text starts with this word, so the wait ends once the field holds something
        // else.
        QTRY_VERIFY(!fieldText(Lower).startsWith(QLatin1String("Tavi")));
        // The part before the colon is the picker's title, and the one for buildings and streets
        // has none.
        QCOMPARE(pickerOf(Upper).section(':', 0, 0), QString());
        pick(Upper, 0);
        pick(Lower, 0);
        pick(Upper, 1);
        // The first request came with the opening and carried the first place; the second has to
        // carry the new one, for instance 31 after 30.
        QVERIFY(server.waitForRequests(lowerPath, 2));
        QCOMPARE(fieldsOf(server.lastRequest(lowerPath)), fields);
        waitFor(Lower, lower);
        // A public kind never checks for open orders.
        pick(Small, 0);
        QCOMPARE(postsTo(kCheck), 0);
    }

    // What a save sends for each kind, after choices other than the first.
    void submitFields_data()
    {
        QTest::addColumn<int>("selectIndex");
        QTest::addColumn<QString>("detail");
        QTest::addColumn<QString>("fields");
        // markId says where the fault is, and its source depends on the kind: the user's own room
        // 1203, the chosen room 310 or the chosen landmark 411. repairType uses the same numbers
        // as itemType.
        QTest::newRow("dormitory") << 1 << "灯坏了"
                                   << "userId=1001 markId=1203 itemPId=11 itemId=22 detail=灯坏了 repairType=1";
        QTest::newRow("indoor, no description") << 0 << ""
                                                << "userId=1001 markId=310 itemPId=51 itemId=56 detail= repairType=2";
        QTest::newRow("outdoor") << 2 << "路灯不亮"
                                 << "userId=1001 markId=411 itemPId=60 itemId=65 detail=路灯不亮 repairType=3";
    }
    void submitFields()
    {
        QFETCH(int, selectIndex);
        QFETCH(QString, detail);
        QFETCH(QString, fields);
        open(selectIndex);
        // Every pick that depends on a reply waits for it first, since the row to tap exists only
        // once its list has arrived.
        if (selectIndex == 1) {
            waitFor(Small, "small20");
            pick(Big, 1);
            waitFor(Small, "small22");
        } else if (selectIndex == 0) {
            waitFor(Lower, "room300");
            pick(Big, 1);
            waitFor(Small, "small56");
            pick(Upper, 1);
            waitFor(Lower, "room310");
        } else {
            waitFor(Lower, "landmark400");
            pick(Upper, 1);
            waitFor(Lower, "landmark410");
            // The second landmark is taken so that 411 in the order comes from the pick; 410 would
            // also be sent if the form just used the first entry.
            pick(Lower, 1);
        }
        // The tap gives the box the focus, as a user would, before the text is committed to it.
        tap(form->detailTextView);
        typeText(form->detailTextView, detail);
        submit();
        QVERIFY(server.waitForRequest(kSave));
        QCOMPARE(fieldsOf(server.lastRequest(kSave)), fields);
    }

    // Filing a dormitory order with photos from disk: the save, one upload
    // per photo with the progress in the status bar, the list reloaded.
    void saveWithPhotos()
    {
        openThroughAddButton();
        QCOMPARE(fieldText(Kind), QStringLiteral("宿舍报修"));
        waitFor(Small, "small20");
        const QColor colours[] = {Qt::red, Qt::green, Qt::blue};
        for (int i = 0; i < 3; ++i) {
            addPhoto(writePhoto(photos, QStringLiteral("p%1.png").arg(i), colours[i]));
            // Photos reach the form some time after the tap, so each is awaited before the next
            // one is added.
            QTRY_COMPARE(form->imageArray().size(), i + 1);
        }
        QVERIFY(form->imageScrollView->isVisible());
        // The strip takes the box's old place at 196 and pushes it down by its height of 85 and a
        // gap of 12, to 293.
        QCOMPARE(form->detailView->y(), 196 + 85 + 12);

        StatusBarOverlay *overlay = StatusBarOverlay::shared();
        // Created before the submit, or the opening 0.0 would be missed.
        QSignalSpy progress(overlay, &StatusBarOverlay::progressChanged);
        // The list has already loaded by itself, so the reload after saving is recognised as one
        // request more than now.
        const int listRefreshes = server.requestCount(kListRefresh);
        submit();
        QVERIFY(server.waitForRequests(kUpload, 3));
        QCOMPARE(fieldsOf(server.lastRequest(kSave)),
                 QStringLiteral("userId=1001 markId=1203 itemPId=10 itemId=20 detail= repairType=1"));
        QCOMPARE(overlay->messageHistory().value(0), QStringLiteral("图片上传中..."));
        QTRY_COMPARE(overlay->message(), QStringLiteral("图片上传成功"));
        QCOMPARE(overlay->finishIntervalMs(), 2000);
        QList<double> seen;
        for (const QList<QVariant> &args : progress)
            seen << args[0].toDouble();
        // A start at 0, a third for each of the three uploads and one more 1.0 at the end. The
        // elements are compared exactly, hence the quotients in place of rounded decimals.
        QCOMPARE(seen, QList<double>({0.0, 1.0 / 3, 2.0 / 3, 1.0, 1.0}));

        for (const RecordedRequest &r : server.requests(kUpload)) {
            QCOMPARE(r.method, QByteArray("POST"));
            QCOMPARE(fieldsOf(r), QStringLiteral("formId=777"));
            // The part's header is compared byte for byte, file name and content type included.
            QVERIFY(r.body.contains("Content-Disposition: form-data; name=\"file\"; filename=\"image.jpg\"\r\n"
                                    "Content-Type: image/jpg\r\n"));
            QImage sent;
            // The photos on disk are PNG files, so decoding the upload as JPEG shows that they
            // were encoded anew; the size below shows that they were not scaled.
            QVERIFY(sent.loadFromData(r.fileData(), "JPEG"));
            QCOMPARE(sent.size(), QSize(64, 48));
        }
        // Back on the list, which reloads and shows the toast.
        QTRY_COMPARE(nav->topViewController(), orderList.get());
        QTRY_VERIFY(toastTexts().contains(QStringLiteral("报修单提交成功")));
        QVERIFY(server.waitForRequests(kListRefresh, listRefreshes + 1));
        QCOMPARE(server.lastRequest(kListRefresh).field("group"), QStringLiteral("1"));
        // The form has left the stack, but the test's pointer keeps it alive, so its upload count
        // can still be read.
        QCOMPARE(form->uploadCount(), 0);
    }

    // Uploads that fail, by reply or by connection, still count, and the
    // finish message says how many failed.
    void failedUploads()
    {
        // The silent reply ends only by timeout, so the timeout is made short.
        net::NetworkModule::timeoutMs = 300;
        // The default success has to go first. The three uploads then get success, refusal and
        // silence, one each, which makes two failures in whatever order they arrive.
        script.remove(kUpload + "#777");
        replyTo(kUpload, "777", QByteArray(R"({"success":true})"));
        replyTo(kUpload, "777", QByteArray(R"({"success":false})"));
        replyTo(kUpload, "777", ScriptedReply::silence());
        open(1);
        waitFor(Small, "small20");
        for (int i = 0; i < 3; ++i)
            addPhoto(writePhoto(photos, QStringLiteral("f%1.png").arg(i), Qt::gray));
        QTRY_COMPARE(form->imageArray().size(), 3);
        StatusBarOverlay *overlay = StatusBarOverlay::shared();
        submit();
        QTRY_COMPARE_WITH_TIMEOUT(overlay->message(), QStringLiteral("2张图片上传失败"), 5000);
        // Progress counts finished uploads and not successful ones, so it reaches the end in spite
        // of two failures.
        QCOMPARE(overlay->progress(), 1.0);
        QVERIFY(currentAlert());
        QCOMPARE(currentAlert()->title(), QStringLiteral("无法连接"));
        QVERIFY(!overlay->messageHistory().contains(QStringLiteral("图片上传成功")));
    }

    // Two quick taps file one order; a failed save may be sent again.
    void submitOnce()
    {
        // The save has no key field, so its script key ends with a bare "#".
        script.remove(kSave + '#');
        replyTo(kSave, "", QByteArray(R"({"success":false})"));
        // The delay keeps the second save under way while the next tap falls, which is the moment
        // a double order could arise.
        replyTo(kSave, "", ScriptedReply::json(R"({"data":"778"})").withDelay(200));
        open(1);
        waitFor(Small, "small20");
        submit();
        QTRY_VERIFY(toastTexts().contains(QStringLiteral("提交失败")));
        QCOMPARE(nav->topViewController(), form.get());
        submit();
        submit();
        // Each post is logged as it goes out: the second tap sent nothing.
        QCOMPARE(postsTo(kSave), 2);
        QTRY_COMPARE(nav->topViewController(), orderList.get());
        // Called directly, since the form and its button are no longer on screen. Once an order is
        // filed, the form refuses another submit.
        form->submit();
        QCOMPARE(postsTo(kSave), 2);
        // The server agrees with the log: one refused save and one accepted.
        QCOMPARE(server.requestCount(kSave), 2);
    }

    // After a kind change nothing of the earlier kind reaches the order, not
    // even the replies to its requests that come late.
    void kindChangeDropsTheEarlierKind()
    {
        replyTo(kRooms, "30", ScriptedReply::json(places("room", {300})).withDelay(300));
        replyTo(kBigItems, "2", ScriptedReply::json(items("item", {50})).withDelay(300));
        open(0);
        QVERIFY(server.waitForRequest(kRooms));
        pick(Kind, 1); // dormitory, while the indoor lists still travel
        waitFor(Small, "small20");
        // The late indoor replies arrive and are dropped.
        QTRY_COMPARE(logs.lines.filter(QStringLiteral("收到数据")).filter(QStringLiteral("room300")).size(), 1);
        QTRY_COMPARE(logs.lines.filter(QStringLiteral("收到数据")).filter(QStringLiteral("item50")).size(), 1);
        QCOMPARE(fieldText(Big), QStringLiteral("item10"));
        QVERIFY(!form->markView->isVisible());
        // The room must not survive the change, because a leftover one could end up as markId; the
        // order below has to carry the user's own room 1203.
        QVERIFY(form->choices().choice(RepairFormChoices::List::LowerPlace).isEmpty());
        submit();
        QVERIFY(server.waitForRequest(kSave));
        QCOMPARE(fieldsOf(server.lastRequest(kSave)),
                 QStringLiteral("userId=1001 markId=1203 itemPId=10 itemId=20 detail= repairType=1"));
    }

    // Required lists that came empty or failed refuse the submit.
    void submitRefused_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QString>("toast");
        QTest::addColumn<int>("list");
        // The list travels through the data table as a plain int and is turned back into the enum
        // where it is used.
        const int small = int(RepairFormChoices::List::SmallItem);
        const int lower = int(RepairFormChoices::List::LowerPlace);
        QTest::newRow("no small items") << kSmallItems << "10" << QByteArray(R"({"data":[]})") << "没有可选的报修小项"
                                        << small;
        // A reply without "data" counts as failed and one with an empty array as empty. The two
        // are refused with different words.
        QTest::newRow("small items failed")
            << kSmallItems << "10" << QByteArray(R"({"message":"x"})") << "获取报修小项失败" << small;
        QTest::newRow("no rooms") << kRooms << "30" << QByteArray(R"({"data":[]})") << "没有可选的房间信息" << lower;
    }
    void submitRefused()
    {
        QFETCH(QString, path);
        QFETCH(QString, value);
        QFETCH(QByteArray, reply);
        QFETCH(QString, toast);
        QFETCH(int, list);
        script.remove(path + '#' + value);
        replyTo(path, value, reply);
        open(path == kRooms ? 0 : 1);
        QVERIFY(server.waitForRequest(path));
        // Waits until the reply has been handled. While the list is still awaited, a submit would
        // be refused for that reason and with another text.
        QTRY_VERIFY(!form->choices().choice(RepairFormChoices::List(list)).awaiting);
        // A failed list shows this same toast when its reply arrives, so the test counts one more
        // after the submit and does not just look for the text.
        const int shown = int(toastTexts().count(toast));
        submit();
        QTRY_COMPARE(int(toastTexts().count(toast)), shown + 1);
        QCOMPARE(postsTo(kSave), 0);
    }

    // A reply without "data" shows its toast and changes nothing else.
    void replyWithoutData_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("value");
        QTest::addColumn<int>("selectIndex");
        QTest::addColumn<QString>("toast");
        QTest::newRow("5") << kBigItems << "1" << 1 << "获取报修大项失败";
        QTest::newRow("6") << kSmallItems << "10" << 1 << "获取报修小项失败";
        QTest::newRow("26") << kBuildings << "" << 0 << "获取楼房信息失败";
        QTest::newRow("27") << kRooms << "30" << 0 << "获取房间信息失败";
        QTest::newRow("34") << kStreets << "" << 2 << "获取街道信息失败";
        QTest::newRow("35") << kLandmarks << "40" << 2 << "获取标志建筑信息失败";
    }
    void replyWithoutData()
    {
        QFETCH(QString, path);
        QFETCH(QString, value);
        QFETCH(int, selectIndex);
        QFETCH(QString, toast);
        script.remove(path + '#' + value);
        // A "data" that is null is treated like a missing one.
        replyTo(path, value, QByteArray(R"({"data":null})"));
        open(selectIndex);
        QTRY_VERIFY(toastTexts().contains(toast));
        // The alert belongs to connection failures; a reply that did arrive, however useless,
        // gives a toast.
        QVERIFY(!currentAlert());
    }

    // A list that failed says so, and neither it nor the list below it,
    // which cannot come now, says it is loading; nor does one that came empty.
    void listThatCannotFillStopsLoading_data()
    {
        QTest::addColumn<QString>("reply"); // "none": the connection closes unanswered
        QTest::addColumn<QString>("toast");
        QTest::newRow("reply without data") << R"({"message":"x"})"
                                            << "获取报修大项失败";
        QTest::newRow("no connection") << "none"
                                       << "";
        QTest::newRow("empty list") << R"({"data":[]})"
                                    << "";
    }
    void listThatCannotFillStopsLoading()
    {
        QFETCH(QString, reply);
        QFETCH(QString, toast);
        script.remove(kBigItems + "#1");
        replyTo(kBigItems, "1",
                reply == "none" ? ScriptedReply::closeWithoutAnswer() : ScriptedReply::json(reply.toUtf8()));
        open(1);
        QVERIFY(server.waitForRequest(kBigItems));
        // Each case is recognised by its own sign: an alert without a connection, a toast for a
        // reply without data, and for an empty list neither, which leaves the loading state below
        // to wait for.
        if (reply == "none") {
            QTRY_VERIFY(currentAlert());
            QCOMPARE(currentAlert()->title(), QStringLiteral("无法连接"));
        } else if (!toast.isEmpty()) {
            QTRY_VERIFY(toastTexts().contains(toast));
        }
        QTRY_VERIFY(!form->choices().isLoading(RepairFormChoices::List::BigItem));
        QCOMPARE(fieldText(Big), QString());
        QCOMPARE(fieldText(Small), QString());
        // Without a big item there is no id to ask with, so the small items are not requested at
        // all.
        QCOMPARE(server.requestCount(kSmallItems), 0);
    }

    // An empty list leaves the field's text and choice as they were: the
    // kind shown again finds no big items and no small items of item 10.
    void emptyListKeepsTheField()
    {
        // Queued behind the default: opening the form gets items 10 and 11, and picking the kind
        // again gets the empty list.
        replyTo(kBigItems, "1", QByteArray(R"({"data":[]})"));
        open(1);
        waitFor(Small, "small20");
        pick(Small, 1);
        pick(Kind, 1); // the dormitory kind again: no big items now
        QVERIFY(server.waitForRequests(kBigItems, 2));
        waitFor(Big, "item10");
        QCOMPARE(fieldText(Small), QStringLiteral("small21"));
        // Text and rows part here: the field still reads item10 while its picker has no rows and
        // no selection.
        QCOMPARE(pickerOf(Big), QStringLiteral("报修类型:  @-1"));
        QCOMPARE(form->choices().choice(RepairFormChoices::List::SmallItem).selectedIndex, 1);
        // The refusal goes by the list and not by the text still on display, so no order with the
        // old item is sent.
        submit();
        QTRY_VERIFY(toastTexts().contains(QStringLiteral("没有可选的报修大项")));
        QCOMPARE(postsTo(kSave), 0);
    }

    // The duplicate check warns and never blocks; its failures only toast.
    void duplicateCheck()
    {
        script.remove(kCheck + '#');
        // Two answers in turn: the first pick gets 1 and warns, the second gets a reply without
        // "data" and shows the failure toast.
        replyTo(kCheck, "", QByteArray(R"({"data":1})"));
        replyTo(kCheck, "", QByteArray(R"({"message":"x"})"));
        open(1);
        waitFor(Small, "small20");
        pick(Small, 1);
        QTRY_VERIFY(toastTexts().contains(QStringLiteral("近期有类似的报修单未完成，是否继续申请!")));
        pick(Small, 0);
        QTRY_VERIFY(toastTexts().contains(QStringLiteral("获取报修信息失败")));
        submit();
        QTRY_COMPARE(nav->topViewController(), orderList.get());
        QCOMPARE(server.requestCount(kSave), 1);
    }

    // A check answered after the kind changed warns about nothing.
    void lateDuplicateCheck()
    {
        script.remove(kCheck + '#');
        // The delay leaves time to change the kind while the check is under way. The answer is the
        // string "1" here, where duplicateCheck() uses a number.
        replyTo(kCheck, "", ScriptedReply::json(R"({"data":"1"})").withDelay(300));
        open(1);
        waitFor(Small, "small20");
        pick(Small, 1);
        QVERIFY(server.waitForRequest(kCheck));
        pick(Kind, 0);
        // The answer has to be in the log before the missing warning means anything.
        QTRY_VERIFY(logs.lines.filter(QStringLiteral("收到数据:{\"data\":\"1\"}")).size() == 1);
        QVERIFY(!toastTexts().contains(QStringLiteral("近期有类似的报修单未完成，是否继续申请!")));
    }

    // A connection failure shows the alert and leaves the lists as they were.
    void connectionFailure()
    {
        open(1);
        waitFor(Small, "small20");
        {
            // The outage lasts as long as this block, so only the pick of item 11 runs into it.
            testsupport::DeadServer dead;
            pick(Big, 1);
            QTRY_VERIFY(currentAlert());
            QCOMPARE(currentAlert()->title(), QStringLiteral("无法连接"));
        }
        // The alert is closed first, so that the tap on the confirm button reaches the form.
        currentAlert()->pressButton(0);
        submit();
        // Item 11 stays chosen but its small items never came. The submit is refused and does not
        // fall back on those of item 10.
        QTRY_VERIFY(toastTexts().contains(QStringLiteral("获取报修小项失败")));
        QCOMPARE(postsTo(kSave), 0);
    }

    // Opened from the home feed: no list to tell, no toast.
    void saveWithoutList()
    {
        open(1, testsupport::AppSession::defaultUser(), false);
        waitFor(Small, "small20");
        submit();
        // The form still closes after the save, which leaves the plain root controller alone on
        // the stack.
        QTRY_COMPARE(nav->viewControllers().size(), 1);
        QVERIFY(!toastTexts().contains(QStringLiteral("报修单提交成功")));
        // No photos were added, so there is no upload to report in the status bar.
        QVERIFY(!StatusBarOverlay::shared()->isShowingMessage());
        QCOMPARE(postsTo(kUpload), 0);
    }

    void backSendsNothing()
    {
        open(1);
        waitFor(Small, "small20");
        // Taken once the last list of the opening has arrived, so a request counted later would
        // come from going back.
        const int before = int(server.requests().size());
        tap(window->findChild<QWidget *>(QStringLiteral("backButton")));
        QTRY_COMPARE(nav->topViewController(), orderList.get());
        QCOMPARE(postsTo(kSave), 0);
        // Leaving without saving does not make the order list reload either.
        QCOMPARE(int(server.requests().size()), before);
    }

    // The photo sheet: the camera when there is one, the library always.
    void photoSheet()
    {
        open(1);
        tap(form->photoButton);
        QCOMPARE(currentSheet()->buttonTitles(), QStringList({"用户相册", "取消"}));
        QCOMPARE(currentSheet()->title(), QString());
        // Without a camera, button 1 is cancel. Afterwards no modal widget may be left to swallow
        // the next tap.
        currentSheet()->pressButton(1);
        QVERIFY(!QApplication::activeModalWidget());

        // Changed while the form is open: the sheet asks again at every tap, so the camera button
        // appears without a new form.
        ImagePickerController::cameraAvailable = [] { return true; };
        tap(form->photoButton);
        QCOMPARE(currentSheet()->buttonTitles(), QStringList({"拍照", "用户相册", "取消"}));
        currentSheet()->pressButton(0);
        CameraView *camera = window->findChild<CameraView *>();
        QVERIFY(camera && camera->isVisible());
        QTest::mouseClick(camera->cancelButton(), Qt::LeftButton);
        QTRY_VERIFY(!window->findChild<CameraView *>());
        // A cancelled camera adds nothing to the photos.
        QVERIFY(form->imageArray().isEmpty());
    }

    // The strip: thumbnails with delete buttons; deleting the only photo
    // gives the description box the strip's place again.
    void strip_data()
    {
        QTest::addColumn<QString>("device");
        QTest::addColumn<int>("side");
        QTest::addColumn<int>("pitch");
        QTest::addColumn<int>("stripHeight");
        // The figures hang together: the pitch is the thumbnail's side plus 5 and the strip's
        // height is the side plus 10, so 75 gives 80 and 85, and 50 gives 55 and 60.
        QTest::newRow("4-inch") << "4" << 75 << 80 << 85;
        QTest::newRow("3.5-inch") << "3.5" << 50 << 55 << 60;
    }
    void strip()
    {
        QFETCH(QString, device);
        QFETCH(int, side);
        QFETCH(int, pitch);
        QFETCH(int, stripHeight);
        auto user = testsupport::AppSession::defaultUser();
        orderList = std::make_shared<StudentRepairViewController>();
        nav = session.showAlone(orderList, user);
        // Device and window size are set before the form is made, because its layout depends on
        // the screen. This is why open() is not used here.
        Device::current().setKind(device);
        window->setFixedSize(Device::current().screenSize());
        form = std::make_shared<Form>();
        form->selectIndex = 0;
        // Pushed without animation, so the geometry can be compared at once.
        nav->pushViewController(form, false);
        QCOMPARE(form->backView->height(), device == QLatin1String("4") ? 472 : 384);
        QCOMPARE(form->detailView->geometry(), QRect(11, 249, 255, device == QLatin1String("4") ? 100 : 60));

        addPhoto(writePhoto(photos, "a.png", Qt::red));
        addPhoto(writePhoto(photos, "b.png", Qt::blue));
        QTRY_COMPARE(form->imageArray().size(), 2);
        QCOMPARE(form->imageScrollView->geometry(), QRect(22, 249, 232, stripHeight));
        QCOMPARE(form->detailView->y(), 249 + stripHeight + 12);
        // Two photos are two pitches wide: 160 on the larger screen and 110 on the smaller.
        QCOMPARE(form->imageScrollView->contentSize(), QSize(2 * pitch, stripHeight));
        QWidget *content = form->imageScrollView->contentView();
        // Direct children only, so that labels nested deeper in the strip are not counted as
        // thumbnails.
        QList<QLabel *> thumbs = content->findChildren<QLabel *>(QString(), Qt::FindDirectChildrenOnly);
        QCOMPARE(thumbs.size(), 2);
        QCOMPARE(thumbs[1]->geometry(), QRect(pitch, 0, side, side));
        // Each thumbnail shows its photo once decoded.
        QTRY_VERIFY(!thumbs[0]->pixmap().isNull() && !thumbs[1]->pixmap().isNull());
        // The centre is sampled because the delete button covers the top left corner, 25 points
        // each way.
        QCOMPARE(thumbs[0]->grab().toImage().pixelColor(side / 2, side / 2), QColor(Qt::red));
        QCOMPARE(thumbs[1]->grab().toImage().pixelColor(side / 2, side / 2), QColor(Qt::blue));
        QAbstractButton *remove = qobject_cast<QAbstractButton *>(viewWithTag(content, 30000));
        QVERIFY(remove);
        QCOMPARE(remove->geometry(), QRect(0, 0, 25, 25));
        tap(remove);
        QCOMPARE(form->imageArray().size(), 1);
        // The red photo was the first, so blue at position 0 shows that the right one was deleted
        // and the other moved up.
        QCOMPARE(form->imageArray()[0].decode().pixelColor(0, 0), QColor(Qt::blue));
        // Looked up again, since the buttons are numbered anew after a deletion: the remaining
        // photo's button now has the first tag.
        tap(qobject_cast<QAbstractButton *>(viewWithTag(content, 30000)));
        QVERIFY(form->imageArray().isEmpty());
        QVERIFY(!form->imageScrollView->isVisible());
        QCOMPARE(form->detailView->y(), 249);
    }

    // The description: a line break ends editing and is not kept; the card
    // lifts 180 points while it is edited and the keyboard covers the rest
    // of the bottom, on both screens; its keys type, its return key is of
    // the done kind, and its hide key ends editing as a line break does.
    void description_data() { testsupport::addScreenRows(); }
    void description()
    {
        QFETCH(QString, device);
        QFETCH(QString, version);
        session.nextDevice(device, version);
        open(1);
        QCOMPARE(form->placeholderLabel->text(), QStringLiteral("请尽量详细地描述问题"));
        tap(form->detailTextView);
        // The card moves from 16 to -164. The move is awaited here, as is the way back further
        // down.
        QTRY_COMPARE(form->backView->y(), 16 - 180);
        // The helper returns a description of what is wrong, or an empty string. bottom() is the
        // last row inside the card, so the band to be covered starts one below it.
        QCOMPARE(keyboardBandProblem(window.get(), frameIn(form->backView, window.get()).bottom() + 1), QString());
        QCOMPARE(Keyboard::of(window.get())->keyLabel(QStringLiteral("return")), QStringLiteral("完成"));
        // One letter comes from key events and one from the on-screen keyboard, so "ab" shows that
        // both ways reach the box.
        QTest::keyClicks(form->detailTextView, QStringLiteral("a"));
        QVERIFY(tapKey(window.get(), "b"));
        QCOMPARE(form->placeholderLabel->text(), QString());
        QCOMPARE(form->placeholderLabel->geometry(), QRect());
        QTest::keyClick(form->detailTextView, Qt::Key_Return);
        QCOMPARE(form->detailTextView->toPlainText(), QStringLiteral("ab"));
        QTRY_COMPARE(form->backView->y(), 16);
        QVERIFY(!form->detailTextView->hasFocus());
        tap(form->detailTextView);
        QVERIFY(tapKey(window.get(), "return"));
        QCOMPARE(form->detailTextView->toPlainText(), QStringLiteral("ab"));
        QCOMPARE(form->backView->y(), 16);
        tap(form->detailTextView);
        // One letter is removed by a key event and the other by the on-screen delete key, which
        // empties the box.
        QTest::keyClick(form->detailTextView, Qt::Key_Backspace);
        QVERIFY(tapKey(window.get(), "delete"));
        // A box emptied by editing shows another hint than a fresh form does, so the two texts
        // differ on purpose of this check.
        QCOMPARE(form->placeholderLabel->text(), QStringLiteral("请输入备注信息"));
        QCOMPARE(form->placeholderLabel->geometry(), QRect(17, 20, 200, 13));
        QVERIFY(tapKey(window.get(), "hide"));
        QVERIFY(!form->detailTextView->hasFocus());
        QCOMPARE(form->backView->y(), 16);
        QVERIFY(!Keyboard::of(window.get())->isVisible());
    }

    // The sample replies of scripts/run fill every kind's pickers, and one
    // dormitory item already has an open order.
    void sampleReplies_data()
    {
        QTest::addColumn<int>("selectIndex");
        QTest::addColumn<QString>("upper");
        QTest::addColumn<QString>("lower");
        QTest::addColumn<QString>("otherLower");
        QTest::newRow("indoor") << 0 << "图书馆"
                                << "一楼大厅"
                                << "A201";
        QTest::newRow("outdoor") << 2 << "学府路"
                                 << "南门"
                                 << "东区篮球场";
        // Empty place names mark the dormitory row, which has no place fields; the test branches
        // on that.
        QTest::newRow("dormitory") << 1 << ""
                                   << ""
                                   << "";
    }
    void sampleReplies()
    {
        QFETCH(int, selectIndex);
        QFETCH(QString, upper);
        QFETCH(QString, lower);
        QFETCH(QString, otherLower);
        // Set before the form opens, so that the handler leaves its requests to the sample replies
        // from the first one on.
        samples = true;
        server.clear();
        // The folder comes from a macro that has to expand to a string literal, since
        // QStringLiteral accepts nothing else.
        server.setSampleDir(QStringLiteral(TARVEX_SAMPLE_DIR));
        open(selectIndex);
        if (upper.isEmpty()) {
            waitFor(Small, QStringLiteral("灯管不亮"));
            // Row 2 is the sample item that has an open order, so picking it has to bring up the
            // warning.
            pick(Small, 2);
            QTRY_VERIFY(toastTexts().contains(QStringLiteral("近期有类似的报修单未完成，是否继续申请!")));
            return;
        }
        waitFor(Upper, upper);
        waitFor(Lower, lower);
        // Picking the second place also shows that the samples answer by place: the lower field
        // has to change to another entry.
        pick(Upper, 1);
        waitFor(Lower, otherLower);
    }
};

// The test class is declared in a source file, so the moc output has to be included below it for
// its slots to be found and linked.
QTEST_MAIN(RepairFormTest)
#include "tst_repairform.moc"
