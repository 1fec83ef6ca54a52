/*
 * Shows one repair order and drives what can be done with it. Each detail reply settles the group,
 * kind and status, rebuilds the card and the bar button, fills in the texts, and then asks for
 * pictures and sends the read mark where these apply. The bar button opens one of two sheets: the
 * reporter's leads to the acceptance and re-fix screens, the work sheet to dispatching or urging.
 * The card must be built before it is filled, because the group decides which time labels exist. A
 * successful dispatch or urge shows its result on the opener and pops this screen.
 */
#include "repair/RepairDetailViewController.h"

#include "net/Endpoints.h"
#include "net/ReplyLog.h"
#include "platform/core/Device.h"
#include "platform/core/Images.h"
#include "platform/core/JsonReader.h"
#include "platform/core/TextCut.h"
#include "platform/screens/NavigationController.h"
#include "platform/screens/TabBarController.h"
#include "platform/views/ActionSheetListPicker.h"
#include "platform/views/AlertView.h"
#include "platform/views/ImageBarButton.h"
#include "platform/views/ImageStripView.h"
#include "platform/views/StretchableImageView.h"
#include "platform/views/TextView.h"
#include "platform/views/Toast.h"
#include "platform/views/View.h"
#include "repair/ReFixAcceptViewController.h"
#include "repair/RepairDetailCard.h"
#include "repair/RepairFormRecord.h"
#include "repair/UpdateAffirmViewController.h"
#include "ui/Looks.h"
#include "ui/ScreenChrome.h"
#include "voice/FeedBackViewController.h"

#include <QMouseEvent>

using namespace platform;

namespace {
const QColor kDescriptionText = rgb(69, 69, 69);
const QColor kAccentLine = rgb(32, 184, 173);
const QColor kDescriptionBox = rgb(243, 243, 243);
const QColor kSheetButton = rgb(166, 166, 166);

const looks::TextStyle kItemStyle{16, true, looks::orangeText()};
const looks::TextStyle kCardStyle{13, false, looks::deepGreyText()};
const looks::TextStyle kTimeStyle{12, false, looks::greyText()};
const looks::TextStyle kBadgeStyle{9, false, Qt::white, Qt::AlignCenter};
const looks::TextStyle kNoPictureStyle{12, false, kDescriptionText, Qt::AlignCenter};

// A thumbnail on a 4-inch screen and on the others: step and side.
constexpr int kThumbStepTall = 80, kThumbSideTall = 75;
// In both sizes the step is 5 more than the side, which leaves the gap between neighbouring
// thumbnails.
constexpr int kThumbStepShort = 55, kThumbSideShort = 50;

const QString kStatus = QStringLiteral("status");

// A label that reports a tap (press and release inside it).
class TapLabel : public QLabel {
public:
    TapLabel(QWidget *parent, std::function<void()> tapped) : QLabel(parent), tapped_(std::move(tapped)) {}

protected:
    // The latest press decides: pressing another button while the left one is down cancels the
    // tap. The event stays accepted, so it does not go on to the parent.
    void mousePressEvent(QMouseEvent *e) override { pressed_ = e->button() == Qt::LeftButton; }
    void mouseReleaseEvent(QMouseEvent *e) override
    {
        // The position is in the label's own coordinates, so dragging out before letting go gives
        // no tap.
        const bool tap = pressed_ && rect().contains(e->position().toPoint());
        // Reset before the callback runs, so one press gives at most one tap.
        pressed_ = false;
        if (tap && tapped_)
            tapped_();
    }

private:
    std::function<void()> tapped_;
    bool pressed_ = false;
};

ActionSheetStyle sheetStyle()
{
    ActionSheetStyle style;
    style.buttonBackground = style.destructiveBackground = style.cancelBackground = kSheetButton;
    style.buttonText = style.destructiveText = style.cancelText = Qt::white;
    style.titleFont = looks::systemFont(16);
    style.pressedAlpha = 0.8;
    return style;
}

// The address of the picture reply's entry at `index`, from its "url".
QUrl photoUrl(const QJsonArray &pictures, int index)
{
    // An index past the end, or an entry that is no object, turns into an empty object here, so
    // the lookup of "url" does not fail.
    return QUrl(JsonReader::text(pictures.at(index).toObject().value(QLatin1String("url"))));
}
} // namespace

