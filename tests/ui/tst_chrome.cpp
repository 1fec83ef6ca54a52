// Every screen's chrome as a user meets it, against the sample replies: the
// items on each side of the bar (with the fixed spaces that place them),
// the background pattern, and the back button that takes the user to the
// screen below.

#include "account/AboutUsViewController.h"
#include "account/IdeaViewController.h"
#include "account/MoreApplicationViewController.h"
#include "account/PasswordFormViewController.h"
#include "account/PhoneFormViewController.h"
#include "account/UserInfoViewController.h"
#include "info/IndexViewController.h"
#include "info/MessageBoardFormViewController.h"
#include "info/MessageBoardSonViewController.h"
#include "info/MessageBoardViewController.h"
#include "info/NoticeDetailViewController.h"
#include "info/NoticeViewController.h"
#include "info/ShareViewController.h"
#include "platform/core/Images.h"
#include "platform/screens/NavigationController.h"
#include "platform/views/ImageBarButton.h"
#include "repair/OrderOpening.h"
#include "repair/ReFixAcceptViewController.h"
#include "repair/RepairDetailViewController.h"
#include "repair/StudentRepairFormNewViewController.h"
#include "repair/StudentRepairViewController.h"
#include "repair/UpdateAffirmViewController.h"
#include "repair/WorkBenchViewController.h"
#include "support/AppSession.h"
#include "support/TestServer.h"
#include "support/Ui.h"
#include "voice/FeedBackViewController.h"

#include <QTest>

#include <functional>

using namespace platform;
using Stack = QList<ViewControllerPtr>;

namespace {

// One case of the table. The stack is a factory rather than a ready list, so screens are made
// fresh when the row runs and not while the table is built. left and right are compared with the
// text describe() makes; an empty string there demands an empty side, unlike nullptr on the right.
struct Row {
    const char *name;
    std::function<Stack()> stack; // the screen under test on top
    const char *left;             // bar items, outer first: an image name or a space
    const char *right;            // nullptr: chosen by the reply, not checked here
    const char *background;
};

// Something for a pushed screen to go back to. A new one is made per call, so rows share no
// screen.
ViewControllerPtr below()
{
    return std::make_shared<testsupport::OpenerScreen>();
}
// The lower screen comes first: barAndBackground() shows element 0 and pushes the rest in order.
template <class T>
Stack over(ViewControllerPtr first)
{
    return {std::move(first), std::make_shared<T>()};
}
template <class T>
Stack pushed()
{
    return over<T>(below());
}
template <class T>
Stack alone()
{
    return {std::make_shared<T>()};
}
// What lies below matters to some screens. The notices, for example, expect no left item and
// kTabRoot when alone, but a back button and kPushed above this menu.
ViewControllerPtr moreMenu()
{
    return std::make_shared<MoreApplicationViewController>();
}

// These go to Images::skin() with the %@ still in place; nothing in this test fills it in.
const char *const kPushed = "%@_list_bg";
const char *const kTabRoot = "%@_big_list_bg";
const char *const kShare = "%@_share_bg";

// Built on the first call and kept, so the index handed out by barAndBackground_data() finds the
// same row in barAndBackground(), and a reference to a row stays valid.
const std::vector<Row> &rows()
{
    static const std::vector<Row> table = {
        {"more menu", alone<MoreApplicationViewController>, "", "", kTabRoot},
        {"about", [] { return over<AboutUsViewController>(moreMenu()); }, "title_back 5", "", kPushed},
        {"app feedback", [] { return over<IdeaViewController>(moreMenu()); }, "title_back 5", "-5 title_ok", kPushed},
        {"personal information", pushed<UserInfoViewController>, "title_back 5", "", kPushed},
        {"phone form", pushed<PhoneFormViewController>, "title_back 5", "-5 title_ok", kPushed},
        {"phone form, binding",
         [] {
             // Same class as the row before, but with viewFrom set before the screen is shown the
             // back button has to be absent, although there is a screen below.
             auto form = std::make_shared<PhoneFormViewController>();
             form->viewFrom = QStringLiteral("Login");
             return Stack{below(), form};
         },
         "", "-5 title_ok", kPushed},
        {"password form", pushed<PasswordFormViewController>, "title_back 5", "-5 title_ok", kPushed},
        {"order lists", alone<StudentRepairViewController>, "sx_0 -5", "-5 title_add", kTabRoot},
        {"order lists, repairman",
         [] {
             // With a repairman's id the filter and add buttons give way to a back button, while
             // the background stays that of a tab root.
             auto lists = std::make_shared<StudentRepairViewController>();
             lists->setRepairManId(QStringLiteral("9"));
             return Stack{below(), lists};
         },
         "title_back 5", "", kTabRoot},
        {"order detail",
         [] {
             // One opener serves twice: the order is opened on its behalf and it is the bottom of
             // the stack, so going back from the detail has to end at the same object.
             auto opener = std::make_shared<testsupport::OpenerScreen>();
             auto detail = std::make_shared<RepairDetailViewController>(
                 OrderOpening::of({QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("3")},
                                  OrderOpening::Opener::orderList(opener, QStringLiteral("1"), 0, QString())));
             return Stack{opener, detail};
         },
         "title_back 5", nullptr, kPushed},
        {"re-fix", pushed<ReFixAcceptViewController>, "title_back 5", "-5 title_ok", kPushed},
        {"acceptance", pushed<UpdateAffirmViewController>, "title_back 5", "-5 title_ok", kPushed},
        {"new repair form", pushed<StudentRepairFormNewViewController>, "title_back 5", "-5 title_ok", kPushed},
        {"feedback thread", pushed<FeedBackViewController>, "title_back 5", "", kTabRoot},
        {"workbench", alone<WorkBenchViewController>, "", "", kTabRoot},
        {"home feed", alone<IndexViewController>, "", "", kShare},
        {"notices", alone<NoticeViewController>, "", "", kTabRoot},
        {"notices, more menu", [] { return over<NoticeViewController>(moreMenu()); }, "title_back 5", "", kPushed},
        {"notice detail", pushed<NoticeDetailViewController>, "title_back 5", "", kPushed},
        {"share", alone<ShareViewController>, "", "", kShare},
        {"share, more menu", [] { return over<ShareViewController>(moreMenu()); }, "", "", kShare},
        {"board", alone<MessageBoardViewController>, "", "-5 title_add", kTabRoot},
        {"board, more menu", [] { return over<MessageBoardViewController>(moreMenu()); }, "title_back 5",
         "-5 title_add", kPushed},
        {"new message", pushed<MessageBoardFormViewController>, "title_back -5", "-5 title_ok", kPushed},
        {"message thread", pushed<MessageBoardSonViewController>, "title_back 5", "", kTabRoot},
    };
    return table;
}

// Turns bar items into one comparable line: a title_back button followed by a space of 5 becomes
// "title_back 5", and no items become an empty string. A widget of another kind shows up as "?",
// so it fails the comparison instead of passing unnoticed.
QString describe(const QList<BarButtonItem> &items)
{
    QStringList parts;
    for (const BarButtonItem &item : items) {
        if (!item.widget)
            parts << QString::number(item.space);
        else if (const auto *button = qobject_cast<const ImageBarButton *>(item.widget.data()))
            parts << button->imageName();
        else
            parts << QStringLiteral("?");
    }
    return parts.join(QLatin1Char(' '));
}

} // namespace

