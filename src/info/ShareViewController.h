#pragma once

#include "platform/ViewController.h"

// The share page (the "share" module).
class ShareViewController : public platform::ViewController {
    Q_OBJECT
public:
    ShareViewController();
};