// The parameter is moved into opening_, and the working copies read opening_ rather than the
// emptied parameter. This needs opening_ to be declared before them in the class. The copies
// change with each reply, while opening_ keeps what the opener said.
RepairDetailViewController::RepairDetailViewController(OrderOpening opening)
    : opening_(std::move(opening)), repairType_(opening_.repairType), repairGroup_(opening_.repairGroup),
      actionShow_(opening_.actionShow)
{}

void RepairDetailViewController::open(NavigationController *nav, const OrderOpening &opening)
{
    if (!nav)
        return;
    auto detail = std::make_shared<RepairDetailViewController>(opening);
    detail->setHidesBottomBarWhenPushed(true);
    nav->pushViewController(detail, true);
}

// The sheets lie over the navigation stack's view, not ours, and report to us.
RepairDetailViewController::~RepairDetailViewController()
{
    // Deleting null does nothing, so a sheet that was never opened needs no check.
    delete actionSheet.data();
    delete workActionSheet.data();
}

// ---- views

void RepairDetailViewController::viewDidLoad()
{
    chrome::dress(*this, QStringLiteral("报修单详情"), chrome::kPushedBackground);
    // The back button runs cancel() because leaving also has to bring back the tab bar and pass a
    // pending reload on to the opener.
    chrome::addBackButton(*this, [this] { cancel(); });
    // No card exists until this request is answered, so code that touches the card's widgets
    // before then has to expect null.
    requestDorRepairFormDetail();
}

void RepairDetailViewController::viewWillAppear(bool)
{
    // The first load is started by viewDidLoad; this one is for coming back after a change. The
    // flag stays set until cancel(), so each further appearance loads the order again.
    if (backUp_)
        requestDorRepairFormDetail();
}

void RepairDetailViewController::refreshView()
{
    buildCard();
    chooseActionButton();
}

void RepairDetailViewController::chooseActionButton()
{
    // The old button goes first, so an order that no longer allows an action ends up with an empty
    // right side.
    navigationItem().rightItems.clear();
    delete actionButton.data();
    const RepairDetailCard::Action action =
        RepairDetailCard::actionButton(actionShow_, repairType_, opening_.isRepairmanMode(), repairGroup_);
    if (action != RepairDetailCard::Action::None) {
        // The action is captured by value: the button keeps the one it was made for, and a later
        // reply replaces the button as a whole.
        actionButton = chrome::setRightButton(*this, QStringLiteral("title_xz"), [this, action] {
            if (action == RepairDetailCard::Action::Reporter)
                actionButtonClick();
            else
                workActionButtonClick();
        });
        actionButton->setObjectName(QStringLiteral("actionButton"));
    }
    // Needed even when no button was made, since the items were cleared above.
    updateNavigationItem();
}

