#pragma once

#include "platform/media/ImagePickerController.h"
#include "platform/screens/ViewController.h"
#include "platform/views/ScrollView.h"
#include "platform/views/StatusBarOverlay.h"
#include "platform/views/TextView.h"
#include "repair/RepairFormChoices.h"
#include "ui/Opener.h"
#include "ui/PickerField.h"
#include "ui/Requests.h"

#include <QAbstractButton>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QPointer>

#include <memory>
#include <optional>

namespace RepairFormViews {

// The description: a done key instead of a line break, and the edges of
// its editing told to the form.
class DetailTextView : public platform::TextView {
    Q_OBJECT
public:
    explicit DetailTextView(QWidget *parent);

signals:
    void beginEditing();
    void endEditing();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
};

} // namespace RepairFormViews

// The new repair form: the order kind, for the public kinds the place, the
// big and small repair item, a description and photos. A save uploads the
// photos one request each, with the progress in the status bar, asks the
// order list to reload and goes back to it.
class StudentRepairFormNewViewController : public platform::ViewController,
                                           public platform::ImagePickerControllerDelegate {
    Q_OBJECT
public:
    StudentRepairFormNewViewController();
    ~StudentRepairFormNewViewController() override;

    // The kind shown first: 0 public indoor, 1 dormitory, 2 public outdoor.
    int selectIndex = 0;
    // The order list that reloads after a save and shows its toast; empty
    // when the home feed opened the form.
    ui::OpenerRef studentRepertViewController;

    // Views, for the tests as for the screen.
    QWidget *backView = nullptr;
    QAbstractButton *photoButton = nullptr;
    QWidget *addressView = nullptr;
    QWidget *phoneView = nullptr;
    QWidget *repairTypeView = nullptr;
    QWidget *markView = nullptr;
    QWidget *itemView = nullptr;
    platform::ScrollView *imageScrollView = nullptr;
    QWidget *detailView = nullptr;
    RepairFormViews::DetailTextView *detailTextView = nullptr;
    QLabel *placeholderLabel = nullptr;

    const RepairFormChoices &choices() const { return *choices_; }
    QList<platform::PickedImage> imageArray() const;
    int uploadCount() const { return uploadCount_; }
    ui::PickerField *field(int tag) const;

    // The confirm button.
    void submit();
    // The photo button: the camera and the library, or the library alone.
    void photoButtonClick();
    void deletePhoto(int buttonTag);

    void imagePickerDidFinishPicking(platform::ImagePickerController *picker,
                                     const platform::PickedImage &image) override;
    void imagePickerDidCancel(platform::ImagePickerController *picker) override;

    // How long the finish message of the upload stays.
    static constexpr double kFinishSeconds = 2.0;
    // The photos' JPEG quality, on the phone's 0 to 1 scale.
    static constexpr double kJpegQuality = 0.001;

protected:
    void viewDidLoad() override;

private:
    struct Photo {
        platform::PickedImage image;
        QPixmap thumbnail; // null until decoded
        quint64 serial;
    };

    // Shows the kind at this position and asks for its lists.
    void refreshView(int kindIndex);
    void layoutForKind();
    void showChoices();
    void openPicker(ui::PickerField *field);
    void picked(RepairFormChoices::List list, int row);
    void send(const QList<RepairFormChoices::Post> &posts);
    void requestList(const RepairFormChoices::Post &post);
    void recivedList(RepairFormChoices::Request request, const net::Reply &reply);
    void requestRepairFormIsExit(const net::Fields &fields);
    void recivedRepairFormIsExit(const net::Reply &reply);
    void requestRepairFormSave(const net::Fields &fields);
    void recivedRepairFormSave(const net::Reply &reply);
    void requestImagesUpload(const QString &formId);
    void postUploads();
    void recivedImageUpload(bool succeeded);
    void reloadImageScrollView();
    void thumbnailDecoded(quint64 serial, const QImage &thumbnail);
    void placeDetailView();

    ui::Requests requests_{this};
    std::optional<RepairFormChoices> choices_;
    QList<Photo> photos_;
    quint64 nextPhotoSerial_ = 0;
    QList<QPointer<QLabel>> thumbViews_; // the strip's, by photo
    std::unique_ptr<platform::ImagePickerController> picker_;
    QPointer<platform::StatusBarOverlay> overlay;
    int uploadCount_ = 0;
    int uploadFailures_ = 0;
    // The photos of the running upload, encoded in order as they get ready.
    QList<std::optional<QByteArray>> encoded_;
    int nextUpload_ = 0;
    QString uploadFormId_;
    std::shared_ptr<ViewController> keepAlive_;
    bool saved_ = false;
};
