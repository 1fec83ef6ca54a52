#include "voice/FeedBackRows.h"

#include "platform/core/Images.h"
#include "platform/core/JsonReader.h"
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

} // namespace

int Thread::takePage(const QJsonArray &page)
{
    const bool first = paging.records.isEmpty();
    const QJsonArray shown = paging.records;
    paging.records = QJsonArray();
    paging.takePage(page);
    for (const QJsonValue &record : shown)
        paging.records.append(record);
    if (first)
        return lastRow();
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
    return JsonReader::integer(record.value(QLatin1String("userId"))) == JsonReader::integer(QJsonValue(userId));
}

int contentHeight(const QString &content)
{
    const QFontMetrics metrics(looks::systemFont(12));
    return metrics.boundingRect(QRect(0, 0, kContentWidth, 20000), Qt::TextWordWrap, content).height();
}

int rowHeight(const Thread &thread, int row)
{
    if (thread.isMoreRow(row))
        return kMoreRowHeight;
    const int index = thread.recordIndex(row);
    if (index < 0 || index >= thread.count())
        return 0;
    const QJsonObject record = thread.records().at(index).toObject();
    return isText(record) ? contentHeight(text(record, "content")) + 52 : kVoiceRowHeight;
}

ui::LoadMoreLooks moreLooks()
{
    ui::LoadMoreLooks looks;
    looks.background = looks::segmentBackground();
    return looks;
}

QLabel *moreLabel(TableViewCell *cell)
{
    auto *more = qobject_cast<ui::LoadMoreCell *>(cell);
    return more ? more->moreLabel() : nullptr;
}

TableViewCell *messageRow(const QJsonObject &record, int index, bool own, bool shaded,
                          const std::function<void(int index)> &onVoiceTap)
{
    // Built anew each time: no reuse identifier.
    auto *cell = new TableViewCell();
    cell->setSelectionStyle(TableViewCell::SelectionStyle::None);
    setBackgroundColor(cell, shaded ? looks::segmentBackground() : QColor(Qt::transparent));
    QWidget *content = cell->contentView();

    if (!isText(record)) {
        auto *icon = new ImageBarButton(own ? QStringLiteral("yy_zj") : QStringLiteral("yy_df"), QString(), content);
        icon->setGeometry(own ? 200 : 10, 5, 110, 37);
        setViewTag(icon, kVoiceIconTag + index);
        QObject::connect(icon, &QAbstractButton::clicked, icon, [onVoiceTap, index] {
            if (onVoiceTap)
                onVoiceTap(index);
        });
        return cell;
    }

    const QString body = text(record, "content");
    const int h = contentHeight(body);
    const int x = own ? 75 : 10;
    auto *bubble = new QLabel(content);
    bubble->setObjectName(QStringLiteral("bubble"));
    bubble->setGeometry(x, 5, 235, h + 42);
    const QString bubbleImage = own ? QStringLiteral("dhk_bg_me") : QStringLiteral("dhk_bg");
    bubble->setPixmap(Images::stretched(Images::named(bubbleImage), bubble->size(), QMargins(10, 50, 10, 10)));
    bubble->setProperty("imageName", bubbleImage);

    const int inset = own ? 8 : 14;
    const looks::TextStyle small{12, false, Qt::black};
    QLabel *name = looks::plainLabel(bubble, looks::frame(inset, 6.5, 80, 13),
                                     own ? QStringLiteral("我") : text(record, "realName"),
                                     small.coloured(own ? platform::rgb(61, 76, 92) : QColor(Qt::white)));
    name->setObjectName(QStringLiteral("nameLabel"));
    QLabel *time = looks::plainLabel(bubble, looks::frame(inset + 76, 6.5, 137, 13), text(record, "creatTime"),
                                     small.coloured(own ? looks::greyText() : platform::rgb(212, 236, 255))
                                         .aligned(Qt::AlignRight | Qt::AlignVCenter));
    time->setObjectName(QStringLiteral("timeLabel"));
    QLabel *label =
        looks::plainLabel(bubble, QRect(inset, 34, 213, h), body, kRowText.aligned(Qt::AlignLeft | Qt::AlignTop));
    label->setObjectName(QStringLiteral("contentLabel"));
    label->setWordWrap(true);
    return cell;
}

QString levelImageName(double level)
{
    static const double bounds[] = {0.0, 0.06, 0.2, 0.3, 0.4, 0.5, 0.6, 0.7, 0.8};
    int image = 1;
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
    if (!digitsOnly(whole) || !digitsOnly(fraction) || (whole.isEmpty() && fraction.isEmpty()))
        return QStringLiteral("0");
    if (whole.isEmpty())
        whole = QStringLiteral("0");
    places = std::max(0, places);

    QString kept = whole + fraction.left(places).leftJustified(places, QLatin1Char('0'));
    const QString dropped = fraction.mid(places);
    // Towards minus infinity: a negative number with dropped digits moves one unit down.
    if (negative && dropped.contains(QRegularExpression(QStringLiteral("[1-9]")))) {
        int i = int(kept.size()) - 1;
        for (; i >= 0 && kept[i] == QLatin1Char('9'); --i)
            kept[i] = QLatin1Char('0');
        if (i < 0)
            kept.prepend(QLatin1Char('1'));
        else
            kept[i] = QChar(kept[i].unicode() + 1);
    }
    QString intPart = kept.left(kept.size() - places);
    QString fracPart = kept.right(places);
    while (intPart.size() > 1 && intPart.startsWith(QLatin1Char('0')))
        intPart.remove(0, 1);
    while (fracPart.endsWith(QLatin1Char('0')))
        fracPart.chop(1);
    QString out = fracPart.isEmpty() ? intPart : intPart + QLatin1Char('.') + fracPart;
    const bool zero = !out.contains(QRegularExpression(QStringLiteral("[1-9]")));
    return negative && !zero ? QLatin1Char('-') + out : (zero ? QStringLiteral("0") : out);
}

} // namespace FeedBackRows
