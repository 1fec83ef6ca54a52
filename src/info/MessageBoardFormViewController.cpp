/*
 * Lets the user write a new suggestion: a grid of types, a title and a content box, sent by the
 * confirm button. The types are requested when the view loads, and their reply builds the buttons
 * and moves the input area down beneath them. choice_ holds which type is selected, and the
 * buttons merely mirror it. A save passes from actionButtonClick(), which checks the inputs and
 * sets subing_, to requestSaveMessage() and recivedSaveMessage(), which marks the board for
 * refresh and leaves the screen.
 */
#include "info/MessageBoardFormViewController.h"

#include "info/InfoRows.h"
#include "net/ReplyLog.h"
#include "platform/core/Images.h"
#include "platform/core/TextCut.h"
#include "platform/screens/Keyboard.h"
#include "platform/views/Toast.h"
#include "platform/views/View.h"
#include "ui/Looks.h"
#include "ui/ScreenChrome.h"
#include "ui/Session.h"
#include "ui/TextViewPlaceholder.h"

#include <QPainter>

using namespace platform;

namespace {

// A type of the grid: its name on a stretched background, another
// background and colour while it is the chosen one.
class TypeButton : public QAbstractButton {
public:
    TypeButton(const QString &name, const QRect &frame, QWidget *parent) : QAbstractButton(parent)
    {
        setGeometry(frame);
        setFont(looks::systemFont(13));
        // The name is cut with font(), so the font has to be set first.
        setText(cutToFrame(name, font(), frame.size()));
        // Needed for the chosen look: setChecked() has no effect on a button that is not
        // checkable, and paintEvent() draws by isChecked().
        setCheckable(true);
        setFocusPolicy(Qt::NoFocus); // choosing a type leaves the keyboard up
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        const QString image = isChecked() ? QStringLiteral("xjy_bg_foc") : Images::skinned(QStringLiteral("%@_xjy_bg"));
        // The margins keep 5 pixels at the left and right edge unstretched, so the ends keep their
        // shape at any button width.
        p.drawPixmap(0, 0, Images::stretched(Images::named(image), size(), QMargins(5, 0, 5, 0)));
        p.setPen(InfoRows::skinColour(isChecked() ? QStringLiteral("MessageBoardFormViewControllerTypeSel")
                                                  : QStringLiteral("MessageBoardFormViewControllerType")));
        p.drawText(rect(), Qt::AlignCenter, text()); // drawn as plain text
    }
    // The program chooses, not the button itself.
    void nextCheckState() override {}
};

const QRect kTipFrame(12, 15, 200, 13);
const QString kTipText = QStringLiteral("留下您的建议Tavi会尽快回复。");

} // namespace

MessageBoardFormViewController::MessageBoardFormViewController()
{
    // A save while the types still load shows its overlay alone.
    requests_.setOverlays(ui::Requests::Overlays::OneAtATime);
}

void MessageBoardFormViewController::viewDidLoad()
{
    QWidget *v = view();
    chrome::dress(*this, QStringLiteral("新建议"), chrome::kPushedBackground);
    // One space of -5 serves both sides: it follows the back button too.
    chrome::addBackButton(*this, {}, chrome::kEdgeSpace);
    chrome::addConfirmButton(*this, [this] { actionButtonClick(); });

    menuView_ = new QWidget(v);
    // Laid out for zero types at first, as is the input area below; both are placed again once the
    // types arrive.
    menuView_->setGeometry(MsgBoardTypeGrid::menuFrame(0));

    contentBigView_ = new QWidget(v);
    contentBigView_->setGeometry(0, MsgBoardTypeGrid::contentTop(0), 320, 200);
    looks::imageLabel(contentBigView_, QRect(20, 0, 15, 15), Images::skinned(QStringLiteral("%@_icon_6")));
    const std::shared_ptr<UserModel> user = ui::signedInUser();
    looks::plainLabel(contentBigView_, QRect(40, 0, 180, 15), user ? user->realName : QString(),
                      InfoRows::skinText(14, QStringLiteral("MessageBoardFormViewControllerName")))
        ->setObjectName(QStringLiteral("authorName"));

    const QColor input = InfoRows::skinColour(QStringLiteral("MessageBoardFormViewControllerInput"));
    titleTextField_ = new TextField(QRect(20, 27, 280, 33), contentBigView_);
    titleTextField_->setPlaceholderText(QStringLiteral("请填写标题"));
    titleTextField_->setFont(looks::systemFont(13));
    looks::setTextColour(titleTextField_, input);
    titleTextField_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    titleTextField_->setBackgroundImage(looks::inputBackground(titleTextField_->size()));

    QLabel *contentBox = looks::imageLabel(contentBigView_, QRect(20, 72, 280, 100), QString());
    contentBox->setPixmap(looks::inputBackground(contentBox->size()));
    contentTextView_ = new TextView(contentBox);
    // The text view is inset by 5 on each side of its 280 by 100 box, giving 270 by 90, so the
    // box's background shows as a border around it.
    contentTextView_->setGeometry(5, 5, 270, 90);
    contentTextView_->setFont(looks::systemFont(13));
    looks::setTextColour(contentTextView_, input);
    // Makes textViewShouldChangeText() see each edit, which is what turns the Return key into
    // Done.
    contentTextView_->setDelegate(this);
    setReturnKeyType(contentTextView_, ReturnKeyType::Done);
    contentTipLabel_ = ui::addPlaceholder(contentTextView_, contentBox, {kTipFrame, kTipText}, looks::kHintText);

    requestMsgBoardType();
}

