// The new repair form's choices on their own: kinds offered, what each
// change asks the server for, and what a save carries.

#include "repair/RepairFormChoices.h"

#include <QJsonObject>
#include <QTest>

using List = RepairFormChoices::List;
using Request = RepairFormChoices::Request;

namespace {

const char *name(Request r)
{
    // The switch has no default, so a compiler with switch warnings on can point at an enumerator
    // that gets no word here. A value outside the cases falls through to "?", which matches none
    // of the expected strings.
    switch (r) {
    case Request::BigItems: return "big";
    case Request::SmallItems: return "small";
    case Request::Buildings: return "buildings";
    case Request::Rooms: return "rooms";
    case Request::Streets: return "streets";
    case Request::Landmarks: return "landmarks";
    case Request::DuplicateCheck: return "check";
    }
    return "?";
}

// "big itemType=1 hotelRoomId=1203; buildings"
QString describe(const QList<RepairFormChoices::Post> &posts)
{
    // An empty list of posts joins to an empty string, so the tests compare with QString() to say
    // that a change sends nothing. The posts keep their order, which makes that order part of what
    // is compared.
    QStringList parts;
    for (const auto &p : posts) {
        QString s = QLatin1String(name(p.request));
        for (const auto &f : p.fields)
            s += QStringLiteral(" %1=%2").arg(f.first, f.second);
        parts << s;
    }
    return parts.join(QStringLiteral("; "));
}

// Field order is kept, so the save tests fix the order as well as the values. An empty value still
// leaves its name, as in "detail=".
QString describe(const net::Fields &fields)
{
    QStringList parts;
    for (const auto &f : fields)
        parts << QStringLiteral("%1=%2").arg(f.first, f.second);
    return parts.join(QLatin1Char(' '));
}

// Records with ids from `first` on, named "<prefix><id>"; ids as numbers, as
// the server may send them.
QJsonArray items(int first, int n, const char *prefix = "item")
{
    // items(10, 2) gives ids 10 and 11, named "item10" and "item11".
    QJsonArray list;
    for (int i = 0; i < n; ++i)
        list.append(QJsonObject{
            {QStringLiteral("itemId"), first + i},
            {QStringLiteral("itemName"), QStringLiteral("%1%2").arg(QLatin1String(prefix)).arg(first + i)}});
    return list;
}
// The ids are strings here, unlike those of items(). The same two keys serve as buildings, rooms,
// streets and landmarks, so one helper feeds both place levels of either public kind.
QJsonArray places(int first, int n)
{
    QJsonArray list;
    for (int i = 0; i < n; ++i)
        list.append(QJsonObject{{QStringLiteral("buildingId"), QString::number(first + i)},
                                {QStringLiteral("buildingName"), QStringLiteral("place%1").arg(first + i)}});
    return list;
}

// Finds a kind by its repairType, since its position depends on which kinds the form offers. An
// absent kind gives -1.
int kindOf(const RepairFormChoices &c, const char *type)
{
    for (int i = 0; i < c.kinds().size(); ++i)
        if (c.kinds()[i].repairType == QLatin1String(type))
            return i;
    return -1;
}

// A dormitory form with its first lists answered: big items 10, 11 and
// small items 20, 21 of item 10.
RepairFormChoices loadedDormitory()
{
    // The answers must come in this order: the big items select item 10, whose small items the
    // second reply stands for. The posts these calls return are dropped, because loadRequests()
    // checks them.
    RepairFormChoices c(QStringLiteral("1001"), QStringLiteral("1203"));
    c.showKind(kindOf(c, "1"));
    c.received(Request::BigItems, items(10, 2));
    c.received(Request::SmallItems, items(20, 2));
    return c;
}

} // namespace

