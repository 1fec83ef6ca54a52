#pragma once

namespace net {

// The business tags by meaning: each names one endpoint use and, in the
// request module, one outstanding request. Lists have a page tag (the next
// page) and a refresh tag (reload from the start) per group: not accepted,
// in progress, finished. URLUtil maps each tag to its path.
enum class Tag : int {
    Login = 0,
    DormitoryInfo = 1, // sent by no screen
    DormitoryPageNotAccepted = 2,
    DormitoryPageInProgress = 3,
    DormitoryPageFinished = 4,
    BigItems = 5,
    SmallItems = 6,
    OpenOrderCheck = 7,
    SaveOrder = 8,
    UploadPhoto = 9,
    DormitoryRefreshNotAccepted = 10,
    DormitoryRefreshInProgress = 11,
    DormitoryRefreshFinished = 12,
    OrderDetail = 13,
    OrderPictures = 14,
    AssessTypes = 15,
    RequestRefix = 16,
    SaveFeedback = 17,
    Affirm = 18,
    Assess = 19,
    IndoorPageNotAccepted = 20,
    IndoorPageInProgress = 21,
    IndoorPageFinished = 22,
    IndoorRefreshNotAccepted = 23,
    IndoorRefreshInProgress = 24,
    IndoorRefreshFinished = 25,
    IndoorBuildings = 26,
    IndoorRooms = 27,
    OutdoorPageNotAccepted = 28,
    OutdoorPageInProgress = 29,
    OutdoorPageFinished = 30,
    OutdoorRefreshNotAccepted = 31,
    OutdoorRefreshInProgress = 32,
    OutdoorRefreshFinished = 33,
    OutdoorStreets = 34,
    OutdoorLandmarks = 35,
    StudentInfo = 36, // sent by no screen
    UpdatePhone = 37,
    EditPassword = 38,
    NoticePage = 39,
    NoticeRefresh = 40,
    NoticeDetail = 41,
    NoticeRead = 42,
    AppFeedback = 43,
    BoardPage = 44,
    BoardRefresh = 45,
    SaveMessage = 46,
    ThreadPage = 47,
    ThreadRefresh = 48,
    RepairmanInsideList1 = 49, // 49 to 54: sent by no screen
    RepairmanOutsideList1 = 50,
    RepairmanOutsideList2 = 51,
    RepairmanInsideList2 = 52,
    RepairmanOutsideList3 = 53,
    RepairmanOutsideList4 = 54,
    AllKindsPageNotAccepted = 55,
    AllKindsPageInProgress = 56,
    AllKindsPageFinished = 57,
    AllKindsRefreshNotAccepted = 58,
    AllKindsRefreshInProgress = 59,
    AllKindsRefreshFinished = 60,
    RefixAffirm = 61,
    RepairStatistics = 62,
    RepairmenPage = 63,
    RepairmenRefresh = 64,
    RepairmanOrdersPageNotAccepted = 65,
    RepairmanOrdersRefreshNotAccepted = 66,
    RepairmanOrdersPageInProgress = 67,
    RepairmanOrdersRefreshInProgress = 68,
    RepairmanOrdersPageFinished = 69,
    RepairmanOrdersRefreshFinished = 70,
    Urge = 71,
    AllRepairmen = 72,
    Dispatch = 73,
    MaterialsPage = 74,
    MaterialsRefresh = 75,
    FeedbackPage = 76,
    FeedbackList = 77, // sent by no screen
    UploadVoice = 78,
    VersionCheck = 79,
    RepairmanInfo = 80, // sent by no screen
    IndexFeed = 81,
    SharePicture = 82,
    MessageTypes = 83,
    IndexRead = 84,
};
constexpr int kTagCount = 85;

// A tag's number, as the request module and the log lines know it.
constexpr int toInt(Tag tag)
{
    return static_cast<int>(tag);
}
// The tag of a number; only for numbers from 0 to kTagCount - 1.
constexpr Tag tagFromInt(int number)
{
    return static_cast<Tag>(number);
}

} // namespace net
