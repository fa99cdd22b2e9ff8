// Golden files: every folder below tests/compiler with a project.qz3 is
// compiled as a check; dat/lastcheck.txt (without its date lines) and the
// error lines must equal expected.txt. A file "transfer" in the folder runs
// a transfer instead. A folder "root" in it is copied over the program
// folder first (client designs, pictures of the project).
// QZ_WRITE_GOLDEN=1 writes expected.actual.txt beside it for review.
#include "compilertest.h"

#include <cstdlib>
#include <filesystem>

namespace {

std::vector<std::string> goldenCases()
{
    std::vector<std::string> cases;
    for (const auto& e : std::filesystem::directory_iterator(QZ_TEST_DIR))
        if (e.is_directory() && std::filesystem::exists(e.path() / "project.qz3"))
            cases.push_back(e.path().filename().string());
    std::sort(cases.begin(), cases.end());
    return cases;
}

} // namespace

class GoldenTest : public qztest::CompilerTest {};

TEST_F(GoldenTest, EveryCaseMatchesItsExpectedFile)
{
    const auto cases = goldenCases();
    ASSERT_GE(cases.size(), 5u);
    for (const std::string& name : cases) {
        SCOPED_TRACE(name);
        const std::string folder = std::string(QZ_TEST_DIR) + "/" + name + "/";
        qz::MakeFolders(tmp / "proj");
        if (std::filesystem::is_directory(folder + "root"))
            std::filesystem::copy(folder + "root", tmp.path(),
                                  std::filesystem::copy_options::recursive
                                      | std::filesystem::copy_options::overwrite_existing);
        qz::CopyOneFile(folder + "project.qz3", tmp / "proj/golden.qz3");
        qz::TQz2Project p;
        ASSERT_TRUE(p.Load(tmp / "proj/golden.qz3"));
        const bool transfer = qz::FileExists(folder + "transfer");
        qz::TCompileResult result = qz::CompileProject(p, transfer, true, nullptr);
        ASSERT_TRUE(result.ok) << result.exceptionText;
        auto lastcheck = qz::ReadFile(tmp / "dat/lastcheck.txt");
        ASSERT_TRUE(lastcheck);
        const std::string actual = goldenText(*lastcheck, result.errorLines);
        if (std::getenv("QZ_WRITE_GOLDEN"))
            qz::WriteFileAtomic(folder + "expected.actual.txt", actual);
        auto expected = qz::ReadFile(folder + "expected.txt");
        if (!expected) {
            ADD_FAILURE() << "no expected.txt";
            continue;
        }
        EXPECT_EQ(actual, *expected);
    }
}
