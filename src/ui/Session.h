#pragma once

#include "platform/screens/ViewController.h"
#include "ui/StudentModel.h"
#include "ui/UserModel.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QStringList>

#include <memory>

namespace ui {

// The signed-in state every screen reads: what the last accepted login
// brought and what the main tab screen left for the more menu. It lives as
// long as the application's start-up object that made it; sign-out clears
// nothing, the next accepted login replaces it.
class Session {
public:
    // The new session becomes the current one.
    Session();
    ~Session();
    Session(const Session &) = delete;
    Session &operator=(const Session &) = delete;

    // The session made last; null when there is none.
    static Session *current();

    std::shared_ptr<UserModel> loginUserModel;
    std::shared_ptr<StudentModel> studentModel; // nothing fills it
    QJsonArray modularArray;                    // the login's module records, server order
    QJsonObject permissionDictionary;           // module key -> permission list; nothing acts on it
    // The modules that did not fit on the tab bar: key -> screen, and their
    // keys in server order.
    QHash<QString, platform::ViewControllerPtr> moreModularArray;
    QStringList moreModularNameArray;
    platform::ViewControllerPtr mainViewController; // the main tab screen built last
};

// The signed-in user, or null before the first accepted login.
std::shared_ptr<UserModel> signedInUser();
// The signed-in user's id, or empty text.
QString signedInUserId();

} // namespace ui
