#pragma once

#include "platform/screens/ViewController.h"
#include "platform/views/CustomActionSheet.h"
#include "platform/views/PhotoBrowser.h"
#include "repair/IndexReadMark.h"
#include "repair/OrderChange.h"
#include "repair/OrderOpening.h"
#include "ui/Requests.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QStringList>

namespace platform {
class ImageStripView;
class NavigationController;
class StretchableImageView;
} // namespace platform

// One repair order on a card: item, status label, place, number, a person,
// the times of its group, the feedback count, the description and the
// photos. The reporter of a finished dormitory order accepts it or asks for
// a re-fix from one sheet; in repairman mode a manager dispatches or urges
// it from another. The order lists and the home feed open it with an
// OrderOpening; the screens it opens hold it weakly.
class RepairDetailViewController : public platform::ViewController,
                                   public platform::PhotoBrowserDataSource,
                                   public platform::CustomActionSheetDelegate,
                                   public orderchange::Detail {
    Q_OBJECT
public:
    explicit RepairDetailViewController(OrderOpening opening);
    ~RepairDetailViewController() override;

    // A new detail pushed, animated, with the tab bar hidden, as the order
    // lists and the home feed open it.
    static void open(platform::NavigationController *nav, const OrderOpening &opening);

    const OrderOpening &opening() const { return opening_; }
    // The order as the last detail reply left it; the opening's until then.
    QString repairType() const { return repairType_; }
    QString repairGroup() const { return repairGroup_; }
    bool actionShow() const { return actionShow_; }

    // The re-fix and acceptance screens mark the order changed.
    void setBackUp(bool backUp) override { backUp_ = backUp; }
    bool backUp() const { return backUp_; }
    // Kept for its setter; nothing reads it.
    void setBackSuper(bool backSuper) { backSuper_ = backSuper; }
    bool backSuper() const { return backSuper_; }

    // Photo browser data source.
    int numberOfPhotosInPhotoBrowser(platform::PhotoBrowser *browser) override;
    std::optional<platform::Photo> photoAtIndex(platform::PhotoBrowser *browser, int index) override;

    void actionSheetClickedButtonAtIndex(platform::CustomActionSheet *sheet, int index) override;

    static constexpr int kUrgeAlertTag = 6666;
    static constexpr int kFirstThumbnailTag = 20000;

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

private:
    void cancel();
    void actionButtonClick();
    void workActionButtonClick();
    void alertViewClickedButtonAtIndex(int tag, int index);
    void reFixClick();
    void manWasSelected(int index);
    void handleSingleTap(int tag);
    void feedBackButtonClick();
    void goBackView(const QString &text);
    void refreshView();

    void requestDorRepairFormDetail();
    void requestRepairPicture();
    void requestRepairManList();
    void requestDispatchingForm();
    void requestRefix();
    void requestUpdateRead();
    void recivedDorRepairFormDetail(const QJsonObject &record);
    void recivedRepairPicture(const QJsonArray &pictures);
    void recivedRepairManList(const QJsonArray &repairmen);
    void recivedDispatchingForm();
    void recivedRefix();
    void recivedUpdateRead();

    // The screens of the reporter's sheet.
    void openAcceptance();
    void openRefix();

    void buildCard();
    void fillCard();
    void chooseActionButton();
    void showToast(const QString &text);
    // The opener's view, while the opener is there.
    QWidget *openerView() const;

    // A callback for views that may outlive the detail: it does nothing
    // once the detail has gone.
    template <class F>
    auto whileAlive(F f)
    {
        return [self = std::weak_ptr<RepairDetailViewController>(sharedAs<RepairDetailViewController>()),
                f](auto &&...args) {
            if (const auto detail = self.lock())
                f(*detail, std::forward<decltype(args)>(args)...);
        };
    }

    // What the change screens keep of this detail.
    orderchange::Origin changeOrigin();

    const OrderOpening opening_;
    QString repairType_;
    QString repairGroup_;
    bool actionShow_ = false;

    // The last detail reply.
    QString repairStatus;
    QJsonObject repairDetailDic;
    QJsonArray imageArray;
    QJsonArray bigImages; // the browser's photos, as imageArray was at the tap
    QJsonArray manDataArray;
    QStringList manNameArray;
    int manSelectedIndex = 0;

    // Card views, named as here; null until the first detail reply.
    QPointer<platform::StretchableImageView> card;
    QPointer<QLabel> itemLabel, statusImageView, roomNameLabel, noLabel, manNameLabel, startTimeLabel, acceptTimeLabel,
        endTimeLabel, feedBackLabel, picLabel;
    QPointer<QPlainTextEdit> detailTextView;
    QPointer<platform::ImageStripView> imageScrollView;
    QPointer<QWidget> feedBackCaption, feedBackArrow;
    QPointer<QAbstractButton> actionButton; // the right bar button, when offered
    QPointer<platform::CustomActionSheet> actionSheet, workActionSheet;

    ui::Requests requests_{this};
    IndexReadMark readMark_;
    bool backUp_ = false;
    bool backSuper_ = false;
};
