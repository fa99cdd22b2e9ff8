/*
 * Expands a format text in one pass from left to right: literal characters are copied, and each
 * placeholder is split into index, flag, width, precision and type, matched to an argument,
 * converted and padded. The helpers turn whichever alternative the variant holds into the kind the
 * type letter asks for; a string that does not parse as a number is shown as plain text instead.
 * Placeholders that are cut off, have an unknown type or find no argument are copied through as
 * written.
 */
#include "platform/format.h"

#include "platform/strings.h"

#include <cstdio>

namespace qz {

namespace {

std::string argAsString(const FormatArg& a)
{
    if (auto* i = std::get_if<int64_t>(&a))
        return std::to_string(*i);
    if (auto* d = std::get_if<double>(&a))
        return FloatToStr(*d);
    return std::get<std::string>(a);
}

bool argAsInt(const FormatArg& a, int64_t& out)
{
    if (auto* i = std::get_if<int64_t>(&a)) { out = *i; return true; }
    if (auto* d = std::get_if<double>(&a)) { out = static_cast<int64_t>(*d); return true; }
    if (auto v = ParseInt64(std::get<std::string>(a))) { out = *v; return true; }
    return false;
}

bool argAsDouble(const FormatArg& a, double& out)
{
    if (auto* i = std::get_if<int64_t>(&a)) { out = static_cast<double>(*i); return true; }
    if (auto* d = std::get_if<double>(&a)) { out = *d; return true; }
    if (auto v = ParseFloat(std::get<std::string>(a))) { out = *v; return true; }
    return false;
}

// Width counts bytes, not characters, so text with multibyte letters gets fewer spaces. A longer
// string is returned whole.
std::string pad(std::string s, int width, bool left)
{
    if (width > 0 && static_cast<int>(s.size()) < width) {
        std::string fill(static_cast<size_t>(width) - s.size(), ' ');
        s = left ? s + fill : fill + s;
    }
    return s;
}

} // namespace

std::string FormatText(std::string_view f, const FormatArgs& args)
{
    std::string out;
    size_t next = 0;
    size_t i = 0;
    while (i < f.size()) {
        char c = f[i];
        if (c != '%') {
            out += c;
            ++i;
            continue;
        }
        size_t start = i++;
        if (i < f.size() && f[i] == '%') {
            out += '%';
            ++i;
            continue;
        }
        // [index:] [-] [width] [.prec] type
        size_t j = i;
        // -1 means that no index was written, and the running position decides.
        int index = -1;
        size_t k = j;
        while (k < f.size() && f[k] >= '0' && f[k] <= '9')
            ++k;
        // Digits are an index only when ':' follows; otherwise j stays put and the same digits are
        // read again as the width. "%1:s" picks values[1], while "%12s" pads to 12. The limit of
        // five digits keeps std::stoi in range.
        if (k > j && k < f.size() && f[k] == ':' && k - j < 6) {
            index = std::stoi(std::string(f.substr(j, k - j)));
            j = k + 1;
        }
        bool left = false;
        if (j < f.size() && f[j] == '-') { left = true; ++j; }
        int width = 0;
        // The bound is tested before each digit, so 999 can still grow to 9999. A fifth digit
        // would then be taken as the type and the placeholder copied as written.
        while (j < f.size() && f[j] >= '0' && f[j] <= '9' && width < 1000)
            width = width * 10 + (f[j++] - '0');
        int prec = -1;
        if (j < f.size() && f[j] == '.') {
            ++j;
            prec = 0;
            while (j < f.size() && f[j] >= '0' && f[j] <= '9' && prec < 100)
                prec = prec * 10 + (f[j++] - '0');
        }
        if (j >= f.size()) {
            out.append(f.substr(start));
            break;
        }
        // Setting this bit lowers ASCII capitals, so "%D" works like "%d".
        char type = static_cast<char>(f[j] | 0x20);
        std::string_view spec = f.substr(start, j + 1 - start);
        i = j + 1;
        if (std::string_view("sduxfgenmp").find(type) == std::string_view::npos) {
            out.append(spec);
            continue;
        }
        size_t argIndex = index >= 0 ? static_cast<size_t>(index) : next;
        if (argIndex >= args.values.size()) {
            out.append(spec); // no argument: show the placeholder itself
            continue;
        }
        // An explicit index also moves the running position: after "%1:s", a plain "%s" takes
        // values[2].
        next = argIndex + 1;
        const FormatArg& a = args.values[argIndex];
        std::string s;
        int64_t iv;
        double dv;
        char buf[128];
        switch (type) {
        case 'd':
        case 'u':
            if (argAsInt(a, iv)) {
                s = std::to_string(iv);
                if (prec > 0 && static_cast<int>(s.size()) < prec)
                    s = std::string(static_cast<size_t>(prec) - s.size(), '0') + s;
            } else {
                s = argAsString(a);
            }
            break;
        case 'x':
        case 'p':
            if (argAsInt(a, iv)) {
                // The cast shows negative numbers in two's complement: -1 gives sixteen F digits.
                std::snprintf(buf, sizeof buf, "%llX", static_cast<unsigned long long>(iv));
                s = buf;
                if (prec > 0 && static_cast<int>(s.size()) < prec)
                    s = std::string(static_cast<size_t>(prec) - s.size(), '0') + s;
            } else {
                s = argAsString(a);
            }
            break;
        case 'f':
        case 'n':
        case 'm':
        case 'e':
        case 'g':
            if (argAsDouble(a, dv)) {
                char t = type == 'e' ? 'e' : type == 'g' ? 'g' : 'f';
                char fmt[16];
                // Builds a C format such as "%.2f". Without a precision 'g' gets 15 and the others
                // 2, so 3.14159 under "%f" gives 3.14.
                std::snprintf(fmt, sizeof fmt, "%%.%d%c", prec < 0 ? (t == 'g' ? 15 : 2) : prec, t);
                std::snprintf(buf, sizeof buf, fmt, dv);
                s = buf;
                // The C library might follow a locale; the texts always use '.'.
                for (char& ch : s)
                    if (ch == ',')
                        ch = '.';
            } else {
                s = argAsString(a);
            }
            break;
        default: // 's'
            s = argAsString(a);
            // For strings the precision is a maximum in bytes: "%.3s" turns "abcdef" into "abc".
            if (prec >= 0 && static_cast<int>(s.size()) > prec)
                s.resize(static_cast<size_t>(prec));
        }
        out += pad(std::move(s), width, left);
    }
    return out;
}

} // namespace qz