// Lays the card out anew for the current group: the time lines, and all
// below them, move with it.
void RepairDetailViewController::buildCard()
{
    // The widgets below are children of the card and are deleted with it, so a reload leaves
    // nothing of the earlier layout behind.
    delete card.data();
    const bool tall = Device::current().isFourInch();
    card = new StretchableImageView(view());
    card->setObjectName(QStringLiteral("card"));
    card->setGeometry(22, 16, 276, tall ? 472 : 384);
    // The colour index is stored as text; toInt() gives 0 for an empty or non-numeric one.
    card->setImage(Images::skin(RepairForm::listBackgroundImage(opening_.imageIndex.toInt())),
                   QMargins(10, 10, 10, 10));
    QWidget *c = card;

    itemLabel = looks::plainLabel(c, QRect(10, 13, 256, 16), QString(), kItemStyle);
    statusImageView = new QLabel(c);
    statusImageView->setGeometry(239, 0, 29, 43);
    statusImageView->setScaledContents(true);
    looks::imageLabel(c, QRect(15, 43, 15, 15), QStringLiteral("icon_4"));
    roomNameLabel = looks::plainLabel(c, QRect(40, 43, 232, 15), QString(), kCardStyle);
    looks::imageLabel(c, QRect(15, 70, 15, 15), QStringLiteral("icon_5"));
    noLabel = looks::plainLabel(c, QRect(40, 70, 232, 15), QString(), kCardStyle);
    looks::filledRect(c, QRect(10, 97, 256, 1), kAccentLine);
    // The icon belongs to the name beside it: fillCard shows "userName" in repairman mode and
    // "repairmanName" otherwise.
    looks::imageLabel(c, QRect(15, 109, 15, 15),
                      opening_.isRepairmanMode() ? QStringLiteral("icon_6") : QStringLiteral("icon_13"));
    manNameLabel = looks::plainLabel(c, QRect(40, 109, 70, 15), QString(), kCardStyle);
    looks::filledRect(c, QRect(10, 135, 256, 1), looks::lineGrey());

    looks::imageLabel(c, QRect(15, 147, 15, 15), QStringLiteral("icon_7"));
    // Taken from the group that the latest reply settled, so repairGroup_ must be up to date
    // before the card is built.
    const int lines = RepairDetailCard::timeLineCount(repairGroup_);
    const QString captions[3] = {QStringLiteral("报修时间"), QStringLiteral("受理时间"), QStringLiteral("完成时间")};
    // Pointers to the members let one loop both create the labels in use and clear the others.
    QPointer<QLabel> *values[3] = {&startTimeLabel, &acceptTimeLabel, &endTimeLabel};
    for (int i = 0; i < 3; ++i) {
        // A time the order has not reached gets no label. The member is set to null because
        // fillCard uses that to decide whether to write the time.
        if (i >= lines) {
            *values[i] = nullptr;
            continue;
        }
        // The tops are 147, 174 and 201; the first is level with the clock row's icon above.
        const int top = 147 + 27 * i;
        looks::plainLabel(c, QRect(40, top, 60, 15), captions[i], kCardStyle);
        *values[i] = looks::plainLabel(c, QRect(105, top, 161, 15), QString(), kTimeStyle);
    }

    // With two time lines, y is 212: the last of them ends at 189, the rule is drawn at 200 and
    // the feedback row starts 12 below it.
    const int y = RepairDetailCard::feedbackTop(repairGroup_);
    looks::filledRect(c, QRect(10, y - 12, 256, 1), looks::lineGrey());
    feedBackLabel = looks::plainLabel(c, QRect(15, y, 15, 15), QString(), kBadgeStyle);
    feedBackLabel->setAutoFillBackground(true);
    setPatternBackground(feedBackLabel, Images::named(QStringLiteral("icon_8")));
    // The caption and the arrow after it both open the feedback thread, so the row reacts at
    // either end.
    auto *caption = new TapLabel(c, [this] { feedBackButtonClick(); });
    caption->setTextFormat(Qt::PlainText);
    caption->setGeometry(40, y, 206, 15);
    caption->setFont(kCardStyle.font());
    looks::setTextColour(caption, kCardStyle.colour);
    caption->setText(QStringLiteral("反馈信息"));
    feedBackCaption = caption;
    auto *arrow = new ImageBarButton(Images::skinned(QStringLiteral("%@_icon_12")), QString(), c);
    arrow->setGeometry(246, y, 15, 15);
    connect(arrow, &QAbstractButton::clicked, this, &RepairDetailViewController::feedBackButtonClick);
    feedBackArrow = arrow;

    // With three time lines the box starts at 265. It then ends at 429 in a card of 472, or at 379
    // in the short card of 384, so the short layout has only 5 to spare.
    QWidget *box = looks::filledRect(c, QRect(10, y + 26, 256, tall ? 164 : 114), kDescriptionBox);
    looks::imageLabel(box, QRect(5, 5, 15, 15), QStringLiteral("icon_9"));
    detailTextView = new TextView(box);
    detailTextView->setGeometry(22, 10, 222, 30);
    // Read-only, so the view's key handler passes keys on without asking a delegate.
    detailTextView->setReadOnly(true);
    detailTextView->setFont(looks::systemFont(12));
    looks::setTextColour(detailTextView, kDescriptionText);
    detailTextView->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Removes the document's default margin, so the text starts exactly at the edge of the view.
    detailTextView->document()->setDocumentMargin(0);
    // The "no picture" text and the strip share the same area. The text shows from the start and
    // gives way once pictures arrive.
    picLabel = looks::plainLabel(box, tall ? QRect(22, 53, 212, 85) : QRect(22, 53, 212, 25),
                                 QStringLiteral("无照片信息"), kNoPictureStyle);
    imageScrollView = new ImageStripView(box);
    imageScrollView->setGeometry(tall ? QRect(22, 53, 212, 85) : QRect(22, 45, 212, 60));
    imageScrollView->hide();
    connect(imageScrollView, &ImageStripView::imageTapped, this, &RepairDetailViewController::handleSingleTap);
    looks::imageLabel(box, tall ? QRect(236, 144, 15, 15) : QRect(236, 91, 15, 15), QStringLiteral("icon_10"));
    const std::pair<QWidget *, const char *> named[] = {{itemLabel, "itemLabel"},
                                                        {statusImageView, "statusImageView"},
                                                        {roomNameLabel, "roomNameLabel"},
                                                        {noLabel, "noLabel"},
                                                        {manNameLabel, "manNameLabel"},
                                                        {startTimeLabel, "startTimeLabel"},
                                                        {acceptTimeLabel, "acceptTimeLabel"},
                                                        {endTimeLabel, "endTimeLabel"},
                                                        {feedBackLabel, "feedBackLabel"},
                                                        {feedBackCaption, "feedBackCaption"},
                                                        {detailTextView, "detailTextView"},
                                                        {picLabel, "picLabel"},
                                                        {imageScrollView, "imageScrollView"}};
    // Time labels left out for the current group are null here and get no name.
    for (const auto &[widget, name] : named)
        if (widget)
            widget->setObjectName(QLatin1String(name));
    // A child added to a parent that is already visible stays hidden until it is shown, and the
    // card is built after the screen has appeared.
    card->show();
}

