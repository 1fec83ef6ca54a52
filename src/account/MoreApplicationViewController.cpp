/*
 * Shows a menu whose first rows come from the session's overflow module keys, followed by four
 * fixed rows: feedback, update check, about and sign out. With n keys, the fixed rows have the
 * indexes n to n + 3, and the row methods all recompute n from the session, so the table must be
 * reloaded when the keys change. Taps either push a screen or start the version request; its reply
 * may raise an alert whose answer opens the update address. Signing out is confirmed by an alert
 * and then announced by a signal.
 */
#include "account/MoreApplicationViewController.h"

#include "account/AboutUsViewController.h"
#include "account/IdeaViewController.h"
#include "account/VersionCheck.h"
#include "net/Edition.h"
#include "net/ReplyLog.h"
#include "platform/core/Application.h"
#include "platform/core/Device.h"
#include "platform/core/Images.h"
#include "platform/core/Log.h"
#include "platform/screens/NavigationController.h"
#include "platform/views/AlertView.h"
#include "platform/views/Toast.h"
#include "platform/views/View.h"
#include "ui/Looks.h"
#include "ui/ScreenChrome.h"
#include "ui/Session.h"

#include <QPushButton>

using namespace platform;
using net::Edition;

namespace {
constexpr int kRowHeight = 47;
constexpr int kMinLastRow = 127;
// The list starts 11 points down and leaves the tab bar's 50 points.
constexpr int kListTop = 11;
// Subtracted both from the table's height and in freeHeight; the two must agree for the last row
// to end at the bottom of the list.
constexpr int kListInset = kListTop + looks::kTabBarHeight;
const looks::TextStyle kRowText{13};
} // namespace

MoreApplicationViewController::MoreApplicationViewController() = default;

QString MoreApplicationViewController::moduleLabel(const QString &key)
{
    static const QHash<QString, QString> labels{
        {QStringLiteral("person_info"), QStringLiteral("个人信息")},
        {QStringLiteral("applicant_repair_all"), QStringLiteral("维修")},
        {QStringLiteral("notice"), QStringLiteral("公告")},
        {QStringLiteral("complain"), QStringLiteral("建议")},
        {QStringLiteral("workbench"), QStringLiteral("工作台")},
    };
    // An unknown key gives an empty string, so its row appears without a title.
    return labels.value(key);
}

// With no module rows the three fixed ones take 141 points, and each key takes 47 more. The result
// can fall below zero on a long list, so callers must apply the kMinLastRow limit themselves.
int MoreApplicationViewController::freeHeight(int n, int screenHeight)
{
    // The list's height less the n module rows and the three fixed ones.
    return (screenHeight - looks::kStatusBarHeight) - looks::kNavigationBarHeight - kListInset - kRowHeight * (n + 3);
}

void MoreApplicationViewController::viewDidLoad()
{
    QWidget *v = view();
    chrome::dress(*this, QStringLiteral("更  多"), chrome::kTabRootBackground);

    tableView_ = new TableView(v);
    tableView_->setGeometry(0, kListTop, looks::kScreenWidth, looks::heightBelowBar() - kListInset);
    setBackgroundColor(tableView_, Qt::transparent);
    tableView_->setSeparatorStyle(TableView::SeparatorStyle::None);
    tableView_->setDataSource(this);
    tableView_->setDelegate(this);
    // Comes after the data source is set, since the rows are asked from it.
    tableView_->reloadData();
}

int MoreApplicationViewController::overflowCount() const
{
    // One row per listed key: a key the server repeats is listed again, and
    // counting the screens instead would drop the last keys of the list.
    const ui::Session *session = ui::Session::current();
    // Without a session the menu still works and shows just the fixed rows.
    return session ? int(session->moreModularNameArray.size()) : 0;
}

QString MoreApplicationViewController::overflowKey(int row) const
{
    const ui::Session *session = ui::Session::current();
    return session ? session->moreModularNameArray.value(row) : QString();
}

int MoreApplicationViewController::numberOfRows(TableView *)
{
    return overflowCount() + 4;
}

int MoreApplicationViewController::heightForRow(TableView *, int row)
{
    const int n = overflowCount();
    if (row < n + 3)
        return kRowHeight;
    // The sign-out row fills what is left of the screen: 200 free points give a row of 200, while
    // 100 give the minimum of 127 and the list scrolls.
    return qMax(freeHeight(n, Device::current().screenHeight), kMinLastRow);
}

