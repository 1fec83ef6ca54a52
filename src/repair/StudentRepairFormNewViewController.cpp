/*
 * Runs the new repair form: builds the card, keeps the five choice fields in step with
 * RepairFormChoices, and sends the order and then its photos. A pick or a list reply goes to
 * choices_, which answers with the requests to make next; the screen redraws the fields with
 * showChoices and hands those requests to send, so one reply can start another request. The
 * confirm button leads through submit to the save request, whose reply starts the photo upload and
 * pops the form. choices_ is filled in viewDidLoad, so the other steps need the view loaded.
 */
#include "repair/StudentRepairFormNewViewController.h"

#include "net/Endpoints.h"
#include "net/ReplyLog.h"
#include "platform/core/Background.h"
#include "platform/core/Device.h"
#include "platform/core/ImageDecoder.h"
#include "platform/core/Images.h"
#include "platform/core/JsonReader.h"
#include "platform/media/JpegEncoder.h"
#include "platform/screens/Keyboard.h"
#include "platform/views/ActionSheet.h"
#include "platform/views/ActionSheetListPicker.h"
#include "platform/views/Toast.h"
#include "platform/views/View.h"
#include "ui/Looks.h"
#include "ui/PickerField.h"
#include "ui/ScreenChrome.h"
#include "ui/Session.h"
#include "ui/TextViewPlaceholder.h"

#include <QKeyEvent>
#include <QPushButton>
#include <QRandomGenerator>

using namespace platform;
using List = RepairFormChoices::List;
using Request = RepairFormChoices::Request;

namespace {

const QString kFieldLoading = QStringLiteral("Tavi正在努力加载中...");

// The tags link a picker field to its list: tagOf gives the tag for drawing, and openPicker goes
// back from tag to list. The fields share backView with the delete buttons, whose tags start at
// 30000, so the two ranges must stay apart.
constexpr int kKindTag = 1001;
constexpr int kUpperPlaceTag = 1002;
constexpr int kLowerPlaceTag = 1003;
constexpr int kBigItemTag = 1004;
constexpr int kSmallItemTag = 1005;
constexpr int kDeleteTagBase = 30000;
// How far the card moves up while the description is edited.
constexpr int kEditingLift = 180;

int tagOf(List list)
{
    switch (list) {
    case List::UpperPlace: return kUpperPlaceTag;
    case List::LowerPlace: return kLowerPlaceTag;
    case List::BigItem: return kBigItemTag;
    case List::SmallItem: return kSmallItemTag;
    case List::Count: break;
    }
    return 0;
}

// Posts of one purpose replace each other: a later list supersedes the
// reply of the earlier one.
QString purposeOf(List list)
{
    switch (list) {
    case List::UpperPlace: return QStringLiteral("upperPlace");
    case List::LowerPlace: return QStringLiteral("lowerPlace");
    case List::BigItem: return QStringLiteral("bigItems");
    case List::SmallItem: return QStringLiteral("smallItems");
    case List::Count: break;
    }
    return {};
}
// Kept apart from the list purposes so that a running check can be dropped by itself, and submit
// can ask whether a save is still out.
const QString kDuplicatePurpose = QStringLiteral("duplicateCheck");
const QString kSavePurpose = QStringLiteral("save");

net::Tag tagOf(Request request)
{
    switch (request) {
    case Request::BigItems: return net::Tag::BigItems;
    case Request::SmallItems: return net::Tag::SmallItems;
    case Request::Buildings: return net::Tag::IndoorBuildings;
    case Request::Rooms: return net::Tag::IndoorRooms;
    case Request::Streets: return net::Tag::OutdoorStreets;
    case Request::Landmarks: return net::Tag::OutdoorLandmarks;
    case Request::DuplicateCheck: return net::Tag::OpenOrderCheck;
    }
    // Each request returns above. A value added to Request needs its own case, since Q_UNREACHABLE
    // makes arriving here undefined behaviour.
    Q_UNREACHABLE();
    return net::Tag::OpenOrderCheck;
}

QString failureToast(Request request)
{
    switch (request) {
    case Request::BigItems: return QStringLiteral("获取报修大项失败");
    case Request::SmallItems: return QStringLiteral("获取报修小项失败");
    case Request::Buildings: return QStringLiteral("获取楼房信息失败");
    case Request::Rooms: return QStringLiteral("获取房间信息失败");
    case Request::Streets: return QStringLiteral("获取街道信息失败");
    case Request::Landmarks: return QStringLiteral("获取标志建筑信息失败");
    case Request::DuplicateCheck: return QStringLiteral("获取报修信息失败");
    }
    return {};
}

const char *requestLog(Request request)
{
    switch (request) {
    case Request::BigItems: return "请求报修大项";
    case Request::SmallItems: return "请求报修小项";
    case Request::Buildings: return "请求楼房信息";
    case Request::Rooms: return "请求房间信息";
    case Request::Streets: return "请求街道信息";
    case Request::Landmarks: return "请求标志建筑信息";
    case Request::DuplicateCheck: return "请求是否存在报修单";
    }
    return "";
}

// A reply's "data" that is there: neither missing nor the null marker.
bool hasValue(const net::Reply &reply)
{
    return !reply.data().isUndefined() && !reply.data().isNull();
}

} // namespace

