#pragma once

#include <QString>

#include <utility>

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
    UserModel(QString id, QString role, QString real, QString phoneNumber, QString roomId, QString roomName,
              QString name)
        : userId(std::move(id)), userName(std::move(name)), phone(std::move(phoneNumber)),
          hotelRoomId(std::move(roomId)), hotelRoomName(std::move(roomName)), roleName(std::move(role)),
          realName(std::move(real))
    {}
    // A record with only these fields.
    UserModel(QString id, QString role, QString real)
        : userId(std::move(id)), roleName(std::move(role)), realName(std::move(real))
    {}
};
