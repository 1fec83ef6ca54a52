#include "repair/RepairFormChoices.h"

#include "platform/core/JsonReader.h"

using platform::JsonReader;

namespace {
const QString kDormitory = QStringLiteral("1");
const QString kIndoor = QStringLiteral("2");

bool isPlace(RepairFormChoices::List list)
{
    return list == RepairFormChoices::List::UpperPlace || list == RepairFormChoices::List::LowerPlace;
}
} // namespace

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

QList<RepairFormChoices::List> RepairFormChoices::listsOfKind() const
{
    if (isDormitory())
        return {List::BigItem, List::SmallItem};
    return {List::UpperPlace, List::LowerPlace, List::BigItem, List::SmallItem};
}

QString RepairFormChoices::idOf(const QJsonObject &record, List list)
{
    return JsonReader::text(record.value(isPlace(list) ? QLatin1String("buildingId") : QLatin1String("itemId")));
}

void RepairFormChoices::clear(List list)
{
    lists_[size_t(list)] = Choice();
}

RepairFormChoices::Post RepairFormChoices::requestFor(List list)
{
    const bool indoor = kind().repairType == kIndoor;
    clear(list);
    lists_[size_t(list)].awaiting = true;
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
    kindIndex_ = qBound(0, index, int(kinds_.size()) - 1);
    for (size_t i = 0; i < lists_.size(); ++i)
        clear(List(i));
    lo_ = false;
    QList<Post> posts{requestFor(List::BigItem)};
    if (!isDormitory())
        posts << requestFor(List::UpperPlace);
    return posts;
}

QList<RepairFormChoices::Post> RepairFormChoices::pick(List list, int row)
{
    Choice &c = lists_[size_t(list)];
    if (row < 0 || row >= c.names.size() || row == c.selectedIndex)
        return {};
    c.selectedIndex = row;
    switch (list) {
    case List::BigItem: lo_ = true; return {requestFor(List::SmallItem)};
    case List::SmallItem:
        if (isDormitory())
            return {{Request::DuplicateCheck, duplicateCheckFields()}};
        return {};
    case List::UpperPlace: return {requestFor(List::LowerPlace)};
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
    c = Choice();
    c.answered = true;
    c.data = records;
    for (const QJsonValue &record : records) {
        const QString name = JsonReader::text(
            record.toObject().value(isPlace(list) ? QLatin1String("buildingName") : QLatin1String("itemName")));
        c.names << (name.isNull() ? QString() : name);
    }
    QList<Post> posts;
    if (!c.isEmpty()) {
        if (list == List::BigItem)
            posts << requestFor(List::SmallItem);
        else if (list == List::UpperPlace)
            posts << requestFor(List::LowerPlace);
    }
    if (list == List::SmallItem && lo_ && isDormitory()) {
        lo_ = false;
        // Without a small item there is nothing to check.
        if (!c.isEmpty())
            posts << Post{Request::DuplicateCheck, duplicateCheckFields()};
    }
    return posts;
}

void RepairFormChoices::failed(Request request)
{
    List list;
    if (listOf(request, &list))
        lists_[size_t(list)].awaiting = false;
}

bool RepairFormChoices::missingChoice(List *list, bool *loading) const
{
    for (List l : listsOfKind()) {
        const Choice &c = choice(l);
        if (c.isEmpty()) {
            *list = l;
            *loading = c.awaiting;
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