namespace RepairFormViews {

DetailTextView::DetailTextView(QWidget *parent) : TextView(parent)
{}

void DetailTextView::keyPressEvent(QKeyEvent *event)
{
    // The done key: a typed line break ends editing and is not kept.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // Losing the focus raises endEditing through focusOutEvent, which is what brings the card
        // back down.
        clearFocus();
        return;
    }
    TextView::keyPressEvent(event);
}

void DetailTextView::focusInEvent(QFocusEvent *event)
{
    TextView::focusInEvent(event);
    emit beginEditing();
}

void DetailTextView::focusOutEvent(QFocusEvent *event)
{
    TextView::focusOutEvent(event);
    emit endEditing();
}

} // namespace RepairFormViews

using ui::PickerField;

namespace {
// The five choice fields: the chosen text on the stretched select image.
PickerField *choiceField(QWidget *parent, const QRect &frame, int tag)
{
    const QPixmap background =
        Images::stretched(Images::named(QStringLiteral("stand_select_txt")), frame.size(), QMargins(10, 10, 10, 10));
    auto *field = new PickerField(parent, frame, background, 8, 20);
    setViewTag(field, tag);
    field->setObjectName(QStringLiteral("choiceField%1").arg(tag));
    return field;
}
} // namespace

StudentRepairFormNewViewController::StudentRepairFormNewViewController() = default;
StudentRepairFormNewViewController::~StudentRepairFormNewViewController() = default;

QList<PickedImage> StudentRepairFormNewViewController::imageArray() const
{
    QList<PickedImage> picked;
    for (const Photo &p : photos_)
        picked << p.image;
    return picked;
}

// Gives null before the view is loaded, and for a tag whose view is not a picker field.
// showChoices uses the result unchecked and so relies on viewDidLoad having made all five fields.
PickerField *StudentRepairFormNewViewController::field(int tag) const
{
    return isViewLoaded() ? qobject_cast<PickerField *>(viewWithTag(backView, tag)) : nullptr;
}

