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
QJsonObject json(const char *text)
{
    return QJsonDocument::fromJson(text).object();
}
QJsonArray types(int n)
{
    QJsonArray list;
    for (int i = 0; i < n; ++i)
        list.append(QJsonObject{{"typeName", QStringLiteral("类型%1").arg(i)}, {"typeCode", QString::number(i + 1)}});
    return list;
}
} // namespace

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
        QTest::newRow("number 0") << R"({"isRead":0})" << true << false;
        QTest::newRow("number 1") << R"({"isRead":1})" << false << true;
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
        QTest::newRow("number id read as text") << 0 << "10" << 0;
        QTest::newRow("row now holds another notice") << 1 << "99" << -1;
        QTest::newRow("row past the end") << 3 << "13" << -1;
        QTest::newRow("negative row") << -1 << "10" << -1;
        QTest::newRow("no id") << 2 << QString() << -1;
    }
    void noticeMarkOnReturn()
    {
        QFETCH(int, row);
        QFETCH(QString, noticeId);
        QFETCH(int, markedRow);
        QJsonArray notices{json(R"({"noticeId":10,"isRead":"0"})"), json(R"({"noticeId":"11","isRead":"0"})"),
                           json(R"({"noticeTitle":"no id","isRead":"0"})")};
        QCOMPARE(NoticeRecord::markRead(notices, row, noticeId), markedRow >= 0);
        QCOMPARE(notices.size(), 3);
        for (int i = 0; i < notices.size(); ++i)
            QCOMPARE(NoticeRecord::isRead(notices.at(i).toObject()), i == markedRow);
    }

    void typeGridLayout_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("menuHeight");
        QTest::addColumn<int>("contentTop");
        QTest::addColumn<QRect>("lastButton");
        QTest::newRow("none") << 0 << 0 << 50 << QRect();
        QTest::newRow("one") << 1 << 40 << 70 << QRect(0, 0, 70, 33);
        QTest::newRow("four, one full row") << 4 << 40 << 70 << QRect(228, 0, 70, 33);
        QTest::newRow("five") << 5 << 80 << 110 << QRect(0, 43, 70, 33);
        QTest::newRow("eight") << 8 << 80 << 110 << QRect(228, 43, 70, 33);
        QTest::newRow("nine") << 9 << 120 << 150 << QRect(0, 86, 70, 33);
    }
    void typeGridLayout()
    {
        QFETCH(int, count);
        QFETCH(int, menuHeight);
        QFETCH(int, contentTop);
        QFETCH(QRect, lastButton);
        QCOMPARE(MsgBoardTypeGrid::menuFrame(count), QRect(11, 17, 298, menuHeight));
        QCOMPARE(MsgBoardTypeGrid::contentTop(count), contentTop);
        if (count)
            QCOMPARE(MsgBoardTypeGrid::buttonFrame(count - 1), lastButton);
    }

    void typeChoice()
    {
        MsgBoardTypeGrid::Choice choice;
        QCOMPARE(choice.selectType(), QString(""));
        QVERIFY(!choice.choose(0)); // nothing to choose before the types

        QJsonArray list = types(3);
        list.replace(2, json(R"({"typeName":"其他","typeCode":7})"));
        choice.setTypes(list);
        QCOMPARE(choice.selected(), 0);
        QCOMPARE(choice.selectType(), QString("1"));
        QCOMPARE(choice.tag(2), 7);
        QVERIFY(!choice.choose(0)); // the chosen one
        QVERIFY(choice.choose(2));
        QCOMPARE(choice.selectType(), QString("7"));
        QVERIFY(!choice.choose(3));
        QCOMPARE(choice.selected(), 2);

        // Two types with one code are still told apart.
        choice.setTypes(
            QJsonArray{json(R"({"typeName":"a","typeCode":"5"})"), json(R"({"typeName":"b","typeCode":5})")});
        QVERIFY(choice.choose(1));
        QCOMPARE(choice.selected(), 1);
        QCOMPARE(choice.selectType(), QString("5"));

        choice.setTypes(QJsonArray());
        QCOMPARE(choice.selected(), -1);
        QCOMPARE(choice.selectType(), QString(""));
    }

    void replyAuthor_data()
    {
        QTest::addColumn<QString>("reply");
        QTest::addColumn<QString>("userId");
        QTest::addColumn<QString>("shown");
        QTest::newRow("number, own") << R"({"createUserId":7,"createName":"李四"})"
                                     << "7"
                                     << "我";
        QTest::newRow("text, own") << R"({"createUserId":"7","createName":"李四"})"
                                   << "7"
                                   << "我";
        QTest::newRow("someone else") << R"({"createUserId":7,"createName":"李四"})"
                                      << "8"
                                      << "李四";
        QTest::newRow("prefix is not a match") << R"({"createUserId":7,"createName":"李四"})"
                                               << "77"
                                               << "李四";
        QTest::newRow("missing id") << R"({"createName":"李四"})"
                                    << "7"
                                    << "李四";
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

    // The list and the bar as editing begins and ends, on both screens and
    // both keyboard heights; a second begin or end moves nothing more.
    void replyBar_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("system");
        QTest::addColumn<int>("resting");
        QTest::addColumn<int>("editing");
        QTest::newRow("4-inch, 7.0") << "4"
                                     << "7.0" << 454 << 208;
        QTest::newRow("3.5-inch, 7.0") << "3.5"
                                       << "7.0" << 366 << 120;
        QTest::newRow("4-inch, 6.1") << "4"
                                     << "6.1" << 454 << 238;
        QTest::newRow("3.5-inch, 6.1") << "3.5"
                                       << "6.1" << 366 << 150;
    }
    void replyBar()
    {
        QFETCH(QString, kind);
        QFETCH(QString, system);
        QFETCH(int, resting);
        QFETCH(int, editing);
        platform::Device device;
        device.setKind(kind);
        device.systemVersion = system;
        ReplyBarLayout layout(device);
        auto check = [&](int y) {
            QCOMPARE(layout.listFrame(), QRect(0, 0, 320, y));
            QCOMPARE(layout.barFrame(), QRect(0, y, 320, 50));
        };
        check(resting);
        layout.beginEditing();
        check(editing);
        layout.beginEditing();
        check(editing);
        layout.endEditing();
        check(resting);
        layout.endEditing();
        check(resting);
    }
};

QTEST_MAIN(InfoStateTest)
#include "tst_infostate.moc"
