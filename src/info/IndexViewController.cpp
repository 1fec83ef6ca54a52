#include "info/IndexViewController.h"

IndexViewController::IndexViewController() = default;
