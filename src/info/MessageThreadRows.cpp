/*
 * Measures and draws the two kinds of row in a message thread: the opening message and a reply.
 * The table asks openingHeight or replyHeight for a row's height, and openingRow or replyRow for a
 * reusable cell filled from the same record. Heights and cells take their texts from shared
 * helpers, so a row is sized for the text it shows. The constants in the height functions mirror
 * the positions set in the fill methods, and the two must be changed together.
 */
#include "info/MessageThreadRows.h"

#include "info/InfoRows.h"
#include "platform/core/Images.h"
#include "platform/core/JsonReader.h"
#include "platform/core/TextCut.h"
#include "platform/views/TableView.h"
#include "platform/views/View.h"

#include <QFontMetrics>
#include <QLabel>

using namespace platform;
using InfoRows::skinColour;
using InfoRows::skinText;
using InfoRows::text;
using InfoRows::textHeight;
using looks::imageLabel;
using looks::plainLabel;

namespace MessageThreadRows {
namespace {
// These styles serve both to measure text and to draw it in the opening row, so a change of font
// alters the heights and the labels alike.
const looks::TextStyle kPaleText{12, false, rgb(176, 180, 185)};
const looks::TextStyle kTitleText{14, true, Qt::white};

// Top alignment keeps the first line at the top of the frame when the frame is taller than the
// text. Returns the same label, so that creation and setup fit in one expression.
QLabel *wrapped(QLabel *l)
{
    l->setWordWrap(true);
    l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return l;
}
} // namespace

// Gives "我" for the signed-in user's own replies, otherwise the author's name. The author id is
// turned from a number into decimal text before the comparison, so 42 matches the userId "42" but
// not "042".
QString replyAuthor(const QJsonObject &reply, const QString &userId)
{
    const int author = JsonReader::integer(reply.value(QLatin1String("createUserId")));
    if (QString::number(author) == userId)
        return QStringLiteral("我");
    return text(reply, QStringLiteral("createName"));
}

namespace {
// The texts that rows show whole, as measured and as drawn.
QString openingTitle(const QJsonObject &message)
{
    return InfoRows::tallText(message, QStringLiteral("title"), kTitleText.font(), 300);
}
QString openingBody(const QJsonObject &message)
{
    return InfoRows::tallText(message, QStringLiteral("content"), kPaleText.font(), 290);
}
QString replyBody(const QJsonObject &reply)
{
    return InfoRows::tallText(reply, QStringLiteral("content"), looks::systemFont(12), 290);
}
// No more of a date than the row's width could show.
QString rowDate(const QJsonObject &record, const QLabel *label)
{
    return cutToFrame(text(record, QStringLiteral("createDate")), label->font(), QSize(300, 15));
}
} // namespace

// The 81 covers the fixed parts laid out in OpeningRow::fill: 12 above the title, then 10 + 15 +
// 10 + 15 + 10 for the two lines and the gaps around them, which makes 72, and 9 more for the
// foot.
int openingHeight(const QJsonObject &message)
{
    return textHeight(openingTitle(message), kTitleText.font(), 300) +
        textHeight(openingBody(message), kPaleText.font(), 300) + 81;
}

// The 49 is what ReplyRow::fill puts around the text: 36 above it, 12 below it and 1 for the
// dividing line.
int replyHeight(const QJsonObject &reply)
{
    // Measured a size larger than it is drawn, which leaves room below.
    return textHeight(replyBody(reply), looks::systemFont(15), 290) + 49;
}

namespace {

// The opening message on its card, made once per cell; its lines move down
// with the height of its title.
class OpeningRow : public InfoRows::ClearRow {
public:
    static inline const QString kReuseIdentifier = QStringLiteral("openingCell");

    // Frames left empty or with y 0 are only placeholders; fill sets every position that depends
    // on the title's height. The background is created first, so it lies beneath the other labels.
    OpeningRow() : ClearRow(kReuseIdentifier)
    {
        QWidget *content = contentView();
        background_ = imageLabel(content, QRect(), QString());
        title_ = wrapped(plainLabel(content, QRect(), QString(), kTitleText));
        title_->setObjectName(QStringLiteral("title"));
        authorIcon_ = imageLabel(content, QRect(10, 0, 15, 15), QStringLiteral("icon_jy_1"));
        author_ = plainLabel(content, QRect(), QString(), kPaleText);
        author_->setObjectName(QStringLiteral("author"));
        date_ = plainLabel(content, QRect(), QString(), kPaleText.aligned(Qt::AlignRight | Qt::AlignVCenter));
        date_->setObjectName(QStringLiteral("date"));
        dateIcon_ = imageLabel(content, QRect(0, 0, 15, 15), QStringLiteral("icon_jy_2"));
        typeIcon_ = imageLabel(content, QRect(10, 0, 15, 15), QStringLiteral("icon_jylx"));
        type_ = plainLabel(content, QRect(), QString(), kPaleText);
        type_->setObjectName(QStringLiteral("typeName"));
        content_ = wrapped(plainLabel(content, QRect(), QString(), kPaleText));
        content_->setObjectName(QStringLiteral("content"));
    }

