/*
 * Builds the cells of the workbench's two record lists from JSON records. Each list is described
 * once by a static RowLooks, which RecordRow reads twice: on construction to make the labels, and
 * in fill() to compute their texts. manRow() and thingRow() obtain a cell by its type and fill it
 * before handing it out. The small text helpers turn missing values into something that can be
 * shown, and some of them also serve callers outside.
 */
#include "repair/WorkBenchRows.h"

#include "platform/core/Images.h"
#include "platform/core/JsonReader.h"
#include "platform/views/TableView.h"
#include "platform/views/View.h"
#include "repair/RepairStatistics.h"
#include "ui/Looks.h"
#include "ui/SkinUtil.h"

#include <QLabel>

#include <functional>
#include <vector>

using namespace platform;

namespace WorkBenchRows {
namespace {

const looks::TextStyle kSmall{12};
const looks::TextStyle kSmallRight = kSmall.aligned(Qt::AlignRight | Qt::AlignVCenter);

// A null text becomes an empty one, so callers get a string that is not null; a quantity of 12
// without a unit reads "12".
QString shown(const QJsonObject &record, const char *key)
{
    const QString text = JsonReader::text(record.value(QLatin1String(key)));
    return text.isNull() ? QStringLiteral("") : text;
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

// Empty is folded into null because StudentRepairViewController::isRepairmanMode() tests isNull():
// an empty but non-null id would count as a repairman.
QString repairmanId(const QJsonObject &record)
{
    const QString id = JsonReader::text(record.value(QLatin1String("userId")));
    return id.isEmpty() ? QString() : id;
}

QString ordersTitle(const QJsonObject &record)
{
    return shown(record, "repairManName") + QStringLiteral("维修单");
}

namespace {

// One caption and the value beside it.
struct Field {
    // Decoded as UTF-8 for the Chinese captions, whereas name is read as Latin-1 and has to stay
    // ASCII.
    const char *caption;
    QRect captionFrame;
    Qt::Alignment captionAlign;
    QRect valueFrame;
    const char *name;
    // Computes the shown text from the record each time a row is filled.
    std::function<QString(const QJsonObject &)> value;
};

// What a list's rows show: the title's label, the captions and values in
// the colours of the list, and the row's bottom line.
struct RowLooks {
    // Makes the title and anything else special to the list, and returns the label that fill()
    // writes to. It is a function because one list adds an icon and the other uses a fixed colour.
    std::function<QLabel *(QWidget *box)> title;
    const char *titleKey;
    QString captionColour;
    QString valueColour;
    std::vector<Field> fields;
    // One less than the row height in the header: 89 for kManRowHeight 90 and 87 for
    // kThingRowHeight 88, which puts the line on the row's last pixel. Change the two together.
    int lineY;
};

// A record's row: its views in a container (0, 0, 320, 95), made once per
// cell and filled for each record; a tap leaves no highlight.
class RecordRow : public TableViewCell {
public:
    RecordRow(const QString &identifier, const RowLooks &looks) : TableViewCell(identifier), looks_(looks)
    {
        setSelectionStyle(SelectionStyle::None);
        setBackgroundColor(this, Qt::transparent);
        auto *box = new QWidget(contentView());
        box->setGeometry(0, 0, 320, 95);
        title_ = looks.title(box);
        title_->setObjectName(QStringLiteral("nameLabel"));
        for (const Field &field : looks.fields) {
            looks::skinLabel(box, field.captionFrame, QString::fromUtf8(field.caption),
                             kSmall.aligned(field.captionAlign), looks.captionColour);
            // Appended in the order of looks.fields; fill() relies on values_[i] belonging to
            // fields[i].
            values_.push_back(looks::skinLabel(box, field.valueFrame, QString(), kSmall, looks.valueColour));
            values_.back()->setObjectName(QLatin1String(field.name));
        }
        bottomLine(box, looks.lineY);
    }

    void fill(const QJsonObject &record)
    {
        // The title and each value are rewritten, with an empty text where the record has none, so
        // a reused cell keeps nothing of its previous record.
        looks::setShownText(title_, shown(record, looks_.titleKey));
        for (size_t i = 0; i < values_.size(); ++i)
            looks::setShownText(values_[i], looks_.fields[i].value(record));
    }

private:
    // A reference, not a copy: the looks must outlive the cell. manLooks() and thingLooks() meet
    // this by returning function-local statics.
    const RowLooks &looks_;
    QLabel *title_;
    std::vector<QLabel *> values_;
};

// The lambda keeps the bare pointer, so key must be a string literal or live as long as the looks.
// The same holds for quantity() and text().
std::function<QString(const QJsonObject &)> count(const char *key)
{
    return [key](const QJsonObject &r) { return countText(r, QLatin1String(key)); };
}
std::function<QString(const QJsonObject &)> quantity(const char *key)
{
    return [key](const QJsonObject &r) { return quantityText(r, QLatin1String(key)); };
}
std::function<QString(const QJsonObject &)> text(const char *key)
{
    return [key](const QJsonObject &r) { return shown(r, key); };
}

const Qt::Alignment kLeft = Qt::AlignLeft | Qt::AlignVCenter;
const Qt::Alignment kRight = Qt::AlignRight | Qt::AlignVCenter;

const RowLooks &manLooks()
{
    static const RowLooks looks{
        [](QWidget *box) {
            QLabel *name = looks::skinLabel(box, QRect(15, 11, 170, 15), QString(), looks::TextStyle{14},
                                            QStringLiteral("WorkBenchViewControllerManName"));
            // Centred in the row's height: 37.5 plus half of 15 is 45, half of kManRowHeight.
            looks::imageLabel(box, looks::frame(270, 37.5, 15, 15), Images::skinned(QStringLiteral("%@_icon_12")));
            return name;
        },
        "repairManName",
        QStringLiteral("WorkBenchViewControllerManProjectTitle"),
        QStringLiteral("WorkBenchViewControllerManProject"),
        {{"未受理：", QRect(15, 39, 50, 14), kLeft, QRect(65, 39, 50, 14), "noAcceptLabel", count("noAcceptCount")},
         {"维修中：", QRect(15, 64, 50, 14), kLeft, QRect(65, 64, 50, 14), "dealLabel", count("dealCount")},
         {"月维修：", QRect(185, 64, 50, 14), kLeft, QRect(235, 64, 50, 14), "monthLabel", count("monthCount")}},
        89};
    return looks;
}

// In the right-hand column the captions are right-aligned in a frame from 150 to 245, and the
// values start at 245, so captions of different lengths all end next to their value.
const RowLooks &thingLooks()
{
    static const RowLooks looks{
        [](QWidget *box) {
            return looks::plainLabel(box, QRect(15, 11, 170, 15), QString(),
                                     looks::TextStyle{14, false, looks::orangeText()});
        },
        "assetsName",
        QStringLiteral("WorkBenchViewControllerThingProjectTitle"),
        QStringLiteral("WorkBenchViewControllerThingProject"),
        {{"品牌：", QRect(15, 37, 50, 14), kLeft, QRect(50, 37, 50, 14), "brandLabel", text("brand")},
         {"月使用量：", QRect(150, 37, 95, 14), kRight, QRect(245, 37, 40, 14), "usedLabel",
          quantity("monthUsedCount")},
         {"型号：", QRect(15, 62, 40, 14), kLeft, QRect(50, 62, 50, 14), "specificationLabel", text("specification")},
         {"总库存量：", QRect(150, 62, 95, 14), kRight, QRect(245, 62, 40, 14), "stockLabel", quantity("stockCount")}},
        87};
    return looks;
}

// Each list's rows have a type of their own, so that their pools stay apart.
class ManRow : public RecordRow {
public:
    static inline const QString kReuseIdentifier = QStringLiteral("manCell");
    // Takes no arguments because reusableCell() is given only the type; the class itself has to
    // supply its identifier and looks.
    ManRow() : RecordRow(kReuseIdentifier, manLooks()) {}
};

class ThingRow : public RecordRow {
public:
    static inline const QString kReuseIdentifier = QStringLiteral("thingCell");
    ThingRow() : RecordRow(kReuseIdentifier, thingLooks()) {}
};

} // namespace

// Serves record rows only; the caller handles the load-more row that follows the last record.
TableViewCell *manRow(TableView *table, const QJsonObject &record)
{
    ManRow *cell = table->reusableCell<ManRow>();
    cell->fill(record);
    return cell;
}

TableViewCell *thingRow(TableView *table, const QJsonObject &record)
{
    ThingRow *cell = table->reusableCell<ThingRow>();
    cell->fill(record);
    return cell;
}

ui::LoadMoreLooks loadMoreLooks()
{
    // Starts from the defaults of ui::LoadMoreLooks and replaces only the frame of the end
    // picture.
    ui::LoadMoreLooks looks;
    looks.end.imageFrame = QRect(120, 10, 61, 59);
    return looks;
}

} // namespace WorkBenchRows
