// The notices', board's and thread's rules that need no screen.

#include "info/MessageThreadRows.h"
#include "info/MsgBoardTypeGrid.h"
#include "info/NoticeRecord.h"
#include "info/ReplyBarLayout.h"
#include "platform/core/Device.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

namespace {
// As broken text gives an empty object, a mistyped row would behave like one with its fields
// missing.
QJsonObject json(const char *text)
{
    return QJsonDocument::fromJson(text).object();
}
// Names count from 0 and codes from 1: index 0 gives "类型0" with code "1". Mixing up index and code
// therefore shows in a test. The codes are texts, not numbers.
QJsonArray types(int n)
{
    QJsonArray list;
    for (int i = 0; i < n; ++i)
        list.append(QJsonObject{{"typeName", QStringLiteral("类型%1").arg(i)}, {"typeCode", QString::number(i + 1)}});
    return list;
}
} // namespace

// The class has no fields, so nothing carries over from one row or test to the next.
class InfoStateTest : public QObject {
    Q_OBJECT
private slots:
    // Bold only for "0"; opened as read only for "1".
    void noticeReadRule_data()
    {
        QTest::addColumn<QString>("notice");
        QTest::addColumn<bool>("bold");
        QTest::addColumn<bool>("read");
        QTest::newRow("unread") << R"({"isRead":"0"})" << true << false;
        QTest::newRow("read") << R"({"isRead":"1"})" << false << true;
        // The number form must give the same answers as the text form, here and in the next row.
        QTest::newRow("number 0") << R"({"isRead":0})" << true << false;
        QTest::newRow("number 1") << R"({"isRead":1})" << false << true;
        // From here on both answers are false. Showing as unread and being read are therefore not
        // opposites, and neither may be derived by negating the other.
        QTest::newRow("missing") << R"({})" << false << false;
        QTest::newRow("null") << R"({"isRead":null})" << false << false;
        QTest::newRow("2") << R"({"isRead":"2"})" << false << false;
        QTest::newRow("empty") << R"({"isRead":""})" << false << false;
    }
    void noticeReadRule()
    {
        QFETCH(QString, notice);
        QFETCH(bool, bold);
        QFETCH(bool, read);
        const QJsonObject n = json(notice.toUtf8());
        QCOMPARE(NoticeRecord::showsUnread(n), bold);
        QCOMPARE(NoticeRecord::isRead(n), read);
    }

