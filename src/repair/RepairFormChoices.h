#pragma once

#include "net/NetworkModule.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include <array>

// What the new repair form offers and what the user has chosen: the order
// kind, the place in two levels (building and room indoors, street and
// landmark outdoors), and the big and small repair item. Every change says
// which lists the form must ask the server for next, with their fields.
//
// A list that a change makes meaningless is emptied at once, so nothing the
// user picked under an earlier kind, big item or building can reach a saved
// order; the form drops the late replies of such lists.
class RepairFormChoices {
public:
    struct Kind {
        QString repairName;
        QString repairType; // "1" dormitory, "2" public indoor, "3" public outdoor
    };

    enum class List { UpperPlace, LowerPlace, BigItem, SmallItem, Count };
    // The lists the server fills, and the duplicate check.
    enum class Request { BigItems, SmallItems, Buildings, Rooms, Streets, Landmarks, DuplicateCheck };
    struct Post {
        Request request;
        net::Fields fields;
        bool operator==(const Post &o) const { return request == o.request && fields == o.fields; }
    };

    // One picker's list: the records of the last good reply, their texts
    // and the chosen row.
    struct Choice {
        QJsonArray data;
        QStringList names;
        int selectedIndex = 0;
        // The field's text: the chosen row's name. A list that comes empty
        // or fails leaves it and the index as they were.
        QString text;
        QString chosenId;      // the chosen record's id
        bool awaiting = false; // its request is out
        bool answered = false; // a reply with a list came

        bool isEmpty() const { return names.isEmpty(); }
        // The chosen record; empty when the list has none.
        QJsonObject selected() const;
        QString selectedName() const { return text; }
    };

    RepairFormChoices(QString userId, QString hotelRoomId);

    // Public indoor, dormitory (only for a user with a room), public outdoor.
    const QList<Kind> &kinds() const { return kinds_; }
    QStringList kindNames() const;
    int kindIndex() const { return kindIndex_; }
    const Kind &kind() const { return kinds_[kindIndex_]; }
    bool isDormitory() const { return kind().repairType == QLatin1String("1"); }
    // The opener's first kind (0 public indoor, 1 dormitory, 2 public
    // outdoor) as a position among the kinds offered.
    static int initialKindIndex(int selectIndex, int kindCount);

    const Choice &choice(List list) const { return lists_[size_t(list)]; }
    // Which list a request fills; none for the duplicate check.
    static bool listOf(Request request, List *list);

    // Shows a kind (also the one shown): its lists start again.
    QList<Post> showKind(int index);
    // A row picked in a list's picker; nothing happens for the row already chosen.
    QList<Post> pick(List list, int row);
    // A list reply's records, in reply order.
    QList<Post> received(Request request, const QJsonArray &records);
    // A list request that brought no list (no "data", or no connection).
    void failed(Request request);
    // The list's request was dropped before its reply.
    void stopAwaiting(List list) { lists_[size_t(list)].awaiting = false; }

    // The list's request, or that of the list it depends on, is out: its
    // field says it is loading.
    bool isLoading(List list) const;

    // The first list that the kind needs and has nothing chosen in, with
    // whether it still waits for its reply; false when all are chosen.
    bool missingChoice(List *list, bool *loading) const;
    // What the list is called in messages ("报修小项", "房间", ...).
    QString listNoun(List list) const;

    // The fields of the save request.
    net::Fields saveFields(const QString &detail) const;

    bool duplicateCheckDue() const { return lo_; }

private:
    QList<List> listsOfKind() const;
    // Empties the list and asks for it again; the choice shown stays while
    // it still means the same (the kind shown again, the same record above).
    Post requestFor(List list, bool keepChoice);
    net::Fields duplicateCheckFields() const;
    // A list asked for again: nothing of its records, and its choice only
    // when it is kept.
    static Choice restarted(const Choice &c, bool keepChoice);
    static QString idOf(const QJsonObject &record, List list);

    QString userId_;
    QString hotelRoomId_;
    QList<Kind> kinds_;
    int kindIndex_ = 0;
    bool kindShown_ = false;
    std::array<Choice, size_t(List::Count)> lists_;
    // Set by a pick of another big item: the small items it brings are
    // followed by the duplicate check.
    bool lo_ = false;
};
