/*
 * Runs the login screen, from typed or stored credentials to a filled session. viewDidLoad builds
 * the controls, restores the saved name and choices and starts an asynchronous read of the stored
 * password. loginButtonClick then takes either the typed or the stored path; both meet in
 * postLogin, and recivedLogin handles the reply. An automatic login requested before the password
 * is known is parked in autoLoginWaiting_ and resumed by storedPasswordRead. On success the
 * session is filled before loggedIn is emitted, so listeners can read it.
 */
#include "account/UserLoginViewController.h"

#include "net/Edition.h"
#include "net/Md5.h"
#include "net/ReplyLog.h"
#include "platform/core/CredentialStore.h"
#include "platform/core/Defaults.h"
#include "platform/core/Device.h"
#include "platform/core/Images.h"
#include "platform/core/JsonReader.h"
#include "platform/screens/Keyboard.h"
#include "platform/screens/NavigationController.h"
#include "platform/screens/Window.h"
#include "platform/views/Toast.h"
#include "platform/views/View.h"
#include "ui/Looks.h"
#include "ui/Session.h"

#include <QLabel>

using namespace platform;
using net::Edition;

namespace {
// The name and the two choices live under these keys in Defaults, while the password goes to
// CredentialStore. The spelling of "remeberPassword" is part of the stored data: changing it would
// lose choices already saved.
const QString kUserName = QStringLiteral("username");
const QString kPassword = QStringLiteral("password"); // credential-store entry
const QString kRemeberPassword = QStringLiteral("remeberPassword");
const QString kAutoLogin = QStringLiteral("autoLogin");

// The fields of the login request; the password travels hashed twice.
net::Fields loginFields(const QString &name, const QString &password)
{
    return {{QStringLiteral("userName"), name},
            {QStringLiteral("password"), net::md5Encrypt(net::md5Encrypt(password))},
            {QStringLiteral("appFlag"), Edition::current().schoolCode}};
}
} // namespace

UserLoginViewController::UserLoginViewController() = default;

void UserLoginViewController::viewDidLoad()
{
    const Device &device = Device::current();
    const bool tall = device.isFourInch();
    const bool modern = device.isSystem7OrLater();
    QWidget *v = view();

    // Two independent tests pick one of four images: a four-inch screen on a system before 7 gets
    // login_bg1096, and a shorter one on 7 or later gets login_bg960.
    setPatternBackground(
        v, Images::named(tall ? (modern ? "login_bg1136" : "login_bg1096") : (modern ? "login_bg960" : "login_bg920")));

    looks::plainLabel(v, looks::frame(27, tall ? 91.5 : 60, 100, 27), QStringLiteral("Tarvex"),
                      looks::TextStyle{27, false, looks::darkText()});

    auto makeField = [&](int tag, qreal y, const QString &placeholder) {
        auto *field = new TextField(looks::frame(24, y, 273, 36), v);
        setViewTag(field, tag);
        field->setBackgroundImage(Images::named(QStringLiteral("input_txt_login")));
        field->setPlaceholderText(placeholder);
        field->setFont(looks::kFieldText.font());
        looks::setTextColour(field, looks::kFieldText.colour);
        field->setAlignment(looks::kFieldText.align);
        field->setClearButtonEnabled(true);
        connect(field, &TextField::beginEditing, this, &UserLoginViewController::textFieldShouldBeginEditing);
        connect(field, &TextField::endEditing, this, &UserLoginViewController::textFieldDidEndEditing);
        // The field is captured by value because this connection outlives makeField's local
        // variables.
        connect(field, &QLineEdit::returnPressed, this, [this, field] { textFieldShouldReturn(field); });
        return field;
    };
    // Tag 201 matters beyond this line: textFieldShouldReturn uses it to tell the name field from
    // the password field.
    userNameField = makeField(201, tall ? 177.5 : 136, QStringLiteral("请输入帐号"));
    passwordField = makeField(202, tall ? 230.5 : 189, QStringLiteral("请输入密码"));
    passwordField->setEchoMode(QLineEdit::Password);
    setKeyboardType(userNameField, KeyboardType::NamePhonePad);
    setReturnKeyType(userNameField, ReturnKeyType::Next);
    setReturnKeyType(passwordField, ReturnKeyType::Done);

    auto makeBox = [&](qreal y, const QString &text) {
        auto *box = new CheckBoxView(looks::frame(33, y, 95, 27), 5, false, v);
        box->resize(95, 27);
        box->setText(text, looks::darkText(), looks::systemFont(14));
        return box;
    };
    remeberPasswordCbv = makeBox(tall ? 315.5 : 274.5, QStringLiteral("记住密码"));
    remeberPasswordCbv->setStateChangedTarget(
        [this](CheckBoxView *box) { remeberPasswordCheckBoxViewChangedState(box); });
    autoLoginCbv = makeBox(tall ? 351.5 : 310.5, QStringLiteral("自动登录"));
    autoLoginCbv->setStateChangedTarget([this](CheckBoxView *box) { autoLoginCheckBoxViewChangedState(box); });

    loginButton =
        looks::flatButton(v, looks::frame(179, tall ? 315.5 : 274.5, 107.5, 64), QStringLiteral("login_btn_login"));
    loginButton->setObjectName(QStringLiteral("loginButton"));
    connect(loginButton, &QPushButton::clicked, this, [this] { loginButtonClick(loginButton); });

    setTitle(QStringLiteral("登陆"));
    if (NavigationController *nav = navigationController())
        nav->setNavigationBarHidden(true);

    Defaults &defaults = Defaults::standard();
    userNameField->setText(defaults.stringForKey(kUserName));
    // The stored password comes later; the screen shows at once.
    CredentialStore::standard().read(kPassword, this,
                                     [this](const QString &password) { storedPasswordRead(password); });
    // Both boxes exist by now, which matters because the change handler of one reads and sets the
    // other.
    remeberPasswordCbv->setChecked(defaults.boolForKey(kRemeberPassword));
    autoLoginCbv->setChecked(defaults.boolForKey(kAutoLogin));
    log(QStringLiteral("载入登陆页面完成"));
}

