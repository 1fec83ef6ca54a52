#pragma once

#include "platform/screens/ViewController.h"
#include "platform/views/TableView.h"
#include "ui/Requests.h"

#include <QJsonObject>
#include <QPointer>

#include <memory>

class NoticeViewController;

// One notice in full. Opened from the notice list or the home feed; sends
// the read mark once the notice has been shown, unless it was read before.
class NoticeDetailViewController : public platform::ViewController, public platform::TableViewDataSource {
    Q_OBJECT
public:
    NoticeDetailViewController();

    // Set by the opener before the push.
    QString noticeId;
    bool isRead = false;                                      // the opener saw the notice read: no read mark
    int listRow = -1;                                         // its row in the list
    std::weak_ptr<NoticeViewController> noticeViewController; // the list only

    platform::TableView *tableView() const { return tableView_; }
    // A reply to the read mark has arrived.
    bool read() const { return read_; }

    int numberOfRows(platform::TableView *) override { return 3; }
    int heightForRow(platform::TableView *tableView, int row) override;
    platform::TableViewCell *cellForRow(platform::TableView *tableView, int row) override;

public slots:
    void cancel();

protected:
    void viewDidLoad() override;

private:
    void requestNoticeDetail();
    void recivedNoticeDetail(const net::Reply &reply);
    void requestIsRead();

    ui::Requests requests_{this};
    QPointer<platform::TableView> tableView_;
    QJsonObject noticeData_;
    bool shown_ = false;
    bool read_ = false;
};
