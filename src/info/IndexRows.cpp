/*
 * Builds the table cells of the home feed. row() picks a cell class from the entry's kind, takes a
 * cell of that class from the table and has it filled with the entry's texts. The constructors
 * create the labels, arrow and bottom line once, while fill() sets whatever differs between
 * entries, because a reused cell still holds its previous entry. Texts are cut to the pixel width
 * left between the icon and the arrow.
 */
#include "info/IndexRows.h"

#include "platform/core/Images.h"
#include "platform/core/TextCut.h"
#include "platform/views/TableView.h"
#include "platform/views/View.h"
#include "ui/Looks.h"

#include <QFontMetrics>
#include <QLabel>

using namespace platform;

namespace IndexRows {
namespace {

const looks::TextStyle kOrderTitle{14, false, looks::orangeText()};
const looks::TextStyle kEntryTitle{14, false, rgb(33, 33, 33)};
const looks::TextStyle kEntryContent{14, false, looks::greyText()};
constexpr int kTextLeft = 37;
constexpr int kTextRight = 283; // the arrow begins beyond

void addLine(QWidget *content, int y)
{
    // One pixel high, at the last pixel row of the cell: y is 52 in a 53 high order row and 61 in
    // a 62 high text row. Changing a row height in IndexFeed.h means moving its line too.
    looks::filledRect(content, QRect(0, y, looks::kScreenWidth, 1), looks::lineGrey());
}

// A text on one line of `width`: one that does not fit ends in an ellipsis.
QString oneLine(const QString &text, const looks::TextStyle &style, int width)
{
    return cutToLines(text, style.font(), width, 1);
}

// A white row that shows no highlight when touched.
class FeedRow : public TableViewCell {
public:
    explicit FeedRow(const QString &identifier) : TableViewCell(identifier)
    {
        setSelectionStyle(SelectionStyle::None);
        setBackgroundColor(this, Qt::white);
    }
};

// An order: its icon, then its title as wide as its text and the content
// in the rest up to the arrow.
class OrderRow : public FeedRow {
public:
    static inline const QString kReuseIdentifier = QStringLiteral("orderEntryCell");

    OrderRow() : FeedRow(kReuseIdentifier)
    {
        QWidget *content = contentView();
        icon_ = looks::imageLabel(content, looks::frame(10, 17.5, 17, 17), QString());
        // Title and content start with an empty rectangle, since their places depend on the
        // title's width and are worked out in fill().
        title_ = looks::plainLabel(content, QRect(), QString(), kOrderTitle);
        text_ = looks::plainLabel(content, QRect(), QString(), kEntryContent);
        looks::imageLabel(content, looks::frame(294, 18.5, 15, 15), Images::skinned(QStringLiteral("%@_icon_12")));
        addLine(content, 52);
    }

    void fill(const IndexFeed::Entry &e)
    {
        const QString icon = IndexFeed::iconImageName(e.iconName);
        // Visibility is set both ways, because a reused cell may have been left hidden, or showing
        // an icon, by the entry before.
        icon_->setVisible(!icon.isEmpty());
        if (!icon.isEmpty())
            looks::showImage(icon_, icon);
        const QString title = oneLine(e.title, kOrderTitle, kTextRight - kTextLeft);
        // Measured on the cut title, in the same font the label uses, and capped at 283 - 37 =
        // 246. A title 100 wide puts the content at 37 + 100 + 5 = 142 with 141 left for it.
        const int titleWidth = qMin(QFontMetrics(kOrderTitle.font()).horizontalAdvance(title), kTextRight - kTextLeft);
        title_->setGeometry(kTextLeft, 19, titleWidth, 14);
        title_->setText(title);
        const int contentLeft = kTextLeft + titleWidth + 5;
        // A title that fills its 246 puts contentLeft at 288, beyond the right limit, so the width
        // would be -5 without the lower bound of 0.
        const int contentWidth = qMax(0, kTextRight - contentLeft);
        text_->setGeometry(contentLeft, 19, contentWidth, 14);
        text_->setText(oneLine(e.content, kEntryContent, contentWidth));
    }

private:
    QLabel *icon_, *title_, *text_;
};

// A thread or notice: title and content on two lines.
class TextRow : public FeedRow {
public:
    static inline const QString kReuseIdentifier = QStringLiteral("textEntryCell");

    TextRow() : FeedRow(kReuseIdentifier)
    {
        QWidget *content = contentView();
        title_ = looks::plainLabel(content, QRect(kTextLeft, 10, kTextRight - kTextLeft, 14), QString(), kEntryTitle);
        text_ = looks::plainLabel(content, QRect(kTextLeft, 37, kTextRight - kTextLeft, 14), QString(), kEntryContent);
        looks::imageLabel(content, QRect(294, 23, 15, 15), Images::skinned(QStringLiteral("%@_icon_12")));
        addLine(content, 61);
    }

    void fill(const IndexFeed::Entry &e)
    {
        // Both lines have a fixed width of 246, so unlike an order row nothing moves here and
        // setting the texts is enough.
        title_->setText(oneLine(e.title, kEntryTitle, kTextRight - kTextLeft));
        text_->setText(oneLine(e.content, kEntryContent, kTextRight - kTextLeft));
    }

private:
    QLabel *title_, *text_;
};

// Any other type: white and empty.
class InertRow : public FeedRow {
public:
    static inline const QString kReuseIdentifier = QStringLiteral("inertEntryCell");
    InertRow() : FeedRow(kReuseIdentifier) {}
};

} // namespace

TableViewCell *row(TableView *table, const IndexFeed::Entry &entry)
{
    // The same three cases decide the height in IndexFeed::rowHeight(), so a kind given another
    // cell class here needs its height looked at there.
    switch (entry.kind) {
    case IndexFeed::Kind::Order: {
        OrderRow *cell = table->reusableCell<OrderRow>();
        cell->fill(entry);
        return cell;
    }
    case IndexFeed::Kind::Thread:
    case IndexFeed::Kind::Notice: {
        TextRow *cell = table->reusableCell<TextRow>();
        cell->fill(entry);
        return cell;
    }
    case IndexFeed::Kind::Inert: break;
    }
    // Nothing to fill: an inert row shows no data, so a reused one is right as it stands.
    return table->reusableCell<InertRow>();
}

} // namespace IndexRows