// Expects buildCard to have run for the current group, and repairDetailDic and repairStatus to
// come from the same reply.
void RepairDetailViewController::fillCard()
{
    const QJsonObject &r = repairDetailDic;
    const auto field = [&r](const char *key) { return RepairForm::text(r, QLatin1String(key)); };
    looks::setShownText(itemLabel, RepairForm::title(r));
    const QString label = RepairForm::labelImage(repairStatus);
    // A status without a label image gets an empty pixmap.
    statusImageView->setPixmap(label.isEmpty() ? QPixmap() : Images::named(label));
    statusImageView->setProperty("imageName", label);
    looks::setShownText(roomNameLabel, field("roomName"));
    looks::setShownText(noLabel, field("repairNum"));
    looks::setShownText(manNameLabel, opening_.isRepairmanMode() ? field("userName") : field("repairmanName"));
    if (startTimeLabel)
        looks::setShownText(startTimeLabel, field("startTime"));
    if (acceptTimeLabel)
        looks::setShownText(acceptTimeLabel, field("acceptTime"));
    if (endTimeLabel)
        looks::setShownText(endTimeLabel, field("endTime"));
    feedBackLabel->setText(QString::number(RepairForm::count(r, QStringLiteral("feedbackCount"))));
    // The cut is measured with the view's own font and width, so both must be set before the text.
    detailTextView->setPlainText(cutForScrolling(field("detail"), detailTextView->font(), detailTextView->width()));
}

// ---- requests

void RepairDetailViewController::requestDorRepairFormDetail()
{
    net::logStep(__func__, __LINE__, QStringLiteral("请求报修单详情"));
    requests_.post(net::Tag::OrderDetail, {{QStringLiteral("repairFormId"), opening_.repairFormId}},
                   [this](const net::Reply &reply) {
                       // On a reply without an order object, the card from an earlier load stays
                       // as it was.
                       if (!reply.data().isObject()) {
                           showToast(QStringLiteral("获取报修单详情失败"));
                           return;
                       }
                       recivedDorRepairFormDetail(reply.dataObject());
                   });
}

