#pragma once

#include "platform/ViewController.h"

// The more menu, always the last tab.
class MoreApplicationViewController : public platform::ViewController {
    Q_OBJECT
public:
    MoreApplicationViewController();
};