// Fills the password field unless the user has typed into it meanwhile.
void UserLoginViewController::storedPasswordRead(const QString &password)
{
    // Kept apart from the field, so automatic login uses the stored value even if the user has
    // typed something else. An empty password also counts as read, so a waiting login is released
    // in that case too.
    storedPassword_ = password;
    if (passwordField->text().isEmpty())
        passwordField->setText(password);
    emit storedPasswordShown();
    // The flag is cleared before the call so that one request leads to one login. The null sender
    // selects the automatic path again, and storedPassword_ is now set, so the call cannot go back
    // to waiting.
    if (autoLoginWaiting_) {
        autoLoginWaiting_ = false;
        loginButtonClick(nullptr);
    }
}

void UserLoginViewController::textFieldShouldBeginEditing(TextField *)
{
    // Lifts the form to make room for the keyboard. The target is a fixed position, not an offset,
    // so moving from one field to the other does not lift it twice.
    view()->move(view()->x(), -100);
}

void UserLoginViewController::textFieldDidEndEditing(TextField *)
{
    // The keyboard went away without the screen's own return (its hide key):
    // nothing would fill the band the lift left.
    if (!userNameField->hasFocus() && !passwordField->hasFocus() && view()->y() < 0)
        view()->move(view()->x(), 0);
}

void UserLoginViewController::textFieldShouldReturn(TextField *field)
{
    // Return in the name field moves on to the password and leaves the screen lifted, since
    // editing continues. Return in the password field ends editing and lowers the screen; it does
    // not log in.
    if (viewTag(field) == 201) {
        passwordField->setFocus();
        return;
    }
    field->clearFocus();
    view()->move(view()->x(), 0);
}

void UserLoginViewController::resignKeyboard(QObject *)
{
    userNameField->clearFocus();
    passwordField->clearFocus();
    if (view()->y() < 0)
        view()->move(view()->x(), 0);
}

void UserLoginViewController::remeberPasswordCheckBoxViewChangedState(CheckBoxView *box)
{
    // Together with the next handler this keeps one rule: automatic login implies a remembered
    // password. Clearing "remember" clears "automatic", and ticking "automatic" ticks "remember".
    // The two cannot chase each other, because one acts only on clearing and the other only on
    // ticking.
    if (!box->checked() && autoLoginCbv->checked())
        autoLoginCbv->setChecked(false);
}

void UserLoginViewController::autoLoginCheckBoxViewChangedState(CheckBoxView *box)
{
    if (box->checked() && !remeberPasswordCbv->checked())
        remeberPasswordCbv->setChecked(true);
}

