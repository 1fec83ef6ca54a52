#include "info/InfoRows.h"

#include "platform/Images.h"
#include "platform/TableView.h"
#include "platform/View.h"
#include "ui/SkinUtil.h"

#include <QFontMetrics>
#include <QLabel>

using namespace platform;

namespace InfoRows {

QFont systemFont(int size, bool bold)
{
    QFont f;
    f.setPixelSize(size);
    f.setBold(bold);
    return f;
}

QColor skinColour(const QString &name)
{
    return SkinUtil::getColorWithName(name, Images::skinName()).value_or(rgb(99, 99, 99));
}

QLabel *label(QWidget *parent, const QRect &frame, const QString &text, const QFont &font, const QColor &colour,
              Qt::Alignment align)
{
    auto *l = new QLabel(parent);
    l->setTextFormat(Qt::PlainText);
    l->setGeometry(frame);
    l->setFont(font);
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, colour);
    l->setPalette(p);
    l->setAlignment(align);
    l->setText(text);
    return l;
}

QLabel *image(QWidget *parent, const QRectF &frame, const QString &name)
{
    auto *l = new QLabel(parent);
    l->setGeometry(frame.toRect());
    l->setScaledContents(true);
    l->setPixmap(Images::named(name));
    l->setProperty("imageName", name);
    return l;
}

QWidget *line(QWidget *parent, const QRect &frame, const QColor &colour)
{
    auto *w = new QWidget(parent);
    w->setGeometry(frame);
    setBackgroundColor(w, colour);
    return w;
}

int textHeight(const QString &text, const QFont &font, int width)
{
    if (text.isEmpty())
        return 0;
    return QFontMetrics(font).boundingRect(QRect(0, 0, width, 20000), Qt::TextWordWrap, text).height();
}

TableViewCell *clearCell(int height)
{
    auto *cell = new TableViewCell();
    cell->resize(320, height);
    cell->setSelectionStyle(TableViewCell::SelectionStyle::None);
    setBackgroundColor(cell, Qt::transparent);
    return cell;
}

TableViewCell *loadMoreRow(int height, bool hasMore, bool empty, const QString &emptyText, const QRect &emptyFrame)
{
    auto *cell = new TableViewCell(QStringLiteral("loadMoreCell"));
    cell->resize(320, height);
    cell->setSelectionStyle(TableViewCell::SelectionStyle::None);
    setBackgroundColor(cell, Qt::transparent);
    QWidget *content = cell->contentView();
    const QColor grey = rgb(99, 99, 99);
    if (hasMore) {
        QLabel *more = label(content, QRect(80, 10, 160, 59), QStringLiteral("更多..."), systemFont(12), grey,
                             Qt::AlignCenter);
        more->setObjectName(QStringLiteral("moreLabel"));
        more->setWordWrap(true);
        return cell;
    }
    image(content, QRect(130, 10, 61, 59), Images::skinned(QStringLiteral("%@_icon_tz")))
        ->setObjectName(QStringLiteral("endImage"));
    if (empty && !emptyText.isEmpty()) {
        QLabel *text = label(content, emptyFrame, emptyText, systemFont(12), grey, Qt::AlignCenter);
        text->setObjectName(QStringLiteral("emptyText"));
        text->setWordWrap(true);
    }
    return cell;
}

} // namespace InfoRows
