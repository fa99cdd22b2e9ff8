// IP exchange files with damaged ID tags, for the three IP editors: the
// telegram whose tag does not resolve goes with its lines, the import says
// how many lines it left out, and what it takes survives a save and a load.
#include "common/crafted.h"
#include "exchange/exchangetest.h"

#include <functional>

using namespace qz;
using namespace qztest;

namespace {

// Lines of the kind's telegram, data and command types now in the project.
struct KindLines {
    std::vector<std::string> telegrams, data, commands;
};
KindLines linesOfKind(const TQz2Project& p, const qzcrafted::IpKind& k)
{
    auto typeOf = [](const std::string& l) { return TQz2Line(l).GetIntDef(1, 0); };
    const int dataType = typeOf(k.data), commandType = typeOf(k.command);
    KindLines out;
    for (int i = 1; i < p.LineCount(); ++i) {
        const std::string& l = p.Lines[size_t(i)];
        if (typeOf(l) == k.kind)
            out.telegrams.push_back(l);
        else if (typeOf(l) == dataType)
            out.data.push_back(l);
    }
    for (const std::string& c : p.Commands)
        if (!c.empty() && typeOf(c) == commandType)
            out.commands.push_back(c);
    return out;
}

} // namespace

TEST_F(ExchangeTest, ADamagedIdTagSkipsItsTelegramWithItsLinesInEveryIpEditor)
{
    auto& p = Project();
    for (const qzcrafted::IpKind& k : qzcrafted::IpKinds())
        for (const std::string& damaged : qzcrafted::DamagedIdTags()) {
            const std::string what = std::to_string(k.kind) + " " + damaged;
            p.Reset();
            p.FileName = tmp / "proj/test.qz3";
            p.LastID = 500;
            ui.calls.clear();
            std::vector<TQz2Project::TImportItem> items;
            bool newFolder = false;
            std::string folder;
            ASSERT_TRUE(p.ImportIPText(nullptr, k.kind, qzcrafted::IpFile(k, 2, damaged), 7, 6, items, newFolder,
                                       folder))
                << what;
            // The import says so: the telegram, its data line and its command.
            ASSERT_EQ(messages(), 1) << what;
            EXPECT_EQ(lastMessage(), App().GetTextFmt("ipexchange", "msg_skipped", 3)) << what;
            // Two whole telegrams, each owning its own data line and command.
            ASSERT_EQ(items.size(), 2u) << what;
            const KindLines got = linesOfKind(p, k);
            ASSERT_EQ(got.telegrams.size(), 2u) << what;
            ASSERT_EQ(got.data.size(), 2u) << what;
            ASSERT_EQ(got.commands.size(), 2u) << what;
            for (size_t n = 0; n < 2; ++n) {
                const std::string id = std::to_string(items[n].id);
                EXPECT_GT(items[n].id, 500) << what;
                EXPECT_EQ(TQz2Line(got.telegrams[n]).GetStr(2), id) << what;
                EXPECT_EQ(TQz2Line(got.data[n]).GetStr(3), id) << what;
                EXPECT_EQ(TQz2Line(got.commands[n]).GetStr(2), id) << what;
            }
            for (const std::string& l : p.Lines)
                EXPECT_EQ(l.find("<?"), std::string::npos) << what << ": " << l;
            // Saved and loaded again: the same lines, and no word of a lost one.
            ASSERT_TRUE(p.Save()) << what;
            ui.calls.clear();
            TQz2Project again;
            ASSERT_TRUE(again.Load(p.FileName)) << what;
            EXPECT_EQ(messages(), 0) << what << ": " << lastMessage();
            const KindLines back = linesOfKind(again, k);
            EXPECT_EQ(back.telegrams, got.telegrams) << what;
            EXPECT_EQ(back.data, got.data) << what;
            EXPECT_EQ(back.commands, got.commands) << what;
        }
}