// ---- requests

void MessageBoardFormViewController::requestMsgBoardType()
{
    net::logStep(__func__, __LINE__, QStringLiteral("请求投诉类型"));
    ui::RequestOptions options = ui::RequestOptions::covering(view(), looks::kFetchingText);
    requests_.post(
        net::Tag::MessageTypes, {}, [this](const net::Reply &reply) { recivedMsgBoardType(reply); }, options);
}

void MessageBoardFormViewController::recivedMsgBoardType(const net::Reply &reply)
{
    // Without types the form stays usable: the grid is empty, and a save sends whatever
    // selectType() gives.
    if (!reply.data().isArray()) {
        Toast::show(view(), QStringLiteral("获取失败"));
        return;
    }
    net::logStep(__func__, __LINE__, QStringLiteral("处理投诉类型"));
    choice_.setTypes(reply.dataList());
    // The old buttons are deleted before new ones are made, and the list is cleared at once so
    // that it holds no dangling pointers.
    qDeleteAll(typeButtons_);
    typeButtons_.clear();
    menuView_->setGeometry(MsgBoardTypeGrid::menuFrame(choice_.count()));
    // May be fewer than the types received, as the number is also bounded by the height below the
    // bar. The menu's frame and the input area's position still follow the full count.
    const int shown = MsgBoardTypeGrid::shownButtons(choice_.count(), looks::heightBelowBar());
    for (int i = 0; i < shown; ++i) {
        auto *button = new TypeButton(choice_.typeName(i), MsgBoardTypeGrid::buttonFrame(i), menuView_);
        setViewTag(button, choice_.tag(i));
        // Shows the choice that choice_ already holds after setTypes(), before any tap.
        button->setChecked(i == choice_.selected());
        // The index is captured by value, and buttons are appended in the same order, so button i
        // stands for type i in both typeButtons_ and choice_.
        connect(button, &QAbstractButton::clicked, this, [this, i] { typeButtonClick(i); });
        // A child added to a parent that is already visible stays hidden until it is shown.
        button->show();
        typeButtons_.append(button);
    }
    contentBigView_->move(0, MsgBoardTypeGrid::contentTop(choice_.count()));
}

void MessageBoardFormViewController::typeButtonClick(int index)
{
    // When choice_ turns the index down, the buttons keep the state they had.
    if (!choice_.choose(index))
        return;
    // All buttons are set, not just the tapped one: choosing 2 after 0 checks button 2 and
    // unchecks button 0 in the same pass.
    for (int i = 0; i < typeButtons_.size(); ++i)
        typeButtons_.at(i)->setChecked(i == index);
}

void MessageBoardFormViewController::actionButtonClick()
{
    // A second tap while a save is under way would send the suggestion twice.
    if (subing_)
        return;
    resignKeyboard();
    // Only emptiness is checked: spaces pass and the type may be empty.
    if (titleTextField_->text().isEmpty()) {
        Toast::show(view(), QStringLiteral("请填写标题"));
        return;
    }
    if (contentTextView_->toPlainText().isEmpty()) {
        Toast::show(view(), QStringLiteral("请填写内容"));
        return;
    }
    // Set after both checks have passed, since their early returns would otherwise leave the
    // button dead with no request to release it.
    subing_ = true;
    requestSaveMessage();
}

void MessageBoardFormViewController::requestSaveMessage()
{
    net::logStep(__func__, __LINE__, QStringLiteral("请求添加投诉"));
    const std::shared_ptr<UserModel> user = ui::signedInUser();
    ui::RequestOptions options = ui::RequestOptions::covering(view(), looks::kSubmittingText);
    // Releases the confirm button after a failed request, so the user can try again.
    options.onFailure = [this] { subing_ = false; }; // the typed texts stay
    // The values are copied out of the widgets here, so what is sent is the text as it stood at
    // the tap.
    requests_.post(
        net::Tag::SaveMessage,
        {{QStringLiteral("pid"), QStringLiteral("0")},
         {QStringLiteral("content"), contentTextView_->toPlainText()},
         {QStringLiteral("title"), titleTextField_->text()},
         {QStringLiteral("type"), choice_.selectType()},
         {QStringLiteral("userId"), user ? user->userId : QString()}},
        [this](const net::Reply &reply) { recivedSaveMessage(reply); }, options);
}

void MessageBoardFormViewController::recivedSaveMessage(const net::Reply &reply)
{
    // A reply that arrives but reports no success does the same release as onFailure. On success
    // subing_ stays set, so no further save can start while the screen goes away.
    if (!reply.success()) {
        Toast::show(view(), QStringLiteral("提交失败"));
        subing_ = false;
        return;
    }
    net::logStep(__func__, __LINE__, QStringLiteral("处理添加投诉"));
    // Marked before leaving, so the board already knows it must reload when it comes back into
    // view.
    ui::markForRefresh(messageBoardViewController);
    popIfOnTop();
}

// ---- keyboard and the content box

void MessageBoardFormViewController::resignKeyboard()
{
    // Either field may have the keyboard, so both give it up.
    titleTextField_->clearFocus();
    contentTextView_->resignFirstResponder();
}

bool MessageBoardFormViewController::textViewShouldChangeText(TextView *view, const QString &replacement)
{
    // Matches a lone line break, as the Return key sends it: the keyboard closes and the text is
    // unchanged. Pasted text such as "a\nb" is not equal to it and goes in with its line break.
    if (replacement == QLatin1String("\n")) {
        view->resignFirstResponder();
        return false;
    }
    return true;
}