void RepairDetailViewController::requestRepairPicture()
{
    net::logStep(__func__, __LINE__, QStringLiteral("请求报修单图片"));
    requests_.post(net::Tag::OrderPictures, {{QStringLiteral("formId"), opening_.repairFormId}},
                   [this](const net::Reply &reply) {
                       // An empty list counts as a failure because pictures are requested only
                       // when the order says it has at least one.
                       if (reply.dataList().isEmpty()) {
                           showToast(QStringLiteral("获取报修单图片失败"));
                           return;
                       }
                       recivedRepairPicture(reply.dataList());
                   });
}

void RepairDetailViewController::requestRepairManList()
{
    net::logStep(__func__, __LINE__, QStringLiteral("请求维修工列表"));
    ui::RequestOptions options = ui::RequestOptions::covering(view(), looks::kLoadingText);
    requests_.post(
        net::Tag::AllRepairmen, {},
        [this](const net::Reply &reply) {
            // An empty array passes this test; the handler reports it with a message of its own.
            if (!reply.data().isArray()) {
                showToast(QStringLiteral("获取维修工列表失败"));
                return;
            }
            recivedRepairManList(reply.dataList());
        },
        options);
}

void RepairDetailViewController::requestDispatchingForm()
{
    net::logStep(__func__, __LINE__, QStringLiteral("请求派工"));
    // manWasSelected has just checked the index against this same array.
    const QJsonObject man = manDataArray.at(manSelectedIndex).toObject();
    // The kind sent is the one from the latest detail reply, not the one the opener gave.
    requests_.post(net::Tag::Dispatch,
                   {{QStringLiteral("formType"), repairType_},
                    {QStringLiteral("repairFormId"), opening_.repairFormId},
                    {QStringLiteral("repairManId"), RepairForm::text(man, QStringLiteral("userId"))}},
                   [this](const net::Reply &reply) {
                       if (!reply.success()) {
                           showToast(QStringLiteral("派工失败"));
                           return;
                       }
                       recivedDispatchingForm();
                   });
}

// Sends the urge, not a re-fix: the re-fix request is made by ReFixAcceptViewController. It is
// reached only after the user has confirmed the alert.
void RepairDetailViewController::requestRefix()
{
    net::logStep(__func__, __LINE__, QStringLiteral("请求报修单催办"));
    requests_.post(net::Tag::Urge,
                   {{QStringLiteral("repairManId"), opening_.repairManId},
                    {QStringLiteral("repairFormId"), opening_.repairFormId},
                    {QStringLiteral("formType"), RepairForm::kDormitory}},
                   [this](const net::Reply &reply) {
                       if (!reply.success()) {
                           showToast(QStringLiteral("催办失败"));
                           return;
                       }
                       recivedRefix();
                   });
}

// Each detail reply on a screen opened from the feed comes through here, so a reload posts the
// mark again with a fresh count of resends.
void RepairDetailViewController::requestUpdateRead()
{
    readMark_.post(
        requests_, opening_.indexMessageId,
        [] { net::logStep("requestUpdateRead", __LINE__, QStringLiteral("请求消息已读")); },
        [this] { recivedUpdateRead(); });
}

// ---- replies

void RepairDetailViewController::recivedDorRepairFormDetail(const QJsonObject &record)
{
    net::logStep(__func__, __LINE__, QStringLiteral("处理报修单详情"));
    repairDetailDic = record;
    const QString status = RepairForm::text(record, kStatus);
    // The current group is passed in, not the opener's original one. A status that does not decide
    // a group therefore keeps the group from the previous reply.
    const RepairDetailCard::Facts facts = RepairDetailCard::fromReply(status, repairGroup_, opening_.isRepairmanMode());
    repairGroup_ = facts.group;
    actionShow_ = facts.actionShow;
    // Replaces the opener's value. The home feed passes the kind only for finished orders, so for
    // others this is where it is first known.
    repairType_ = RepairForm::text(record, QStringLiteral("formType"));
    // Set before fillCard, which picks the status image from it.
    repairStatus = status;
    // Group, kind and action flag have to be final by now, as the layout and the button are chosen
    // from them.
    refreshView();
    fillCard();
    // The rebuilt card starts with an empty strip, so the pictures are asked for after each load.
    if (RepairForm::count(record, QStringLiteral("pictureCount")) > 0)
        requestRepairPicture();
    if (opening_.isFromIndex())
        requestUpdateRead();
}

