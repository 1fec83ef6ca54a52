/*
 * Carries out the acceptance of an order as a chain of up to two requests started by the confirm
 * button: the acceptance itself, then a rating if one was picked. Loading the screen also fetches
 * the rating types, and their reply unlocks the field that opens the picker. Each reply handler
 * either starts the next step or hands control back through failed(), while goBackView() ends the
 * chain. The steps share submission_, which actionButtonClick() must begin before a request is
 * posted and which stays taken after success, so taps made while the screen leaves are ignored.
 */
#include "repair/UpdateAffirmViewController.h"

#include "net/Endpoints.h"
#include "net/ReplyLog.h"
#include "platform/core/Images.h"
#include "platform/core/JsonReader.h"
#include "platform/core/Log.h"
#include "platform/screens/NavigationController.h"
#include "platform/views/ActionSheetListPicker.h"
#include "platform/views/Toast.h"
#include "repair/OrderChange.h"
#include "ui/Looks.h"
#include "ui/PickerField.h"
#include "ui/ScreenChrome.h"

#include <QJsonObject>
#include <QLabel>

using namespace platform;

namespace {
// An order whose re-fix is finished is accepted through a request of its own.
const QString kRefixFinished = QStringLiteral("6");
const QString kChoose = QStringLiteral("请选择");
const QString kAffirmFailed = QStringLiteral("确认验收失败");
const looks::TextStyle kPromptStyle{13};
} // namespace

UpdateAffirmViewController::UpdateAffirmViewController() = default;

void UpdateAffirmViewController::viewDidLoad()
{
    QWidget *v = view();
    chrome::dress(*this, QStringLiteral("确认验收"), chrome::kPushedBackground);
    chrome::addBackButton(*this);
    chrome::addConfirmButton(*this, [this] { actionButtonClick(); });

    looks::imageLabel(v, QRect(18, 26, 15, 15), Images::skinned(QStringLiteral("%@_icon_16")));
    looks::skinLabel(v, QRect(43, 26, 200, 15), QStringLiteral("请对我们的服务做出评价吧～"), kPromptStyle,
                     QStringLiteral("UpdateAffirmViewControllerTitle"));

    // Inset as a text field's text would be, where the phone drew it.
    affirmTextField =
        new ui::PickerField(v, QRect(43, 55, 128, 28), Images::skin(QStringLiteral("%@_select_txt")), 12, 12);
    // The prompt is only text in the field; chosen_ stays false until affirmWasSelected() takes an
    // index.
    affirmTextField->setText(kChoose);
    connect(affirmTextField, &ui::PickerField::tapped, this, [this] { textFieldShouldBeginEditing(); });

    // Raised before the request goes out, so that nothing but a filled list can lower it again.
    loading = true;
    requestAssessType();
}

bool UpdateAffirmViewController::textFieldShouldBeginEditing()
{
    if (loading)
        return false;
    // The picker's callback may come after this screen is gone, so it holds a weak reference and
    // does nothing when the lock yields null.
    ActionSheetListPicker::show(QString(), assessNameArray, selectedIndex, view(),
                                [self = std::weak_ptr<ViewController>(shared_from_this())](int index, const QString &) {
                                    if (const auto screen =
                                            std::dynamic_pointer_cast<UpdateAffirmViewController>(self.lock()))
                                        screen->affirmWasSelected(index);
                                });
    return false;
}

void UpdateAffirmViewController::affirmWasSelected(int index)
{
    // selectedIndex later indexes assessArray without another check, so an index outside the list
    // is dropped here.
    if (index < 0 || index >= assessNameArray.size())
        return;
    selectedIndex = index;
    // Kept apart from selectedIndex, which starts at 0: index 0 alone can't tell the first type
    // from no choice at all.
    chosen_ = true;
    affirmTextField->setText(assessNameArray.at(index));
}

// ---- requests

void UpdateAffirmViewController::requestAssessType()
{
    net::logStep(__func__, __LINE__, QStringLiteral("请求评价项"));
    requests_.post(net::Tag::AssessTypes, {}, [this](const net::Reply &reply) { recivedAssessType(reply); });
}

void UpdateAffirmViewController::recivedAssessType(const net::Reply &reply)
{
    const QJsonArray types = reply.dataList();
    if (types.isEmpty()) {
        // The field stays shut; accepting without a rating still works.
        Toast::show(view(), QStringLiteral("获取评价项失败"));
        return;
    }
    net::logStep(__func__, __LINE__, QStringLiteral("处理评价项"));
    // The two arrays run in parallel: the picker shows assessNameArray and the rating takes its
    // code from assessArray at the same index. Each type therefore adds a name, even an empty one;
    // skipping an entry would shift the codes after it.
    assessArray = types;
    assessNameArray.clear();
    for (const QJsonValue &type : types)
        assessNameArray << JsonReader::text(type.toObject().value(QLatin1String("assessTypeName")));
    loading = false;
}

