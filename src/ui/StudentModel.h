#pragma once

#include <QString>
#include <QVariantMap>

// A student's dormitory record. Nothing makes one yet; the application
// delegate keeps an empty slot for it.
struct StudentModel {
    QString bedNode;
    QString floorName;
    QString hotelRoomId;
    QString phone;
    QString roomFloor;
    QString roomName;
    QString studentName;

    static StudentModel initWithDictionary(const QVariantMap &d)
    {
        auto s = [&d](const char *key) { return d.value(QLatin1String(key)).toString(); };
        return {s("bedNode"),   s("floorName"), s("dormtoryId"), s("phone"),
                s("roomFloor"), s("roomName"),  s("studentName")};
    }
    // Reads the same keys as initWithDictionary.
    static StudentModel initWithSimpleInfo(const QVariantMap &d) { return initWithDictionary(d); }
};
