/*
 * Lays out a scroll view with a picture and two date labels, asks the server for the share data
 * and fills them in when the reply comes. recivedOnePicture also makes the text bubble, whose
 * height follows the measured text, and then sizes the scrolled area to end below it. viewDidLoad
 * has to create the widgets before it calls requestOnePicture, because the reply is written
 * straight into them.
 */
#include "info/ShareViewController.h"

#include "info/CoreLabel.h"
#include "info/InfoChrome.h"
#include "info/WebImage.h"
#include "net/Endpoints.h"
#include "net/ReplyLog.h"
#include "platform/core/Images.h"
#include "platform/core/JsonReader.h"
#include "platform/views/AsyncImageView.h"
#include "platform/views/ScrollView.h"
#include "platform/views/Toast.h"
#include "platform/views/View.h"
#include "ui/Looks.h"
#include "ui/ScreenChrome.h"

#include <QLabel>

using namespace platform;

namespace {
const looks::TextStyle kDayText{30, false, rgb(72, 194, 205)};
const looks::TextStyle kMonthYearText{12, false, rgb(170, 170, 170)};
// Level with the top of dayLabel, whose frame holds the same 295.
constexpr int kBubbleTop = 295;

QString textOf(const QJsonObject &o, const char *key)
{
    return JsonReader::text(o.value(QLatin1String(key)));
}
} // namespace

ShareViewController::ShareViewController() = default;

void ShareViewController::viewDidLoad()
{
    QWidget *v = view();
    // Pushed from the more menu too it keeps this background.
    chrome::dress(*this, QStringLiteral("Tarvex分享"), chrome::kShareBackground);

    mainScrollView = new ScrollView(v);
    mainScrollView->setGeometry(0, 0, looks::kScreenWidth,
                                InfoChrome::listHeight(!InfoChrome::isPushedFromMoreMenu(this)));
    setBackgroundColor(mainScrollView, Qt::transparent);

    QWidget *content = mainScrollView->contentView();
    imageView = new AsyncImageView(content);
    imageView->setGeometry(21, 46, 278, 209);
    dayLabel = looks::plainLabel(content, QRect(24, 295, 60, 30), QString(), kDayText);
    dataLabel = looks::plainLabel(content, QRect(24, 333, 46, 12), QString(), kMonthYearText);

    requestOnePicture();
}

void ShareViewController::requestOnePicture()
{
    net::logStep(__func__, __LINE__, QStringLiteral("请求分享数据"));
    ui::RequestOptions options = ui::RequestOptions::covering(view(), looks::kLoadingText);
    requests_.post(
        net::Tag::SharePicture, {}, [this](const net::Reply &reply) { recivedOnePicture(reply); }, options);
}

void ShareViewController::recivedOnePicture(const net::Reply &reply)
{
    net::logStep(__func__, __LINE__, QStringLiteral("处理分享数据"));
    if (!reply.data().isObject()) {
        Toast::show(view(), QStringLiteral("获取数据失败"));
        return;
    }
    // A QPointer turns null when its widget is deleted. The picture and the labels were made on
    // this view's content, so this one test stands for them as well.
    if (!mainScrollView)
        return;
    const QJsonObject data = reply.dataObject();

    const QUrl path(textOf(data, "path"));
    imageView->setContentMode(AsyncImageView::ContentMode::AspectFill);
    // Loads for an earlier address are cancelled before the new one is set; an address that
    // isWebImageURL refuses starts no load.
    imageView->cancelLoads();
    if (isWebImageURL(path))
        imageView->setImageURL(path);
    looks::setShownText(dayLabel, textOf(data, "day"));
    looks::setShownText(dataLabel, textOf(data, "monthYear"));

    QWidget *content = mainScrollView->contentView();
    auto *bubble = new QLabel(content);
    contentLabel = new CoreLabel(QRect(10, 5, 210, 100), bubble);
    contentLabel->setWordWrap(true);
    contentLabel->setFont(looks::systemFont(13));
    looks::setTextColour(contentLabel, Qt::white);
    contentLabel->setText(textOf(data, "content"));
    // Measured only after width, wrapping, font and text are set; the result replaces the
    // provisional height of 100.
    const int textHeight = contentLabel->getSize().height();
    contentLabel->setGeometry(10, 5, 210, textHeight);

    // The label is 210 wide at x 10, which leaves 2 on its right, and the extra 10 in height is 5
    // above and 5 below. A text 40 high gives a bubble of 222 by 50.
    const QSize bubbleSize(222, textHeight + 10);
    bubble->setObjectName(QStringLiteral("bubble"));
    bubble->setGeometry(QRect(QPoint(74, kBubbleTop), bubbleSize));
    bubble->setPixmap(Images::stretched(Images::named(QStringLiteral("kiv_bg")), bubbleSize, QMargins(10, 25, 10, 10)));
    // Qt keeps a child hidden when it is added to a parent that is already visible, so the bubble
    // has to be shown explicitly.
    bubble->show();
    // QRect::bottom() is one less than top plus height, hence the 1; the 10 is the margin below. A
    // bubble 50 high has its bottom() at 344 and gives a content height of 355.
    mainScrollView->setContentSize(QSize(looks::kScreenWidth, bubble->geometry().bottom() + 1 + 10));
}
