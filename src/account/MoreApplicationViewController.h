#pragma once

#include "platform/screens/ViewController.h"
#include "platform/views/TableView.h"
#include "ui/Requests.h"

#include <QPointer>

// The more menu, always the last tab: the modules that did not fit on the
// tab bar, then app feedback, the version check, the about page and the
// sign-out button.
class MoreApplicationViewController : public platform::ViewController,
                                      public platform::TableViewDataSource,
                                      public platform::TableViewDelegate {
    Q_OBJECT
public:
    MoreApplicationViewController();

    // The update address of the last version reply.
    QString url;

    platform::TableView *tableView() const { return tableView_; }

    // The row label of an overflow module; empty for keys without one.
    static QString moduleLabel(const QString &key);
    // The room left for the sign-out row with n overflow modules: its height
    // is this when more than 127, else 127 and the list scrolls.
    static int freeHeight(int n, int screenHeight);

    void requestGetVersionUpadte();
    void recivedGetVersionUpadte(const net::Reply &reply);
    void outButtonClick();

    int numberOfRows(platform::TableView *) override;
    int heightForRow(platform::TableView *, int row) override;
    platform::TableViewCell *cellForRow(platform::TableView *tableView, int row) override;
    void didSelectRow(platform::TableView *tableView, int row) override;

signals:
    // The user confirmed the sign-out: the root stack goes back to its first
    // screen; the user record and the settings stay.
    void signOutConfirmed();

protected:
    void viewDidLoad() override;

private:
    int overflowCount() const;
    QString overflowKey(int row) const;
    void push(const platform::ViewControllerPtr &screen);
    void updateAlertAnswered(int index);
    void signOutAlertAnswered(int index);

    QPointer<platform::TableView> tableView_;
    ui::Requests requests_{this};
};