// Each test plays the server by hand. It calls showKind() or pick(), compares the posts they
// return, then hands back the replies through received() or failed(). No network or event loop
// takes part, so every effect can be checked right after the call.
class RepairFormChoicesTest : public QObject {
    Q_OBJECT
private slots:
    // A room of "0" stands for a user without a room, who is not offered the dormitory kind. The
    // same index can then mean another kind: 1 is the dormitory with a room but the indoor kind
    // without one. Indexes outside the range end at the nearest kind, so 9 gives the last and -4
    // the first.
    void initialKind_data()
    {
        QTest::addColumn<QString>("room");
        QTest::addColumn<int>("selectIndex");
        QTest::addColumn<QString>("kind");
        QTest::newRow("room, 0") << "1203" << 0 << "公共室内";
        QTest::newRow("room, 1") << "1203" << 1 << "宿舍报修";
        QTest::newRow("room, 2") << "1203" << 2 << "公共室外";
        QTest::newRow("no room, 1") << "0" << 1 << "公共室内";
        QTest::newRow("no room, 2") << "0" << 2 << "公共室外";
        QTest::newRow("no room, 3") << "0" << 3 << "公共室外";
        QTest::newRow("past the kinds") << "1203" << 9 << "公共室外";
        QTest::newRow("negative") << "1203" << -4 << "公共室内";
    }
    void initialKind()
    {
        QFETCH(QString, room);
        QFETCH(int, selectIndex);
        QFETCH(QString, kind);
        RepairFormChoices c(QStringLiteral("1001"), room);
        // Leaving out the dormitory shortens the list from three kinds to two, and
        // initialKindIndex() has only that length to tell the cases apart.
        QCOMPARE(c.kinds().size(), room == QLatin1String("0") ? 2 : 3);
        c.showKind(RepairFormChoices::initialKindIndex(selectIndex, int(c.kinds().size())));
        QCOMPARE(c.kind().repairName, kind);
    }

