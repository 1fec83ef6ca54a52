/*
 * Takes a phone number, checks its form locally and sends it for the signed-in user. One screen
 * serves two modes, told apart by isBindingMode, which decides the title, the last loadForm
 * argument and the way out. The reply goes to recivedUpdateStudentPhone, which updates the
 * session's user record before goBackList leaves. viewFrom has to be set before the view loads,
 * because viewDidLoad reads the mode.
 */
#include "account/PhoneFormViewController.h"

#include "net/ReplyLog.h"
#include "platform/core/TextCut.h"
#include "platform/screens/Keyboard.h"
#include "platform/views/Toast.h"
#include "ui/Looks.h"
#include "ui/Session.h"

#include <QRegularExpression>

using namespace platform;

namespace {
constexpr int kPhoneFieldTag = 1234;
// Stands in the user record where there is no number; viewDidLoad then leaves the field empty so
// that the placeholder shows.
const QString kNoInfo = QStringLiteral("无信息");

// An 11-digit number beginning 13, 15 or 18, as a whole.
bool isPhoneNumber(const QString &text)
{
    // 13812345678 matches as 1, 38 and eight more digits. 14712345678 fails on its second digit,
    // and a number with spaces or a country prefix fails because the whole text must match.
    static const QRegularExpression pattern(
        QRegularExpression::anchoredPattern(QStringLiteral(R"(1(3[0-9]|5[0-9]|8[0-9])\d{8})")));
    return pattern.match(text).hasMatch();
}
} // namespace

PhoneFormViewController::PhoneFormViewController() : AccountFormViewController(net::Tag::UpdatePhone)
{}

void PhoneFormViewController::viewDidLoad()
{
    loadForm(isBindingMode() ? QStringLiteral("绑定手机号码") : QStringLiteral("修改手机号码"), chrome::Bar::Skin,
             !isBindingMode());

    phoneField_ = addFieldRow(80, kPhoneFieldTag, QStringLiteral("请输入要绑定的号码～"));
    setKeyboardType(phoneField_, KeyboardType::NumberPad);
    const std::shared_ptr<UserModel> user = ui::signedInUser();
    if (user && user->phone != kNoInfo)
        phoneField_->setText(cutToFrame(user->phone, phoneField_->font(), phoneField_->size()));
    setFirstResponder(phoneField_);
}

void PhoneFormViewController::actionButtonClick()
{
    const QString phone = phoneField_->text();
    phoneField_->clearFocus();
    if (!isPhoneNumber(phone)) {
        Toast::show(view(), QStringLiteral("请填写正确的手机号码"));
        return;
    }
    const std::shared_ptr<UserModel> user = ui::signedInUser();
    requestUpdateStudentPhone(user ? user->userId : QString(), phone);
}

void PhoneFormViewController::requestUpdateStudentPhone(const QString &userId, const QString &phone)
{
    net::logStep(__func__, __LINE__, QStringLiteral("请求更新电话"));
    submit({{QStringLiteral("userId"), userId}, {QStringLiteral("phone"), phone}},
           [this](const net::Reply &reply) { recivedUpdateStudentPhone(reply); });
}

void PhoneFormViewController::recivedUpdateStudentPhone(const net::Reply &reply)
{
    if (!reply.success()) {
        Toast::show(view(), QStringLiteral("更新电话失败"));
        return;
    }
    net::logStep(__func__, __LINE__, QStringLiteral("处理更新电话"));
    // The shared record is changed in place, so rows built from it afterwards show the new number
    // without another login. With nobody signed in this step is skipped and the form still closes.
    if (const std::shared_ptr<UserModel> user = ui::signedInUser())
        user->phone = phoneField_->text();
    goBackList(QStringLiteral("更新电话成功"));
}

void PhoneFormViewController::goBackList(const QString &message)
{
    if (!isBindingMode()) {
        AccountFormViewController::goBackList(message);
        return;
    }
    // Back to the list that asked for a number; no message.
    popIfOnTop();
}
