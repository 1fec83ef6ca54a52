#include "repair/WorkBenchViewController.h"

WorkBenchViewController::WorkBenchViewController() = default;
