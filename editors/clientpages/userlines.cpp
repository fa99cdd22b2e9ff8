/*
 * Builds the text lines for a new user and draws the random secrets that go into them. The
 * functions keep no state: a caller gets the passwords and PIN first and hands them to
 * NewUserLine. Fields are known by position alone, so the order of the Add calls is the line
 * format.
 */
#include "editors/clientpages/userlines.h"

#include "core/app/qz2app.h"
#include "core/input/validators.h"
#include "core/line/qz2line.h"

#include <QRandomGenerator>

namespace qz {

namespace {

std::string draw(std::string_view alphabet, int count)
{
    // bounded() excludes its upper limit, so the index stays inside the alphabet; with ten digits
    // it runs from 0 to 9.
    QRandomGenerator* random = QRandomGenerator::system();
    std::string out;
    for (int k = 0; k < count; ++k)
        out += alphabet[size_t(random->bounded(int(alphabet.size())))];
    return out;
}

} // namespace

std::string GeneratePassword()
{
    return draw("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789", 5);
}

std::string GenerateWapPassword()
{
    return draw("0123456789", 5);
}

std::string DefaultUserPin()
{
    const std::string pin = App().Settings.ReadString("user.default_pin", "000");
    // Both tests are needed: "1234" fails on length and "12a" on digits, and either gives "000".
    return pin.size() == 3 && IsDigits(pin) ? pin : "000";
}

std::string NewUserLine(int id, const std::string& folderPath, const std::string& password,
                        const std::string& pin, const std::string& wapPassword, bool userGroups)
{
    const long long mask = userGroups ? 0 : 1;
    // The calls add up to 37 fields, matching kUserFieldCount. The password lands in field 6, the
    // PIN in 10, the mobile password in 26 and the masks in 9, 13, 29 and 30; an added or dropped
    // call shifts all that follow.
    TQz2Line l;
    l.AddInt(kUserLine);
    l.AddInt(id);
    l.AddStr(folderPath);
    l.AddStr("");           // login
    l.AddStr("");           // alias
    l.AddStr(password);
    l.AddInt(0); l.AddInt(0); // list access
    l.AddInt(mask);
    l.AddStr(pin);
    l.AddInt(0); l.AddInt(0); // remote procedure calls
    l.AddInt(mask);
    l.AddInt(0); l.AddInt(0); // client program
    l.AddInt(0); l.AddInt(0); // administration
    l.AddStr(""); l.AddStr("");
    l.AddInt(0); l.AddInt(0); // start menu item, start query page
    l.AddInt(0);            // camera direct
    l.AddInt(1);            // visualisation messages
    l.AddInt(0); l.AddInt(0); // WAP
    l.AddStr(wapPassword);
    l.AddInt(0); l.AddInt(0); // HTML
    l.AddInt(mask); l.AddInt(mask);
    l.AddInt(0);            // start with the menu
    for (int slot = 0; slot < 5; ++slot)
        l.AddInt(0);
    l.AddInt(0);            // any IP address
    return l.GetText();
}

std::string NewUserIPLine(int userId)
{
    // User 7 gives "13002|0|7||", five fields with the last two empty.
    return std::to_string(kUserIPLine) + "|0|" + std::to_string(userId) + "||";
}

std::string NewUserPinLine(int userId)
{
    return std::to_string(kUserPinLine) + "|0|" + std::to_string(userId) + "||0";
}

} // namespace qz
