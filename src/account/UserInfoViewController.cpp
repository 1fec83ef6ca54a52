/*
 * Shows the signed-in user's record as a five-row table and opens the phone or password form from
 * its last two rows. viewDidLoad prepares the icon names and the table, which then calls back into
 * cellForRow and didSelectRow. The row number ties the parts together: the icon list, rowText, the
 * extra label in cellForRow and the choice of form in didSelectRow must agree on it. A form
 * receives a pointer to this page, and the refresh flag makes viewWillAppear rebuild the rows from
 * the session's record.
 */
#include "account/UserInfoViewController.h"

#include "account/PasswordFormViewController.h"
#include "account/PhoneFormViewController.h"
#include "platform/core/Device.h"
#include "platform/core/Images.h"
#include "platform/core/TextCut.h"
#include "platform/screens/NavigationController.h"
#include "platform/views/View.h"
#include "ui/Looks.h"
#include "ui/ScreenChrome.h"
#include "ui/Session.h"
#include "ui/SkinUtil.h"

#include <QLabel>
#include <QLineEdit>

using namespace platform;

namespace {
const QString kNoInfo = QStringLiteral("无信息");
} // namespace

UserInfoViewController::UserInfoViewController() = default;

// A bound number gets a prefix, so 13812345678 becomes "已绑手机号  13812345678"; the no-information
// marker is shown bare, since the prefix would claim a number is bound.
QString UserInfoViewController::phoneRowText(const QString &phone)
{
    return phone == kNoInfo ? kNoInfo : QStringLiteral("已绑手机号  %1").arg(phone);
}

void UserInfoViewController::viewDidLoad()
{
    QWidget *v = view();
    chrome::dress(*this, QStringLiteral("个人信息"), chrome::kPushedBackground);
    chrome::addBackButton(*this);
    refresh_ = false;
    // Emptied first so that a repeated load does not append a second set. The numbers follow row
    // order, not numeric order: row 3, the phone, gets icon 17. Only %1 is filled in here; the %@
    // part stays in the name passed to Images::skinned.
    images.clear();
    for (int icon : {20, 16, 19, 17, 18})
        images << Images::skinned(QStringLiteral("%@_icon_%1").arg(icon));

    tableView_ = new TableView(v);
    tableView_->setGeometry(0, 0, looks::kScreenWidth, looks::heightBelowBar());
    setBackgroundColor(tableView_, Qt::transparent);
    tableView_->setSeparatorStyle(TableView::SeparatorStyle::None);
    tableView_->setBounces(false);
    tableView_->setDataSource(this);
    tableView_->setDelegate(this);
    tableView_->reloadData();
}

void UserInfoViewController::viewWillAppear(bool)
{
    // The flag stays set: every later appearance reloads too.
    if (refresh_ && tableView_)
        tableView_->reloadData();
}

QString UserInfoViewController::rowText(int row) const
{
    // The session is asked again for each row, so a reload picks up a changed record; with nobody
    // signed in the rows come out blank.
    const std::shared_ptr<UserModel> user = ui::signedInUser();
    if (!user)
        return QString();
    switch (row) {
    case 0: return user->userName;
    case 1: return user->realName;
    case 2: return user->hotelRoomName;
    case 3: return phoneRowText(user->phone);
    case 4: return QStringLiteral("修改账户密码");
    }
    return QString();
}

TableViewCell *UserInfoViewController::cellForRow(TableView *, int row)
{
    // Made new each time so that a reload shows the record as it is now.
    auto *cell = new TableViewCell;
    setBackgroundColor(cell, Qt::transparent);
    cell->setSelectionStyle(TableViewCell::SelectionStyle::None);
    QWidget *content = cell->contentView();

    looks::imageLabel(content, looks::frame(18, 15.5, 15, 15), images.value(row));

    // A disabled field, as the record is shown and not edited here.
    auto *value = new QLineEdit(content);
    value->setObjectName(QStringLiteral("value"));
    value->setGeometry(looks::frame(38, 15.5, 180, 15));
    value->setFrame(false);
    value->setTextMargins(0, 0, 0, 0);
    value->setStyleSheet(QStringLiteral("QLineEdit { background: transparent; padding: 0; }"));
    value->setFont(looks::systemFont(13));
    SkinUtil::applyTextColor(value, QStringLiteral("UserInfoViewControllerContent"));
    value->setEnabled(false);
    // The text is cut to the field's font and size, so both must be set before this line.
    value->setText(cutToFrame(rowText(row), value->font(), value->size()));
    // Setting text leaves the cursor at its end, which could scroll a long value; position 0 keeps
    // the beginning in view.
    value->setCursorPosition(0);

    // A caption, not a button: tapping anywhere on the row goes through didSelectRow. It starts at
    // x 250, clear of the value field, which ends at 38 + 180 = 218.
    if (row == 3)
        looks::skinLabel(content, looks::frame(250, 15.5, 52, 15), QStringLiteral("更换"),
                         looks::TextStyle{13}.aligned(Qt::AlignRight | Qt::AlignVCenter),
                         QStringLiteral("UserInfoViewControllerChange"))
            ->setObjectName(QStringLiteral("change"));

    looks::separatorLine(content, QRect(11, 46, 298, 1), QStringLiteral("UserInfoViewControllerSub"));
    return cell;
}

void UserInfoViewController::didSelectRow(TableView *, int row)
{
    // Stays null for rows 0 to 2, which are display only, so the check below ends the call for
    // them.
    std::shared_ptr<AccountFormViewController> form;
    if (row == 3)
        form = std::make_shared<PhoneFormViewController>(); // no viewFrom: change mode
    else if (row == 4)
        form = std::make_shared<PasswordFormViewController>();
    NavigationController *nav = navigationController();
    if (!form || !nav)
        return;
    // Everything the form needs is set before the push, so it is in place by the time the form is
    // shown.
    form->setHidesBottomBarWhenPushed(true);
    form->setUserInfoViewController(sharedAs<UserInfoViewController>());
    form->studentInfo = studentInfo;
    nav->pushViewController(form, true);
}
