#pragma once

#include "platform/screens/ViewController.h"
#include "platform/views/TableView.h"
#include "ui/PagedTable.h"
#include "ui/Requests.h"

#include <QJsonObject>
#include <QPointer>

// The notice list (the "notice" module): one notice per row, unread ones
// with a bold title. A tab root, or pushed from the more menu.
class NoticeViewController : public platform::ViewController {
    Q_OBJECT
public:
    NoticeViewController();

    platform::TableView *tableView() const { return paged_.table; }
    const QJsonArray &noticeList() const { return paged_.list.records; }

    // The detail marked the notice `noticeId` at `row` read: the list shows
    // it so when it is shown again.
    void markReadOnReturn(int row, const QString &noticeId);

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

private:
    net::Fields listFields() const;
    void openNotice(int row);

    ui::Requests requests_{this};
    ui::PagedTable paged_;
    bool refresh_ = false;
    int row_ = -1;
    QString readNoticeId_;
};
