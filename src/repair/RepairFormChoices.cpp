/*
 * Keeps the state behind a repair form whose lists depend on each other, and names the requests to
 * send without sending them. The caller starts with showKind, posts what it returns, and hands
 * each reply to received or failed. An answered upper list selects its first row and yields the
 * request for the list below it, and pick does the same when the user changes an upper row. The
 * lists share one array of choices, which showKind restarts, so saveFields and the duplicate check
 * read whatever rows are selected at that moment.
 */
#include "repair/RepairFormChoices.h"

#include "platform/core/JsonReader.h"

using platform::JsonReader;

namespace {
// These codes go to the server as itemType and repairType, and also decide which place requests
// are made.
const QString kDormitory = QStringLiteral("1");
const QString kIndoor = QStringLiteral("2");

bool isPlace(RepairFormChoices::List list)
{
    return list == RepairFormChoices::List::UpperPlace || list == RepairFormChoices::List::LowerPlace;
}
} // namespace

// An index outside the loaded records gives an empty object, so callers can ask for an id before
// the list has been answered.
QJsonObject RepairFormChoices::Choice::selected() const
{
    if (selectedIndex < 0 || selectedIndex >= data.size())
        return {};
    return data.at(selectedIndex).toObject();
}

RepairFormChoices::RepairFormChoices(QString userId, QString hotelRoomId)
    : userId_(std::move(userId)), hotelRoomId_(std::move(hotelRoomId))
{
    kinds_ << Kind{QStringLiteral("公共室内"), kIndoor};
    // A room id of "0" leaves out the dormitory kind, which moves the outdoor kind from index 2 to
    // index 1. initialKindIndex allows for that shift.
    if (hotelRoomId_ != QLatin1String("0"))
        kinds_ << Kind{QStringLiteral("宿舍报修"), kDormitory};
    kinds_ << Kind{QStringLiteral("公共室外"), QStringLiteral("3")};
}

QStringList RepairFormChoices::kindNames() const
{
    QStringList names;
    for (const Kind &k : kinds_)
        names << k.repairName;
    return names;
}

// Maps the caller's number to a position among the kinds offered. With three kinds, 2 gives index
// 2; with two kinds it gives 1, the outdoor kind in both cases. A value of 3 gives 2, which the
// bound lowers to 1 when only two kinds exist. kindCount must be at least 1.
int RepairFormChoices::initialKindIndex(int selectIndex, int kindCount)
{
    const bool three = kindCount == 3;
    int index;
    switch (selectIndex) {
    case 0: index = 0; break;
    case 1: index = three ? 1 : 0; break;
    case 2: index = three ? 2 : 1; break;
    default: index = selectIndex - 1; break;
    }
    // Any other value would name no kind: keep to the ones offered.
    return qBound(0, index, kindCount - 1);
}

// Requests that fill the same list share a slot. A duplicate check fills none, so it returns false
// and leaves *list unset.
bool RepairFormChoices::listOf(Request request, List *list)
{
    switch (request) {
    case Request::BigItems: *list = List::BigItem; return true;
    case Request::SmallItems: *list = List::SmallItem; return true;
    case Request::Buildings:
    case Request::Streets: *list = List::UpperPlace; return true;
    case Request::Rooms:
    case Request::Landmarks: *list = List::LowerPlace; return true;
    case Request::DuplicateCheck: return false;
    }
    return false;
}

// The order matters: missingChoice reports the first empty list in this sequence. A dormitory
// order needs no place lists because its room id is already known.
QList<RepairFormChoices::List> RepairFormChoices::listsOfKind() const
{
    if (isDormitory())
        return {List::BigItem, List::SmallItem};
    return {List::UpperPlace, List::LowerPlace, List::BigItem, List::SmallItem};
}

// Place records use the building keys even when they hold streets, rooms or landmarks.
QString RepairFormChoices::idOf(const QJsonObject &record, List list)
{
    return JsonReader::text(record.value(isPlace(list) ? QLatin1String("buildingId") : QLatin1String("itemId")));
}