void RepairDetailViewController::recivedRepairPicture(const QJsonArray &pictures)
{
    net::logStep(__func__, __LINE__, QStringLiteral("处理报修单图片"));
    imageArray = pictures;
    // Without a card there is no strip to fill; the addresses are kept all the same.
    if (!imageScrollView)
        return;
    picLabel->hide();
    imageScrollView->show();
    const bool tall = Device::current().isFourInch();
    const int step = tall ? kThumbStepTall : kThumbStepShort;
    const int side = tall ? kThumbSideTall : kThumbSideShort;
    // If the order says 3 and only 2 arrive, 2 are shown; if 5 arrive, 3 are.
    const int n = RepairDetailCard::thumbnailCount(RepairForm::count(repairDetailDic, QStringLiteral("pictureCount")),
                                                   int(pictures.size()));
    // Addresses are read only for the thumbnails the strip shows.
    imageScrollView->setImages({n, [step, side](int i) { return QRect(step * i, 0, side, side); },
                                [pictures](int i) { return photoUrl(pictures, i); }, kFirstThumbnailTag});
    // Three thumbnails on a tall screen make 240, wider than the strip's 212, so it scrolls; two
    // make 160 and fit.
    imageScrollView->setContentSize(QSize(n * step, imageScrollView->height()));
}

void RepairDetailViewController::recivedRepairManList(const QJsonArray &repairmen)
{
    net::logStep(__func__, __LINE__, QStringLiteral("处理维修工列表"));
    manDataArray = repairmen;
    manNameArray.clear();
    // An entry is added for each repairman, even one without a name, so that a row in the picker
    // is also the index into manDataArray.
    for (const QJsonValue &man : repairmen)
        manNameArray << RepairForm::text(man.toObject(), QStringLiteral("repairManName"));
    // A dispatch needs a repairman of this list: none to offer, or the row
    // chosen last lies past the end of a shorter list.
    if (manNameArray.isEmpty()) {
        showToast(QStringLiteral("暂无可派工的维修人员"));
        return;
    }
    // If row 4 was chosen last and the new list has 3 names, row 2 is preselected. The list must
    // not be empty here, or the upper bound would be -1.
    manSelectedIndex = qBound(0, manSelectedIndex, int(manNameArray.size()) - 1);
    // The callback receives the detail as an argument instead of capturing this, because the
    // picker's answer comes later.
    ActionSheetListPicker::show(QStringLiteral("派工"), manNameArray, manSelectedIndex, view(),
                                whileAlive([](RepairDetailViewController &detail, int index, const QString &) {
                                    detail.manWasSelected(index);
                                }));
}

void RepairDetailViewController::recivedDispatchingForm()
{
    net::logStep(__func__, __LINE__, QStringLiteral("处理派工成功"));
    goBackView(QStringLiteral("派工成功"));
}

// Completes the urge started by requestRefix and leaves the screen.
void RepairDetailViewController::recivedRefix()
{
    net::logStep(__func__, __LINE__, QStringLiteral("处理返修成功"));
    goBackView(QStringLiteral("催办成功"));
}

void RepairDetailViewController::recivedUpdateRead()
{
    net::logStep(__func__, __LINE__, QStringLiteral("处理已读成功"));
    // The feed is told to reload only once the server has accepted the mark.
    ui::markForRefresh(opening_.indexViewController);
}

// ---- actions

