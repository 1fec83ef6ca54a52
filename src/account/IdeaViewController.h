#pragma once

#include "platform/screens/ViewController.h"
#include "ui/Requests.h"
#include "ui/TextField.h"

#include <QPlainTextEdit>
#include <QPointer>

#include <memory>

class QLabel;

// The app-feedback form (tag 43): an optional contact, the feedback text,
// and the device and build description. One submission at a time.
class IdeaViewController : public platform::ViewController {
    Q_OBJECT
public:
    IdeaViewController();

    // The more menu that opened the form: the success message shows there.
    std::weak_ptr<platform::ViewController> moreApplicationViewController;

    TextField *contactField() const { return contactField_; }
    QPlainTextEdit *contentView() const { return contentView_; }
    QLabel *contentTipLabel() const { return contentTipLabel_; }
    bool isSubmitting() const { return subing; }

    void actionButtonClick();
    void resignKeyboard();
    void requestSuggestion();
    void recivedSuggestion(const net::Reply &reply);

protected:
    void viewDidLoad() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QPointer<TextField> contactField_;
    QPointer<QPlainTextEdit> contentView_;
    QPointer<QLabel> contentTipLabel_;
    // From the start of a valid submission until its failure is reported.
    bool subing = false;
    ui::Requests requests_{this};
};
