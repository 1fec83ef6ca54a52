/*
 * Builds and fills the rows of the order lists. orderRow takes a cell from the table,
 * OrderRow::fill gives its two boxes the records at 2 * row and 2 * row + 1, and OrderBox::fill
 * writes one record into labels made once in the constructor. Because cells are reused, a fill has
 * to set or hide each view whose content depends on the record. A tap travels back from the box
 * through its tapped signal to the callback given at construction, and the box's view tag tells
 * which group and index it stands for.
 */
#include "repair/RepairListRows.h"

#include "platform/core/Images.h"
#include "platform/core/TextCut.h"
#include "platform/views/TableView.h"
#include "platform/views/View.h"
#include "ui/Looks.h"
#include "ui/SkinUtil.h"

#include <QFontMetrics>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>

using namespace platform;

namespace RepairListRows {
namespace {

using looks::plainLabel;
using looks::TextStyle;

const TextStyle kTitle{14, true, looks::orangeText(), Qt::AlignLeft | Qt::AlignTop};
const TextStyle kValue = looks::kSmallText;
const TextStyle kBadge{9, false, Qt::white, Qt::AlignCenter};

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
        // The kind tested is the one the screen shows, not the record's own, so a dormitory order
        // in the list of all kinds still gets its place line. An empty first line does not move
        // the second one up.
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

} // namespace

int rowCount(int orders)
{
    // Rounds up to whole pairs and adds the load-more row: 5 orders give 3 + 1 = 4 rows, none give
    // 1.
    return (orders + 1) / 2 + 1;
}

int rowHeight(int row, int orders)
{
    return row == orders ? kLastRowHeight : kOrderRowHeight;
}

int boxTagBase(const QString &group)
{
    // The index added to this base must stay below 100000, or the tag runs into the next group's
    // range. A group that is not a number gives 0.
    return group.toInt() * 100000;
}

QString groupOfBoxTag(int tag)
{
    // Tested from the highest base down, since 300007 would also pass the two lower tests.
    if (tag >= 300000)
        return RepairForm::kFinished;
    if (tag >= 200000)
        return RepairForm::kInProgress;
    if (tag >= 100000)
        return RepairForm::kNotAccepted;
    return QString();
}

OrderBox::OrderBox(QWidget *parent) : QWidget(parent)
{
    setGeometry(0, 5, 146, 146);
    title_ = plainLabel(this, QRect(8, 12, 130, 42), QString(), kTitle);
    title_->setObjectName(QStringLiteral("title"));
    title_->setWordWrap(true);
    status_ = image(this, QRect(110, 0, 29, 43), QString());
    status_->setObjectName(QStringLiteral("statusLabel"));
    const QColor captionColour =
        SkinUtil::getColorWithName(QStringLiteral("StudentRepairViewControllerTitle"), Images::skinName())
            .value_or(looks::greyText());
    const char *names[2] = {"A", "B"};
    for (int i = 0; i < 2; ++i) {
        captions_[i] =
            plainLabel(this, QRect(8, i ? 103 : 61, 130, 12), QString(), looks::kCaption.coloured(captionColour));
        captions_[i]->setObjectName(QStringLiteral("caption") + QLatin1String(names[i]));
        values_[i] = plainLabel(this, QRect(8, i ? 123 : 81, 130, 11), QString(), kValue);
        values_[i]->setObjectName(QStringLiteral("value") + QLatin1String(names[i]));
    }
    photo_ = image(this, QRect(123, 119, 15, 15), QStringLiteral("icon_3"));
    photo_->setObjectName(QStringLiteral("photoIcon"));
    badge_ = plainLabel(this, QRect(123, 96, 15, 15), QString(), kBadge);
    badge_->setObjectName(QStringLiteral("feedbackBadge"));
    setPatternBackground(badge_, Images::named(QStringLiteral("icon_8")));
}

void OrderBox::fill(const RepairFormRecord &record, int index, const Context &c)
{
    // The name holds the skin as well as the colour number, so the picture is loaded and repainted
    // only when either differs from what this reused box last showed.
    const QString background = Images::skinned(RepairForm::listBackgroundImage(index));
    if (background != background_) {
        backgroundImage_ = Images::named(background);
        setProperty("imageName", background);
        background_ = background;
        update();
    }
    setViewTag(this, boxTagBase(c.group) + index);

    const auto [lineA, lineB] = linesFor(c);
    fillTitle(RepairForm::title(record), c, !lineA.caption.isEmpty());

    const QString labelName = RepairForm::listLabelImage(c.group, RepairForm::text(record, QStringLiteral("status")));
    status_->setVisible(!labelName.isEmpty());
    if (!labelName.isEmpty())
        looks::showImage(status_, labelName);

    const Line lines[2] = {lineA, lineB};
    for (int i = 0; i < 2; ++i) {
        const bool shown = !lines[i].caption.isEmpty();
        captions_[i]->setVisible(shown);
        values_[i]->setVisible(shown);
        if (!shown)
            continue;
        captions_[i]->setText(lines[i].caption);
        values_[i]->setText(platform::cutToLines(RepairForm::text(record, lines[i].key), values_[i]->font(), 130, 1));
    }

    photo_->setVisible(RepairForm::count(record, QStringLiteral("pictureCount")) > 0);
    const int feedback = RepairForm::count(record, QStringLiteral("feedbackCount"));
    badge_->setVisible(feedback > 0);
    if (feedback > 0)
        badge_->setText(QString::number(feedback));
}

// As many lines as fit above the box's first caption, then sized to fit
// within the frame's width.
void OrderBox::fillTitle(const QString &text, const Context &c, bool withLineA)
{
    // The status label starts at x 110, so the title, which starts at 8, stops at 103 in lists
    // that can show one; the not-accepted list has none and allows the full 130.
    const int titleWidth = c.group == RepairForm::kNotAccepted ? 130 : 95;
    // The room from the title's top at 12 to the first shown caption: 61 - 12 = 49 with line A,
    // 103 - 12 = 91 without it. At a line spacing of 17 this allows 2 or 5 lines.
    const int titleRoom = (withLineA ? 61 : 103) - 12;
    const QFontMetrics metrics(title_->font());
    const int flags = Qt::TextWordWrap | Qt::TextWrapAnywhere;
    const QRect bounds(0, 0, titleWidth, 10000);
    const int maxLines = std::max(1, titleRoom / metrics.lineSpacing());
    // Whole when it fits; a text too long to measure at all never does.
    QString shown = text;
    QRect fit;
    bool fits = false;
    // Spares the measuring of very long text: with 2 lines of 95 pixels, more than 190 characters
    // go straight to the cutting below.
    if (text.size() <= qsizetype(maxLines) * titleWidth) {
        fit = metrics.boundingRect(bounds, flags, text);
        fits = fit.height() <= titleRoom;
    }
    // Cut text can still measure higher than the room, so one line fewer is tried until it fits.
    // If even one line is too high, that one-line cut is what remains.
    for (int lines = maxLines; !fits && lines >= 1; --lines) {
        shown = platform::cutToLines(text, title_->font(), titleWidth, lines);
        fit = metrics.boundingRect(bounds, flags, shown);
        fits = fit.height() <= titleRoom;
    }
    title_->setText(shown);
    title_->setGeometry(8, 12, qMin(titleWidth, fit.width()), fit.height());
}

// The box's picture as a pattern; drawn once when it covers the box, the
// usual case, which is cheaper than a tiled fill on every frame of a scroll.
void OrderBox::paintEvent(QPaintEvent *)
{
    if (backgroundImage_.isNull())
        return;
    QPainter painter(this);
    const QSizeF image = backgroundImage_.deviceIndependentSize();
    // The source rectangle is in the pixmap's own pixels: at a ratio of 2 the 146 by 146 box takes
    // 292 by 292 of them.
    if (image.width() >= width() && image.height() >= height())
        painter.drawPixmap(QPointF(0, 0), backgroundImage_,
                           QRectF(QPointF(0, 0), size() * backgroundImage_.devicePixelRatio()));
    else
        painter.drawTiledPixmap(rect(), backgroundImage_);
}

void OrderBox::mousePressEvent(QMouseEvent *event)
{
    pressed_ = event->button() == Qt::LeftButton;
    event->accept();
}

void OrderBox::mouseReleaseEvent(QMouseEvent *event)
{
    // A press that turned into a list drag ends outside the box.
    const bool tap = pressed_ && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    // The signal goes out last, with the press already cleared, so nothing here touches the box
    // after the handler has run.
    pressed_ = false;
    event->accept();
    if (tap)
        emit tapped(this);
}

OrderRow::OrderRow(const std::function<void(OrderBox *)> &onTap) : TableViewCell(kReuseIdentifier)
{
    setSelectionStyle(SelectionStyle::None);
    setBackgroundColor(this, Qt::transparent);
    for (int side = 0; side < 2; ++side) {
        boxes_[side] = new OrderBox(contentView());
        boxes_[side]->move(side == 0 ? 10 : 164, 5);
        // The callback is copied into the connection and fill does not replace it: a reused row
        // keeps calling the one it was built with, so whatever that captures must stay valid as
        // long as the row.
        connect(boxes_[side], &OrderBox::tapped, this, [onTap](OrderBox *b) { onTap(b); });
    }
}

void OrderRow::fill(const QJsonArray &records, int row, const Context &context)
{
    for (int side = 0; side < 2; ++side) {
        // Row 1 takes orders 2 and 3. With three orders in the list its right box is hidden, which
        // also keeps it from showing an order of an earlier use.
        const int index = 2 * row + side;
        const bool shown = index < records.size();
        boxes_[side]->setVisible(shown);
        if (shown)
            boxes_[side]->fill(records.at(index).toObject(), index, context);
    }
}

TableViewCell *orderRow(TableView *table, const QJsonArray &records, int row, const Context &context,
                        const std::function<void(OrderBox *)> &onTap)
{
    OrderRow *cell = table->reusableCell<OrderRow>(onTap);
    cell->fill(records, row, context);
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
    // Repairman mode keeps both pictures but gets none of the texts below. The empty looks were
    // given a value above, so the later lines may dereference them.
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