void RepairDetailViewController::cancel()
{
    if (TabBarController *tabs = tabBarController())
        tabs->hidesTabBar(false, true);
    // Set when a change was made from this screen, so the opener's list may be out of date.
    if (backUp_) {
        // The home feed is left out here because recivedUpdateRead marks it instead.
        if (!opening_.isFromIndex())
            ui::markForRefresh(opening_.studentRepairViewController);
        backUp_ = false;
    }
    popIfOnTop();
}

void RepairDetailViewController::actionButtonClick()
{
    // A sheet left from an earlier tap is removed, so no more than one of this kind exists.
    delete actionSheet.data();
    // The order of the titles matters: the handler takes index 0 as the acceptance and index 1 as
    // the re-fix.
    actionSheet = new CustomActionSheet(QString(), QStringLiteral("取消"), QStringLiteral("确认验收"),
                                        {QStringLiteral("申请返修")}, sheetStyle());
    actionSheet->setDelegate(this);
    // Without a navigation controller the sheet falls back on this screen's own view.
    NavigationController *nav = navigationController();
    actionSheet->showInView(nav ? nav->view() : view());
}

void RepairDetailViewController::workActionButtonClick()
{
    delete workActionSheet.data();
    // Here index 0 dispatches and index 1 urges.
    workActionSheet = new CustomActionSheet(QString(), QStringLiteral("取消"), QStringLiteral("派工"),
                                            {QStringLiteral("催单")}, sheetStyle());
    workActionSheet->setDelegate(this);
    NavigationController *nav = navigationController();
    workActionSheet->showInView(nav ? nav->view() : view());
}

void RepairDetailViewController::actionSheetClickedButtonAtIndex(CustomActionSheet *sheet, int index)
{
    platform::log(QStringLiteral("Button at index: %1 clicked\nIt's title is '%2'")
                      .arg(index)
                      .arg(sheet->buttonTitleAtIndex(index)));
    // Both sheets report here and the flags tell them apart. They do not overlap: actionShow_ is
    // cleared in repairman mode, and actionShowWork is set only there. Other indexes, such as that
    // of the cancel button, do nothing.
    if (actionShow_) {
        if (index == 0)
            openAcceptance();
        else if (index == 1)
            openRefix();
    } else if (opening_.actionShowWork) {
        if (index == 0) {
            requestRepairManList();
        } else if (index == 1) {
            // An urge is sent only after this second question, while a dispatch goes on to the
            // list of repairmen.
            AlertView *alert = AlertView::show(QStringLiteral("催办"), QStringLiteral("是否对该维修单进行催办操作"),
                                               {QStringLiteral("确定"), QStringLiteral("取消")},
                                               whileAlive([](RepairDetailViewController &detail, int pressed) {
                                                   detail.alertViewClickedButtonAtIndex(kUrgeAlertTag, pressed);
                                               }));
            setViewTag(alert, kUrgeAlertTag);
        }
    }
}

// Only the confirm button urges: closing the alert in any other way sends
// nothing.
void RepairDetailViewController::alertViewClickedButtonAtIndex(int tag, int index)
{
    // Index 0 is the first title given to the alert, the confirm button.
    if (tag == kUrgeAlertTag && index == 0)
        reFixClick();
}

void RepairDetailViewController::reFixClick()
{
    requestRefix();
}

void RepairDetailViewController::manWasSelected(int index)
{
    // An index outside the list sends nothing and leaves the earlier choice in place.
    if (index < 0 || index >= manDataArray.size())
        return;
    // Stored before the request, which reads the repairman through it, and kept as the preselected
    // row for the next time.
    manSelectedIndex = index;
    requestDispatchingForm();
}

void RepairDetailViewController::handleSingleTap(int tag)
{
    // The browser works from this copy, so a reload that replaces imageArray does not change the
    // pages under it.
    bigImages = imageArray; // a photo is made when the browser asks for it
    auto browser = std::make_shared<PhotoBrowser>(sharedAs<PhotoBrowserDataSource>());
    browser->setDisplayActionButton(true);
    // Thumbnail tags count up from kFirstThumbnailTag, so the third thumbnail opens page 2.
    browser->setInitialPageIndex(tag - kFirstThumbnailTag);
    browser->setHidesBottomBarWhenPushed(true);
    if (NavigationController *nav = navigationController())
        nav->pushViewController(browser, true);
}