    void fill(const QJsonObject &message)
    {
        const int height = openingHeight(message);
        // A reused cell of the same height keeps its stretched picture. The first fill makes one,
        // because the background starts with an empty frame and the height includes at least the
        // fixed 81.
        if (background_->height() != height) {
            background_->setGeometry(0, 0, looks::kScreenWidth, height);
            background_->setPixmap(Images::stretched(Images::named(QStringLiteral("jy_bg")), background_->size(),
                                                     QMargins(50, 10, 10, 10)));
        }

        const QString title = openingTitle(message);
        // Everything below hangs on this value. A title 17 high ends at 29, the author line is
        // then at 39, the type line at 64 and the body at 89.
        const int titleBottom = 12 + textHeight(title, kTitleText.font(), 300);
        title_->setGeometry(10, 12, 300, titleBottom - 12);
        title_->setText(title);

        const int line1 = titleBottom + 10;
        authorIcon_->move(10, line1);
        author_->setGeometry(30, line1, 50, 15);
        looks::setShownText(author_, text(message, QStringLiteral("createName")));
        date_->setText(rowDate(message, date_));
        // Keeps the date's right edge at 310 whatever its length. A date 120 wide starts at x 190
        // and its icon at 168, with 7 pixels between them.
        const int width = QFontMetrics(date_->font()).horizontalAdvance(date_->text());
        date_->setGeometry(310 - width, line1, width, 15);
        dateIcon_->move(date_->x() - 22, line1);

        const int line2 = line1 + 15 + 10;
        typeIcon_->move(10, line2);
        type_->setGeometry(30, line2, 50, 15);
        looks::setShownText(type_, text(message, QStringLiteral("typeName")));

        const QString body = openingBody(message);
        content_->setGeometry(10, line2 + 15 + 10, 300, textHeight(body, kPaleText.font(), 290));
        content_->setText(body);
    }

private:
    QLabel *background_, *title_, *authorIcon_, *author_, *date_, *dateIcon_, *typeIcon_, *type_, *content_;
};

// A reply, made once per cell; its line follows the height of its text.
class ReplyRow : public InfoRows::ClearRow {
public:
    static inline const QString kReuseIdentifier = QStringLiteral("replyCell");

    ReplyRow() : ClearRow(kReuseIdentifier)
    {
        QWidget *content = contentView();
        author_ = plainLabel(content, QRect(15, 12, 100, 13), QString(),
                             skinText(13, QStringLiteral("MessageBoardSonViewControllerName")));
        author_->setObjectName(QStringLiteral("author"));
        date_ = plainLabel(content, QRect(120, 12, 180, 13), QString(),
                           skinText(11, QStringLiteral("MessageBoardSonViewControllerDate"))
                               .aligned(Qt::AlignRight | Qt::AlignVCenter));
        date_->setObjectName(QStringLiteral("date"));
        // Has no height until fill has measured the reply's text.
        content_ = wrapped(plainLabel(content, QRect(15, 36, 290, 0), QString(),
                                      skinText(12, QStringLiteral("MessageBoardSonViewControllerContent"))));
        content_->setObjectName(QStringLiteral("content"));
        line_ = looks::filledRect(content, QRect(10, 48, 300, 1),
                                  skinColour(QStringLiteral("MessageBoardSonViewControllerSub")));
    }

    // Rewrites both names and texts and moves the line on each call, since a reused cell still
    // holds the previous reply. The userId only decides how the author is shown.
    void fill(const QJsonObject &reply, const QString &userId)
    {
        looks::setShownText(author_, replyAuthor(reply, userId));
        looks::setShownText(date_, text(reply, QStringLiteral("createDate")));
        const QString body = replyBody(reply);
        const int bodyHeight = textHeight(body, content_->font(), 290);
        content_->setGeometry(15, 36, 290, bodyHeight);
        content_->setText(body);
        // Placed 12 below the text: a body 30 high ends at y 66 and the line goes to 78. The row
        // must therefore be at least 79 high, which is 30 plus the 49 in replyHeight.
        line_->move(10, 36 + bodyHeight + 12);
    }

private:
    QLabel *author_, *date_, *content_;
    QWidget *line_;
};

} // namespace

// The cell may have shown another message before, so it is filled on every request and not just
// when it is new.
TableViewCell *openingRow(TableView *table, const QJsonObject &message)
{
    OpeningRow *cell = table->reusableCell<OpeningRow>();
    cell->fill(message);
    return cell;
}

// The caller passes the signed-in user's id, which keeps the rows independent of the session.
TableViewCell *replyRow(TableView *table, const QJsonObject &reply, const QString &userId)
{
    ReplyRow *cell = table->reusableCell<ReplyRow>();
    cell->fill(reply, userId);
    return cell;
}

} // namespace MessageThreadRows