TEST_F(ExchangeTest, TheFilterAndTheResolutionReadIdTagsAlike)
{
    struct Case {
        std::string field;
        std::optional<int> id, chgid;
    } cases[] = {
        {"<?CMD CMD=\"ID\" OLDID=\"8\" ?>", 8, std::nullopt},
        {"<?CMD CMD=\"CHGID\" OLDID=\"12\" ?>", std::nullopt, 12},
        {"<?CMD CMD=\"ID\"2 OLDID=\"8\" ?>", std::nullopt, std::nullopt},
        {"<?CMD CMD=\"ID\" OLDID=\"8x\" ?>", std::nullopt, std::nullopt},
        {"<?CMD CMD=\"ID\" OLDID=\"8\" ?>x", std::nullopt, std::nullopt},
        {"<?CMD CMD=\"ID\" OLDID=\"8\" ?>?>", std::nullopt, std::nullopt},
        {"<?CMD CMD=\"ID\" ?>", std::nullopt, std::nullopt},
        {"8", std::nullopt, std::nullopt},
        {"", std::nullopt, std::nullopt},
    };
    auto& p = Project();
    p.LastID = 100;
    for (const Case& c : cases) {
        EXPECT_EQ(FieldIdTag(c.field, "ID"), c.id) << c.field;
        EXPECT_EQ(FieldIdTag(c.field, "CHGID"), c.chgid) << c.field;
        // The resolution takes a kept tag for the same old ID.
        if (!c.id)
            continue;
        std::vector<std::string> lines = {"22500|" + c.field + "|0"};
        std::vector<TReplaceID> pairs;
        p.ExecLibCommands(lines, pairs, TImportLibParam{}, nullptr);
        ASSERT_EQ(pairs.size(), 1u) << c.field;
        EXPECT_EQ(pairs[0].oldId, *c.id) << c.field;
        EXPECT_EQ(lines[0], "22500|" + std::to_string(pairs[0].newId) + "|0");
    }
}

// Lines the tag resolution could not give an imported telegram's ID: one
// that names a telegram standing only after it (the tags resolve in file
// order), one carrying an ID tag of its own (it would make an ID no
// telegram has), and one whose tag runs on into the next fields. Each is left out and counted; what is taken names only
// imported telegrams.
TEST_F(ExchangeTest, LinesThatCannotNameAnImportedTelegramAreLeftOutInEveryIpEditor)
{
    auto& p = Project();
    const std::vector<std::pair<std::string, std::function<void(std::vector<std::string>&)>>> cases = {
        {"before its telegram",
         [](std::vector<std::string>& f) {
             // The second telegram's data line moved in front of the first telegram.
             const std::string early = f[7];
             f.erase(f.begin() + 7);
             f.insert(f.begin() + 3, early);
         }},
        {"with an ID tag of its own",
         [](std::vector<std::string>& f) {
             std::string& data = f[7];
             const size_t at = data.find("|0||");
             ASSERT_NE(at, std::string::npos) << data;
             data.replace(at, 4, "|0|<?CMD CMD=\"ID\" OLDID=\"1\" ?>|");
         }},
        {"with a tag left open in its field",
         [](std::vector<std::string>& f) {
             std::string& data = f[7];
             const size_t at = data.find("|0||");
             ASSERT_NE(at, std::string::npos) << data;
             data.replace(at, 4, "|0|<?OBJG|");
         }},
    };
    for (const qzcrafted::IpKind& k : qzcrafted::IpKinds())
        for (const auto& [name, spoil] : cases) {
            const std::string what = std::to_string(k.kind) + " " + name;
            p.Reset();
            p.FileName = tmp / "proj/test.qz3";
            p.LastID = 500;
            ui.calls.clear();
            std::vector<std::string> file = qzcrafted::IpFile(k, 2, "");
            spoil(file);
            std::vector<TQz2Project::TImportItem> items;
            bool newFolder = false;
            std::string folder;
            ASSERT_TRUE(p.ImportIPText(nullptr, k.kind, file, 7, 6, items, newFolder, folder)) << what;
            EXPECT_EQ(lastMessage(), App().GetTextFmt("ipexchange", "msg_skipped", 1)) << what;
            ASSERT_EQ(items.size(), 2u) << what;
            const KindLines got = linesOfKind(p, k);
            ASSERT_EQ(got.data.size(), 1u) << what;
            EXPECT_EQ(TQz2Line(got.data[0]).GetStr(3), std::to_string(items[0].id)) << what;
            ASSERT_EQ(got.commands.size(), 2u) << what;
        }
}
