#pragma once

#include "platform/ViewController.h"

// The message-board list (the "complain" module).
class MessageBoardViewController : public platform::ViewController {
    Q_OBJECT
public:
    MessageBoardViewController();
};
