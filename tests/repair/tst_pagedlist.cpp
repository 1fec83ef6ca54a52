// The paging state shared by the server lists, on its own.

#include "ui/PagedList.h"

#include <QJsonObject>
#include <QLabel>
#include <QTest>

namespace {
// Ids run on from the given first one, so records(10, 20) holds ids 20 to 29 and a test can tell
// which page a record came from.
QJsonArray records(int n, int from = 0)
{
    QJsonArray list;
    for (int i = 0; i < n; ++i)
        list.append(QJsonObject{{QStringLiteral("id"), from + i}});
    return list;
}
} // namespace

class PagedListTest : public QObject {
    Q_OBJECT
private slots:
    void pages_data()
    {
        QTest::addColumn<QList<int>>("pages");
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("start");
        QTest::addColumn<bool>("hasMore");
        // A page shorter than ten leaves start where it was, so this row still expects "0" after
        // nine records.
        QTest::newRow("9 records") << QList<int>{9} << 9 << "0" << false;
        QTest::newRow("exactly 10") << QList<int>{10} << 10 << "10" << true;
        // Start moves by the page limit and not by what arrived, so count and start part ways
        // here: 11 records, start "10".
        QTest::newRow("11 still advance by the limit") << QList<int>{11} << 11 << "10" << true;
        QTest::newRow("empty first page") << QList<int>{0} << 0 << "0" << false;
        // The empty second page adds nothing and clears hasMore, while start stays at the "10"
        // reached by the full page.
        QTest::newRow("0 after a full page") << QList<int>{10, 0} << 10 << "10" << false;
        QTest::newRow("three full pages") << QList<int>{10, 10, 10} << 30 << "30" << true;
    }
    void pages()
    {
        QFETCH(QList<int>, pages);
        PagedList list;
        int from = 0;
        for (int n : pages) {
            list.takePage(records(n, from));
            // Ids continue across the pages, so with three pages of ten the record at index 25
            // must have id 25.
            from += n;
        }
        QFETCH(int, count);
        QFETCH(QString, start);
        QFETCH(bool, hasMore);
        QCOMPARE(list.count(), count);
        QCOMPARE(list.start, start);
        QCOMPARE(list.hasMore, hasMore);
        // Appended in reply order.
        for (int i = 0; i < list.count(); ++i)
            QCOMPARE(list.records.at(i).toObject().value("id").toInt(), i);
    }

    void refresh()
    {
        PagedList list;
        for (int p = 0; p < 3; ++p)
            list.takePage(records(10, 10 * p));
        // A refresh asks from the top again, so start falls back from "30" at once, before a reply
        // is known.
        list.beginRefresh();
        QCOMPARE(list.start, QString("0"));
        QCOMPARE(list.count(), 30); // kept on screen until the reply
        // Ids from 100 cannot be mistaken for the old 0 to 29, so the checks below tell replacing
        // from appending.
        list.takeRefresh(records(10, 100));
        QCOMPARE(list.count(), 10);
        QCOMPARE(list.records.at(0).toObject().value("id").toInt(), 100);
        QCOMPARE(list.start, QString("10"));
    }

    void refreshFailure()
    {
        PagedList list;
        list.refreshFailed(); // nothing saved yet: start stays
        QCOMPARE(list.start, QString("0"));
        for (int p = 0; p < 3; ++p)
            list.takePage(records(10));
        list.beginRefresh();
        list.refreshFailed();
        QCOMPARE(list.start, QString("30"));
        QCOMPARE(list.count(), 30);

        // A restart saves no copy: its failure brings back the last pull's.
        list.takePage(records(10));
        QCOMPARE(list.start, QString("40"));
        // The saved copy dates from beginRefresh above, when start was "30". The page taken since
        // moved start to "40" but not the copy.
        list.restart();
        list.refreshFailed();
        QCOMPARE(list.start, QString("30"));
    }

    void loadMoreGuard()
    {
        PagedList list;
        QLabel label(QStringLiteral("更多..."));
        QVERIFY(!list.claimLoadMore(&label)); // nothing more to load
        list.takePage(records(10));
        // The claim itself rewrites the row's text, and no page arrives between it and the
        // refusals below.
        QVERIFY(list.claimLoadMore(&label));
        QCOMPARE(label.text(), QString("正在加载中..."));
        QVERIFY(!list.claimLoadMore(&label)); // the same row sends once
        QVERIFY(!list.claimLoadMore(nullptr));
    }
};

QTEST_MAIN(PagedListTest)
#include "tst_pagedlist.moc"
