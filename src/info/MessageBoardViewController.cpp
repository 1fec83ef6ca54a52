#include "info/MessageBoardViewController.h"

MessageBoardViewController::MessageBoardViewController() = default;
