#pragma once

#include <QString>

// The signed-in user's record, all text. "0" in hotelRoomId means the user
// has no dormitory room; an empty phone means none is bound.
struct UserModel {
    QString userId;
    QString userName;
    QString phone;
    QString hotelRoomId;
    QString hotelRoomName;
    QString roleName;
    QString realName;

    UserModel() = default;
    // The full record.
    UserModel(QString id, QString roleName, QString realName, QString phone, QString hotelRoomId,
              QString hotelRoomName, QString userName)
        : userId(std::move(id)), userName(std::move(userName)), phone(std::move(phone)),
          hotelRoomId(std::move(hotelRoomId)), hotelRoomName(std::move(hotelRoomName)),
          roleName(std::move(roleName)), realName(std::move(realName))
    {
    }
    // A record with only these fields.
    UserModel(QString id, QString roleName, QString realName)
        : userId(std::move(id)), roleName(std::move(roleName)), realName(std::move(realName))
    {
    }
};
