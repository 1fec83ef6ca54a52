#pragma once

#include "platform/ViewController.h"

// The notice list (the "notice" module).
class NoticeViewController : public platform::ViewController {
    Q_OBJECT
public:
    NoticeViewController();
};