void UserLoginViewController::loginButtonClick(QObject *sender)
{
    // Called for its effect: it makes sure the view is loaded, so the fields and the button exist
    // even when start-up calls this before the screen has been shown.
    view();
    if (sender && sender == loginButton) {
        const QString name = userNameField->text();
        const QString password = passwordField->text();
        // The name is checked before the password, and the focus goes to the field that is
        // missing, so the user can type at once.
        if (name.isEmpty()) {
            Toast::show(view(), QStringLiteral("请输入帐号"));
            userNameField->setFocus();
            return;
        }
        if (password.isEmpty()) {
            Toast::show(view(), QStringLiteral("请输入密码"));
            passwordField->setFocus();
            return;
        }
        resignKeyboard();
        net::logStep(__func__, __LINE__, QStringLiteral("开始登录:") + name);
        postLogin(name, password, QSize());
        return;
    }

    // Automatic login: the stored values, sent as they are, once the stored
    // password is known.
    if (!storedPassword_) {
        // Not an error: storedPasswordRead repeats the call when the read finishes.
        autoLoginWaiting_ = true;
        return;
    }
    const QString name = Defaults::standard().stringForKey(kUserName);
    const QString password = *storedPassword_;
    // The name goes into the field because recivedLogin saves the field's text, not the name that
    // was sent.
    userNameField->setText(name);
    resignKeyboard();
    net::logStep(__func__, __LINE__, QStringLiteral("开始自动登录:") + name);
    const Device &device = Device::current();
    // Unlike the typed path, this one gives an explicit overlay size: the full screen width and
    // the height less the status bar.
    postLogin(name, password, QSize(device.screenWidth, device.screenHeight - looks::kStatusBarHeight));
}

void UserLoginViewController::postLogin(const QString &name, const QString &password, const QSize &overlaySize)
{
    // The progress overlay covers the key window when there is one; otherwise this screen's own
    // view carries it.
    ui::RequestOptions options = ui::RequestOptions::covering(
        Window::keyWindow() ? static_cast<QWidget *>(Window::keyWindow()) : view(), QStringLiteral("正在登录..."));
    options.overlaySize = overlaySize;
    requests_.post(
        net::Tag::Login, loginFields(name, password), [this](const net::Reply &reply) { recivedLogin(reply); },
        options);
}

// Three outcomes: a reply without a usable record shows a message and leaves the saved values
// alone, a refusal clears them, and an accepted login saves the current choices and fills the
// session.
void UserLoginViewController::recivedLogin(const net::Reply &reply)
{
    const QJsonArray records = reply.dataList();
    // A first element that is no record is no data either: nothing stored
    // may be cleared on its account.
    if (records.isEmpty() || !records.first().isObject()) {
        Toast::show(view(), QStringLiteral("获取数据失败"));
        return;
    }
    const QJsonObject record = records.first().toObject();
    Defaults &defaults = Defaults::standard();
    CredentialStore &credentials = CredentialStore::standard();

    // A refusal shows the server's own message and wipes the saved name, password and both
    // choices, so the next load of this screen does not offer the refused values. The visible
    // fields are left as they are for correcting.
    if (JsonReader::integer(record.value(QLatin1String("isLogin"))) == 0) {
        Toast::show(view(), JsonReader::text(record.value(QLatin1String("returnMsg"))));
        defaults.setString(kUserName, QString());
        credentials.write(kPassword, QString());
        defaults.setBool(kRemeberPassword, false);
        defaults.setBool(kAutoLogin, false);
        defaults.synchronize();
        return;
    }

    defaults.setString(kUserName, userNameField->text());
    // The name is saved whatever the choice, but without "remember" an empty string overwrites any
    // password stored earlier.
    credentials.write(kPassword, remeberPasswordCbv->checked() ? passwordField->text() : QString());
    defaults.setBool(kRemeberPassword, remeberPasswordCbv->checked());
    defaults.setBool(kAutoLogin, autoLoginCbv->checked());
    defaults.synchronize();

    auto field = [&record](const char *key) { return JsonReader::text(record.value(QLatin1String(key))); };
    if (ui::Session *session = ui::Session::current()) {
        // The values are passed by position and all are strings, so the compiler would not notice
        // two of them swapped; keep the order in step with the UserModel constructor.
        session->loginUserModel =
            std::make_shared<UserModel>(field("userId"), field("roleName"), field("realName"), field("phone"),
                                        field("hotelRoomId"), field("hotelRoomName"), field("userName"));
        session->modularArray = record.value(QLatin1String("modularName")).toArray();
        session->permissionDictionary = record.value(QLatin1String("permission")).toObject();
    }
    // Reset before the signal so that a screen from an earlier login is not mistaken for the new
    // one. If it is set again once the signal returns, a listener has opened the main screen
    // during the emit; if not, the toast falls back to this view.
    mainViewController = nullptr;
    emit loggedIn();
    // On the screen that replaces this one, where it can be seen.
    const bool replaced = mainViewController && mainViewController->isViewLoaded();
    Toast::show(replaced ? mainViewController->view() : view(), QStringLiteral("登陆成功"));
}
