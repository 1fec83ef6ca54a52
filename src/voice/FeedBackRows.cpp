/*
 * Holds the records of a message thread and builds the table rows that show them. Thread merges
 * page replies into the list and maps table rows to records, allowing for the load-more row on
 * top. rowHeight and messageRow both branch on isText, and both measure a text through
 * shownContent and contentHeight, so a row and the bubble in it agree in height. The cells are
 * reused, so each fill must set whatever depends on the record. levelImageName and notRounding
 * stand apart and keep no state.
 */
#include "voice/FeedBackRows.h"

#include "platform/core/Images.h"
#include "platform/core/JsonReader.h"
#include "platform/core/TextCut.h"
#include "platform/views/ImageBarButton.h"
#include "platform/views/TableView.h"
#include "platform/views/View.h"
#include "ui/Looks.h"

#include <QFontMetrics>
#include <QLabel>
#include <QRegularExpression>

#include <algorithm>

using namespace platform;

namespace FeedBackRows {

namespace {

QString text(const QJsonObject &record, const char *key)
{
    return JsonReader::text(record.value(QLatin1String(key)));
}

const looks::TextStyle kRowText{12, false, looks::deepGreyText()};
// The name on one's own bubble, and the time on the repair side's.
const QColor kOwnNameColour = platform::rgb(61, 76, 92);
const QColor kOtherTimeColour = platform::rgb(212, 236, 255);

} // namespace

int Thread::takePage(const QJsonArray &page)
{
    const bool first = paging.records.isEmpty();
    // The list is set aside and emptied so that paging takes the reply into an empty one; the old
    // records are then put back behind it. Whether this is the first page has to be settled before
    // that.
    const QJsonArray shown = paging.records;
    paging.records = QJsonArray();
    paging.takePage(page);
    for (const QJsonValue &record : shown)
        paging.records.append(record);
    if (first)
        return lastRow();
    // Ten older records give row 9, which brings the newly added ones into view above the old.
    return page.isEmpty() ? -1 : int(page.size()) - 1;
}

void Thread::append(const QJsonObject &record)
{
    paging.records.append(record);
}

bool isText(const QJsonObject &record)
{
    return text(record, "type") == QLatin1String("1");
}

bool isOwn(const QJsonObject &record, const QString &userId)
{
    // Wrapping userId as a JSON value sends both ids through the same conversion, so they are
    // compared as numbers and not as text.
    return JsonReader::integer(record.value(QLatin1String("userId"))) == JsonReader::integer(QJsonValue(userId));
}

// What a text message's bubble shows: it is as tall as its text.
QString shownContent(const QJsonObject &record)
{
    // Measuring and drawing both start from this cut text; using the raw content in one of them
    // would make heights disagree.
    return cutForScrolling(text(record, "content"), looks::systemFont(12), kContentWidth);
}

int contentHeight(const QString &content)
{
    const QFontMetrics metrics(looks::systemFont(12));
    // The width makes the text wrap; 20000 is only a height generous enough for the layout.
    return metrics.boundingRect(QRect(0, 0, kContentWidth, 20000), Qt::TextWordWrap, content).height();
}

int rowHeight(const Thread &thread, int row)
{
    if (thread.isMoreRow(row))
        return kMoreRowHeight;
    const int index = thread.recordIndex(row);
    // A row without a record gets no height, and at() below is never given a bad index.
    if (index < 0 || index >= thread.count())
        return 0;
    const QJsonObject record = thread.records().at(index).toObject();
    // The bubble is 42 taller than its text and starts 5 down, which leaves 5 below it: a text 15
    // high gives a bubble of 57 in a row of 67.
    return isText(record) ? contentHeight(shownContent(record)) + 52 : kVoiceRowHeight;
}

ui::LoadMoreLooks moreLooks()
{
    ui::LoadMoreLooks looks;
    looks.background = looks::segmentBackground();
    return looks;
}

QLabel *moreLabel(TableViewCell *cell)
{
    // The cast gives null for other kinds of cell, so a message row has no label to return.
    auto *more = qobject_cast<ui::LoadMoreCell *>(cell);
    return more ? more->moreLabel() : nullptr;
}

namespace {

// A row of the thread, made once per cell: clear, or shaded while the
// load-more row shows; a tap leaves no highlight.
class MessageRow : public TableViewCell {
public:
    explicit MessageRow(const QString &identifier) : TableViewCell(identifier)
    {
        setSelectionStyle(SelectionStyle::None);
    }