// One test body run once per table row. The session is declared after the server and so is
// destroyed before it.
class ChromeTest : public QObject {
    Q_OBJECT

    testsupport::TestServer server;
    testsupport::AppSession session;

private slots:
    // If the check here fails, Qt Test runs none of the rows.
    void initTestCase()
    {
        server.setSampleDir(QStringLiteral(TARVEX_SAMPLE_DIR));
        QVERIFY(session.prepare(server));
    }
    // Runs after each row, failed ones included, so an alert or a session left by one screen does
    // not reach the next.
    void cleanup()
    {
        testsupport::dismissAlerts();
        session.stop();
    }

    void barAndBackground_data()
    {
        QTest::addColumn<int>("row");
        // The data table carries just the index; the name labels the row in the test output.
        for (int i = 0; i < int(rows().size()); ++i)
            QTest::newRow(rows()[i].name) << i;
    }
    void barAndBackground()
    {
        QFETCH(int, row);
        const Row &r = rows()[row];
        const Stack stack = r.stack();
        // The bottom screen becomes the root and the others are pushed without animation. The
        // local stack keeps its shared pointers to the end, so the raw screen pointer below
        // outlives the pop.
        auto nav = session.showAlone(stack.first());
        for (int i = 1; i < stack.size(); ++i)
            nav->pushViewController(stack[i], false);
        ViewController *screen = stack.last().get();
        QTRY_COMPARE(nav->topViewController(), screen);

        QCOMPARE(describe(screen->navigationItem().leftItems), QString::fromLatin1(r.left));
        if (r.right)
            QCOMPARE(describe(screen->navigationItem().rightItems), QString::fromLatin1(r.right));
        // Qt fills a child widget with its Window brush only when autoFillBackground is on, so the
        // right texture alone would not prove that the pattern is painted. The pixmaps are
        // compared as images to compare their pixels.
        const QBrush brush = screen->view()->palette().brush(QPalette::Window);
        QVERIFY(screen->view()->autoFillBackground());
        QCOMPARE(brush.texture().toImage(), Images::skin(QString::fromLatin1(r.background)).toImage());

        // The back button takes the user to the screen below.
        if (QString::fromLatin1(r.left).startsWith(QLatin1String("title_back"))) {
            // Items are listed outer first, so the first one is the button. Each row starting with
            // title_back has two screens in its stack, which keeps the index size() - 2 below in
            // range.
            QWidget *back = screen->navigationItem().leftItems.first().widget;
            QVERIFY(back->isVisible());
            testsupport::tap(back);
            QTRY_COMPARE(nav->topViewController(), stack.at(stack.size() - 2).get());
        }
    }
};

QTEST_MAIN(ChromeTest)
#include "tst_chrome.moc"