void StudentRepairFormNewViewController::viewDidLoad()
{
    const std::shared_ptr<UserModel> user = ui::signedInUser();
    // With nobody signed in a default user takes the place, so the form still builds and the
    // choices get that user's default ids.
    const UserModel me = user ? *user : UserModel();
    choices_.emplace(me.userId, me.hotelRoomId);

    QWidget *v = view();
    const bool fourInch = Device::current().isFourInch();
    chrome::dress(*this, QStringLiteral("报修单"), chrome::kPushedBackground);
    chrome::addBackButton(*this);
    chrome::addConfirmButton(*this, [this] { submit(); });

    backView = new QWidget(v);
    backView->setObjectName(QStringLiteral("backView"));
    backView->setGeometry(22, 16, 276, fourInch ? 472 : 384);
    // The upper bound is excluded, so this draws 1 to 6, the same range that
    // RepairForm::colourNumber yields.
    const int colour = QRandomGenerator::global()->bounded(1, 7);
    backView->setProperty("imageName", Images::skinned(QStringLiteral("%@_list_bg%1").arg(colour)));
    setPatternBackground(backView,
                         Images::stretched(Images::skin(QStringLiteral("%@_list_bg%1").arg(colour)), backView->size(),
                                           QMargins(10, 10, 10, 10)));

    QPushButton *photo = looks::flatButton(backView, QRect(233, 13, 36, 36), QStringLiteral("btn_photo"));
    photo->setObjectName(QStringLiteral("photoButton"));
    connect(photo, &QPushButton::clicked, this, &StudentRepairFormNewViewController::photoButtonClick);
    photoButton = photo;

    auto row = [this](const QString &icon, const QRectF &iconFrame, const QString &text) {
        auto *w = new QWidget(backView);
        looks::imageLabel(w, looks::frame(iconFrame.x(), iconFrame.y(), iconFrame.width(), iconFrame.height()), icon);
        looks::plainLabel(w, QRect(20, 0, 150, 15), text, looks::kFieldText);
        return w;
    };
    addressView = row(QStringLiteral("icon_4"), QRectF(0, 0, 15, 15), me.hotelRoomName);
    addressView->setGeometry(22, 22, 200, 15);
    // Gets no geometry here: this row, the kind row and the item block move with the kind and are
    // placed by layoutForKind.
    phoneView = row(QStringLiteral("icon_11"), QRectF(0, 0, 15, 15),
                    me.phone.isNull() ? QStringLiteral("无号码信息") : me.phone);

    repairTypeView = new QWidget(backView);
    looks::imageLabel(repairTypeView, looks::frame(0, 6.5, 15, 15), QStringLiteral("icon_15"));
    auto *kindField = choiceField(repairTypeView, QRect(20, 0, 128, 28), kKindTag);
    connect(kindField, &PickerField::tapped, this, &StudentRepairFormNewViewController::openPicker);

    auto block = [this](int upperTag, int lowerTag) {
        auto *w = new QWidget(backView);
        for (int tag : {upperTag, lowerTag}) {
            auto *f = choiceField(w, QRect(20, tag == upperTag ? 0 : 40, 192, 28), tag);
            connect(f, &PickerField::tapped, this, &StudentRepairFormNewViewController::openPicker);
        }
        return w;
    };
    markView = block(kUpperPlaceTag, kLowerPlaceTag);
    markView->setGeometry(22, 89, 232, 68);
    itemView = block(kBigItemTag, kSmallItemTag);

    imageScrollView = new ScrollView(backView);
    imageScrollView->setObjectName(QStringLiteral("imageScrollView"));
    imageScrollView->setShowsHorizontalScrollIndicator(false);
    imageScrollView->hide();

    const int boxHeight = fourInch ? 100 : 60;
    detailView = new QWidget(backView);
    detailView->setObjectName(QStringLiteral("detailView"));
    detailView->setGeometry(looks::frame(10.5, 0, 255, boxHeight));
    setPatternBackground(detailView,
                         Images::stretched(Images::named(QStringLiteral("input_txt_bg2")), detailView->size(),
                                           QMargins(10, 10, 10, 10)));
    detailTextView = new RepairFormViews::DetailTextView(detailView);
    detailTextView->setGeometry(5, 10, 245, fourInch ? 90 : 50);
    setReturnKeyType(detailTextView, ReturnKeyType::Done);
    detailTextView->setFont(looks::kFieldText.font());
    looks::setTextColour(detailTextView, looks::kFieldText.colour);
    placeholderLabel =
        ui::addPlaceholder(detailTextView, detailView, {QRect(17, 20, 200, 13), QStringLiteral("请尽量详细地描述问题")},
                           looks::kFieldText, {QRect(17, 20, 200, 13), QStringLiteral("请输入备注信息")});
    // Editing lifts the card from y 16 to -164, and ending it adds the 180 back. With the sign
    // tests a repeated signal moves nothing: a card already up is not lifted again, and one
    // already down is not lowered.
    connect(detailTextView, &RepairFormViews::DetailTextView::beginEditing, this, [this] {
        if (backView->y() > 0)
            backView->move(backView->x(), backView->y() - kEditingLift);
    });
    connect(detailTextView, &RepairFormViews::DetailTextView::endEditing, this, [this] {
        if (backView->y() < 0)
            backView->move(backView->x(), backView->y() + kEditingLift);
    });

    // Comes last because it lays out and fills the views made above and sends the first requests.
    // selectIndex is read here, so it has to be set before the view loads.
    refreshView(RepairFormChoices::initialKindIndex(selectIndex, int(choices_->kinds().size())));
}

