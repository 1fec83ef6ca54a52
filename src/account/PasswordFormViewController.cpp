/*
 * Checks three masked fields and sends a password change for the signed-in user. actionButtonClick
 * reads the texts, stops at the first problem with a toast, and otherwise hands twice-hashed
 * values to requestEditPwd. That submits through the base form, and the reply comes back to
 * recivedEditPwd, which either shows an error and stays or leaves through goBackList. viewDidLoad
 * has to run before the button handler or resignKeyboard, since the field pointers are null until
 * then.
 */
#include "account/PasswordFormViewController.h"

#include "net/Md5.h"
#include "net/ReplyLog.h"
#include "platform/views/Toast.h"
#include "ui/Session.h"

#include <QRegularExpression>

using namespace platform;

namespace {
// 6 to 18 letters, digits or underscores, as a whole.
bool followsPasswordRule(const QString &text)
{
    // Anchoring makes the pattern cover the whole text, so a valid stretch inside a longer one is
    // not enough: "abc_12" passes with 6 characters, "abc12" fails with 5, and "abc-123" fails on
    // the dash.
    static const QRegularExpression pattern(QRegularExpression::anchoredPattern(QStringLiteral("[a-zA-Z0-9_]{6,18}")));
    return pattern.match(text).hasMatch();
}

QString hashedTwice(const QString &password)
{
    return net::md5Encrypt(net::md5Encrypt(password));
}
} // namespace

PasswordFormViewController::PasswordFormViewController() : AccountFormViewController(net::Tag::EditPassword)
{}

void PasswordFormViewController::viewDidLoad()
{
    loadForm(QStringLiteral("修改密码"), chrome::Bar::AsBelow, true);
    auto secureRow = [this](int tag, const QString &placeholder) {
        TextField *field = addFieldRow(55, tag, placeholder);
        field->setEchoMode(QLineEdit::Password);
        return field;
    };
    oldField_ = secureRow(12002, QStringLiteral("请输入旧密码"));
    newField_ = secureRow(12003, QStringLiteral("请输入6~18位字母数字组合"));
    againField_ = secureRow(12004, QStringLiteral("请再次输入新密码"));
    setFirstResponder(oldField_);
}

void PasswordFormViewController::resignKeyboard()
{
    for (TextField *field : {oldField_, newField_, againField_})
        field->clearFocus();
}

void PasswordFormViewController::actionButtonClick()
{
    resignKeyboard();
    const QString oldPassword = oldField_->text();
    const QString newPassword = newField_->text();
    const QString again = againField_->text();

    QString problem;
    // The first problem wins. The empty checks come before the rule check so that a blank field
    // gets its own prompt. The old password is tested for emptiness alone, so one that does not
    // fit the rule can still be replaced.
    if (oldPassword.isEmpty())
        problem = QStringLiteral("请输入旧密码");
    else if (newPassword.isEmpty())
        problem = QStringLiteral("请输入新密码");
    else if (again.isEmpty())
        problem = QStringLiteral("请再次输入新密码");
    else if (!followsPasswordRule(newPassword))
        problem = QStringLiteral("请按规则输入新密码");
    else if (newPassword != again)
        problem = QStringLiteral("两次输入的密码不一致请确认");
    if (!problem.isEmpty()) {
        Toast::show(view(), problem);
        return;
    }
    const std::shared_ptr<UserModel> user = ui::signedInUser();
    requestEditPwd(user ? user->userId : QString(), hashedTwice(oldPassword), hashedTwice(newPassword));
}

void PasswordFormViewController::requestEditPwd(const QString &userId, const QString &pwd, const QString &newPwd)
{
    net::logStep(__func__, __LINE__, QStringLiteral("请求更新密码"));
    submit({{QStringLiteral("userId"), userId}, {QStringLiteral("pwd"), pwd}, {QStringLiteral("newPwd"), newPwd}},
           [this](const net::Reply &reply) { recivedEditPwd(reply); });
}

void PasswordFormViewController::recivedEditPwd(const net::Reply &reply)
{
    if (!reply.success()) {
        // An unreadable reply carries no message of its own.
        const QString message = reply.message();
        Toast::show(view(), message.isEmpty() ? QStringLiteral("获取数据失败") : message);
        return;
    }
    net::logStep(__func__, __LINE__, QStringLiteral("处理更新密码"));
    goBackList(QStringLiteral("密码修改成功"));
}