    void shade(bool shaded) { setBackgroundColor(this, shaded ? looks::segmentBackground() : QColor(Qt::transparent)); }
};

// A voice note: its icon plays it.
class VoiceRow : public MessageRow {
public:
    static inline const QString kReuseIdentifier = QStringLiteral("voiceCell");

    explicit VoiceRow(const std::function<void(int index)> &onVoiceTap) : MessageRow(kReuseIdentifier)
    {
        icon_ = new ImageBarButton(QStringLiteral("yy_df"), QString(), contentView());
        // The callback is copied in when the cell is made and fill() does not replace it. index_
        // is read at the time of the tap, so a reused cell reports the record it shows now.
        QObject::connect(icon_, &QAbstractButton::clicked, icon_, [this, onVoiceTap] {
            if (onVoiceTap)
                onVoiceTap(index_);
        });
    }

    void fill(int index, bool own)
    {
        index_ = index;
        icon_->setImage(own ? QStringLiteral("yy_zj") : QStringLiteral("yy_df"));
        icon_->setGeometry(own ? 200 : 10, 5, 110, 37);
        // The tag follows the index on each reuse: record 3 gives 50003.
        setViewTag(icon_, kVoiceIconTag + index);
    }

private:
    ImageBarButton *icon_;
    int index_ = -1;
};

// A text in its bubble, on the right for the user's own.
class TextRow : public MessageRow {
public:
    static inline const QString kReuseIdentifier = QStringLiteral("textCell");

    TextRow() : MessageRow(kReuseIdentifier)
    {
        bubble_ = new QLabel(contentView());
        bubble_->setObjectName(QStringLiteral("bubble"));
        const looks::TextStyle small{12, false, Qt::black};
        // The three labels are children of the bubble, so their positions count from its corner
        // and they move with it.
        name_ = looks::plainLabel(bubble_, QRect(), QString(), small);
        name_->setObjectName(QStringLiteral("nameLabel"));
        time_ = looks::plainLabel(bubble_, QRect(), QString(), small.aligned(Qt::AlignRight | Qt::AlignVCenter));
        time_->setObjectName(QStringLiteral("timeLabel"));
        content_ = looks::plainLabel(bubble_, QRect(), QString(), kRowText.aligned(Qt::AlignLeft | Qt::AlignTop));
        content_->setObjectName(QStringLiteral("contentLabel"));
        content_->setWordWrap(true);
    }

