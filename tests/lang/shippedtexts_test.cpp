// What the shipped language file says, as a user reads it: every text has a
// Windows-1252 code for each of its characters (the program converts them
// and would show '?'), and the same thing is called the same everywhere.
#include "core/lang/mylang.h"
#include "platform/cp1252.h"
#include "platform/files.h"

#include <QString>
#include <functional>
#include <gtest/gtest.h>

namespace qz {
namespace {

const std::string kLangFile = std::string(QZ_SOURCE_DIR) + "/dist/dat/lang.xml";

TEST(ShippedTexts, EveryCharacterHasAWindows1252Code)
{
    const std::optional<std::string> data = ReadFile(kLangFile);
    ASSERT_TRUE(data);
    std::vector<std::string> faults;
    int line = 1;
    for (const char32_t c : QString::fromUtf8(data->data(), qsizetype(data->size())).toUcs4()) {
        line += c == U'\n';
        if (c != U'?' && UnicodeToCp1252(c) == '?')
            faults.push_back("line " + std::to_string(line) + ": U+" + QString::number(uint(c), 16).toUpper().toStdString());
    }
    std::string all;
    for (const std::string& f : faults)
        all += f + "\n";
    EXPECT_TRUE(faults.empty()) << all;
}

// Captions that name one thing, written one way: "OK" (never "Ok"), no
// column titled only by a number.
TEST(ShippedTexts, CaptionsNameTheirThingOneWay)
{
    TMyLang lang;
    ASSERT_TRUE(lang.ReadFile(kLangFile));
    struct TCase {
        const char* what;
        std::function<bool(const std::string&)> wrong;
    };
    const TCase cases[] = {
        {"\"Ok\" for OK", [](const std::string& t) { return t == "&Ok" || t == "Ok" || t.rfind("Ok\xA7", 0) == 0; }},
        {"a column \"Flag n\"",
         [](const std::string& t) {
             for (const char* f : {"Flag 1", "Flag 2"})
                 if (t.find(std::string("|") + f + "|") != std::string::npos)
                     return true;
             return false;
         }},
    };
    for (const TCase& c : cases)
        for (const TMyHashItem& w : lang.Windows())
            for (const TMyLangItem& f : w.Items())
                EXPECT_FALSE(c.wrong(f.text)) << c.what << ": " << w.Id() << "." << f.id << " \"" << f.text << "\"";
}

} // namespace
} // namespace qz
