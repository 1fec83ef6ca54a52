#include "repair/RepairListRows.h"

#include "platform/core/Images.h"
#include "platform/views/TableView.h"
#include "platform/views/TextCut.h"
#include "platform/views/View.h"
#include "ui/Looks.h"
#include "ui/SkinUtil.h"

#include <QFontMetrics>
#include <QLabel>
#include <QMouseEvent>
#include <QPalette>

using namespace platform;

namespace RepairListRows {
namespace {

using looks::plainLabel;
using looks::TextStyle;

const TextStyle kTitle{14, true, looks::orangeText(), Qt::AlignLeft | Qt::AlignTop};
const TextStyle kValue = looks::kSmallText;
const TextStyle kBadge{9, false, Qt::white, Qt::AlignCenter};
const TextStyle kEndText = looks::kCaption.aligned(Qt::AlignCenter);

QLabel *image(QWidget *parent, const QRect &frame, const QString &name)
{
    return looks::imageLabel(parent, frame, name);
}

struct Line {
    QString caption;
    QString key;
};

// The two fact lines of a box by list and mode; an empty caption leaves the
// line out.
std::pair<Line, Line> linesFor(const Context &c)
{
    const Line place{QStringLiteral("报修地点"), QStringLiteral("roomName")};
    const Line reported{QStringLiteral("报修时间"), QStringLiteral("startTime")};
    const Line repairman{QStringLiteral("维修人员"), QStringLiteral("repairmanName")};
    if (c.group == RepairForm::kNotAccepted) {
        if (!c.repairmanMode && c.kind == RepairForm::kDormitory)
            return {Line{}, reported};
        return {place, reported};
    }
    if (c.repairmanMode)
        return {place, reported};
    if (c.group == RepairForm::kInProgress)
        return {repairman, Line{QStringLiteral("受理时间"), QStringLiteral("acceptTime")}};
    return {repairman, Line{QStringLiteral("完成时间"), QStringLiteral("endTime")}};
}

void fillBox(OrderBox *box, const RepairFormRecord &record, const Context &c)
{
    // Title: as many lines as fit above the box's first caption, then sized
    // to fit within its frame's width.
    const int titleWidth = c.group == RepairForm::kNotAccepted ? 130 : 95;
    const auto [lineA, lineB] = linesFor(c);
    const int titleRoom = (lineA.caption.isEmpty() ? 103 : 61) - 12;
    QLabel *title =
        plainLabel(box, QRect(8, 12, titleWidth, c.group == RepairForm::kNotAccepted ? 42 : 28), QString(), kTitle);
    title->setObjectName(QStringLiteral("title"));
    title->setWordWrap(true);
    const QFontMetrics metrics(title->font());
    const QString fullTitle = RepairForm::title(record);
    QRect fit;
    for (int lines = std::max(1, titleRoom / metrics.lineSpacing()); lines >= 1; --lines) {
        title->setText(platform::cutToLines(fullTitle, title->font(), titleWidth, lines));
        fit = metrics.boundingRect(QRect(0, 0, titleWidth, 10000), Qt::TextWordWrap | Qt::TextWrapAnywhere,
                                   title->text());
        if (fit.height() <= titleRoom)
            break;
    }
    title->resize(qMin(titleWidth, fit.width()), fit.height());

    const QString status = RepairForm::text(record, QStringLiteral("status"));
    const QString labelName = RepairForm::listLabelImage(c.group, status);
    if (!labelName.isEmpty())
        image(box, QRect(110, 0, 29, 43), labelName)->setObjectName(QStringLiteral("statusLabel"));

    const QColor captionColour =
        SkinUtil::getColorWithName(QStringLiteral("StudentRepairViewControllerTitle"), Images::skinName())
            .value_or(looks::greyText());
    auto addLine = [&](const Line &line, int captionY, int valueY, const char *name) {
        if (line.caption.isEmpty())
            return;
        plainLabel(box, QRect(8, captionY, 130, 12), line.caption, looks::kCaption.coloured(captionColour))
            ->setObjectName(QStringLiteral("caption") + QLatin1String(name));
        QLabel *value = plainLabel(box, QRect(8, valueY, 130, 11), QString(), kValue);
        value->setText(platform::cutToLines(RepairForm::text(record, line.key), value->font(), 130, 1));
        value->setObjectName(QStringLiteral("value") + QLatin1String(name));
    };
    addLine(lineA, 61, 81, "A");
    addLine(lineB, 103, 123, "B");

    if (RepairForm::count(record, QStringLiteral("pictureCount")) > 0)
        image(box, QRect(123, 119, 15, 15), QStringLiteral("icon_3"))->setObjectName(QStringLiteral("photoIcon"));
    const int feedback = RepairForm::count(record, QStringLiteral("feedbackCount"));
    if (feedback > 0) {
        QLabel *badge = plainLabel(box, QRect(123, 96, 15, 15), QString::number(feedback), kBadge);
        badge->setObjectName(QStringLiteral("feedbackBadge"));
        setPatternBackground(badge, Images::named(QStringLiteral("icon_8")));
    }
}

} // namespace

int rowCount(int orders)
{
    return (orders + 1) / 2 + 1;
}

int rowHeight(int row, int orders)
{
    return row == orders ? kLastRowHeight : kOrderRowHeight;
}

int boxTagBase(const QString &group)
{
    return group.toInt() * 100000;
}

QString groupOfBoxTag(int tag)
{
    if (tag >= 300000)
        return RepairForm::kFinished;
    if (tag >= 200000)
        return RepairForm::kInProgress;
    if (tag >= 100000)
        return RepairForm::kNotAccepted;
    return QString();
}

OrderBox::OrderBox(QWidget *parent) : QWidget(parent)
{}

void OrderBox::mousePressEvent(QMouseEvent *event)
{
    pressed_ = event->button() == Qt::LeftButton;
    event->accept();
}

void OrderBox::mouseReleaseEvent(QMouseEvent *event)
{
    // A press that turned into a list drag ends outside the box.
    const bool tap = pressed_ && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    pressed_ = false;
    event->accept();
    if (tap)
        emit tapped(this);
}

TableViewCell *orderRow(const QJsonArray &records, int row, const Context &context,
                        const std::function<void(OrderBox *)> &onTap)
{
    auto *cell = new TableViewCell();
    cell->resize(320, kOrderRowHeight);
    cell->setSelectionStyle(TableViewCell::SelectionStyle::None);
    setBackgroundColor(cell, Qt::transparent);

    for (int side = 0; side < 2; ++side) {
        const int index = 2 * row + side;
        if (index >= records.size())
            break;
        auto *box = new OrderBox(cell->contentView());
        box->setGeometry(side == 0 ? 10 : 164, 5, 146, 146);
        const QString background = Images::skinned(RepairForm::listBackgroundImage(index));
        setPatternBackground(box, Images::named(background));
        box->setProperty("imageName", background);
        setViewTag(box, boxTagBase(context.group) + index);
        fillBox(box, records.at(index).toObject(), context);
        QObject::connect(box, &OrderBox::tapped, box, [onTap](OrderBox *b) { onTap(b); });
    }
    return cell;
}

ui::LoadMoreLooks loadMoreLooks(const Context &context)
{
    ui::LoadMoreLooks looks;
    const int moreHeight = context.group == RepairForm::kNotAccepted ? 40
        : context.group == RepairForm::kInProgress                   ? 30
                                                                     : 59;
    looks.moreFrame = QRect(80, 10, 160, moreHeight);
    looks.end.imageFrame = QRect(130, 10, 61, 59);
    looks.empty = ui::LoadMoreLooks::End{QStringLiteral("%@_icon_wbx"), looks::frame(145.75, 150, 28.5, 36.5),
                                         QString(), QRect()};
    if (context.repairmanMode)
        return looks;
    if (context.group == RepairForm::kNotAccepted)
        looks.end.text = QStringLiteral("维修部的叔叔已经在\n路上了，请您耐心等待下哦~");
    else if (context.group == RepairForm::kInProgress)
        looks.end.text = QStringLiteral("叔叔已经在\n维修咯，很快就会修好咯~");
    else
        looks.end.text = QStringLiteral("叔叔已经敲敲打打补补\n好了，请同学要记得确认哦~");
    looks.end.textFrame = QRect(70, 79, 180, 30);
    looks.empty->text = QStringLiteral("快去看看有什么需要维修的嘛~");
    looks.empty->textFrame = looks::frame(70, 196.5, 180, 13);
    return looks;
}

} // namespace RepairListRows
