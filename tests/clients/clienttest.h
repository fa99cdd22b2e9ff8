/*
 * Writes and reads small files and gives client tests a fixture around the global project. Set-up
 * starts the base fixture, routes the program's main link to a recorder, empties the project and
 * copies the fixture designs; tear-down empties the project again, because it is shared by all
 * tests in the process. Tests then add clients and lines through the helpers and check fields,
 * line counts and recorded error rows.
 */
#pragma once
// Shared set-up of the client tests: a program folder with the fixture
// designs and a project "test" whose client folders hold design files.
#include "core/line/qz2line.h"
#include "project/projecttest.h"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace qztest {

inline void WriteText(const std::string& path, const std::string& text)
{
    // The parent folders are made on the way, so tests can write into client folders that do not
    // exist yet. Binary mode keeps "\r\n" as given.
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// A missing file gives an empty string, not an error.
inline std::string ReadText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// A small current design file named name.
inline std::string DesignText(const std::string& name, int w1, int h1, int w2, int h2)
{
    return "!QZCLIENT\r\n0|1.1\r\n1|" + name + "|Client " + name + "|0|1|0|0|0|1\r\n3|" + std::to_string(w1) + "|"
           + std::to_string(h1) + "|" + std::to_string(w2) + "|" + std::to_string(h2) + "\r\n100|S|s|" + name
           + ".gif|x\r\n";
}

// Keeps the text of the rows reported while design files are read; the numbers passed along are
// dropped.
struct RowLink : RecordingLink {
    std::vector<std::string> rows;
    void AddErrorRow(int, int, int, const std::string& text) override { rows.push_back(text); }
};

class ClientTest : public ProjectTest {
protected:
    void SetUp() override
    {
        ProjectTest::SetUp();
        qz::SetMainLink(&rowLink);
        qz::Project().Reset();
        qz::Project().FileName = tmp / "proj/test.qz3";
        std::filesystem::copy(std::string(QZ_SOURCE_DIR) + "/tests/clients/fixtures/designs", tmp / "designs",
                              std::filesystem::copy_options::recursive);
    }
    void TearDown() override
    {
        // Removes a dialog that a test may have set, so that it cannot be called from the next
        // test.
        qz::TQz2Project::SetClientSyncDialog(nullptr);
        qz::Project().Reset();
        qz::Project().FileName.clear();
        ProjectTest::TearDown();
    }
    std::string clientFolder(const std::string& name) { return tmp / ("proj/test/" + name); }
    // A client folder with a design file, its client line and its slot read.
    void addClientWithFile(const std::string& name, int w = 800, int h = 600)
    {
        auto& p = qz::Project();
        WriteText(clientFolder(name) + "/client.qzc", DesignText(name, w, h, w / 2, h / 2));
        // The client line goes in first: ReadClientDesign takes the slot number counted from 1,
        // which after the push equals ClientCount().
        p.ClientLines.push_back("10005|" + std::to_string(p.NewID()) + "|" + name + "|" + name + "|0|1");
        p.ReadClientDesign(clientFolder(name) + "/client.qzc", p.ClientCount(), false);
    }
    int add(const std::string& line) { return qz::Project().AddLine(line, false); }
    // Takes a line index, as returned by add, and a field number counted from 1.
    std::string field(int index, int n) const { return qz::TQz2Line(qz::Project().GetLine(index)).GetStr(n); }
    // Index of the first line of the type whose field 3 is client.
    int find(int type, const std::string& client) const
    {
        const auto& p = qz::Project();
        for (int i = 1; i < p.LineCount(); ++i)
            if (p.IDIndex.GetType(i) == type && qz::TQz2Line(p.Lines[size_t(i)]).GetStr(3) == client)
                return i;
        return -1;
    }
    int count(int type, const std::string& client) const
    {
        const auto& p = qz::Project();
        int n = 0;
        for (int i = 1; i < p.LineCount(); ++i)
            if (p.IDIndex.GetType(i) == type && qz::TQz2Line(p.Lines[size_t(i)]).GetStr(3) == client)
                ++n;
        return n;
    }
    const std::vector<std::string>& rows() const { return rowLink.rows; }
    RowLink rowLink;
};

} // namespace qztest
