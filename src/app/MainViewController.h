#pragma once

#include "platform/ViewController.h"

// The main tab screen, opened by an accepted login.
class MainViewController : public platform::ViewController {
    Q_OBJECT
public:
    MainViewController();
};
