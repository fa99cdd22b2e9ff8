// The line parser and the repair of older projects behind a valid digest:
// the first byte picks the header's version (none, "a", "b"), the rest are
// the content lines.
#include "core/project/digest.h"
#include "core/project/qz2project.h"
#include "fuzz/fuzzsupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    qzfuzz::Init();
    qzfuzz::Reset();
    static const char* const headers[] = {"<@HEADER>", "<@HEADER VERIDX=\"a\">", "<@HEADER VERIDX=\"b\">"};
    std::vector<std::string> lines = qzfuzz::Lines({reinterpret_cast<const char*>(data) + 1, size - 1});
    // Lines the file splitter would take as markup or comments stay out.
    std::erase_if(lines, [](const std::string& l) { return l.empty() || l[0] == '#' || l[0] == '<' || l[0] == ' '; });
    if (lines.empty())
        return 0;
    std::string text = std::string(headers[data[0] % 3]) + "\r\n" + qz::ProjectDigest(lines) + "\r\n<@START>\r\n";
    for (const std::string& l : lines)
        text += l + "\r\n";
    text += "<@END>\r\n";
    qz::Project().LoadFromText(text, qzfuzz::Scratch() + "fuzz.qz3");
    return 0;
}