    void fill(const QJsonObject &record, bool own)
    {
        const QString body = shownContent(record);
        const int h = contentHeight(body);
        const QRect frame(own ? 75 : 10, 5, 235, h + 42);
        const QString bubbleImage = own ? QStringLiteral("dhk_bg_me") : QStringLiteral("dhk_bg");
        // Stretching the picture is skipped when a reused cell keeps its frame and its image. The
        // image name is kept as a property because the pixmap itself does not tell.
        if (bubble_->geometry() != frame || bubble_->property("imageName").toString() != bubbleImage) {
            // The geometry has to be set first, since the picture is stretched to the bubble's new
            // size.
            bubble_->setGeometry(frame);
            bubble_->setPixmap(
                Images::stretched(Images::named(bubbleImage), bubble_->size(), QMargins(10, 50, 10, 10)));
            bubble_->setProperty("imageName", bubbleImage);
        }

        const int inset = own ? 8 : 14;
        name_->setGeometry(looks::frame(inset, 6.5, 80, 13));
        looks::setTextColour(name_, own ? kOwnNameColour : QColor(Qt::white));
        looks::setShownText(name_, own ? QStringLiteral("我") : text(record, "realName"));
        time_->setGeometry(looks::frame(inset + 76, 6.5, 137, 13));
        looks::setTextColour(time_, own ? looks::greyText() : kOtherTimeColour);
        looks::setShownText(time_, text(record, "creatTime"));
        // 34 above the text and 8 below it make up the 42 added to h in the bubble's frame.
        content_->setGeometry(inset, 34, 213, h);
        content_->setText(body);
    }

private:
    QLabel *bubble_, *name_, *time_, *content_;
};

} // namespace

TableViewCell *messageRow(TableView *table, const QJsonObject &record, int index, bool own, bool shaded,
                          const std::function<void(int index)> &onVoiceTap)
{
    MessageRow *row;
    if (isText(record)) {
        TextRow *cell = table->reusableCell<TextRow>();
        cell->fill(record, own);
        row = cell;
    } else {
        VoiceRow *cell = table->reusableCell<VoiceRow>(onVoiceTap);
        cell->fill(index, own);
        row = cell;
    }
    // Set for both kinds and either value, because a reused row may still carry its earlier shade.
    row->shade(shaded);
    return row;
}

QString levelImageName(double level)
{
    static const double bounds[] = {0.0, 0.06, 0.2, 0.3, 0.4, 0.5, 0.6, 0.7, 0.8};
    int image = 1;
    // Counts the bounds below the level: 0 gives 001, 0.06 gives 002, 0.25 gives 004, and anything
    // above 0.8 passes all nine and gives 010.
    for (double bound : bounds) {
        if (level <= bound)
            break;
        ++image;
    }
    return QStringLiteral("voicesearch_loading%1").arg(image, 3, 10, QLatin1Char('0'));
}

QString notRounding(const QString &decimal, int places)
{
    QString t = decimal.trimmed();
    const bool negative = t.startsWith(QLatin1Char('-'));
    if (negative || t.startsWith(QLatin1Char('+')))
        t.remove(0, 1);
    const qsizetype point = t.indexOf(QLatin1Char('.'));
    QString whole = point < 0 ? t : t.left(point);
    QString fraction = point < 0 ? QString() : t.mid(point + 1);
    auto digitsOnly = [](const QString &s) {
        for (QChar c : s)
            if (!c.isDigit())
                return false;
        return true;
    };
    // An empty part counts as digits, so "5." and ".5" are accepted; ".", "1e5" and a second sign
    // give "0".
    if (!digitsOnly(whole) || !digitsOnly(fraction) || (whole.isEmpty() && fraction.isEmpty()))
        return QStringLiteral("0");
    if (whole.isEmpty())
        whole = QStringLiteral("0");
    places = std::max(0, places);

    // The digits are joined without the point and padded, so that the step below can carry across
    // it: "3.9" with 2 places becomes "390".
    QString kept = whole + fraction.left(places).leftJustified(places, QLatin1Char('0'));
    const QString dropped = fraction.mid(places);
    // Towards minus infinity: a negative number with dropped digits moves one unit down.
    if (negative && dropped.contains(QRegularExpression(QStringLiteral("[1-9]")))) {
        // The sign is held apart, so moving down means adding one to the digits. "-1.29" to 1
        // place turns "12" into "13", giving "-1.3"; "-9.95" turns "99" into "00", then "100",
        // giving "-10".
        int i = int(kept.size()) - 1;
        for (; i >= 0 && kept[i] == QLatin1Char('9'); --i)
            kept[i] = QLatin1Char('0');
        if (i < 0)
            kept.prepend(QLatin1Char('1'));
        else
            kept[i] = QChar(kept[i].unicode() + 1);
    }
    // Split from the right, so a digit put in front by the carry lands in the whole part.
    QString intPart = kept.left(kept.size() - places);
    QString fracPart = kept.right(places);
    // One zero is left in front, so "007" becomes "7" but "0.5" keeps its zero.
    while (intPart.size() > 1 && intPart.startsWith(QLatin1Char('0')))
        intPart.remove(0, 1);
    while (fracPart.endsWith(QLatin1Char('0')))
        fracPart.chop(1);
    QString out = fracPart.isEmpty() ? intPart : intPart + QLatin1Char('.') + fracPart;
    // Zero loses its sign: "-0.0" comes out as "0".
    const bool zero = !out.contains(QRegularExpression(QStringLiteral("[1-9]")));
    return negative && !zero ? QLatin1Char('-') + out : (zero ? QStringLiteral("0") : out);
}

} // namespace FeedBackRows