void StudentRepairFormNewViewController::refreshView(int kindIndex)
{
    // Whatever the earlier kind still waits for is of no use now.
    for (int i = 0; i < int(List::Count); ++i)
        requests_.forget(purposeOf(List(i)));
    requests_.forget(kDuplicatePurpose);
    // The old requests are forgotten first, as the new ones reuse their purposes. showKind then
    // changes the choices before anything is drawn, since both the layout and the fields read the
    // new kind.
    const QList<RepairFormChoices::Post> posts = choices_->showKind(kindIndex);
    layoutForKind();
    showChoices();
    send(posts);
}

// A dormitory order shows the user's room as a fixed row and has no place fields; the public kinds
// drop that row and put the place block between kind and items. So the items sit at y 116 or 169
// and the photo strip at 196 or 249. The description follows the strip and is therefore placed
// last.
void StudentRepairFormNewViewController::layoutForKind()
{
    const bool dormitory = choices_->isDormitory();
    addressView->setVisible(dormitory);
    markView->setVisible(!dormitory);
    phoneView->setGeometry(22, dormitory ? 49 : 22, 200, 15);
    repairTypeView->setGeometry(22, dormitory ? 76 : 51, 200, 28);
    itemView->setGeometry(22, dormitory ? 116 : 169, 232, 68);
    const bool fourInch = Device::current().isFourInch();
    imageScrollView->setGeometry(22, dormitory ? 196 : 249, 232, fourInch ? 85 : 60);
    placeDetailView();
}

void StudentRepairFormNewViewController::placeDetailView()
{
    const QRect strip = imageScrollView->geometry();
    // isHidden tells whether the strip itself was hidden, even while the form is not on screen
    // yet, when isVisible would be false either way. For a public kind on a four-inch device the
    // description lands at 249 + 85 + 12 = 346 with photos and at 249 without.
    const int y = strip.y() + (imageScrollView->isHidden() ? 0 : strip.height() + 12);
    detailView->move(detailView->x(), y);
}

// Redraws all five fields from choices_, whichever list changed, because one change can empty or
// restart other lists too. The place fields are written even while a dormitory kind hides them.
void StudentRepairFormNewViewController::showChoices()
{
    field(kKindTag)->setText(choices_->kind().repairName);
    for (List list : {List::UpperPlace, List::LowerPlace, List::BigItem, List::SmallItem}) {
        // While a list is on its way its field says so; one that came empty
        // or failed shows what was chosen before, if anything.
        field(tagOf(list))->setText(choices_->isLoading(list) ? kFieldLoading : choices_->choice(list).selectedName());
    }
}

