#include "info/ShareViewController.h"

ShareViewController::ShareViewController() = default;
