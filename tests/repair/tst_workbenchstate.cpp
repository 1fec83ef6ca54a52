// The workbench's reading of the statistics and the materials list's sort
// and search state, on their own.

#include "repair/RepairStatistics.h"
#include "repair/WorkBenchLists.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

using WorkBench::MaterialsQuery;

namespace {
// The fragment is wrapped in an object because a JSON document must have an object or array at its
// top for fromJson to take it, while the rows also need a bare null or text as data. A fragment
// that doesn't parse gives an undefined value instead of an error, so a typo in a row looks like
// unreadable data.
QJsonValue data(const char *json)
{
    return QJsonDocument::fromJson(QByteArray("{\"data\":") + json + "}").object().value("data");
}

// Flattens a block to one text, so that a failed comparison shows the time and all three counts
// together. The counts stand for total, noAccept and beRepair in the month block, and for total,
// dealRepair and finishCount in the others.
QString joined(const RepairStatistics::Block &b)
{
    return b.time + '|' + b.counts[0] + ',' + b.counts[1] + ',' + b.counts[2];
}
} // namespace

// Qt Test runs each private slot as a test. A slot ending in _data fills the table first, and its
// partner then runs once per row.
class WorkBenchStateTest : public QObject {
    Q_OBJECT
private slots:
    void statistics_data()
    {
        QTest::addColumn<QString>("json");
        QTest::addColumn<bool>("read");
        QTest::addColumn<QString>("month");
        QTest::addColumn<QString>("today");
        QTest::addColumn<QString>("year");

        // Sent along in the first two rows, though no column expects anything from it: the other
        // three blocks must read the same with it present.
        const QString week = R"("weekRepair":{"time":"3.10-3.16","totalRepair":7,"dealRepair":5,"finishCount":4})";
        const QString year = R"("yearRepair":{"time":"2014","totalRepair":300,"dealRepair":250,"finishCount":240})";
        QTest::newRow("numbers")
            << (R"({"monthRepair":{"time":"2014年3月","totalRepair":30,"noAccept":3,"beRepair":8},)"
                R"("todayRepair":{"time":"03-12","totalRepair":2,"dealRepair":1,"finishCount":0},)" +
                week + ',' + year + '}')
            << true << "2014年3月|30,3,8"
            << "03-12|2,1,0"
            << "2014|300,250,240";
        // Must give the same figures as the row above: "2.9" is cut to 2, not rounded to 3, and
        // the space before " 1" is skipped.
        QTest::newRow("texts, read as the numbers they start with")
            << (R"({"monthRepair":{"time":"2014年3月","totalRepair":"30","noAccept":"3","beRepair":"8"},)"
                R"("todayRepair":{"time":"03-12","totalRepair":"2.9","dealRepair":" 1","finishCount":"0"},)" +
                week + ',' + year + '}')
            << true << "2014年3月|30,3,8"
            << "03-12|2,1,0"
            << "2014|300,250,240";
        // Each bad count falls to 0 by itself and leaves its neighbours alone, so a missing
        // noAccept gives 30,0,8. The value true counts as 1, and the absent year block reads as
        // empty.
        QTest::newRow("a count missing, null or not a number")
            << QString(R"({"monthRepair":{"time":"三月","totalRepair":30,"beRepair":8},)"
                       R"("todayRepair":{"time":null,"totalRepair":null,"dealRepair":"abc","finishCount":true}})")
            << true << "三月|30,0,8"
            << "|0,0,1"
            << "|0,0,0";
        // Only data itself has to be an object. A block of the wrong kind becomes an empty time
        // and three zeros, and the read still succeeds.
        QTest::newRow("blocks missing, null or not objects")
            << QString(R"({"monthRepair":null,"todayRepair":[1,2,3],"yearRepair":"2014"})") << true << "|0,0,0"
            << "|0,0,0"
            << "|0,0,0";
        QTest::newRow("a time that is a number") << QString(R"({"yearRepair":{"time":2014}})") << true << "|0,0,0"
                                                 << "|0,0,0"
                                                 << "2014|0,0,0";
        // From here on data is no object, so nothing is read. The empty texts only fill the
        // columns; the test returns before fetching them.
        QTest::newRow("data a list") << QString("[]") << false << ""
                                     << ""
                                     << "";
        QTest::newRow("data null") << QString("null") << false << ""
                                   << ""
                                   << "";
        QTest::newRow("data a text") << QString("\"ok\"") << false << ""
                                     << ""
                                     << "";
    }
    void statistics()
    {
        QFETCH(QString, json);
        QFETCH(bool, read);
        const auto figures = RepairStatistics::read(data(json.toUtf8().constData()));
        QCOMPARE(figures.has_value(), read);
        // The optional is empty here, so the comparisons below must not dereference it.
        if (!read)
            return;
        QFETCH(QString, month);
        QFETCH(QString, today);
        QFETCH(QString, year);
        QCOMPARE(joined(figures->month), month);
        QCOMPARE(joined(figures->today), today);
        QCOMPARE(joined(figures->year), year);
        // Needs its own check, since a null QString compares equal to an empty one and would pass
        // the comparisons above.
        QVERIFY(!figures->month.time.isNull()); // shown as an empty label, never "(null)"
    }

