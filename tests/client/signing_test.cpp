/*
 * Checks the signing of requests by TLoginKeys against a second computation in Python, along with
 * the pads, the values taken from the init reply and the request counter. Tests collect their own
 * signed queries in one list and the matching inputs in another, in the same order, and
 * PythonSigned signs the whole table in one process. The lists are compared as a whole, so a
 * Python run that yields nothing fails the test too.
 */
#include "client/signing.h"
#include "peer.h"

#include <QProcess>
#include <gtest/gtest.h>

using namespace qz::client;

namespace {

std::string Hex(const std::string& s)
{
    static const char* d = "0123456789abcdef";
    std::string out;
    // The loop variable must be unsigned: a byte such as 0xE4 could otherwise be negative and
    // index before the digit table.
    for (unsigned char c : s) {
        out += d[c >> 4];
        out += d[c & 15];
    }
    return out;
}

// The inputs of one signature. The counter is the number that enters the hash, after any raise,
// and pos counts from 0 in the digest text.
struct Vector {
    std::string password, tan;
    int counter;
    std::string query, hnd;
    int pos;
};

// The signed queries as Python's hashlib computes them, independent of our
// MD5; one run for the whole table.
std::vector<std::string> PythonSigned(const std::vector<Vector>& vs)
{
    // The password is filled with zero bytes to 64. Only its first 64 bytes are masked with 0x36
    // and 0x5C; longer ones keep their tail as it is. The inner digest enters the outer hash as
    // upper-case hex text, not as raw bytes.
    static const char* script = R"PY(
import hashlib, sys
for line in sys.stdin:
    a = line.split()
    pw, tan, q, hnd = (bytes.fromhex(x) for x in a[:4])
    counter, pos = int(a[4]), int(a[5])
    p = pw + b"\0" * max(0, 64 - len(pw))
    ip = bytes(b ^ 0x36 for b in p[:64]) + p[64:]
    op = bytes(b ^ 0x5C for b in p[:64]) + p[64:]
    qh = q + b"&hnd=" + hnd
    inner = hashlib.md5(ip + tan + str(counter).encode() + qh).hexdigest().upper()
    outer = hashlib.md5(op + inner.encode()).hexdigest().upper()
    print((qh + b"&code=" + outer[pos:pos + 10].encode()).decode("latin-1"))
)PY";
    // Each hex field gets a leading x, which the patched fromhex call strips again. Without it an
    // empty password would vanish in split() and shift the fields after it.
    std::string in;
    for (const Vector& v : vs)
        in += "x" + Hex(v.password) + " x" + Hex(v.tan) + " x" + Hex(v.query) + " x" + Hex(v.hnd) + " "
            + std::to_string(v.counter) + " " + std::to_string(v.pos) + "\n";
    QProcess p;
    p.start("python3", {"-c", QString::fromLatin1(script).replace("fromhex(x)", "fromhex(x[1:])")});
    p.waitForStarted(5000);
    p.write(in.data(), static_cast<qint64>(in.size()));
    // The script reads until its input ends, so it would not finish without this.
    p.closeWriteChannel();
    p.waitForFinished(10000);
    return qz::SplitLines(p.readAllStandardOutput().toStdString());
}

TLoginKeys Keys(const std::string& pw, const std::string& reply)
{
    TLoginKeys k;
    k.UserPassword = pw;
    k.makeGlobKey();
    k.takeInitReply(reply);
    return k;
}

} // namespace

TEST(Signing, Pads)
{
    TLoginKeys k;
    k.makeGlobKey();
    // An empty password is 64 zero bytes, and zero XOR 0x36 leaves 0x36.
    EXPECT_EQ(k.InnerPad, std::string(64, '\x36'));
    EXPECT_EQ(k.OuterPad, std::string(64, '\x5C'));

    k.UserPassword = std::string(64, 'a');
    k.makeGlobKey();
    EXPECT_EQ(k.InnerPad, std::string(64, 'a' ^ 0x36));

    k.UserPassword = std::string(64, 'a') + "123456";
    k.makeGlobKey();
    // 64 masked bytes plus the 6 left over make 70.
    ASSERT_EQ(k.InnerPad.size(), 70u);
    EXPECT_EQ(k.InnerPad.substr(64), "123456");
    EXPECT_EQ(k.OuterPad.substr(0, 64), std::string(64, 'a' ^ 0x5C));
}

