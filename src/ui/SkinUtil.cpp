/*
 * Looks up a colour by name and skin in a fixed table and applies it to widgets. Each row holds
 * one colour for the "stand" skin and one for the "new" skin. A hash over the rows, built at the
 * first lookup, finds the row, and getColorWithName() picks the column. The two apply functions
 * ask for the active skin on each call and leave the view untouched when no colour is found, so a
 * view follows a change of skin only when they are called again.
 */
#include "ui/SkinUtil.h"

#include "platform/core/Images.h"
#include "platform/views/View.h"

#include <QHash>
#include <QWidget>

namespace {
struct Rgb {
    int r, g, b;
};
// One row of the table. The name is the lookup key and has to be unique: with two rows of one name
// the hash would keep the later one, and the count check below the table would not notice.
struct Entry {
    const char *name;
    // The colour for the skin named "stand".
    Rgb stand;
    Rgb fresh; // the "new" skin
};

// clang-format off
constexpr Entry kTable[] = {
    {"StudentRepairViewControllerTitle",          {61, 76, 92},   {84, 43, 10}},
    {"UpdateAffirmViewControllerTitle",           {33, 32, 31},   {84, 43, 10}},
    {"ReFixAcceptViewControllerInput",            {99, 99, 99},   {84, 43, 10}},
    {"MoreApplicationViewControllerTitle",        {36, 32, 31},   {84, 43, 10}},
    {"MoreApplicationViewControllerContent",      {36, 32, 31},   {186, 142, 20}},
    {"MoreApplicationViewControllerSub",          {218, 218, 218}, {218, 180, 142}},
    {"MessageBoardViewControllerSub",             {218, 218, 218}, {218, 180, 142}},
    {"MessageBoardViewControllerTitle",           {227, 92, 49},  {38, 31, 12}},
    {"MessageBoardViewControllerAuthor",          {66, 66, 66},   {186, 142, 60}},
    {"MessageBoardViewControllerFeedBackTitle",   {66, 66, 66},   {186, 142, 60}},
    {"MessageBoardViewControllerDateTitle",       {99, 99, 99},   {186, 142, 60}},
    {"MessageBoardViewControllerType",            {99, 99, 99},   {186, 142, 60}},
    {"MessageBoardSonViewControllerName",         {61, 76, 92},   {84, 43, 10}},
    {"MessageBoardSonViewControllerDate",         {99, 99, 99},   {186, 142, 60}},
    {"MessageBoardSonViewControllerContent",      {99, 99, 99},   {186, 142, 60}},
    {"MessageBoardSonViewControllerSub",          {218, 218, 218}, {218, 180, 142}},
    {"MessageBoardSonViewControllerInput",        {36, 32, 31},   {84, 43, 10}},
    {"MessageBoardFormViewControllerName",        {99, 99, 99},   {84, 43, 10}},
    {"MessageBoardFormViewControllerTypeSel",     {66, 66, 66},   {84, 43, 10}},
    {"MessageBoardFormViewControllerType",        {99, 99, 99},   {218, 180, 142}},
    {"MessageBoardFormViewControllerInput",       {99, 99, 99},   {84, 43, 10}},
    {"NoticeViewControllerTitle",                 {227, 92, 49},  {38, 31, 12}},
    {"NoticeViewControllerDate",                  {99, 99, 99},   {186, 142, 60}},
    {"NoticeViewControllerContent",               {66, 66, 66},   {186, 142, 60}},
    {"NoticeDetailViewControllerTitle",           {227, 92, 49},  {84, 43, 10}},
    {"NoticeDetailViewControllerAuthor",          {99, 99, 99},   {186, 142, 60}},
    {"NoticeDetailViewControllerDate",            {99, 99, 99},   {186, 142, 60}},
    {"NoticeDetailViewControllerContent",         {66, 66, 66},   {186, 142, 60}},
    {"NoticeDetailViewControllerSub",             {216, 216, 216}, {218, 180, 142}},
    {"AboutUsViewControllerTitle",                {36, 32, 31},   {84, 43, 10}},
    {"AboutUsViewControllerVersion",              {99, 99, 99},   {186, 142, 60}},
    {"AboutUsViewControllerSub",                  {216, 216, 216}, {218, 180, 142}},
    {"AboutUsViewControllerPhone",                {36, 32, 31},   {84, 43, 10}},
    {"AboutUsViewControllerZName",                {99, 99, 99},   {186, 142, 60}},
    {"AboutUsViewControllerCopy",                 {99, 99, 99},   {186, 142, 60}},
    {"AboutUsViewControllerEName",                {99, 99, 99},   {186, 142, 60}},
    {"UserInfoViewControllerContent",             {36, 32, 31},   {84, 43, 10}},
    {"UserInfoViewControllerChange",              {227, 92, 49},  {186, 142, 60}},
    {"UserInfoViewControllerSub",                 {218, 218, 218}, {218, 180, 142}},
    {"WorkBenchViewControllerDateTitle",          {227, 92, 49},  {255, 255, 255}},
    {"WorkBenchViewControllerDate",               {36, 32, 31},   {255, 255, 255}},
    {"WorkBenchViewControllerProjectTitle",       {61, 76, 92},   {61, 76, 92}},
    {"WorkBenchViewControllerProject",            {99, 99, 99},   {99, 99, 99}},
    {"WorkBenchViewControllerManName",            {61, 76, 92},   {84, 43, 10}},
    {"WorkBenchViewControllerManProjectTitle",    {66, 66, 66},   {186, 142, 60}},
    {"WorkBenchViewControllerManProject",         {99, 99, 99},   {186, 142, 60}},
    {"WorkBenchViewControllerThingProjectTitle",  {66, 66, 66},   {186, 142, 60}},
    {"WorkBenchViewControllerThingProject",       {99, 99, 99},   {186, 142, 60}},
};
// clang-format on
static_assert(sizeof(kTable) / sizeof(kTable[0]) == 48, "the skin table has 48 colour names");

const Entry *find(const QString &name)
{
    // Built once, at the first call, and shared by all later ones. It stores pointers into kTable,
    // which stay valid because the table lasts as long as the program.
    static const QHash<QString, const Entry *> index = [] {
        QHash<QString, const Entry *> h;
        // Names are read as Latin-1, so a new row's name should stay within plain ASCII.
        for (const Entry &e : kTable)
            h.insert(QString::fromLatin1(e.name), &e);
        return h;
    }();
    // The null default is how an unknown name reaches the caller.
    return index.value(name, nullptr);
}

QString activeSkin()
{
    // Read afresh rather than stored, so each lookup sees the skin of that moment.
    return platform::Images::skinName();
}
} // namespace