TableViewCell *MoreApplicationViewController::cellForRow(TableView *, int row)
{
    // Rows are made anew for their position every time.
    auto *cell = new TableViewCell;
    setBackgroundColor(cell, Qt::transparent);
    cell->setSelectionStyle(TableViewCell::SelectionStyle::None);
    QWidget *content = cell->contentView();
    const int n = overflowCount();

    if (row == n + 3) {
        const int free = freeHeight(n, Device::current().screenHeight);
        // The button's top stays 60 points above the row's end in both cases: 200 free points put
        // it at 140, and the minimum row of 127 puts it at 67. Changing kMinLastRow means changing
        // the 67 too.
        QPushButton *button = looks::flatButton(content, QRect(30, free > kMinLastRow ? free - 60 : 67, 260, 34),
                                                Images::skinned(QStringLiteral("%@_btn_zx")));
        button->setObjectName(QStringLiteral("signOutButton"));
        connect(button, &QPushButton::clicked, this, &MoreApplicationViewController::outButtonClick);
        return cell;
    }

    QString text;
    if (row < n)
        text = moduleLabel(overflowKey(row));
    else if (row == n)
        text = QStringLiteral("意见反馈");
    else if (row == n + 1)
        text = QStringLiteral("检查更新");
    else
        text = QStringLiteral("关于Dovrin");
    looks::skinLabel(content, QRect(18, 16, 200, 13), text, kRowText,
                     QStringLiteral("MoreApplicationViewControllerTitle"))
        ->setObjectName(QStringLiteral("title"));
    // The update row opens no page, so it shows the running version where the other rows have an
    // arrow.
    if (row == n + 1)
        looks::skinLabel(content, QRect(200, 16, 102, 13), QStringLiteral("v%1").arg(Edition::current().displayVersion),
                         kRowText.aligned(Qt::AlignRight | Qt::AlignVCenter),
                         QStringLiteral("MoreApplicationViewControllerContent"))
            ->setObjectName(QStringLiteral("version"));
    else
        looks::imageLabel(content, looks::frame(287, 15.5, 15, 15), Images::skinned(QStringLiteral("%@_icon_12")))
            ->setObjectName(QStringLiteral("arrow"));
    looks::separatorLine(content, QRect(11, 46, 298, 1), QStringLiteral("MoreApplicationViewControllerSub"));
    return cell;
}

// Also ignores an empty pointer, such as a module key with no screen behind it. The search of the
// stack matters for module screens, which the session keeps and hands out again; the feedback and
// about pages are new objects on each tap, so for them the check of the top screen does the work.
void MoreApplicationViewController::push(const ViewControllerPtr &screen)
{
    NavigationController *nav = navigationController();
    // A second tap during the slide would put the same screen on the stack twice.
    if (!nav || !screen || nav->topViewController() != this || nav->viewControllers().contains(screen))
        return;
    screen->setHidesBottomBarWhenPushed(true);
    nav->pushViewController(screen, true);
}

void MoreApplicationViewController::didSelectRow(TableView *, int row)
{
    // Row n + 3 matches no branch below, because sign out reacts to its button and not to a tap
    // elsewhere in the row.
    const int n = overflowCount();
    if (row < n) {
        // The session needs no null check here: without one n is 0 and this branch cannot be
        // reached.
        push(ui::Session::current()->moreModularArray.value(overflowKey(row)));
    } else if (row == n) {
        auto form = std::make_shared<IdeaViewController>();
        // A weak link, so the form does not keep the menu alive.
        form->moreApplicationViewController = weak_from_this();
        push(form);
    } else if (row == n + 1) {
        requestGetVersionUpadte();
    } else if (row == n + 2) {
        push(std::make_shared<AboutUsViewController>());
    }
}

void MoreApplicationViewController::requestGetVersionUpadte()
{
    net::logStep(__func__, __LINE__, QStringLiteral("请求版本更新"));
    requests_.post(net::Tag::VersionCheck,
                   {{QStringLiteral("schoolType"), Edition::current().schoolCode},
                    {QStringLiteral("platform"), QStringLiteral("2")}},
                   [this](const net::Reply &reply) { recivedGetVersionUpadte(reply); });
}

void MoreApplicationViewController::recivedGetVersionUpadte(const net::Reply &reply)
{
    // The outcomes are handled from least to most usable, each early return leaving a message, so
    // only a reply that offers an update gets as far as the alert.
    const VersionCheck check = VersionCheck::fromReply(reply);
    if (check.outcome == VersionCheck::Outcome::NoData) {
        Toast::show(view(), QStringLiteral("获取版本信息失败"));
        return;
    }
    net::logStep(__func__, __LINE__, QStringLiteral("处理版本更新"));
    if (check.outcome == VersionCheck::Outcome::NoInfo) {
        Toast::show(view(), QStringLiteral("无版本信息"));
        return;
    }
    log(QString::number(check.versionCode));
    if (check.outcome == VersionCheck::Outcome::UpToDate) {
        Toast::show(view(), QStringLiteral("您现在使用的已经是Tarvex最近的版本了哦！"));
        return;
    }
    // Kept in a member because the answer arrives later, through updateAlertAnswered.
    url = check.url;
    AlertView::show(QStringLiteral("更新"), QStringLiteral("发现新版本是否更新"),
                    {QStringLiteral("确定"), QStringLiteral("取消")}, [this, self = weak_from_this()](int index) {
                        // The alert can be answered after the menu is gone; the weak pointer is
                        // tested before the captured this is used.
                        if (self.lock())
                            updateAlertAnswered(index);
                    });
}

void MoreApplicationViewController::updateAlertAnswered(int index)
{
    // Only the confirm button acts: "取消" and closing the alert otherwise do nothing.
    if (index != 0)
        return;
    // When updateAddress yields no address, confirming opens nothing.
    if (const std::optional<QUrl> address = VersionCheck::updateAddress(url))
        Application::instance().openURL(*address);
}

void MoreApplicationViewController::outButtonClick()
{
    AlertView::show(QStringLiteral("注销"), QStringLiteral("是否要退出该帐号"),
                    {QStringLiteral("确定"), QStringLiteral("取消")}, [this, self = weak_from_this()](int index) {
                        if (self.lock())
                            signOutAlertAnswered(index);
                    });
}

void MoreApplicationViewController::signOutAlertAnswered(int index)
{
    if (index != 0)
        return;
    // The session is not ended here; that is left to whoever is connected to the signal.
    emit signOutConfirmed();
}