TEST(Signing, InitReplyValues)
{
    TLoginKeys k = Keys("pw", "<QZ><TAN>T1</TAN><HND>H9</HND><POS>x</POS></QZ>");
    EXPECT_EQ(k.TAN, "T1");
    EXPECT_EQ(k.HND, "H9");
    // A POS that is not a number ends as 1 here.
    EXPECT_EQ(k.CodePos, 1);
    EXPECT_EQ(k.ReqCounter, 0);
    TLoginKeys empty;
    EXPECT_FALSE(empty.takeInitReply(""));
}

TEST(Signing, VectorsAgainstHashlib)
{
    struct Case {
        std::string password;
        int pos;
        std::string query;
    } cases[] = {
        {"geheim", 5, "cmd=login"},
        {"", 0, "cmd=getfont"},
        {"P\xE4sswort", 22, "cmd=gl&id=1&frm=1&cnt=4"},   // the last ten digits
        {std::string(70, 'z'), 25, "cmd=dum"},              // only seven characters
        {std::string(64, 'q'), 9, "cmd=lstcmd&id=11"},
    };
    std::vector<Vector> vs;
    std::vector<std::string> ours;
    for (const Case& c : cases) {
        TLoginKeys k = Keys(c.password, "<TAN>A7F3</TAN><HND>H01</HND><POS>" + std::to_string(c.pos) + "</POS>");
        ours.push_back(k.makeCode(c.query, false));
        // Fresh keys stand at 0 and a counted request raises the counter before signing, so the
        // first one signs with 1.
        vs.push_back({c.password, "A7F3", 1, c.query, "H01", c.pos});
    }
    EXPECT_EQ(ours, PythonSigned(vs));
    const std::string& seven = ours[3];
    // The 6 is the length of "&code=". The digest has 32 digits, and from position 25 only 32 - 25
    // = 7 remain.
    EXPECT_EQ(seven.size() - seven.find("&code=") - 6, 7u);
}

TEST(Signing, CounterSequence)
{
    TLoginKeys k = Keys("geheim", "<TAN>TT</TAN><HND>HH</HND><POS>3</POS>");
    std::vector<std::string> ours;
    std::vector<Vector> vs;
    const char* seq[] = {"cmd=login", "cmd=getfont", "cmd=getattr", "cmd=gl&id=1&frm=1&cnt=4"};
    for (int i = 0; i < 4; ++i) {
        ours.push_back(k.makeCode(seq[i], false));
        vs.push_back({"geheim", "TT", i + 1, seq[i], "HH", 3});
    }
    // Uncounted pictures sign with the last counter; the next command with 5.
    ours.push_back(k.makeCode("id=7", true));
    vs.push_back({"geheim", "TT", 4, "id=7", "HH", 3});
    ours.push_back(k.makeCode("id=8", true));
    vs.push_back({"geheim", "TT", 4, "id=8", "HH", 3});
    ours.push_back(k.makeCode("cmd=dum", false));
    vs.push_back({"geheim", "TT", 5, "cmd=dum", "HH", 3});
    // The next command signs with 9 + 1 = 10.
    k.ReqCounter = 9;
    ours.push_back(k.makeCode("cmd=dum", false));
    vs.push_back({"geheim", "TT", 10, "cmd=dum", "HH", 3});
    EXPECT_EQ(ours, PythonSigned(vs));
}

TEST(Signing, SignedAheadMatchesCountedAndRaisesOnlyOnCommit)
{
    TLoginKeys a = Keys("geheim", "<TAN>TT</TAN><HND>HH</HND><POS>3</POS>");
    // The copy starts from the same state and signs the ordinary way, as the reference.
    TLoginKeys b = a;
    int counter = 0;
    const std::string ahead = a.makeCodeAhead("cmd=gl&id=1", &counter);
    EXPECT_EQ(counter, 1);
    EXPECT_EQ(a.ReqCounter, 0);   // a camera thread still signs with 0
    EXPECT_EQ(ahead, b.makeCode("cmd=gl&id=1", false));
    a.commitCounter(counter);
    a.commitCounter(0);           // a late commit never lowers it
    EXPECT_EQ(a.ReqCounter, 1);
    EXPECT_EQ(a.makeCode("cmd=dum", false), b.makeCode("cmd=dum", false));
}