// For example, "NoticeViewControllerTitle" gives (227, 92, 49) with "stand" and (38, 31, 12) with
// "new". With "New" it gives no colour, since the comparison heeds letter case.
std::optional<QColor> SkinUtil::getColorWithName(const QString &name, const QString &skin)
{
    const bool stand = skin == QLatin1String("stand");
    // The skin is checked before the name, so past this point a skin that is not "stand" can only
    // be "new". The choice of column below relies on that; a third skin needs a change in both
    // places.
    if (!stand && skin != QLatin1String("new"))
        return std::nullopt;
    const Entry *e = find(name);
    if (!e)
        return std::nullopt;
    const Rgb c = stand ? e->stand : e->fresh;
    return QColor(c.r, c.g, c.b);
}

void SkinUtil::applyTextColor(QWidget *view, const QString &name)
{
    const std::optional<QColor> color = getColorWithName(name, activeSkin());
    // A null view is allowed and does nothing, as is a name or skin without a colour.
    if (!view || !color)
        return;
    // Works on a copy of the view's palette, so the roles not set here keep their colours.
    QPalette p = view->palette();
    // Qt widgets draw their text with different roles: labels use WindowText, text inputs Text and
    // push buttons ButtonText. Setting all three lets one function serve each kind. No colour
    // group is given, so the disabled and inactive states get the same colour too.
    p.setColor(QPalette::WindowText, *color);
    p.setColor(QPalette::Text, *color);
    p.setColor(QPalette::ButtonText, *color);
    view->setPalette(p);
}

void SkinUtil::applyBackgroundColor(QWidget *view, const QString &name)
{
    // The condition after the semicolon tests the view as well as the colour, so a null view never
    // reaches the call.
    if (const std::optional<QColor> color = getColorWithName(name, activeSkin()); view && color)
        platform::setBackgroundColor(view, *color);
}