void StudentRepairFormNewViewController::openPicker(PickerField *f)
{
    const int tag = viewTag(f);
    QString title;
    QStringList rows;
    int initial = 0;
    // Stays unset for the kind field; the callback uses that to tell a change of kind from a row
    // picked in a list.
    std::optional<List> list;
    if (tag == kKindTag) {
        title = QStringLiteral("报修类型");
        rows = choices_->kindNames();
        initial = choices_->kindIndex();
    } else {
        for (List l : {List::UpperPlace, List::LowerPlace, List::BigItem, List::SmallItem})
            if (tagOf(l) == tag)
                list = l;
        if (!list)
            return;
        const RepairFormChoices::Choice &c = choices_->choice(*list);
        rows = c.names;
        initial = c.selectedIndex;
        title = *list == List::BigItem ? QStringLiteral("报修类型")
            : *list == List::SmallItem ? QStringLiteral("报修项目")
                                       : QString();
    }
    // The callback may come after the form is gone; the weak reference lets it notice this and
    // leave before touching a member.
    std::weak_ptr<ViewController> weak = weak_from_this();
    ActionSheetListPicker::show(title, rows, initial, view(), [this, weak, list](int index, const QString &) {
        if (weak.expired())
            return;
        if (list)
            picked(*list, index);
        else
            refreshView(index);
    });
}

void StudentRepairFormNewViewController::picked(List list, int row)
{
    const QList<RepairFormChoices::Post> posts = choices_->pick(list, row);
    // A pick in either item list drops a check still out, while a place pick leaves it running.
    // This has to come before send, which may post a new check under the same purpose.
    if (list == List::BigItem || list == List::SmallItem)
        requests_.forget(kDuplicatePurpose);
    showChoices();
    send(posts);
}

// Checks are sent apart from lists because they fill none: requestList has to find a list for its
// purpose and must not be given a duplicate check.
void StudentRepairFormNewViewController::send(const QList<RepairFormChoices::Post> &posts)
{
    for (const RepairFormChoices::Post &post : posts) {
        if (post.request == Request::DuplicateCheck)
            requestRepairFormIsExit(post.fields);
        else
            requestList(post);
    }
}

void StudentRepairFormNewViewController::requestList(const RepairFormChoices::Post &post)
{
    List list;
    RepairFormChoices::listOf(post.request, &list);
    net::logStep(__func__, __LINE__, QString::fromUtf8(requestLog(post.request)));
    ui::RequestOptions options;
    options.purpose = purposeOf(list);
    const Request request = post.request;
    // A request that fails outright only redraws the fields here, without a toast; a reply that
    // lacks a list is reported by recivedList.
    options.onFailure = [this, request] {
        choices_->failed(request);
        showChoices();
    };
    requests_.post(
        tagOf(request), post.fields, [this, request](const net::Reply &reply) { recivedList(request, reply); },
        options);
}

void StudentRepairFormNewViewController::recivedList(Request request, const net::Reply &reply)
{
    // An empty array is still a list and goes on to received; missing, null or any other type
    // counts as a failure. submit later words these two cases differently.
    if (!reply.data().isArray()) {
        choices_->failed(request);
        showChoices();
        Toast::show(view(), failureToast(request));
        return;
    }
    net::logStep(__func__, __LINE__, QStringLiteral("处理列表"));
    const QList<RepairFormChoices::Post> posts = choices_->received(request, reply.dataList());
    showChoices();
    send(posts);
}

// The check only warns: submit neither waits for it nor looks at its result, and a request that
// fails outright has no handler here.
void StudentRepairFormNewViewController::requestRepairFormIsExit(const net::Fields &fields)
{
    net::logStep(__func__, __LINE__, QString::fromUtf8(requestLog(Request::DuplicateCheck)));
    ui::RequestOptions options;
    options.purpose = kDuplicatePurpose;
    requests_.post(
        net::Tag::OpenOrderCheck, fields, [this](const net::Reply &reply) { recivedRepairFormIsExit(reply); }, options);
}