    // The dormitory asks for no place list because the room is already the place. The two public
    // kinds ask for their upper place level together with the big items, and hotelRoomId goes
    // along with the big items in all three.
    void loadRequests_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("posts");
        QTest::newRow("dormitory") << "1"
                                   << "big itemType=1 hotelRoomId=1203";
        QTest::newRow("indoor") << "2"
                                << "big itemType=2 hotelRoomId=1203; buildings";
        QTest::newRow("outdoor") << "3"
                                 << "big itemType=3 hotelRoomId=1203; streets";
    }
    void loadRequests()
    {
        QFETCH(QString, type);
        QFETCH(QString, posts);
        RepairFormChoices c(QStringLiteral("1001"), QStringLiteral("1203"));
        QCOMPARE(describe(c.showKind(kindOf(c, type.toLatin1()))), posts);
        // Each first entry brings the level below; the first load never checks.
        QCOMPARE(describe(c.received(Request::BigItems, items(10, 2))), QStringLiteral("small pid=10"));
        // For the dormitory this is the reply that could lead to a duplicate check, so the empty
        // result here shows that a first load does not send one.
        QCOMPARE(describe(c.received(Request::SmallItems, items(20, 2))), QString());
        QCOMPARE(c.choice(List::SmallItem).selectedName(), QStringLiteral("item20"));
        if (type != QLatin1String("1")) {
            // Indoor places go from buildings to rooms, outdoor ones from streets to landmarks.
            // The first upper entry, id 30, must turn up in the request for the lower level, under
            // a field name that differs by kind.
            const Request upper = type == QLatin1String("2") ? Request::Buildings : Request::Streets;
            const Request lower = type == QLatin1String("2") ? Request::Rooms : Request::Landmarks;
            QCOMPARE(describe(c.received(upper, places(30, 2))),
                     QLatin1String(name(lower)) + (type == QLatin1String("2") ? " hotelFloorId=30" : " streetId=30"));
            QCOMPARE(describe(c.received(lower, places(40, 1))), QString());
        }
    }

    void picking_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<int>("list");
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("posts");
        // The lists travel through the data table as plain ints and are cast back to List in
        // picking().
        const int big = int(List::BigItem), small = int(List::SmallItem);
        const int upper = int(List::UpperPlace), lower = int(List::LowerPlace);
        // Loading has already selected row 0 of each list, so picking row 0 changes nothing and
        // sends nothing, while row 1 is a real change.
        QTest::newRow("same big item") << "1" << big << 0 << "";
        QTest::newRow("other big item") << "1" << big << 1 << "small pid=11";
        QTest::newRow("same small item") << "1" << small << 0 << "";
        QTest::newRow("other small item, dormitory")
            << "1" << small << 1 << "check hotelRoomId=1203 itemPId=10 itemId=21";
        // Only the dormitory kind checks for duplicates, so the same pick that sends a check there
        // is silent here.
        QTest::newRow("other small item, indoor") << "2" << small << 1 << "";
        // The list holds rows 0 and 1, so row 2 must be ignored and not lead to a check with an
        // empty id.
        QTest::newRow("row past the list") << "1" << small << 2 << "";
        QTest::newRow("other building") << "2" << upper << 1 << "rooms hotelFloorId=31";
        QTest::newRow("other street") << "3" << upper << 1 << "landmarks streetId=31";
        QTest::newRow("same street") << "3" << upper << 0 << "";
        QTest::newRow("other room") << "2" << lower << 1 << "";
    }
    void picking()
    {
        QFETCH(QString, type);
        QFETCH(int, list);
        QFETCH(int, row);
        QFETCH(QString, posts);
        RepairFormChoices c(QStringLiteral("1001"), QStringLiteral("1203"));
        c.showKind(kindOf(c, type.toLatin1()));
        c.received(Request::BigItems, items(10, 2));
        c.received(Request::SmallItems, items(20, 2));
        // The dormitory has no place lists to answer. For the other kinds both levels are filled,
        // so that a pick in either starts from a complete form.
        if (type != QLatin1String("1")) {
            c.received(type == QLatin1String("2") ? Request::Buildings : Request::Streets, places(30, 2));
            c.received(type == QLatin1String("2") ? Request::Rooms : Request::Landmarks, places(40, 2));
        }
        QCOMPARE(describe(c.pick(List(list), row)), posts);
    }

    void duplicateCheckFollowsTheSmallItemsOfAPickedBigItem()
    {
        RepairFormChoices c = loadedDormitory();
        c.pick(List::BigItem, 1);
        // The check cannot go out yet, because the small item it has to name is still on its way.
        // The flag carries it over to the next small-item reply.
        QVERIFY(c.duplicateCheckDue());
        // The level below is emptied at once: nothing of item 10 is left.
        QVERIFY(c.choice(List::SmallItem).isEmpty());
        QVERIFY(c.choice(List::SmallItem).awaiting);
        QCOMPARE(describe(c.received(Request::SmallItems, items(50, 1))),
                 QStringLiteral("check hotelRoomId=1203 itemPId=11 itemId=50"));
        QVERIFY(!c.duplicateCheckDue());
        // The flag was spent by the first reply, so an identical second one must not repeat the
        // check.
        QCOMPARE(describe(c.received(Request::SmallItems, items(50, 1))), QString());

        // No small item to check: nothing is sent, and the flag is spent.
        c.pick(List::BigItem, 0);
        // Going back from item 11 to item 10 is a change and raises the flag again. The empty
        // reply has to clear it, or a later list would set off a check that no pick asked for.
        QCOMPARE(describe(c.received(Request::SmallItems, {})), QString());
        QVERIFY(!c.duplicateCheckDue());
        // An answered list stays marked as such even when it came empty, which keeps "nothing
        // there" apart from "still waiting".
        QVERIFY(c.choice(List::SmallItem).answered);
    }

    void emptyListsSendNoFollowUp()
    {
        RepairFormChoices c(QStringLiteral("1001"), QStringLiteral("1203"));
        c.showKind(kindOf(c, "2"));
        // The request for a lower level needs the id of the first upper entry. An empty list has
        // none, so nothing may be sent.
        QCOMPARE(describe(c.received(Request::BigItems, {})), QString());
        QCOMPARE(describe(c.received(Request::Buildings, {})), QString());
        QVERIFY(c.choice(List::BigItem).isEmpty());
        QCOMPARE(c.choice(List::BigItem).selectedName(), QString());
        QVERIFY(c.choice(List::BigItem).selected().isEmpty());
    }

    // The kind shown again keeps what its fields show; an empty or failed
    // list changes neither the text nor the index, yet offers nothing to save.
    void emptyOrFailedListsKeepTheChoice()
    {
        RepairFormChoices c = loadedDormitory();
        c.pick(List::SmallItem, 1);
        c.showKind(kindOf(c, "1"));
        QVERIFY(c.isLoading(List::BigItem));
        QVERIFY(c.isLoading(List::SmallItem)); // its list follows the big items'
        QCOMPARE(describe(c.received(Request::BigItems, {})), QString());
        QVERIFY(!c.isLoading(List::BigItem));
        // Without a big item no small-item request follows, so the lower list must stop loading
        // along with the upper one or it would wait for ever.
        QVERIFY(!c.isLoading(List::SmallItem));
        QCOMPARE(c.choice(List::BigItem).selectedName(), QStringLiteral("item10"));
        QCOMPARE(c.choice(List::SmallItem).selectedName(), QStringLiteral("item21"));
        QCOMPARE(c.choice(List::SmallItem).selectedIndex, 1);
        // The name still shows, but selected() is empty: the kept text is for display and cannot
        // be saved.
        QVERIFY(c.choice(List::BigItem).selected().isEmpty());
        List missing;
        // The flag starts as true so that the false checked below must have been written by
        // missingChoice().
        bool loading = true;
        QVERIFY(c.missingChoice(&missing, &loading));
        QCOMPARE(int(missing), int(List::BigItem));
        QVERIFY(!loading);

        // The same big item first again: the small item stays while its list
        // loads, and an empty one keeps it too.
        c.showKind(kindOf(c, "1"));
        // The reply starts with item 10 again, the big item already shown, so the small item 21
        // still belongs to it and may stay.
        c.received(Request::BigItems, items(10, 2));
        QVERIFY(c.isLoading(List::SmallItem));
        c.received(Request::SmallItems, {});
        QCOMPARE(c.choice(List::SmallItem).selectedName(), QStringLiteral("item21"));
        QCOMPARE(c.choice(List::SmallItem).selectedIndex, 1);

        // Another big item first: what was chosen under the old one goes.
        c.showKind(kindOf(c, "1"));
        // Item 11 now comes first, and item 21 belonged to item 10. Its name goes at once, and the
        // failed request after it must not bring it back.
        c.received(Request::BigItems, items(11, 1));
        QCOMPARE(c.choice(List::SmallItem).selectedName(), QString());
        c.failed(Request::SmallItems);
        QVERIFY(!c.isLoading(List::SmallItem));
        QCOMPARE(c.choice(List::SmallItem).selectedName(), QString());

        // A first list that comes empty is no longer loading and shows nothing.
        RepairFormChoices fresh(QStringLiteral("1001"), QStringLiteral("1203"));
        fresh.showKind(kindOf(fresh, "2"));
        fresh.received(Request::Buildings, {});
        QVERIFY(!fresh.isLoading(List::UpperPlace));
        // The rooms depend on a building, so an empty building list also ends the wait for the
        // lower level.
        QVERIFY(!fresh.isLoading(List::LowerPlace));
        QCOMPARE(fresh.choice(List::UpperPlace).selectedName(), QString());
        fresh.failed(Request::BigItems);
        QVERIFY(!fresh.isLoading(List::BigItem));
        QVERIFY(!fresh.isLoading(List::SmallItem));
    }

    void kindChangeLeavesNothingOfTheEarlierKind()
    {
        RepairFormChoices c(QStringLiteral("1001"), QStringLiteral("1203"));
        c.showKind(kindOf(c, "2"));
        c.received(Request::BigItems, items(10, 2));
        c.received(Request::SmallItems, items(20, 2));
        c.received(Request::Buildings, places(30, 2));
        c.received(Request::Rooms, places(40, 2));
        c.pick(List::LowerPlace, 1);

        c.showKind(kindOf(c, "3"));
        for (List l : {List::UpperPlace, List::LowerPlace, List::BigItem, List::SmallItem}) {
            QVERIFY(c.choice(l).isEmpty());
            QCOMPARE(c.choice(l).selectedName(), QString());
        }
        List missing;
        bool loading = false;
        QVERIFY(c.missingChoice(&missing, &loading));
        // All four lists are empty at this point. The upper place is the one reported, so the user
        // is told of the place before the items.
        QCOMPARE(int(missing), int(List::UpperPlace));
        QVERIFY(loading);
        QCOMPARE(c.listNoun(missing), QStringLiteral("街道信息"));
        c.failed(Request::Streets);
        QVERIFY(c.missingChoice(&missing, &loading));
        // After a failure the choice is still missing but no longer loading, which lets the caller
        // tell a wait from a list that will not come.
        QVERIFY(!loading);

        c.received(Request::BigItems, items(60, 1));
        c.received(Request::SmallItems, items(70, 1));
        c.received(Request::Streets, places(80, 1));
        QVERIFY(c.missingChoice(&missing, &loading));
        // The street has been answered and selected, so the gap moves one level down to its
        // landmarks.
        QCOMPARE(c.listNoun(missing), QStringLiteral("标志建筑信息"));
        c.received(Request::Landmarks, places(90, 1));
        QVERIFY(!c.missingChoice(&missing, &loading));
        // The saved markId is the landmark's id, 90, and not that of its street, 80.
        QCOMPARE(describe(c.saveFields(QStringLiteral("灯不亮"))),
                 QStringLiteral("userId=1001 markId=90 itemPId=60 itemId=70 detail=灯不亮 repairType=3"));

        // Back to the dormitory: its room is the place and only the items count.
        c.showKind(kindOf(c, "1"));
        c.received(Request::BigItems, items(61, 1));
        c.received(Request::SmallItems, items(71, 1));
        QVERIFY(!c.missingChoice(&missing, &loading));
        // Here markId is the room 1203 given to the constructor, with no trace of landmark 90. An
        // empty detail does not count as a missing choice and is sent as an empty field.
        QCOMPARE(describe(c.saveFields(QString())),
                 QStringLiteral("userId=1001 markId=1203 itemPId=61 itemId=71 detail= repairType=1"));
    }

    void upperPickEmptiesTheLowerLevel()
    {
        RepairFormChoices c(QStringLiteral("1001"), QStringLiteral("1203"));
        c.showKind(kindOf(c, "2"));
        c.received(Request::BigItems, items(10, 1));
        c.received(Request::SmallItems, items(20, 1));
        c.received(Request::Buildings, places(30, 2));
        c.received(Request::Rooms, places(40, 2));
        // Room 40 was valid for building 30 only. With building 31 picked the form must be
        // incomplete again until the new rooms arrive, otherwise a save could pair the new
        // building with an old room.
        c.pick(List::UpperPlace, 1);
        List missing;
        bool loading = false;
        QVERIFY(c.missingChoice(&missing, &loading));
        QCOMPARE(int(missing), int(List::LowerPlace));
        QVERIFY(loading);
        QCOMPARE(c.listNoun(missing), QStringLiteral("房间信息"));
    }
};

// No application object is created, as nothing here needs one. The moc output is included below
// because the Q_OBJECT class is defined in this source file.
QTEST_APPLESS_MAIN(RepairFormChoicesTest)
#include "tst_repairformchoices.moc"