    // The mark on return lands only on the row that still holds the notice.
    void noticeMarkOnReturn_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("noticeId");
        QTest::addColumn<int>("markedRow"); // -1: nothing written
        QTest::newRow("same row, same notice") << 1 << "11" << 1;
        // Row 0 stores its id as the number 10, while the caller passes the text "10"; the two
        // must match.
        QTest::newRow("number id read as text") << 0 << "10" << 0;
        QTest::newRow("row now holds another notice") << 1 << "99" << -1;
        // The test list has rows 0 to 2, so 3 is the first index past the end.
        QTest::newRow("row past the end") << 3 << "13" << -1;
        QTest::newRow("negative row") << -1 << "10" << -1;
        // Row 2 has no noticeId. An empty id must not count as equal to a missing one, or this row
        // would be marked.
        QTest::newRow("no id") << 2 << QString() << -1;
    }
    void noticeMarkOnReturn()
    {
        QFETCH(int, row);
        QFETCH(QString, noticeId);
        QFETCH(int, markedRow);
        QJsonArray notices{json(R"({"noticeId":10,"isRead":"0"})"), json(R"({"noticeId":"11","isRead":"0"})"),
                           json(R"({"noticeTitle":"no id","isRead":"0"})")};
        // markRead changes the list in place and returns whether it wrote anything.
        QCOMPARE(NoticeRecord::markRead(notices, row, noticeId), markedRow >= 0);
        QCOMPARE(notices.size(), 3);
        // Looks at the whole list, so a mark on the wrong row fails too. With markedRow at -1 no
        // index matches, and each notice must still be unread.
        for (int i = 0; i < notices.size(); ++i)
            QCOMPARE(NoticeRecord::isRead(notices.at(i).toObject()), i == markedRow);
    }

    // Buttons for the rows whose top lies in the view: 4-inch and 3.5-inch.
    void typeButtonsShown_data()
    {
        QTest::addColumn<int>("types");
        QTest::addColumn<int>("viewHeight");
        QTest::addColumn<int>("shown");
        QTest::newRow("none") << 0 << 504 << 0;
        // Four buttons go in a row, so nine fill two rows and start a third. The count stops at
        // the types there are, 9 and not 12.
        QTest::newRow("nine") << 9 << 504 << 9;
        QTest::newRow("twelve rows, all in view") << 48 << 504 << 48;
        // The 49th type would be alone in row 13, whose top lies below a view 504 high.
        QTest::newRow("a 13th row starts below the view") << 49 << 504 << 48;
        QTest::newRow("100,000 on 4-inch") << 100000 << 504 << 48;
        // The height sets the limit, not the number of types: 10 rows of four fit here, against 12
        // on the taller screen.
        QTest::newRow("100,000 on 3.5-inch") << 100000 << 416 << 40;
        // A view 491 high covers points 0 to 490, and the twelfth row starts at 490, so its four
        // buttons count. One point less leaves eleven rows, or 44 buttons.
        QTest::newRow("a row starting on the last point") << 100000 << 491 << 48;
        QTest::newRow("a row starting just below") << 100000 << 490 << 44;
        QTest::newRow("no view") << 100000 << 0 << 0;
    }
    void typeButtonsShown()
    {
        QFETCH(int, types);
        QFETCH(int, viewHeight);
        QFETCH(int, shown);
        QCOMPARE(MsgBoardTypeGrid::shownButtons(types, viewHeight), shown);
    }

    // The steps share one Choice and build on each other, so their order matters.
    void typeChoice()
    {
        MsgBoardTypeGrid::Choice choice;
        QCOMPARE(choice.selectType(), QString(""));
        QVERIFY(!choice.choose(0)); // nothing to choose before the types

        QJsonArray list = types(3);
        // The third type carries its code as a number, unlike the first two. tag() must give 7 and
        // selectType() the text "7".
        list.replace(2, json(R"({"typeName":"其他","typeCode":7})"));
        choice.setTypes(list);
        // Setting the types selects the first one without a call to choose().
        QCOMPARE(choice.selected(), 0);
        QCOMPARE(choice.selectType(), QString("1"));
        QCOMPARE(choice.tag(2), 7);
        // choose() returns true only when the selection changes, so picking the current type again
        // gives false.
        QVERIFY(!choice.choose(0)); // the chosen one
        QVERIFY(choice.choose(2));
        QCOMPARE(choice.selectType(), QString("7"));
        // Three types have indexes 0 to 2. An index past the end is refused and leaves the
        // selection at 2.
        QVERIFY(!choice.choose(3));
        QCOMPARE(choice.selected(), 2);

        // Two types with one code are still told apart.
        choice.setTypes(
            QJsonArray{json(R"({"typeName":"a","typeCode":"5"})"), json(R"({"typeName":"b","typeCode":5})")});
        // Both codes read as "5", so a comparison by code would take this for the type already
        // chosen and return false. The choice has to go by index.
        QVERIFY(choice.choose(1));
        QCOMPARE(choice.selected(), 1);
        QCOMPARE(choice.selectType(), QString("5"));

        // An empty list clears the selection to -1, and selectType() falls back to empty text.
        choice.setTypes(QJsonArray());
        QCOMPARE(choice.selected(), -1);
        QCOMPARE(choice.selectType(), QString(""));
    }

    void replyAuthor_data()
    {
        QTest::addColumn<QString>("reply");
        QTest::addColumn<QString>("userId");
        QTest::addColumn<QString>("shown");
        // The user's own reply shows "我" in place of the name it carries, whether the id comes as
        // a number or as text.
        QTest::newRow("number, own") << R"({"createUserId":7,"createName":"李四"})"
                                     << "7"
                                     << "我";
        QTest::newRow("text, own") << R"({"createUserId":"7","createName":"李四"})"
                                   << "7"
                                   << "我";
        QTest::newRow("someone else") << R"({"createUserId":7,"createName":"李四"})"
                                      << "8"
                                      << "李四";
        // The ids are compared whole: 7 is the start of "77" but belongs to another user.
        QTest::newRow("prefix is not a match") << R"({"createUserId":7,"createName":"李四"})"
                                               << "77"
                                               << "李四";
        // Without an author id the reply does not count as the user's own, and the name is shown
        // as it came.
        QTest::newRow("missing id") << R"({"createName":"李四"})"
                                    << "7"
                                    << "李四";
        // With neither a match nor a name the result is empty text, not a placeholder.
        QTest::newRow("missing name") << R"({"createUserId":3})"
                                      << "7"
                                      << "";
    }
    void replyAuthor()
    {
        QFETCH(QString, reply);
        QFETCH(QString, userId);
        QFETCH(QString, shown);
        QCOMPARE(MessageThreadRows::replyAuthor(json(reply.toUtf8()), userId), shown);
    }

    // A second begin or end of editing moves nothing more, on both screens
    // and both keyboard heights (the frames themselves are checked on the
    // thread screen; a user cannot begin editing twice there).
    void replyBarMovesOnce_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("system");
        // Two kinds times two systems give four rows. addRow builds each name printf-style, such
        // as "3.5-inch, 6.1", and << stores the char pointers as QString, matching the columns.
        for (const char *kind : {"4", "3.5"})
            for (const char *system : {"7.0", "6.1"})
                QTest::addRow("%s-inch, %s", kind, system) << kind << system;
    }
    void replyBarMovesOnce()
    {
        QFETCH(QString, kind);
        QFETCH(QString, system);
        platform::Device device;
        // Kind and system are set before the layout is built from the device, so it starts out
        // with the values under test.
        device.setKind(kind);
        device.systemVersion = system;
        ReplyBarLayout layout(device);
        // These are copies of the frames, so later moves of the layout do not change what they are
        // compared with.
        const QRect restingList = layout.listFrame(), restingBar = layout.barFrame();
        layout.beginEditing();
        const QRect editingList = layout.listFrame(), editingBar = layout.barFrame();
        // y grows downwards, so a smaller top means the bar has moved up. Without this check a
        // layout that does not move at all would pass the rest of the test.
        QVERIFY(editingBar.top() < restingBar.top());
        // If the shift were added on each call, this second begin would lift the bar twice.
        layout.beginEditing();
        QCOMPARE(layout.listFrame(), editingList);
        QCOMPARE(layout.barFrame(), editingBar);
        // One end must undo both begins and bring back exactly the resting frames.
        layout.endEditing();
        QCOMPARE(layout.listFrame(), restingList);
        QCOMPARE(layout.barFrame(), restingBar);
        // An end without a matching begin must not push the frames below their resting place.
        layout.endEditing();
        QCOMPARE(layout.listFrame(), restingList);
        QCOMPARE(layout.barFrame(), restingBar);
    }
};

QTEST_MAIN(InfoStateTest)
#include "tst_infostate.moc"