    // A key that isn't there gives an undefined value, which is a different case from the explicit
    // null in the table.
    void missingData() { QVERIFY(!RepairStatistics::read(QJsonObject().value("data")).has_value()); }

    // Taps on the headers: U monthly use, S stock. After each tap the fields
    // sent and the header shown.
    void headerTaps_data()
    {
        QTest::addColumn<QString>("taps");
        QTest::addColumn<QStringList>("sent"); // "order/dir" after each tap
        QTest::addColumn<QString>("useArrow");
        QTest::addColumn<QString>("stockArrow");
        QTest::addColumn<bool>("stockChosen");

        // Before any tap the use header already has the highlighted arrow, although the order sent
        // is still 0.
        QTest::newRow("none") << "" << QStringList{} << "down_foc"
                              << "down" << false;
        // The third tap returns to 2/1: repeated taps switch between the two directions.
        QTest::newRow("use three times") << "UUU" << QStringList{"2/1", "2/2", "2/1"} << "down_foc"
                                         << "down" << false;
        QTest::newRow("use twice: upward") << "UU" << QStringList{"2/1", "2/2"} << "up_foc"
                                           << "down" << false;
        // Changing column starts again at direction 1 and puts the use arrow back to plain down,
        // though it pointed up after two taps.
        QTest::newRow("stock while use is chosen") << "UUS" << QStringList{"2/1", "2/2", "1/1"} << "down"
                                                   << "down_foc" << true;
        QTest::newRow("stock twice") << "SS" << QStringList{"1/1", "1/2"} << "down"
                                     << "up_foc" << true;
        QTest::newRow("back to use goes down") << "SSU" << QStringList{"1/1", "1/2", "2/1"} << "down_foc"
                                               << "down" << false;
    }
    void headerTaps()
    {
        QFETCH(QString, taps);
        QFETCH(QStringList, sent);
        MaterialsQuery q;
        QCOMPARE(q.order + '/' + q.dir, QString("0/1"));
        QStringList got;
        for (QChar c : taps) {
            // Any letter other than U counts as a tap on stock.
            c == 'U' ? q.sortByUse() : q.sortByStock();
            // Recorded after each tap, so a wrong step in between fails even when the last state
            // is right.
            got << q.order + '/' + q.dir;
        }
        QCOMPARE(got, sent);
        QFETCH(QString, useArrow);
        QFETCH(QString, stockArrow);
        QFETCH(bool, stockChosen);
        QCOMPARE(q.arrowImage(MaterialsQuery::Column::Use), useArrow);
        QCOMPARE(q.arrowImage(MaterialsQuery::Column::Stock), stockArrow);
        QCOMPARE(q.chosen() == MaterialsQuery::Column::Stock, stockChosen);
    }
};

// The moc include below is needed because the Q_OBJECT class is defined in this source file, not
// in a header.
QTEST_MAIN(WorkBenchStateTest)
#include "tst_workbenchstate.moc"
