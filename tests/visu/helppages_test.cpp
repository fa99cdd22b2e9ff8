// The font windows have their help pages, linked from the contents page.
#include "core/app/qz2app.h"
#include "platform/files.h"

#include <gtest/gtest.h>
#include <string>

namespace {

TEST(VisuHelpPages, EveryFontWindowHasItsPage)
{
    const std::string dist = std::string(QZ_SOURCE_DIR) + "/dist/";
    for (const char* section : {"font", "sysfont"}) {
        EXPECT_TRUE(qz::FileExists(dist + "hlp/" + section + ".html")) << section;
        const auto page = qz::ReadFile(dist + "hlp/index.html");
        ASSERT_TRUE(page.has_value());
        EXPECT_NE(page->find(std::string(section) + ".html"), std::string::npos) << "index.html links " << section;
    }
}

} // namespace
