#include "repair/WorkBenchRows.h"

#include "platform/core/Images.h"
#include "platform/core/JsonReader.h"
#include "platform/views/TableView.h"
#include "platform/views/View.h"
#include "repair/RepairStatistics.h"
#include "ui/Looks.h"
#include "ui/SkinUtil.h"

#include <QLabel>

using namespace platform;

namespace WorkBenchRows {
namespace {

const looks::TextStyle kSmall{12};
const looks::TextStyle kSmallRight = kSmall.aligned(Qt::AlignRight | Qt::AlignVCenter);

QString shown(const QJsonObject &record, const char *key)
{
    const QString text = JsonReader::text(record.value(QLatin1String(key)));
    return text.isNull() ? QStringLiteral("") : text;
}

TableViewCell *recordCell(int height)
{
    auto *cell = new TableViewCell();
    cell->resize(320, height);
    cell->setSelectionStyle(TableViewCell::SelectionStyle::None); // a tap leaves no highlight
    setBackgroundColor(cell, Qt::transparent);
    return cell;
}

QWidget *container(TableViewCell *cell)
{
    auto *box = new QWidget(cell->contentView());
    box->setGeometry(0, 0, 320, 95);
    return box;
}

void bottomLine(QWidget *parent, int y)
{
    looks::filledRect(parent, QRect(8, y, 284, 1), looks::lineGrey());
}

} // namespace

QString countText(const QJsonObject &record, const QString &key)
{
    return RepairStatistics::countText(record.value(key));
}

QString quantityText(const QJsonObject &record, const QString &key)
{
    return countText(record, key) + shown(record, "unit");
}

QString repairmanId(const QJsonObject &record)
{
    const QString id = JsonReader::text(record.value(QLatin1String("userId")));
    return id.isEmpty() ? QString() : id;
}

QString ordersTitle(const QJsonObject &record)
{
    return shown(record, "repairManName") + QStringLiteral("维修单");
}

TableViewCell *manRow(const QJsonObject &record)
{
    TableViewCell *cell = recordCell(kManRowHeight);
    QWidget *box = container(cell);
    looks::skinLabel(box, QRect(15, 11, 170, 15), shown(record, "repairManName"), looks::TextStyle{14},
                     QStringLiteral("WorkBenchViewControllerManName"))
        ->setObjectName(QStringLiteral("nameLabel"));
    const QString caption = QStringLiteral("WorkBenchViewControllerManProjectTitle");
    const QString value = QStringLiteral("WorkBenchViewControllerManProject");
    looks::skinLabel(box, QRect(15, 39, 50, 14), QStringLiteral("未受理："), kSmall, caption);
    looks::skinLabel(box, QRect(65, 39, 50, 14), countText(record, QStringLiteral("noAcceptCount")), kSmall, value)
        ->setObjectName(QStringLiteral("noAcceptLabel"));
    looks::skinLabel(box, QRect(15, 64, 50, 14), QStringLiteral("维修中："), kSmall, caption);
    looks::skinLabel(box, QRect(65, 64, 50, 14), countText(record, QStringLiteral("dealCount")), kSmall, value)
        ->setObjectName(QStringLiteral("dealLabel"));
    looks::skinLabel(box, QRect(185, 64, 50, 14), QStringLiteral("月维修："), kSmall, caption);
    looks::skinLabel(box, QRect(235, 64, 50, 14), countText(record, QStringLiteral("monthCount")), kSmall, value)
        ->setObjectName(QStringLiteral("monthLabel"));
    looks::imageLabel(box, looks::frame(270, 37.5, 15, 15), Images::skinned(QStringLiteral("%@_icon_12")));
    bottomLine(box, 89);
    return cell;
}

TableViewCell *thingRow(const QJsonObject &record)
{
    TableViewCell *cell = recordCell(kThingRowHeight);
    QWidget *box = container(cell);
    looks::plainLabel(box, QRect(15, 11, 170, 15), shown(record, "assetsName"),
                      looks::TextStyle{14, false, looks::orangeText()})
        ->setObjectName(QStringLiteral("nameLabel"));
    const QString caption = QStringLiteral("WorkBenchViewControllerThingProjectTitle");
    const QString value = QStringLiteral("WorkBenchViewControllerThingProject");
    looks::skinLabel(box, QRect(15, 37, 50, 14), QStringLiteral("品牌："), kSmall, caption);
    looks::skinLabel(box, QRect(50, 37, 50, 14), shown(record, "brand"), kSmall, value)
        ->setObjectName(QStringLiteral("brandLabel"));
    looks::skinLabel(box, QRect(150, 37, 95, 14), QStringLiteral("月使用量："), kSmallRight, caption);
    looks::skinLabel(box, QRect(245, 37, 40, 14), quantityText(record, QStringLiteral("monthUsedCount")), kSmall, value)
        ->setObjectName(QStringLiteral("usedLabel"));
    looks::skinLabel(box, QRect(15, 62, 40, 14), QStringLiteral("型号："), kSmall, caption);
    looks::skinLabel(box, QRect(50, 62, 50, 14), shown(record, "specification"), kSmall, value)
        ->setObjectName(QStringLiteral("specificationLabel"));
    looks::skinLabel(box, QRect(150, 62, 95, 14), QStringLiteral("总库存量："), kSmallRight, caption);
    looks::skinLabel(box, QRect(245, 62, 40, 14), quantityText(record, QStringLiteral("stockCount")), kSmall, value)
        ->setObjectName(QStringLiteral("stockLabel"));
    bottomLine(box, 87);
    return cell;
}

ui::LoadMoreLooks loadMoreLooks()
{
    ui::LoadMoreLooks looks;
    looks.end.imageFrame = QRect(120, 10, 61, 59);
    return looks;
}

} // namespace WorkBenchRows
