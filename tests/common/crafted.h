#pragma once
// Crafted inputs that the readers must refuse or bound, shared by the tests
// (their outcome), the benchmarks (their time and memory per size) and the
// fuzz corpus (written from them once). Plain text, no project needed.
#include <string>
#include <vector>

namespace qzcrafted {

// An old-format project file (before version 2): `telegrams` receive
// telegrams, each with one register item whose expression has `groups`
// groups and whose only register entry stands at `position`; the repair
// fills positions 1 to position - 1. A real file has a group for every
// position; a crafted one names positions its expression never yields.
inline std::string OldRegisterProject(int telegrams, int position, int groups)
{
    std::string expression;
    for (int g = 0; g < groups; ++g)
        expression += "(\\d+);";
    std::string s = "###\r\n<@HEADER VERIDX=\"a\">\r\nQZ3-HAND-EDITED\r\n<@START>\r\n11002|7|Licht|0\r\n";
    for (int k = 0; k < telegrams; ++k) {
        const std::string t = std::to_string(1000 + 3 * k), i = std::to_string(1001 + 3 * k),
                          r = std::to_string(1002 + 3 * k);
        s += "22000|" + t + "|E|1.2.3.4|80|x|y\r\n22001|" + i + "|" + t + "|Reg|0|" + expression + "\r\n22002|" + r
             + "|" + i + "|0|7|" + std::to_string(position) + "\r\n";
    }
    return s + "<@END>\r\n";
}

// The lines of one IP kind (22000 receive, 22500 send, 22700 bidirectional):
// the telegram line with its ID field, one data line and one command line
// naming their owner by the given field.
struct IpKind {
    int kind;
    const char* header;
    std::string telegram, data, command; // "%ID%" and "%OWNER%" stand for the fields
};
inline std::vector<IpKind> IpKinds()
{
    return {
        {22000, "IMPORT:IPRECV,VERSION:1.0", "22000|%ID%|0|0|Empfang \xC4|0|0|2|81|10.0.0.8|255.0.0.0|239.1.1.1|0|5",
         "22004|2|%OWNER%|0||2|41|-1|0|0|0", "22003|%OWNER%|0|0|0|0|1"},
        {22500, "IMPORT:IPSEND,VERSION:1.0", "22500|%ID%|0|0|Senden \x80|0|0|10.0.0.9|8080|0",
         "22501|1|%OWNER%|0||2|41|-1", "22503|%OWNER%|0|0|0|0|1"},
        {22700, "IMPORT:IPBIDIR,VERSION:1.0", "22700|%ID%|0|0|Bidi \xDC|10.1.1.1|23|0|0|0|0|0|",
         "22701|1|%OWNER%|0||2|41|-1", "22702|%OWNER%|0|0|0|0|1"},
    };
}

inline std::string Fill(std::string line, const std::string& id, const std::string& owner)
{
    for (const auto& [key, value] : {std::pair<std::string, std::string>{"%ID%", id}, {"%OWNER%", owner}})
        for (size_t p; (p = line.find(key)) != std::string::npos;)
            line.replace(p, key.size(), value);
    return line;
}

inline std::string IdTag(const char* cmd, int old)
{
    return std::string("<?CMD CMD=\"") + cmd + "\" OLDID=\"" + std::to_string(old) + "\" ?>";
}

// An IP exchange file of the kind: `good` whole telegrams (old IDs 1, 2, ...)
// each with its data and command line, then one telegram whose ID field is
// `damagedId`, with its data and command line naming old ID 8.
inline std::vector<std::string> IpFile(const IpKind& k, int good, const std::string& damagedId)
{
    std::vector<std::string> f = {k.header, "PROJ:Quelle", "LIB:NO"};
    for (int n = 1; n <= good; ++n) {
        f.push_back(Fill(k.telegram, IdTag("ID", n), ""));
        f.push_back(Fill(k.data, "", IdTag("CHGID", n)));
        f.push_back(Fill(k.command, "", IdTag("CHGID", n)));
    }
    if (!damagedId.empty()) {
        f.push_back(Fill(k.telegram, damagedId, ""));
        f.push_back(Fill(k.data, "", IdTag("CHGID", 8)));
        f.push_back(Fill(k.command, "", IdTag("CHGID", 8)));
    }
    return f;
}

// The damaged ID fields: none of them resolves to a telegram.
inline std::vector<std::string> DamagedIdTags()
{
    return {
        "<?CMD CMD=\"ID\"2 OLDID=\"8\" ?>",    // a character after the command's quote
        "<?CMD CMD=\"ID\" OLDID=\"8x\" ?>",    // an old ID that is no number
        "<?CMD CMD=\"ID\" OLDID=\"8\" ?>x",    // text after the tag
        "<?CMD CMD=\"IDX\" OLDID=\"8\" ?>",    // another command
        "<?CMD CMD=\"ID\" OLDID=\"8\" ?>?>",   // a second end
    };
}

// A client design file whose page-size record is `sizes` ("W|H|W|H").
inline std::string DesignWithPageSize(const std::string& sizes)
{
    return "!QZCLIENT\r\n0|1.1\r\n1|Gross|Design \xC4rger \x80|0|1|1|0|0|1\r\n3|" + sizes + "\r\n4|16|16\r\n5|32|32\r\n";
}

} // namespace qzcrafted
