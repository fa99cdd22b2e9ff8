// IP receive and send telegrams, bidirectional IP connections and the IP
// byte conversion table.
#include "compiler/errorcodes.h"
#include "compiler/qz2export.h"

#include "core/line/helpers.h"
#include "core/line/qz2line.h"
#include "core/project/qz2project.h"
#include "platform/strings.h"

#include <unordered_map>

namespace qz {

namespace {

// Kind 5 stores the list position; the server reads the letter.
const char* binaryLetter(int position)
{
    // Position 3 gives "h". A position outside 0 to 7 falls back to "B", so the field still holds
    // a letter from the table.
    static constexpr const char* kLetters[8] = {"B", "b", "H", "h", "i", "I", "f", "d"};
    return position >= 0 && position < 8 ? kLetters[position] : "B";
}

// Normalises to 0 or 1: a missing field or a value other than 1 counts as off.
int flag(const TQz2Line& l, int f) { return l.GetIntDef(f, 0) == 1 ? 1 : 0; }

// Accepts exactly two hex digits in either case: "0a" passes, while "A", "0x0A" and an empty
// string fail.
bool isHexByte(std::string_view s)
{
    auto hex = [](char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f'); };
    return s.size() == 2 && hex(s[0]) && hex(s[1]);
}

// A host or request line goes verbatim into the request the server sends:
// a blank or line break there would add header lines.
bool injectsRequest(std::string_view s)
{
    // An empty string passes; for the host, that case is left to AddRequiredQuoted.
    return s.find_first_of(" \t\r\n") != std::string_view::npos;
}

// Sub-lines of one owner in table order, grouped once per section.
std::unordered_map<int, std::vector<int>> byOwner(const TQz2Project& p, const std::vector<int>& lines)
{
    // The key is field 3 of the sub-line, which callers look up with the owner's id from field 2.
    // Owners without sub-lines have no entry, so use find rather than assume one.
    std::unordered_map<int, std::vector<int>> out;
    for (int i : lines)
        out[p.IDIndex.GetField3(i)].push_back(i);
    return out;
}

} // namespace

// Builds the print format for a value to be sent. A text object gives "%s" whatever the decimals
// say; "0" gives "%i" and "2" gives "%.2f". On bad decimals ok becomes false and the result is
// empty, so test ok before using it.
std::string SendPrintFormat(bool textObject, std::string_view decimals, bool& ok)
{
    ok = true;
    if (textObject)
        return "%s";
    // Exactly one digit is allowed because the text is pasted into a format string. Both "12" and
    // an empty field are refused.
    if (decimals.size() != 1 || decimals[0] < '0' || decimals[0] > '9') {
        ok = false;
        return {};
    }
    return decimals[0] == '0' ? std::string("%i") : "%." + std::string(decimals) + "f";
}

// Gives 0 both for an index outside numbers_ and for an entry that does not parse, so a caller
// cannot tell these from a real 0.
int TQz2Export::exportNumberOf(int index) const
{
    return index >= 0 && size_t(index) < numbers_.size() ? ParseInt(numbers_[size_t(index)]).value_or(0) : 0;
}

// Writes one receive block as a record. Field 6 selects the layout, and the handled cases fill the
// same seven places after the owner number, using zeros or an empty text where a place has no
// meaning. A new case must keep that count, or later fields move.
void TQz2Export::WriteReceiveBlock(int ownerType, int kind, int ownerNumber, int errorId, int index)
{
    if (index < 0 || index >= project_.LineCount())
        return;
    const TQz2Line l(project_.GetLine(index));
    const TRefSource refs = Refs();
    TQz2Stamm r(ownerType, kind);
    r.AddInt(ownerNumber);
    auto zeros = [&](int n) {
        for (int k = 0; k < n; ++k)
            r.AddInt(0);
    };
    // Adds three places at once, so a case without flags has to cover them through zeros.
    auto flags = [&] {
        r.AddInt(flag(l, 9));
        r.AddInt(flag(l, 10));
        r.AddInt(flag(l, 11));
    };
    switch (l.GetIntDef(6, -1)) {
    case 0: r.AddInt(2); r.AddQuoted(""); zeros(5); break;
    case 1: r.AddInt(3); r.AddQuoted(""); r.AddInt(l.GetIntDef(7, 0)); zeros(4); break;
    // Cases 2 and 3 share code 1 and both take field 7. Here it goes through AddEscapedText and
    // the flags count; case 3 quotes it as it stands and writes zeros for the flags.
    case 2: r.AddInt(1); r.AddEscapedText(errorId, l.Ref(7)); r.AddInt(0); flags(); r.AddInt(0); break;
    case 3: r.AddInt(1); r.AddQuoted(l.Ref(7)); zeros(5); break;
    case 4:
        r.AddInt(4);
        r.AddQuoted("");
        r.AddRef(refs, errorId, index, 1, 325);
        flags();
        r.AddInt(l.GetIntDef(12, 0));
        break;
    case 5:
        r.AddInt(5);
        r.AddQuoted(binaryLetter(l.GetIntDef(7, 0)));
        r.AddRef(refs, errorId, index, 1, 325);
        zeros(4);
        break;
    case 6:
        r.AddInt(6);
        r.AddLineList(2, errorId, l.Ref(7), 329);
        r.AddRef(refs, errorId, index, 1, 325);
        flags();
        r.AddInt(0);
        break;
    // The selection is not the written code: 8 becomes 7 and 99 becomes 11.
    case 8:
        r.AddInt(7);
        r.AddInteger(errorId, 330, l.Ref(7));
        r.AddRef(refs, errorId, index, 1, 325);
        flags();
        r.AddInt(0);
        break;
    case 99: r.AddInt(11); r.AddQuoted(""); zeros(5); break;
    default: break;
    }
    Write(r);
}

// Counterpart of WriteReceiveBlock with a shorter layout: four places after the owner number in
// each handled case. The codes differ too, so selection 4 is written as 2 here but as 4 there.
void TQz2Export::WriteSendBlock(int ownerType, int kind, int ownerNumber, int errorId, int index)
{
    if (index < 0 || index >= project_.LineCount())
        return;
    const TQz2Line l(project_.GetLine(index));
    const TRefSource refs = Refs();
    TQz2Stamm r(ownerType, kind);
    r.AddInt(ownerNumber);
    switch (l.GetIntDef(6, -1)) {
    case 2: r.AddInt(1); r.AddEscapedText(errorId, l.Ref(7)); r.AddInt(0); r.AddInt(flag(l, 9)); break;
    case 3: r.AddInt(1); r.AddQuoted(l.Ref(7)); r.AddInt(0); r.AddInt(0); break;
    case 4: {
        r.AddInt(2);
        // Field 4 of the referenced object decides between text and number. Without a referenced
        // object the value counts as a number, so field 7 must then hold valid decimals.
        const int target = project_.GetObjectRef(index, 1);
        const bool text = target >= 0 && TQz2Line(project_.GetLine(target)).GetIntDef(4, -1) == 10;
        bool ok = true;
        const std::string format = SendPrintFormat(text, l.Ref(7), ok);
        if (ok)
            r.AddQuoted(format);
        else
            r.AddError(errorId, kErrPrintDecimals);
        r.AddRef(refs, errorId, index, 1, 325);
        r.AddInt(flag(l, 9));
        break;
    }
    case 5:
        r.AddInt(3);
        r.AddQuoted(binaryLetter(l.GetIntDef(7, 0)));
        r.AddRef(refs, errorId, index, 1, 325);
        r.AddInt(0);
        break;
    case 6:
        r.AddInt(4);
        r.AddLineList(1, errorId, l.Ref(7), 329);
        r.AddRef(refs, errorId, index, 1, 325);
        r.AddInt(flag(l, 9));
        break;
    default: break;
    }
    Write(r);
}

// Writes per telegram a header (8150), an optional 8153 record, its receive blocks (8151) and its
// commands (8152). They belong together through the export number that leads them.
void TQz2Export::WriteIpReceiveTelegrams()
{
    ShowProgress("check_ip");
    AddSectionTitle("IP-Telegramme empfangen (UPDATE)");
    const TRefSource refs = Refs();
    // Grouped before the loop, so each telegram finds its blocks by id without scanning the whole
    // list again.
    const auto blocks = byOwner(project_, listOf(22001));
    for (int i : listOf(22000)) {
        const TQz2Line l(project_.GetLine(i));
        const int id = l.GetIntDef(2, 0);
        const int number = exportNumberOf(i);
        TQz2Stamm r(22000, 8150);
        r.AddInt(number);
        // Both branches fill six places after the number. The second has no port or addresses of
        // its own: it writes 0, the marker 9 where the protocol would stand, three empty texts and
        // an object reference.
        if (l.GetIntDef(6, 0) == 0) {
            r.AddPort(id, 193, l.Ref(9));
            const int protocol = l.GetIntDef(8, 0);
            // Results 1, 3 and 4 have their own error; any other result adds none.
            switch (CheckPortConflict(i, l.GetStr(9), protocol)) {
            case 1: r.AddError(id, 244); break;
            case 3: r.AddError(id, 334); break;
            case 4: r.AddError(id, 335); break;
            default: break;
            }
            r.AddInt(protocol + 1);
            r.AddIPAddress(id, 194, l.Ref(10), true);
            r.AddIPAddress(id, 195, l.Ref(11), true);
            // The third address applies to protocol 2 only, which is written as 3. The empty text
            // keeps its place for the other protocols.
            if (protocol == 2)
                r.AddIPAddress(id, 194, l.Ref(12), true);
            else
                r.AddQuoted("");
            r.AddInt(0);
        } else {
            r.AddInt(0);
            r.AddInt(9);
            for (int k = 0; k < 3; ++k)
                r.AddQuoted("");
            r.AddRefMatching(refs, id, i, 1, 325, 4, {"10"});
        }
        Write(r);
        if (l.GetIntDef(7, 0) == 1) {
            TQz2Stamm e(22000, 8153);
            e.AddInt(number);
            e.AddQuoted(l.Ref(13));
            Write(e);
        }
        // The header is already written at this point; a negative id or number only leaves out the
        // blocks and commands.
        if (id < 0 || number < 0)
            continue;
        if (auto it = blocks.find(id); it != blocks.end())
            for (int b : it->second)
                WriteReceiveBlock(22000, 8151, number, id, b);
        WriteCommands(22000, 22003, 8152, number, id, id, 0);
    }
}

// Same sequence as for receiving: header (8140), blocks (8141), commands (8142). Either header
// form has four places after the number, the second with 0 for the port, 9 for the protocol and an
// object reference at the end.
void TQz2Export::WriteIpSendTelegrams()
{
    ShowProgress("check_ipsend");
    AddSectionTitle("IP-Telegramme senden (UPD)");
    const TRefSource refs = Refs();
    const auto blocks = byOwner(project_, listOf(22501));
    for (int i : listOf(22500)) {
        const TQz2Line l(project_.GetLine(i));
        const int id = l.GetIntDef(2, 0);
        const int number = exportNumberOf(i);
        TQz2Stamm r(22500, 8140);
        r.AddInt(number);
        if (l.GetIntDef(6, 0) == 0) {
            r.AddRequiredQuoted(id, 324, l.Ref(8));
            r.AddPort(id, 193, l.Ref(9));
            r.AddInt(l.GetIntDef(7, 0) + 1);
            r.AddInt(0);
        } else {
            r.AddQuoted("");
            r.AddInt(0);
            r.AddInt(9);
            r.AddRefMatching(refs, id, i, 1, 325, 4, {"10"});
        }
        Write(r);
        if (auto it = blocks.find(id); it != blocks.end())
            for (int b : it->second)
                WriteSendBlock(22500, 8141, number, id, b);
        // Both lists go out under kind 8142. AddOwnerField marks the first with 1 and the second
        // with 2, so they stay distinguishable.
        WriteCommands(22500, 22503, 8142, number, id, id, 0);
        WriteCommands(22500, 22504, 8142, number, id, id, 0);
    }
}

// Splits a path so that separators stay literal while the text between them can be encoded; the
// int is 1 for a piece to encode. "/a?b=1&c" gives "/a", "?", "b", "=", "1", "&", "c" with 1, 0,
// 1, 0, 1, 0, 1. Joined in order, the pieces give the path again.
std::vector<std::pair<std::string, int>> UrlPathPieces(const std::string& path, bool quote)
{
    std::vector<std::pair<std::string, int>> out;
    const size_t q = path.find('?');
    // Without a query, or with quoting off, the path stays one piece, and quote alone sets its
    // flag.
    if (q == std::string::npos || !quote) {
        out.emplace_back(path, quote ? 1 : 0);
        return out;
    }
    out.emplace_back(path.substr(0, q), 1);
    out.emplace_back("?", 0);
    const std::string rest = path.substr(q + 1);
    // For a path ending in "?" this avoids an empty parameter piece after it.
    if (rest.empty())
        return out;
    size_t start = 0;
    while (true) {
        const size_t amp = rest.find('&', start);
        const std::string param = rest.substr(start, amp == std::string::npos ? std::string::npos : amp - start);
        // Splits at the first "=" only, so "a=b=c" gives the name "a" and the value "b=c", whose
        // second "=" is encoded with the value.
        if (const size_t eq = param.find('='); eq != std::string::npos) {
            out.emplace_back(param.substr(0, eq), 1);
            out.emplace_back("=", 0);
            out.emplace_back(param.substr(eq + 1), 1);
        } else {
            out.emplace_back(param, 1);
        }
        if (amp == std::string::npos)
            break;
        out.emplace_back("&", 0);
        // After a trailing "&" start equals the length of rest, which substr permits; the last
        // round then adds one empty piece and ends.
        start = amp + 1;
    }
    return out;
}

// Writes per connection a header (8130), an optional 8134 record, what is sent (8131), what is
// received (8132) and the commands (8133). What is sent comes either from an HTTP request built
// here or from the connection's own send blocks.
void TQz2Export::WriteIpBidir()
{
    AddSectionTitle("Neu: IP-Telegramm Bidirektional");
    std::vector<int> send, recv;
    for (int i : listOf(22701)) {
        // The list is split by direction: a 22701 line with field 2 equal to 1 is sent, and other
        // 22701 lines as well as all 22704 lines are received.
        const int t = project_.IDIndex.GetType(i);
        if (t != 22701 && t != 22704)
            continue;
        (t == 22701 && TQz2Line(project_.GetLine(i)).GetIntDef(2, 0) == 1 ? send : recv).push_back(i);
    }
    const auto sendOf = byOwner(project_, send);
    const auto recvOf = byOwner(project_, recv);
    for (int i : listOf(22700)) {
        const TQz2Line l(project_.GetLine(i));
        const int id = l.GetIntDef(2, 0);
        const int number = exportNumberOf(i);
        const std::string& host = l.Ref(6);
        TQz2Stamm r(22700, 8130);
        r.AddInt(number);
        r.AddRequiredQuoted(id, 324, host);
        if (injectsRequest(host))
            r.AddError(id, kErrRequestInjection);
        r.AddPort(id, 193, l.Ref(7));
        // With field 19 set, field 18 must lie between 1 and 500000; otherwise the upper end of
        // that range is written.
        if (l.GetIntDef(19, 0) == 1)
            r.AddIntInRange(id, 327, l.Ref(18), 1, 500000);
        else
            r.AddInt(500000);
        Write(r);
        if (l.GetIntDef(16, 0) == 1) {
            TQz2Stamm g(22700, 8134);
            g.AddInt(number);
            g.AddQuoted(l.Ref(17));
            Write(g);
        }
        // With field 8 set to 1 the request replaces the send blocks, which are then not written
        // even if the connection has some.
        if (l.GetIntDef(8, 0) == 1) {
            const std::string& path = l.Ref(10);
            // The path is tested before the first piece, so a refused path leaves no half-built
            // request behind.
            if (injectsRequest(path)) {
                AddError(id, 22700, kErrRequestInjection);
            } else {
                // Each piece becomes a record of its own, and the order of the calls is the order
                // of the request text. Hex form lets the line breaks in the pieces pass through a
                // quoted field.
                auto piece = [&](const std::string& text, int encode) {
                    TQz2Stamm p(22700, 8131);
                    p.AddInt(number);
                    p.AddInt(1);
                    p.AddQuoted(TextToHex(text));
                    p.AddInt(0);
                    p.AddInt(encode);
                    Write(p);
                };
                piece("GET ", 0);
                // Only the path pieces can ask for encoding. The fixed parts around them pass 0,
                // because encoding their blanks and line breaks would destroy the request line.
                for (const auto& [text, encode] : UrlPathPieces(path, l.GetIntDef(15, 0) == 1))
                    piece(text, encode);
                piece(" HTTP/1.1\r\n", 0);
                // HTTP Basic authentication: fields 13 and 14 joined by a colon and Base64
                // encoded. It must stand after the request line and before the empty line that
                // ends the headers.
                if (l.GetIntDef(12, 0) == 1)
                    piece("Authorization: Basic " + Base64Encode(l.GetStr(13) + ":" + l.GetStr(14)) + "\r\n", 0);
                piece("Host: " + host + "\r\n", 0);
                // The second line break forms the empty line that ends the HTTP headers, so this
                // piece has to come last.
                piece("Connection: Close\r\n\r\n", 0);
            }
        } else if (auto it = sendOf.find(id); it != sendOf.end()) {
            for (int b : it->second)
                WriteSendBlock(22700, 8131, number, id, b);
        }
        if (auto it = recvOf.find(id); it != recvOf.end())
            for (int b : it->second)
                WriteReceiveBlock(22700, 8132, number, id, b);
        WriteCommands(22700, 22702, 8133, number, id, id, 0);
        WriteCommands(22700, 22703, 8133, number, id, id, 0);
    }
}

// Collects all conversion lines into one record of three hex strings. from and to run in parallel,
// two digits per byte: 0a to 0d and 41 to 42 give "0A41" and "0D42". Bytes to remove go into drop
// and have no partner.
void TQz2Export::WriteIpConversion()
{
    AddSectionTitle("Neu: IP-Telegramm Umwandlung");
    std::string from, to, drop;
    for (int i : listOf(10042)) {
        const TQz2Line l(project_.GetLine(i));
        const bool replace = l.GetIntDef(7, 0) == 0;
        // A byte that is no two-digit hex number would shift every pair after it.
        if (!isHexByte(l.Ref(6)) || (replace && !isHexByte(l.Ref(8)))) {
            // The faulty line is reported and left out as a whole, so from and to stay equally
            // long; the remaining lines are still exported.
            AddError(l.GetIntDef(2, 0), 10042, kErrConversionByte);
            continue;
        }
        if (replace) {
            // Both strings must grow in the same step, since a pair is matched by position alone.
            from += UpperAscii(l.Ref(6));
            to += UpperAscii(l.Ref(8));
        } else {
            drop += UpperAscii(l.Ref(6));
        }
    }
    // Written once after the loop, even when no line qualified; the three texts are then empty.
    TQz2Stamm r(10042, 8160);
    r.AddQuoted(from);
    r.AddQuoted(to);
    r.AddQuoted(drop);
    Write(r);
}

} // namespace qz
