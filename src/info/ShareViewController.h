#pragma once

#include "platform/screens/ViewController.h"
#include "ui/Requests.h"

#include <QPointer>

class CoreLabel;
class QLabel;
namespace platform {
class AsyncImageView;
class ScrollView;
} // namespace platform

// The share page (the "share" module): the server's picture of the day with
// its date, and its text in a speech bubble.
class ShareViewController : public platform::ViewController {
    Q_OBJECT
public:
    ShareViewController();

    QPointer<platform::ScrollView> mainScrollView;
    QPointer<platform::AsyncImageView> imageView;
    QPointer<QLabel> dayLabel;
    QPointer<QLabel> dataLabel;
    QPointer<CoreLabel> contentLabel; // made when the reply arrives

    void requestOnePicture();
    void recivedOnePicture(const net::Reply &reply);

protected:
    void viewDidLoad() override;

private:
    ui::Requests requests_{this};
};
