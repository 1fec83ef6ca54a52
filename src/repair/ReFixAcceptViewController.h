#pragma once

#include "platform/screens/ViewController.h"
#include "repair/OrderChange.h"
#include "repair/TwoStepSubmission.h"
#include "ui/Requests.h"

#include <QPointer>
#include <QString>

class QLabel;
class QPlainTextEdit;

// The reporter asks for a finished dormitory order to be repaired again,
// with an optional reason that is saved as a feedback message of the order.
// Only the order detail opens it; on success the screen and the detail
// leave together, back to the screen that opened the detail.
class ReFixAcceptViewController : public platform::ViewController {
    Q_OBJECT
public:
    ReFixAcceptViewController();

    // Set by the detail before the push.
    QString repairFormId;
    QString repairType; // the order kind; no request sends it
    // The detail, held weakly, and its opener: the way back leaves with the
    // detail, down to that opener.
    orderchange::Origin origin;

    QPointer<QPlainTextEdit> reFixTextView;
    QPointer<QLabel> plaLabel;

    void actionButtonClick();
    void goBackView(const QString &text);

protected:
    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;

private:
    void requestRefix();
    void requestSaveFeedBack();
    void recivedRefix(const net::Reply &reply);
    void recivedSaveFeedBack(const net::Reply &reply);
    // What follows the re-fix itself: the reason, when there is one.
    void afterRefix();
    void failed();

    TwoStepSubmission submission_;
    ui::Requests requests_{this};
};
