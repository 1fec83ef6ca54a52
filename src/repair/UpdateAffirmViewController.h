#pragma once

#include "platform/screens/ViewController.h"
#include "repair/OrderChange.h"
#include "repair/TwoStepSubmission.h"
#include "ui/PickerField.h"
#include "ui/Requests.h"

#include <QJsonArray>
#include <QPointer>
#include <QString>
#include <QStringList>

// The reporter accepts a finished dormitory order and may rate the work
// with one assessment type of the server's list. Only the order detail opens
// it; on success the screen and the detail leave together, back to the
// detail's opener, which reloads when shown again.
class UpdateAffirmViewController : public platform::ViewController {
    Q_OBJECT
public:
    UpdateAffirmViewController();

    // Set by the detail before the push.
    QString repairFormId;
    QString repairType; // the order kind; no request sends it
    QString status;     // "6", a finished re-fix, takes the re-fix acceptance
    // The detail, held weakly, and its opener (an order list or the home
    // feed), which receives the refresh flag and the result.
    orderchange::Origin origin;

    QPointer<ui::PickerField> affirmTextField;
    QJsonArray assessArray;
    QStringList assessNameArray;
    int selectedIndex = 0;
    // Until a list of assessment types has arrived the field does nothing.
    bool loading = false;
    bool assessChosen() const { return chosen_; }

    void actionButtonClick();
    // Opens the picker unless the types are still loading; the field never
    // edits text.
    bool textFieldShouldBeginEditing();
    void affirmWasSelected(int index);
    void goBackView(const QString &text);

protected:
    void viewDidLoad() override;

private:
    void requestAssessType();
    void requestUpdateAffirm();
    void requestUpdateRefixAffirm();
    void requestUpdateAssess();
    void recivedAssessType(const net::Reply &reply);
    void recivedUpdateAffirm(const net::Reply &reply);
    void recivedUpdateRefixAffirm(const net::Reply &reply);
    void recivedUpdateAssess(const net::Reply &reply);
    // Posts one request of the submission; a failed connection lets the
    // next tap try again.
    using Handler = void (UpdateAffirmViewController::*)(const net::Reply &);
    void postStep(net::Tag tag, const net::Fields &fields, Handler handler, ui::Source source = ui::Source::here());
    // What follows the acceptance itself: the rating, when one was chosen.
    void afterAffirm();
    void failed(const QString &toast);

    bool chosen_ = false;
    TwoStepSubmission submission_;
    ui::Requests requests_{this};
};