void StudentRepairFormNewViewController::recivedRepairFormIsExit(const net::Reply &reply)
{
    if (!hasValue(reply)) {
        Toast::show(view(), failureToast(Request::DuplicateCheck));
        return;
    }
    // The data itself is read as a number: 0 stays silent, 1 or more warns. The toast goes on the
    // parent view when there is one, otherwise on the form's own.
    if (JsonReader::integer(reply.data()) > 0) {
        QWidget *over = view()->parentWidget() ? view()->parentWidget() : view();
        Toast::show(over, QStringLiteral("近期有类似的报修单未完成，是否继续申请!"));
    }
}

void StudentRepairFormNewViewController::submit()
{
    // One order per form: a tap while the save runs, or after it, sends nothing.
    if (saved_ || requests_.isPending(kSavePurpose)) {
        net::logStep(__func__, __LINE__, QStringLiteral("正在提交，忽略"));
        return;
    }
    List missing;
    bool loading = false;
    // The first list without a choice stops the save. The message tells apart a list still
    // loading, one that was answered but left nothing to choose, and one that was not answered.
    if (choices_->missingChoice(&missing, &loading)) {
        const RepairFormChoices::Choice &c = choices_->choice(missing);
        const QString noun = choices_->listNoun(missing);
        Toast::show(view(),
                    loading          ? QStringLiteral("正在获取%1，请稍候").arg(noun)
                        : c.answered ? QStringLiteral("没有可选的%1").arg(noun)
                                     : QStringLiteral("获取%1失败").arg(noun));
        return;
    }
    // The description is not checked here: an empty one is passed on as it is.
    requestRepairFormSave(choices_->saveFields(detailTextView->toPlainText()));
}

void StudentRepairFormNewViewController::requestRepairFormSave(const net::Fields &fields)
{
    net::logStep(__func__, __LINE__, QStringLiteral("请求提交报修单"));
    ui::RequestOptions options;
    options.purpose = kSavePurpose;
    requests_.post(
        net::Tag::SaveOrder, fields, [this](const net::Reply &reply) { recivedRepairFormSave(reply); }, options);
}

void StudentRepairFormNewViewController::recivedRepairFormSave(const net::Reply &reply)
{
    // saved_ stays false on this path, so the user can press confirm again.
    if (!hasValue(reply)) {
        Toast::show(view(), QStringLiteral("提交失败"));
        return;
    }
    net::logStep(__func__, __LINE__, QStringLiteral("提交报修单成功"));
    // From here on submit ignores further taps, even if photos fail to upload later.
    saved_ = true;
    if (!photos_.isEmpty()) {
        overlay = StatusBarOverlay::shared();
        if (overlay) {
            overlay->setAnimation(StatusBarOverlay::Animation::FallDown);
            overlay->setDetailViewMode(StatusBarOverlay::DetailViewMode::History);
            overlay->postImmediateMessage(QStringLiteral("图片上传中..."), true);
        }
        // Runs before popIfOnTop because it makes the form hold a reference to itself; without
        // that the pop could free the form before its photos are sent. The reply's data serves as
        // the order's id.
        requestImagesUpload(JsonReader::text(reply.data()));
    }
    // Locked before the pop and kept in a local, so that the toast after it needs no member of a
    // form that may be gone. If the list screen no longer exists, no success toast appears.
    const std::shared_ptr<ui::Refreshable> list = studentRepertViewController.lock();
    ui::markForRefresh(studentRepertViewController);
    popIfOnTop();
    if (auto screen = std::dynamic_pointer_cast<ViewController>(list))
        Toast::show(screen->view(), QStringLiteral("报修单提交成功"));
}

