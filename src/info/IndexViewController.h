#pragma once

#include "info/IndexFeed.h"
#include "platform/screens/ViewController.h"
#include "platform/views/TableView.h"
#include "ui/Opener.h"
#include "ui/Requests.h"

#include <QJsonObject>
#include <QPointer>

class QPushButton;
namespace platform {
class AsyncImageView;
}

// The home feed (the "index_message" module): a banner, the first entries
// of the feed, each opening its order, thread or notice, and the button of
// the new repair form. Screens it opens raise `refresh` after marking their
// entry read; the feed reloads when it is next shown.
class IndexViewController : public platform::ViewController,
                            public ui::Refreshable,
                            public platform::TableViewDataSource,
                            public platform::TableViewDelegate {
    Q_OBJECT
public:
    IndexViewController();

    bool refresh() const { return refresh_; }
    void setRefresh(bool refresh) override { refresh_ = refresh; }

    QPointer<platform::TableView> tableView;
    QPointer<platform::AsyncImageView> imageView;
    QPointer<QPushButton> repairButton;
    // The "data" object of the last good reply, kept whole.
    QJsonObject indexDic;

    void requestIndexList(bool withOverlay);
    void recivedIndexList(const net::Reply &reply);
    void repairButtonClick();

    int numberOfRows(platform::TableView *tableView) override;
    int heightForRow(platform::TableView *tableView, int row) override;
    platform::TableViewCell *cellForRow(platform::TableView *tableView, int row) override;
    void didSelectRow(platform::TableView *tableView, int row) override;

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

private:
    void open(const IndexFeed::Entry &entry);

    QJsonArray entries_; // read entry by entry as rows show
    bool refresh_ = false;
    ui::Requests requests_{this};
};
