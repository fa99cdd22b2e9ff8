#pragma once
// A temporary program folder with the shipped tables, a scripted UI, and a
// helper that loads a project and compiles it.
#include "compiler/qz2export.h"
#include "core/app/qz2app.h"
#include "core/project/qz2project.h"
#include "corefiles/tempfolder.h"
#include "platform/files.h"
#include "platform/strings.h"
#include "platform/ui.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace qztest {

class CompilerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const std::string src = std::string(QZ_SOURCE_DIR) + "/dist/dat/";
        qz::MakeFolders(tmp / "dat");
        for (const char* f : {"lang.xml", "minmax.txt"})
            qz::CopyOneFile(src + f, tmp / (std::string("dat/") + f));
        // A small block library of our own, so that the golden files do not
        // follow the shipped one.
        qz::CopyOneFile(std::string(QZ_TEST_DIR) + "/logik.dat", tmp / "dat/logik.dat");
        // Stand-ins for the spoken prompts.
        qz::MakeFolders(tmp / "pin/deutsch");
        qz::WriteFileAtomic(tmp / "pin/deutsch/vPin.isdn", "pin");
        for (int d = 0; d <= 9; ++d)
            qz::WriteFileAtomic(tmp / ("pin/deutsch/v" + std::to_string(d) + ".isdn"), std::to_string(d));
        qz::SetProgramFolder(tmp.path() + "/");
        qz::SetUi(&ui);
        qz::App().Lang.ReadFile(tmp / "dat/lang.xml");
        qz::App().ReadDataTypes();
    }
    void TearDown() override
    {
        qz::SetUi(nullptr);
        qz::SetProgramFolder(QZ_APP_DIR "/");
    }

    // Wraps content lines into a hand-edited project file and loads it.
    bool loadLines(qz::TQz2Project& p, const std::vector<std::string>& lines)
    {
        std::string text = "###\r\n<@HEADER VERIDX=\"b\">\r\nQZ3-HAND-EDITED\r\n<@START>\r\n";
        for (const std::string& l : lines)
            text += l + "\r\n";
        text += "<@END>\r\n";
        qz::MakeFolders(tmp / "proj");
        qz::WriteFileAtomic(tmp / "proj/t.qz3", text);
        return p.Load(tmp / "proj/t.qz3");
    }

    // lastcheck.txt without its two header lines, then the error lines.
    static std::string goldenText(const std::string& lastcheck, const std::vector<std::string>& errors)
    {
        std::string out;
        int skipped = 0;
        for (const std::string& line : qz::SplitLines(lastcheck)) {
            if (skipped < 2 && (qz::StartsWith(line, "# stamm-datei:") || qz::StartsWith(line, "# generiert am"))) {
                ++skipped;
                continue;
            }
            out += line + "\n";
        }
        out += "## errors\n";
        for (const std::string& e : errors)
            out += e + "\n";
        return out;
    }

    TempFolder tmp;
    qz::ScriptedUi ui;
};

} // namespace qztest