int RepairDetailViewController::numberOfPhotosInPhotoBrowser(PhotoBrowser *)
{
    // Counts all pictures received, which can be more than the strip shows when the order's own
    // count is lower.
    return int(bigImages.size());
}

std::optional<Photo> RepairDetailViewController::photoAtIndex(PhotoBrowser *, int index)
{
    // A page outside the list gives no photo rather than an invalid address.
    if (index < 0 || index >= bigImages.size())
        return std::nullopt;
    return Photo{photoUrl(bigImages, index)};
}

// The feedback thread of the order.
void RepairDetailViewController::feedBackButtonClick()
{
    auto thread = std::make_shared<FeedBackViewController>();
    // A weak reference, so the thread does not keep the detail alive.
    thread->repairDetailViewController = weak_from_this();
    thread->repairFormId = opening_.repairFormId;
    thread->setHidesBottomBarWhenPushed(true);
    if (NavigationController *nav = navigationController())
        nav->pushViewController(thread, true);
}

// Both screens leave together with the detail, down to its opener: they
// take what that needs now and hold the detail weakly.
orderchange::Origin RepairDetailViewController::changeOrigin()
{
    // The values follow the field order of Origin: the detail, its opener, then whether it came
    // from the feed.
    return {sharedAs<orderchange::Detail>(), opening_.studentRepairViewController, opening_.isFromIndex()};
}

void RepairDetailViewController::openAcceptance()
{
    auto affirm = std::make_shared<UpdateAffirmViewController>();
    affirm->repairFormId = opening_.repairFormId;
    affirm->repairType = repairType_;
    // The status is the one from the latest reply, since an order may have moved on after the
    // opener listed it.
    affirm->status = repairStatus;
    affirm->origin = changeOrigin();
    affirm->setHidesBottomBarWhenPushed(true);
    // Without a navigation controller nothing is pushed, and the new screen is released when this
    // method returns.
    if (NavigationController *nav = navigationController())
        nav->pushViewController(affirm, true);
}

void RepairDetailViewController::openRefix()
{
    auto refix = std::make_shared<ReFixAcceptViewController>();
    refix->repairFormId = opening_.repairFormId;
    refix->repairType = repairType_;
    // Filled in before the push, because the screen needs it to find its way back even if this
    // detail has gone by then.
    refix->origin = changeOrigin();
    refix->setHidesBottomBarWhenPushed(true);
    if (NavigationController *nav = navigationController())
        nav->pushViewController(refix, true);
}

// Shows the result on the opener and leaves; a reply that comes after the
// detail has left its stack changes nothing.
void RepairDetailViewController::goBackView(const QString &text)
{
    NavigationController *nav = navigationController();
    if (!nav || !nav->contains(this))
        return;
    // The text goes on the opener's view, since a toast on this one would vanish with the pop.
    if (QWidget *opener = openerView())
        Toast::show(opener, text);
    // The copied list holds a reference to each screen, so this detail stays alive through the pop
    // until the method returns.
    const QList<ViewControllerPtr> stack = nav->viewControllers();
    const int at = int(stack.indexOf(shared_from_this()));
    // At index 0 the detail is the root and has nothing below it, so it stays. Otherwise anything
    // pushed above the detail leaves with it.
    if (at > 0)
        nav->popToViewController(stack.at(at - 1).get(), true);
}

QWidget *RepairDetailViewController::openerView() const
{
    // The opener is held weakly, so this gives null once it has gone or if it is not a screen.
    const auto opener = std::dynamic_pointer_cast<ViewController>(opening_.studentRepairViewController.lock());
    // An opener whose view is not loaded has no place for a message, so the caller gets null and
    // skips the toast.
    return opener && opener->isViewLoaded() ? opener->view() : nullptr;
}

void RepairDetailViewController::showToast(const QString &text)
{
    // The message is dropped when there is no view yet to show it on.
    if (isViewLoaded())
        Toast::show(view(), text);
}
