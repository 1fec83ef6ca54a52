/*
 * Works out the geometry of the button grid from the number of types alone, and keeps the current
 * choice as an index together with the code to send. shownButtons and contentTop build on
 * menuFrame, so a changed margin carries through to both. In Choice, setTypes comes first; the
 * lookups and choose then read the stored array by position.
 */
#include "info/MsgBoardTypeGrid.h"

#include "platform/core/JsonReader.h"

#include <QJsonObject>

#include <algorithm>

using platform::JsonReader;

namespace MsgBoardTypeGrid {

int rows(int types)
{
    return types <= 0 ? 0 : (types + kColumns - 1) / kColumns;
}

QRect menuFrame(int types)
{
    return QRect(11, 17, 298, 40 * rows(types));
}

QRect buttonFrame(int index)
{
    return QRect((index % kColumns) * 76, (index / kColumns) * 43, 70, 33);
}

int shownButtons(int types, int viewHeight)
{
    const int top = menuFrame(types).y();
    const int rowPitch = buttonFrame(kColumns).y();
    // Rounds up so that a row only partly in view still counts: in a view 100 high the row tops 17
    // and 60 lie inside, and (100 - 17 + 42) / 43 gives 2 rows.
    const int rowsInView = viewHeight <= top ? 0 : (viewHeight - top + rowPitch - 1) / rowPitch;
    return std::clamp(rowsInView * kColumns, 0, std::max(0, types));
}

int contentTop(int types)
{
    if (types <= 0)
        return 50;
    const QRect menu = menuFrame(types);
    return menu.y() + menu.height() + 13;
}

void Choice::setTypes(const QJsonArray &types)
{
    types_ = types;
    selected_ = types_.isEmpty() ? -1 : 0;
    const QString first =
        types_.isEmpty() ? QString() : JsonReader::text(types_.at(0).toObject().value(QLatin1String("typeCode")));
    // A null text becomes an empty one, so selectType() does not return a null string.
    selectType_ = first.isNull() ? QStringLiteral("") : first;
}

QString Choice::typeName(int index) const
{
    const QString name = JsonReader::text(types_.at(index).toObject().value(QLatin1String("typeName")));
    return name.isNull() ? QStringLiteral("") : name;
}

int Choice::tag(int index) const
{
    return JsonReader::integer(types_.at(index).toObject().value(QLatin1String("typeCode")));
}

bool Choice::choose(int index)
{
    // By position, not by tag: two types with one code stay two buttons.
    if (index < 0 || index >= count() || index == selected_)
        return false;
    selected_ = index;
    selectType_ = QString::number(tag(index));
    return true;
}

} // namespace MsgBoardTypeGrid
