/*
 * Turns a business tag into the URL that a post on it goes to. The tag's number picks a path from
 * a fixed table, and the edition's server base URL is put in front of it. NetworkModule::prepare
 * asks for the URL at every post and stores it in the tag's PostRequest, which parses it again
 * only when the string has changed. Nothing is kept here between calls, so the one outside
 * influence is the base URL held by Edition::current(). A number outside the table gives a null
 * QString, which passes through both methods unchanged.
 */
#include "net/URLUtil.h"

#include "net/Edition.h"

namespace net {
namespace {

// Indexed by business tag. Several tags share a path so that each use of an
// endpoint (a list's page and refresh, its groups) is told apart by its tag.
const char *const paths[URLUtil::tagCount] = {
    "/userLogin/login.action",                                      // 0
    "/dormitory/getInfo.action",                                    // 1
    "/repairFormList/findDorRepairFromListByStudent.action",        // 2
    "/repairFormList/findDorRepairFromListByStudent.action",        // 3
    "/repairFormList/findDorRepairFromListByStudent.action",        // 4
    "/itemInfo/findPItem.action",                                   // 5
    "/itemInfo/findItem.action",                                    // 6
    "/repairForm/isExitRepairForm.action",                          // 7
    "/repairFormInfo/save.action",                                  // 8
    "/UploadServlet",                                               // 9
    "/repairFormList/findDorRepairFromListByStudent.action",        // 10
    "/repairFormList/findDorRepairFromListByStudent.action",        // 11
    "/repairFormList/findDorRepairFromListByStudent.action",        // 12
    "/repairForm/repairFromDetail.action",                          // 13
    "/repairPicture/findRepairPicture.action",                      // 14
    "/assessType/getAssessType.action",                             // 15
    "/repairFormInfo/updateNeedRefix.action",                       // 16
    "/feedback/saveFeedBack.action",                                // 17
    "/repairFormInfo/updateAffirm.action",                          // 18
    "/repairFormInfo/updateAssess.action",                          // 19
    "/repairFormList/findPublicRoomRepairFormListByStudent.action", // 20
    "/repairFormList/findPublicRoomRepairFormListByStudent.action", // 21
    "/repairFormList/findPublicRoomRepairFormListByStudent.action", // 22
    "/repairFormList/findPublicRoomRepairFormListByStudent.action", // 23
    "/repairFormList/findPublicRoomRepairFormListByStudent.action", // 24
    "/repairFormList/findPublicRoomRepairFormListByStudent.action", // 25
    "/buildingRoom/findPublicBuilding.action",                      // 26
    "/buildingRoom/findPublicRoom.action",                          // 27
    "/repairFormList/findPublicOutRepairFormListByStudent.action",  // 28
    "/repairFormList/findPublicOutRepairFormListByStudent.action",  // 29
    "/repairFormList/findPublicOutRepairFormListByStudent.action",  // 30
    "/repairFormList/findPublicOutRepairFormListByStudent.action",  // 31
    "/repairFormList/findPublicOutRepairFormListByStudent.action",  // 32
    "/repairFormList/findPublicOutRepairFormListByStudent.action",  // 33
    "/buildingRoom/findPublicOutStreet.action",                     // 34
    "/buildingRoom/findPublicOutLandmark.action",                   // 35
    "/personInfo/findStudentInfo.action",                           // 36
    "/personInfo/updateStudentPhone.action",                        // 37
    "/personInfo/editPwd.action",                                   // 38
    "/notice/findNoticeList.action",                                // 39
    "/notice/findNoticeList.action",                                // 40
    "/notice/getNoticeDetail.action",                               // 41
    "/notice/isRead.action",                                        // 42
    "/suggestion/suggestion.action",                                // 43
    "/messageBoard/findMessageBoardList.action",                    // 44
    "/messageBoard/findMessageBoardList.action",                    // 45
    "/messageBoard/saveMessage.action",                             // 46
    "/messageBoard/findSonMessageBoardList.action",                 // 47
    "/messageBoard/findSonMessageBoardList.action",                 // 48
    "/dispatching/findInsideRepairFormListByRepairMan.action",      // 49
    "/dispatching/findOutRepairFormListByRepairMan.action",         // 50
    "/dispatching/findOutRepairFormListByRepairMan.action",         // 51
    "/dispatching/findInsideRepairFormListByRepairMan.action",      // 52
    "/dispatching/findOutRepairFormListByRepairMan.action",         // 53
    "/dispatching/findOutRepairFormListByRepairMan.action",         // 54
    "/repairFormList/findAllRepairByStudent.action",                // 55
    "/repairFormList/findAllRepairByStudent.action",                // 56
    "/repairFormList/findAllRepairByStudent.action",                // 57
    "/repairFormList/findAllRepairByStudent.action",                // 58
    "/repairFormList/findAllRepairByStudent.action",                // 59
    "/repairFormList/findAllRepairByStudent.action",                // 60
    "/repairFormInfo/updateRefixFinishAffirm.action",               // 61
    "/repairFormStatistics/getRepairFormStatistics.action",         // 62
    "/repairManStatistic/getRepairStatistic.action",                // 63
    "/repairManStatistic/getRepairStatistic.action",                // 64
    "/repairFormList/findAllRepairByRepairMan.action",              // 65
    "/repairFormList/findAllRepairByRepairMan.action",              // 66
    "/repairFormList/findAllRepairByRepairMan.action",              // 67
    "/repairFormList/findAllRepairByRepairMan.action",              // 68
    "/repairFormList/findAllRepairByRepairMan.action",              // 69
    "/repairFormList/findAllRepairByRepairMan.action",              // 70
    "/repairManStatistic/press.action",                             // 71
    "/dispatching/getAllRepairMan.action",                          // 72
    "/dispatching/dispatchingForm.action",                          // 73
    "/assessStatistic/getAssestStatisticByLimit.action",            // 74
    "/assessStatistic/getAssestStatisticByLimit.action",            // 75
    "/feedback/findRepairFeedBack.action",                          // 76
    "/feedback/findRepairFeedBack.action",                          // 77
    "/UploadRadioServlet",                                          // 78
    "/versionUpdate/getVersionUpadte.action",                       // 79
    "/personInfo/findRepairManInfo.action",                         // 80
    "/indexContent/getIndexContentList.action",                     // 81
    "/onPicture/findOnePicture.action",                             // 82
    "/sysCode/getMsgBoardType.action",                              // 83
    "/indexContent/updateRead.action",                              // 84
};

} // namespace

// Reads the table by position: a row does not name its tag except in a trailing comment, so the
// rows must stand in the order of the numbers in Tag. SmallItems is 6 and gets
// "/itemInfo/findItem.action". A row too many does not compile, but one too few does: the tags
// after the gap move to their neighbour's path and the last entry becomes a null pointer. A new
// tag therefore needs its enum value, kTagCount and its row changed together.
QString URLUtil::pathForBusinessTag(Tag tag)
{
    const int number = toInt(tag);
    // Tag has int as its underlying type, so tagFromInt can produce a value that no enumerator
    // names, and the index must be checked before the array is read. With 85 entries, 0 and 84
    // pass, while -1 and 85 give null.
    if (number < 0 || number >= tagCount)
        return QString();
    // The table holds plain ASCII, for which Latin-1 decoding is exact. Each call builds a new
    // string, so the caller may change its copy.
    return QString::fromLatin1(paths[number]);
}

// Joins base and path as they are, with no separator added or removed: the path brings the leading
// slash, so the base must not end in one. For SaveOrder, 8, a base ending in "/RepairServer" gives
// a URL ending in "/RepairServer/repairFormInfo/save.action".
QString URLUtil::getURLByBusinessTag(Tag tag)
{
    const QString path = pathForBusinessTag(tag);
    // Without this test an unknown tag would yield the bare base URL, which is not null, and
    // callers could no longer tell it from a real endpoint. The form posts' log line, for one,
    // writes "(null)" for a null URL.
    if (path.isNull())
        return QString();
    // The base is read at each call, so a change through setServerBaseURL holds from the next post
    // on, while a request already sent keeps its old URL. An empty base still gives a result that
    // is not null: the path alone.
    return net::Edition::current().serverBaseURL + path;
}

} // namespace net
