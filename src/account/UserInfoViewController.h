#pragma once

#include "platform/screens/ViewController.h"
#include "platform/views/TableView.h"
#include "ui/Opener.h"

#include <QPointer>
#include <QStringList>
#include <QVariantMap>

// The personal information page (the "person_info" module): the signed-in
// user's record in five rows, from which the phone and password forms open.
// It sends no request; every row is read from the user record when built.
class UserInfoViewController : public platform::ViewController,
                               public platform::TableViewDataSource,
                               public platform::TableViewDelegate,
                               public ui::Refreshable {
    Q_OBJECT
public:
    UserInfoViewController();

    // Row icon names, in row order.
    QStringList images;
    // Handed to the forms; nothing fills it.
    QVariantMap studentInfo;

    // Set by the phone and password forms after a successful change; the
    // page reloads its rows whenever it is shown again while it is set.
    bool refresh() const { return refresh_; }
    void setRefresh(bool refresh) override { refresh_ = refresh; }

    platform::TableView *tableView() const { return tableView_; }

    // The text of row 3 for a phone value.
    static QString phoneRowText(const QString &phone);

    // The back button: pops the page; as a tab root it stays.

    int numberOfRows(platform::TableView *) override { return 5; }
    int heightForRow(platform::TableView *, int) override { return 47; }
    platform::TableViewCell *cellForRow(platform::TableView *tableView, int row) override;
    void didSelectRow(platform::TableView *tableView, int row) override;

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

private:
    QString rowText(int row) const;

    bool refresh_ = false;
    QPointer<platform::TableView> tableView_;
};
