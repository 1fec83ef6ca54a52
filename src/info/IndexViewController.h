#pragma once

#include "platform/ViewController.h"

// The home feed (the "index_message" module).
class IndexViewController : public platform::ViewController {
    Q_OBJECT
public:
    IndexViewController();
};