// Loaded records and names are dropped in either case; keepChoice only carries over the index,
// text and id.
RepairFormChoices::Choice RepairFormChoices::restarted(const Choice &c, bool keepChoice)
{
    Choice next;
    if (keepChoice) {
        next.selectedIndex = c.selectedIndex;
        next.text = c.text;
        next.chosenId = c.chosenId;
    }
    return next;
}

// The list above must already hold its selected row, because the parent id is read from it here.
// Both pick and received update that row before calling this for a lower list.
RepairFormChoices::Post RepairFormChoices::requestFor(List list, bool keepChoice)
{
    const bool indoor = kind().repairType == kIndoor;
    Choice &c = lists_[size_t(list)];
    c = restarted(c, keepChoice);
    c.awaiting = true;
    switch (list) {
    case List::BigItem:
        return {Request::BigItems,
                {{QStringLiteral("itemType"), kind().repairType}, {QStringLiteral("hotelRoomId"), hotelRoomId_}}};
    case List::SmallItem:
        return {Request::SmallItems, {{QStringLiteral("pid"), idOf(choice(List::BigItem).selected(), List::BigItem)}}};
    case List::UpperPlace: return {indoor ? Request::Buildings : Request::Streets, {}};
    case List::LowerPlace:
    case List::Count: break;
    }
    const QString upper = idOf(choice(List::UpperPlace).selected(), List::UpperPlace);
    if (indoor)
        return {Request::Rooms, {{QStringLiteral("hotelFloorId"), upper}}};
    return {Request::Landmarks, {{QStringLiteral("streetId"), upper}}};
}

QList<RepairFormChoices::Post> RepairFormChoices::showKind(int index)
{
    index = qBound(0, index, int(kinds_.size()) - 1);
    // The kind shown again keeps what its fields show until their lists
    // answer; another kind keeps nothing of the earlier one.
    const bool same = kindShown_ && index == kindIndex_;
    kindIndex_ = index;
    kindShown_ = true;
    for (Choice &c : lists_)
        c = restarted(c, same);
    lo_ = false;
    // Only the top lists are requested here; the lower ones need a parent id and follow from
    // received.
    QList<Post> posts{requestFor(List::BigItem, same)};
    if (!isDormitory())
        posts << requestFor(List::UpperPlace, same);
    return posts;
}

QList<RepairFormChoices::Post> RepairFormChoices::pick(List list, int row)
{
    Choice &c = lists_[size_t(list)];
    // Picking the current row again sends nothing and leaves the lower list as it is. While a list
    // has no names, every row is refused.
    if (row < 0 || row >= c.names.size() || row == c.selectedIndex)
        return {};
    c.selectedIndex = row;
    c.text = c.names.at(row);
    c.chosenId = idOf(c.selected(), list);
    switch (list) {
    // The flag makes the coming small item answer trigger a duplicate check, since that answer
    // selects a row without a pick.
    case List::BigItem: lo_ = true; return {requestFor(List::SmallItem, false)};
    case List::SmallItem:
        if (isDormitory())
            return {{Request::DuplicateCheck, duplicateCheckFields()}};
        return {};
    case List::UpperPlace: return {requestFor(List::LowerPlace, false)};
    case List::LowerPlace:
    case List::Count: break;
    }
    return {};
}