void UpdateAffirmViewController::actionButtonClick()
{
    // A tap during a running submission ends here, before anything is posted.
    if (!submission_.begin())
        return;
    // If the acceptance went through but the rating failed, begin() succeeds again and step() is
    // Second, so this tap posts the rating alone. If the acceptance itself failed, step() is still
    // First and status picks the request anew.
    if (submission_.step() == TwoStepSubmission::Step::Second)
        afterAffirm();
    else if (status == kRefixFinished)
        requestUpdateRefixAffirm();
    else
        requestUpdateAffirm();
}

// Common path of the three submission requests. A reply goes to the handler, which judges
// success() itself; a request that fails without one only releases submission_, so the button
// works again.
void UpdateAffirmViewController::postStep(net::Tag tag, const net::Fields &fields, Handler handler, ui::Source source)
{
    ui::RequestOptions options;
    options.onFailure = [this] { submission_.failed(); }; // the alert is all the user sees
    requests_.post(
        tag, fields, [this, handler](const net::Reply &reply) { (this->*handler)(reply); }, options, source);
}

void UpdateAffirmViewController::requestUpdateAffirm()
{
    net::logStep(__func__, __LINE__, QStringLiteral("请求报修单确认"));
    postStep(net::Tag::Affirm, orderchange::orderFields(repairFormId),
             &UpdateAffirmViewController::recivedUpdateAffirm);
}

void UpdateAffirmViewController::requestUpdateRefixAffirm()
{
    net::logStep(__func__, __LINE__, QStringLiteral("请求报修单返修确认"));
    postStep(net::Tag::RefixAffirm, orderchange::orderFields(repairFormId),
             &UpdateAffirmViewController::recivedUpdateRefixAffirm);
}

void UpdateAffirmViewController::recivedUpdateAffirm(const net::Reply &reply)
{
    if (!reply.success())
        return failed(kAffirmFailed);
    net::logStep(__func__, __LINE__, QStringLiteral("处理验收成功"));
    // Recorded before the rating is posted, since a failure of the rating has to find the
    // acceptance already marked as done. The submission keeps running across both requests.
    submission_.firstSucceeded();
    afterAffirm();
}

void UpdateAffirmViewController::recivedUpdateRefixAffirm(const net::Reply &reply)
{
    if (!reply.success())
        return failed(QStringLiteral("确认返修验收失败"));
    net::logStep(__func__, __LINE__, QStringLiteral("处理返修验收成功"));
    submission_.firstSucceeded();
    afterAffirm();
}

// Reached from both acceptance replies and from a retry. chosen_ is read only now, so a type
// picked after a failed rating, or while the acceptance was under way, is the one that counts.
void UpdateAffirmViewController::afterAffirm()
{
    if (chosen_)
        requestUpdateAssess();
    else
        goBackView(QStringLiteral("确认验收成功"));
}

void UpdateAffirmViewController::requestUpdateAssess()
{
    net::logStep(__func__, __LINE__, QStringLiteral("请求添加报修单评价"));
    net::Fields fields = orderchange::orderFields(repairFormId);
    // The picker showed the type's name; the server gets its code. chosen_ guarantees that
    // selectedIndex passed the range check against the loaded list.
    fields.append({QStringLiteral("assessType"),
                   JsonReader::text(assessArray.at(selectedIndex).toObject().value(QLatin1String("assessTypeCode")))});
    postStep(net::Tag::Assess, fields, &UpdateAffirmViewController::recivedUpdateAssess);
}

void UpdateAffirmViewController::recivedUpdateAssess(const net::Reply &reply)
{
    // The acceptance stands on the server: a retry sends only the rating.
    if (!reply.success())
        return failed(kAffirmFailed);
    net::logStep(__func__, __LINE__, QStringLiteral("处理验收评价"));
    goBackView(QStringLiteral("验收成功"));
}

// For replies that report no success: tells the user and frees the submission for another tap.
// What was already accepted stays recorded in submission_.
void UpdateAffirmViewController::failed(const QString &toast)
{
    Toast::show(view(), toast);
    submission_.failed();
}

void UpdateAffirmViewController::goBackView(const QString &text)
{
    // The detail is held weakly and is flagged only if it still exists.
    if (const std::shared_ptr<orderchange::Detail> detail = origin.repairDetailViewController.lock())
        detail->setBackUp(true);
    const ui::OpenerRef &opener = origin.studentRepairViewController;
    // Needed for the log line alone; the cast gives null when the opener is gone or is no QObject,
    // and "(null)" is logged instead of a class name.
    const auto openerScreen = std::dynamic_pointer_cast<QObject>(opener.lock());
    NavigationController *nav = navigationController();
    platform::log(QStringLiteral("%1, %2")
                      .arg(nav ? nav->viewControllers().size() : 0)
                      .arg(QString::fromLatin1(openerScreen ? openerScreen->metaObject()->className() : "(null)")));
    // Marked before the return, so that the opener already carries the flag when it is shown
    // again.
    ui::markForRefresh(opener);
    orderchange::returnToOpener(*this, origin, text);
}
