// The pages-or-items rule of the query tree, refused both ways.
#include "editors/clientpages/queryrules.h"

#include <gtest/gtest.h>

namespace {

TEST(QueryRules, APageHoldsSubPagesOrItemsAndTheTopLevelPagesOnly)
{
    const struct {
        const char* name;
        bool root;
        int selected, firstChild;
        bool page, items;
    } cases[] = {
        {"empty root", true, -1, -1, true, false},
        {"root with a page", true, -1, 0, true, false},
        {"empty page", false, 0, -1, true, true},
        {"page holding pages", false, 0, 0, true, false},
        {"page holding a value page", false, 0, 3, false, true},
        {"page holding a camera", false, 0, 8, false, true},
        {"an item itself", false, 3, -1, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const qz::TQueryNewEntries e = qz::QueryNewEntries(c.root, c.selected, c.firstChild);
        EXPECT_EQ(e.page, c.page);
        EXPECT_EQ(e.items, c.items);
    }
}

TEST(QueryRules, PasteAndTemplatesFollowTheClassOfTheFirstChild)
{
    // A page whose first child is a value page: a copied page is refused, a camera page taken.
    EXPECT_FALSE(qz::QueryAcceptsChild(false, 0, 3, 0));
    EXPECT_TRUE(qz::QueryAcceptsChild(false, 0, 3, 8));
    // A page of pages refuses items.
    EXPECT_FALSE(qz::QueryAcceptsChild(false, 0, 0, 8));
    EXPECT_TRUE(qz::QueryAcceptsChild(false, 0, 0, 0));
    // The root takes pages only; an empty page anything.
    EXPECT_TRUE(qz::QueryAcceptsChild(true, -1, -1, 0));
    EXPECT_FALSE(qz::QueryAcceptsChild(true, -1, -1, 1));
    EXPECT_TRUE(qz::QueryAcceptsChild(false, 0, -1, 12));
    // Nothing in the clipboard, or an item as target.
    EXPECT_FALSE(qz::QueryAcceptsChild(false, 0, -1, -1));
    EXPECT_FALSE(qz::QueryAcceptsChild(false, 2, -1, 0));
}

TEST(QueryRules, CommandTab)
{
    EXPECT_TRUE(qz::QueryShowsCommands(1, false));
    EXPECT_FALSE(qz::QueryShowsCommands(2, false));
    EXPECT_TRUE(qz::QueryShowsCommands(2, true));
    EXPECT_FALSE(qz::QueryShowsCommands(0, true));
}

} // namespace
