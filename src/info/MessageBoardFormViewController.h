#pragma once

#include "info/MsgBoardTypeGrid.h"
#include "platform/screens/ViewController.h"
#include "platform/views/TextView.h"
#include "ui/Opener.h"
#include "ui/Requests.h"
#include "ui/TextField.h"

#include <QAbstractButton>
#include <QLabel>
#include <QList>
#include <QPointer>

// The new-message form: a type chosen from the server's grid, a title and a
// text. A save asks the board to reload and returns to it.
class MessageBoardFormViewController : public platform::ViewController, public platform::TextViewDelegate {
    Q_OBJECT
public:
    MessageBoardFormViewController();

    // The board that opened the form; may be gone.
    ui::OpenerRef messageBoardViewController;

    QString selectType() const { return choice_.selectType(); }
    bool subing() const { return subing_; }

    QWidget *menuView() const { return menuView_; }
    QWidget *contentBigView() const { return contentBigView_; }
    TextField *titleTextField() const { return titleTextField_; }
    platform::TextView *contentTextView() const { return contentTextView_; }
    QLabel *contentTipLabel() const { return contentTipLabel_; }
    QList<QAbstractButton *> typeButtons() const { return typeButtons_; }

    bool textViewShouldChangeText(platform::TextView *view, const QString &replacement) override;

public slots:
    void actionButtonClick();
    void resignKeyboard();

protected:
    void viewDidLoad() override;

private:
    void requestMsgBoardType();
    void recivedMsgBoardType(const net::Reply &reply);
    void requestSaveMessage();
    void recivedSaveMessage(const net::Reply &reply);
    void typeButtonClick(int index);
    ui::Requests requests_{this};
    MsgBoardTypeGrid::Choice choice_;
    bool subing_ = false;
    QPointer<QWidget> menuView_;
    QPointer<QWidget> contentBigView_;
    QPointer<TextField> titleTextField_;
    QPointer<platform::TextView> contentTextView_;
    QPointer<QLabel> contentTipLabel_;
    QList<QAbstractButton *> typeButtons_;
};