// Starts the encoding of all photos and leaves the sending to postUploads. It must not be called
// without photos: no encoding would then report back, and keepAlive_ would not be released.
void StudentRepairFormNewViewController::requestImagesUpload(const QString &formId)
{
    uploadFormId_ = formId;
    uploadCount_ = 0;
    uploadFailures_ = 0;
    nextUpload_ = 0;
    // One slot per photo, unset while its encoding runs. The size of this list is also the total
    // for the progress, so it keeps its length until the end.
    encoded_ = QList<std::optional<QByteArray>>(photos_.size());
    // The form has left its stack by the time the photos are ready: it
    // stays alive until the last one is posted, the requests after that.
    keepAlive_ = shared_from_this();
    for (int i = 0; i < photos_.size(); ++i)
        jpegRepresentationAsync(photos_[i].image, kJpegQuality, this, [this, i](const QByteArray &bytes) {
            encoded_[i] = bytes;
            postUploads();
        });
}

// Runs after each finished encoding. With three photos, if photo 2 is ready first nothing is sent;
// photo 0 then sends itself, and photo 1 sends itself and photo 2.
void StudentRepairFormNewViewController::postUploads()
{
    // In the photos' order, each as soon as it and those before it are ready.
    while (nextUpload_ < encoded_.size() && encoded_[nextUpload_]) {
        const int i = nextUpload_++;
        // Takes the bytes out, so the slot does not hold the picture for the rest of the upload,
        // yet leaves the slot set and the list's length unchanged.
        const QByteArray bytes = *std::exchange(encoded_[i], QByteArray());
        if (bytes.isEmpty() || uploadFormId_.isEmpty()) {
            // No picture to send, or no order to attach it to.
            recivedImageUpload(false);
            continue;
        }
        ui::RequestOptions options;
        // Every upload is its own: none supersedes another.
        options.purpose = QStringLiteral("upload%1").arg(i);
        options.onFailure = [this] { recivedImageUpload(false); };
        requests_.postFile(
            net::Tag::UploadPhoto, {{QStringLiteral("formId"), uploadFormId_}}, bytes,
            [this](const net::Reply &reply) { recivedImageUpload(reply.success()); }, options);
    }
    // Has to stay the last statement: dropping keepAlive_ can release the last reference to this
    // form.
    if (nextUpload_ == encoded_.size())
        keepAlive_.reset();
}

// Counts finished photos, sent or not: an empty encoding, a failed request and an unsuccessful
// reply all arrive here as false. After 3 of 4 the progress is 0.75; the fourth brings the final
// message, with the number of failures if there were any.
void StudentRepairFormNewViewController::recivedImageUpload(bool succeeded)
{
    ++uploadCount_;
    if (!succeeded)
        ++uploadFailures_;
    const int total = int(encoded_.size());
    if (overlay)
        overlay->setProgress(double(uploadCount_) / total);
    if (uploadCount_ < total)
        return;
    if (overlay) {
        overlay->postImmediateFinishMessage(uploadFailures_ == 0
                                                ? QStringLiteral("图片上传成功")
                                                : QStringLiteral("%1张图片上传失败").arg(uploadFailures_),
                                            kFinishSeconds, true);
        overlay->setProgress(1.0);
    }
    uploadCount_ = 0;
}

void StudentRepairFormNewViewController::photoButtonClick()
{
    using Source = ImagePickerController::SourceType;
    const bool camera = ImagePickerController::isSourceTypeAvailable(Source::Camera);
    // Without a camera the library is still offered.
    QStringList buttons;
    if (camera)
        buttons << QStringLiteral("拍照");
    buttons << QStringLiteral("用户相册");
    std::weak_ptr<ViewController> weak = weak_from_this();
    ActionSheet::show(QString(), QStringLiteral("取消"), buttons, [this, weak, camera](int index) {
        if (weak.expired())
            return;
        // The row numbers shift with the camera: with one, 0 is the camera and 1 the library;
        // without one, 0 is the library.
        const int library = camera ? 1 : 0;
        if (index != library && !(camera && index == 0))
            return; // cancel
        // The form owns the picker, so a new choice destroys the earlier one. The delegate is set
        // before present so that the picker's answers reach this form.
        picker_ = std::make_unique<ImagePickerController>(index == library ? Source::PhotoLibrary : Source::Camera);
        picker_->setDelegate(this);
        picker_->present(true);
    });
}

