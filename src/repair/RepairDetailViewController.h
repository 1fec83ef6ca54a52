#pragma once

#include "platform/screens/ViewController.h"
#include "platform/views/CustomActionSheet.h"
#include "platform/views/PhotoBrowser.h"
#include "repair/IndexReadMark.h"
#include "ui/Opener.h"
#include "ui/Requests.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QStringList>

namespace platform {
class ImageStripView;
class StretchableImageView;
} // namespace platform

// One repair order on a card: item, status label, place, number, a person,
// the times of its group, the feedback count, the description and the
// photos. The reporter of a finished dormitory order accepts it or asks for
// a re-fix from one sheet; in repairman mode a manager dispatches or urges
// it from another. The order list and the home feed open it; the re-fix and
// acceptance screens read it after it has left the stack, so it is held by
// shared_ptr like every screen and outlives its pop while they hold it.
class RepairDetailViewController : public platform::ViewController,
                                   public platform::PhotoBrowserDataSource,
                                   public platform::CustomActionSheetDelegate {
    Q_OBJECT
public:
    RepairDetailViewController();
    ~RepairDetailViewController() override;

    // Set by the opener before the push.
    QString repairFormId;
    QString repairType;  // the order kind; replaced by each detail reply
    QString repairGroup; // the list group; chosen anew by each detail reply
    QString imageIndex;  // the card's colour index
    bool actionShow = false;
    bool actionShowWork = false;
    QString repairManId; // null outside repairman mode
    // The screen that opened the detail (an order list or the home feed):
    // its refresh flag and its view, on which results are shown.
    ui::OpenerRef studentRepairViewController;
    QString fromView; // "index" when opened from the home feed
    QString indexMessageId;
    ui::OpenerRef indexViewController; // the home feed, when opened from it

    bool isRepairmanMode() const { return !repairManId.isNull(); }
    bool isFromIndex() const { return IndexReadMark::isFromIndex(fromView); }

    // The re-fix and acceptance screens mark the order changed.
    void setBackUp(bool backUp) { backUp_ = backUp; }
    bool backUp() const { return backUp_; }
    // Kept for its setter; nothing reads it.
    void setBackSuper(bool backSuper) { backSuper_ = backSuper; }
    bool backSuper() const { return backSuper_; }

    // The last detail reply.
    QString repairStatus;
    QJsonObject repairDetailDic;
    QJsonArray imageArray;
    QList<platform::Photo> bigImages;
    QJsonArray manDataArray;
    QStringList manNameArray;
    int manSelectedIndex = 0;

    // Card views; null until the first detail reply.
    QPointer<platform::StretchableImageView> card;
    QPointer<QLabel> itemLabel, statusImageView, roomNameLabel, noLabel, manNameLabel, startTimeLabel, acceptTimeLabel,
        endTimeLabel, feedBackLabel, picLabel;
    QPointer<QPlainTextEdit> detailTextView;
    QPointer<platform::ImageStripView> imageScrollView;
    QPointer<QWidget> feedBackCaption, feedBackArrow;
    QPointer<QAbstractButton> actionButton; // the right bar button, when offered
    QPointer<platform::CustomActionSheet> actionSheet, workActionSheet;

    // Photo browser data source.
    int numberOfPhotosInPhotoBrowser(platform::PhotoBrowser *browser) override;
    std::optional<platform::Photo> photoAtIndex(platform::PhotoBrowser *browser, int index) override;

    void actionSheetClickedButtonAtIndex(platform::CustomActionSheet *sheet, int index) override;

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

    static constexpr int kUrgeAlertTag = 6666;
    static constexpr int kFirstThumbnailTag = 20000;

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

private:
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

    ui::Requests requests_{this};
    IndexReadMark readMark_;
    bool backUp_ = false;
    bool backSuper_ = false;
};