QList<RepairFormChoices::Post> RepairFormChoices::received(Request request, const QJsonArray &records)
{
    List list;
    if (!listOf(request, &list))
        return {};
    Choice &c = lists_[size_t(list)];
    // Taken before the selection changes, to tell whether the first row is the earlier choice. If
    // the earlier id was 7 and the first record is 7 again, the lower list keeps its text while it
    // reloads; if the first is 4, it starts blank.
    const QString previousId = c.chosenId;
    c.awaiting = false;
    c.answered = true;
    c.data = records;
    c.names.clear();
    for (const QJsonValue &record : records) {
        // A record without a name still adds an entry, so one row number fits both names and data.
        const QString name = JsonReader::text(
            record.toObject().value(isPlace(list) ? QLatin1String("buildingName") : QLatin1String("itemName")));
        c.names << (name.isNull() ? QString() : name);
    }
    QList<Post> posts;
    // An empty list changes neither the field's text nor the chosen index.
    if (!c.isEmpty()) {
        c.selectedIndex = 0;
        c.text = c.names.first();
        c.chosenId = idOf(c.selected(), list);
        const bool sameAbove = c.chosenId == previousId;
        if (list == List::BigItem)
            posts << requestFor(List::SmallItem, sameAbove);
        else if (list == List::UpperPlace)
            posts << requestFor(List::LowerPlace, sameAbove);
    }
    // Runs after the first small item has been selected, so the check carries its id. The flag is
    // cleared even when the list came back empty, and it is not set on the form's initial load,
    // which therefore makes no check.
    if (list == List::SmallItem && lo_ && isDormitory()) {
        lo_ = false;
        // Without a small item there is nothing to check.
        if (!c.isEmpty())
            posts << Post{Request::DuplicateCheck, duplicateCheckFields()};
    }
    return posts;
}

// Only the waiting mark is cleared, so a text kept from an earlier choice stays.
void RepairFormChoices::failed(Request request)
{
    List list;
    if (listOf(request, &list))
        lists_[size_t(list)].awaiting = false;
}

// A lower list also counts as loading while its upper list is awaited, because its own request has
// not been made yet.
bool RepairFormChoices::isLoading(List list) const
{
    if (choice(list).awaiting)
        return true;
    if (list == List::SmallItem)
        return choice(List::BigItem).awaiting;
    if (list == List::LowerPlace)
        return choice(List::UpperPlace).awaiting;
    return false;
}

// When nothing is missing, neither output is written.
bool RepairFormChoices::missingChoice(List *list, bool *loading) const
{
    for (List l : listsOfKind()) {
        if (choice(l).isEmpty()) {
            *list = l;
            *loading = isLoading(l);
            return true;
        }
    }
    return false;
}

QString RepairFormChoices::listNoun(List list) const
{
    const bool indoor = kind().repairType == kIndoor;
    switch (list) {
    case List::UpperPlace: return indoor ? QStringLiteral("楼房信息") : QStringLiteral("街道信息");
    case List::LowerPlace: return indoor ? QStringLiteral("房间信息") : QStringLiteral("标志建筑信息");
    case List::BigItem: return QStringLiteral("报修大项");
    case List::SmallItem: return QStringLiteral("报修小项");
    case List::Count: break;
    }
    return {};
}

net::Fields RepairFormChoices::duplicateCheckFields() const
{
    return {{QStringLiteral("hotelRoomId"), hotelRoomId_},
            {QStringLiteral("itemPId"), idOf(choice(List::BigItem).selected(), List::BigItem)},
            {QStringLiteral("itemId"), idOf(choice(List::SmallItem).selected(), List::SmallItem)}};
}

// The ids come from the loaded records, not from chosenId, so a list that is reloading adds no id
// even if its old text is still kept.
net::Fields RepairFormChoices::saveFields(const QString &detail) const
{
    const QString markId = isDormitory() ? hotelRoomId_ : idOf(choice(List::LowerPlace).selected(), List::LowerPlace);
    return {{QStringLiteral("userId"), userId_},
            {QStringLiteral("markId"), markId},
            {QStringLiteral("itemPId"), idOf(choice(List::BigItem).selected(), List::BigItem)},
            {QStringLiteral("itemId"), idOf(choice(List::SmallItem).selected(), List::SmallItem)},
            {QStringLiteral("detail"), detail},
            {QStringLiteral("repairType"), kind().repairType}};
}