void StudentRepairFormNewViewController::imagePickerDidFinishPicking(ImagePickerController *picker,
                                                                     const PickedImage &image)
{
    picker->dismiss(true);
    const int side = Device::current().isFourInch() ? 75 : 50;
    // The strip shows small copies, decoded off the main thread; the full
    // picture is decoded only for the upload.
    const quint64 serial = nextPhotoSerial_++;
    // Added at once with a null pixmap, so the strip shows an empty place until the decoding ends.
    // The serial finds the photo then, as deleting another one meanwhile could shift its index.
    photos_ << Photo{image, QPixmap(), serial};
    reloadImageScrollView();
    runInBackground(
        images::decodePool(), this,
        [image, side] { return image.decode(QSize(side, side) * 2, Qt::IgnoreAspectRatio); },
        [this, serial](const QImage &thumbnail) { thumbnailDecoded(serial, thumbnail); });
}

// A photo deleted in the meantime matches no serial, and its thumbnail is dropped. Otherwise the
// label to update has the same index as the photo, because reloadImageScrollView makes one label
// per photo in order.
void StudentRepairFormNewViewController::thumbnailDecoded(quint64 serial, const QImage &thumbnail)
{
    for (int i = 0; i < photos_.size(); ++i)
        if (photos_[i].serial == serial) {
            photos_[i].thumbnail = QPixmap::fromImage(thumbnail);
            if (i < thumbViews_.size() && thumbViews_[i])
                thumbViews_[i]->setPixmap(photos_[i].thumbnail);
            return;
        }
}

void StudentRepairFormNewViewController::imagePickerDidCancel(ImagePickerController *picker)
{
    picker->dismiss(true);
}

void StudentRepairFormNewViewController::deletePhoto(int buttonTag)
{
    // The tag gives the photo's present place in the strip: 30002 is the third.
    const int index = buttonTag - kDeleteTagBase;
    if (index < 0 || index >= photos_.size())
        return;
    photos_.removeAt(index);
    reloadImageScrollView();
}

// Rebuilds the strip from photos_ after each addition or removal, so that label, delete tag and
// photo index agree: once the first of three is deleted, the other two carry 30000 and 30001.
void StudentRepairFormNewViewController::reloadImageScrollView()
{
    // The visibility is set before placeDetailView, which reads it to place the description.
    imageScrollView->setVisible(!photos_.isEmpty());
    placeDetailView();
    QWidget *content = imageScrollView->contentView();
    for (QWidget *child : content->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly))
        delete child;
    thumbViews_.clear();
    if (photos_.isEmpty())
        return;
    const bool fourInch = Device::current().isFourInch();
    const int side = fourInch ? 75 : 50;
    const int pitch = fourInch ? 80 : 55;
    for (int i = 0; i < photos_.size(); ++i) {
        auto *thumb = new QLabel(content);
        thumb->setGeometry(pitch * i, 0, side, side);
        thumb->setScaledContents(true);
        thumb->setPixmap(photos_[i].thumbnail);
        thumbViews_ << thumb;
        QPushButton *remove = looks::flatButton(thumb, QRect(0, 0, 25, 25), QStringLiteral("delete_black_white"));
        setViewTag(remove, kDeleteTagBase + i);
        connect(remove, &QPushButton::clicked, this, [this, remove] { deletePhoto(viewTag(remove)); });
        // In Qt a child added to a parent that is already visible stays hidden until it is shown.
        thumb->show();
    }
    // Three photos on a four-inch device need 3 * 80 = 240, more than the strip's width of 232,
    // and so can be scrolled.
    imageScrollView->setContentSize(QSize(int(photos_.size()) * pitch, imageScrollView->height()));
}
