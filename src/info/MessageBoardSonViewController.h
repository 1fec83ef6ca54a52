#pragma once

#include "info/ReplyBarLayout.h"
#include "platform/screens/ViewController.h"
#include "platform/views/PullToRefreshControl.h"
#include "platform/views/TableView.h"
#include "repair/IndexReadMark.h"
#include "ui/Opener.h"
#include "ui/PagedTable.h"
#include "ui/Requests.h"
#include "ui/TextField.h"

#include <QAbstractButton>
#include <QJsonObject>
#include <QPointer>

#include <optional>

// One thread of the message board: the opening message, then the replies,
// and a reply bar at the bottom. Opened from the board or the home feed;
// from the feed it also marks the feed's entry read.
class MessageBoardSonViewController : public platform::ViewController, public platform::TableViewDataSource {
    Q_OBJECT
public:
    MessageBoardSonViewController();

    // Set by the opener before the push.
    QString pid;
    QString fromView;       // "index" when the home feed opened the thread
    QString indexMessageId; // the feed entry to mark read
    ui::OpenerRef indexViewController;

    // A record to append when the thread is next shown with refresh set.
    bool refresh = false;
    QJsonObject addData;

    platform::TableView *tableView() const { return paged_.table; }
    QWidget *inputView() const { return inputView_; }
    TextField *inputTextField() const { return inputTextField_; }
    QAbstractButton *submitButton() const { return submitButton_; }
    bool subing() const { return subing_; }

    int numberOfRows(platform::TableView *tableView) override;
    int heightForRow(platform::TableView *tableView, int row) override;
    platform::TableViewCell *cellForRow(platform::TableView *tableView, int row) override;

public slots:
    void submitButtonClick();
    void resignKeyboard();

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

private:
    void requestSaveMessage();
    void recivedSaveMessage(const net::Reply &reply);
    void requestUpdateRead();
    void recivedUpdateRead();
    void textFieldShouldBeginEditing();
    void textFieldShouldEndEditing();
    void textFieldDidChange();
    void applyLayout();

    ui::Requests requests_{this};
    ui::PagedTable paged_;
    std::optional<ReplyBarLayout> layout_;
    QPointer<QWidget> inputView_;
    QPointer<TextField> inputTextField_;
    QPointer<QAbstractButton> submitButton_;
    bool subing_ = false;
    IndexReadMark readMark_;
};
