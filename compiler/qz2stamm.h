#pragma once
// The record builder: one master-data record ("kind|field|field...") built
// field by field through typed appenders. Every appender that tests its value
// records an error line on failure and appends nothing; a record with any
// error line is never written (see TQz2Export::Write).
#include <string>
#include <string_view>
#include <vector>

namespace qz {

class TQz2Project;

// What the reference appenders read: the project's reference caches and
// lines, and the export-number list of the run (one entry per object line).
struct TRefSource {
    const TQz2Project& project;
    const std::vector<std::string>& numbers;
};

// "%d|%d|%d|%d|%s" and the two short forms.
std::string FormatErrorLine(int id, int type, int code, int sub, std::string_view text);
std::string FormatErrorLineShort(int id, int type, int code);
std::string FormatErrorLineSub(int id, int type, int code, int sub);

// Inside quoted and raw fields: '"', '|', CR and LF become '?', so that no
// text can add fields or records.
std::string RecordSafe(std::string_view text);

class TQz2Stamm {
public:
    TQz2Stamm(int ownerType, int kind, int sub = -1);

    const std::string& GetText() const { return text_; }
    int ErrorCount() const { return errorCount_; }
    const std::vector<std::string>& Errors() const { return errors_; }
    int OwnerType() const { return ownerType_; }
    int Sub() const { return sub_; }

    // --- Errors ---------------------------------------------------------------
    void AddError(int id, int code);
    void AddErrorSub(int id, int code, int sub);
    void AddErrorText(int id, int code, int sub, std::string_view text);

    // --- Plain encodings ---------------------------------------------------------
    void AddInt(long long value);
    void AddBool(bool flag);
    void AddRaw(std::string_view text);
    void AddQuoted(std::string_view text);
    void AddQuotedText(std::string_view text); // '<' '>' become '[' ']'
    void AddColor(long long value);            // -1: empty quoted field
    void AddEmpty() { text_ += '|'; }

    // --- Validating appenders -----------------------------------------------------
    void AddNumber(int id, int code, std::string_view text, bool required);
    void AddNumberInRange(int id, int code, std::string_view text, double min, double max);
    void AddInteger(int id, int code, std::string_view text);
    void AddIntInRange(int id, int code, std::string_view text, int min, int max);
    void AddPort(int id, int code, std::string_view text, bool required = true);
    void AddDigits(int id, int code, std::string_view text);
    void AddDigitString(int id, int code, std::string_view text, bool required);
    void AddRequiredQuoted(int id, int code, std::string_view text);
    void AddRequiredText(int id, int code, std::string_view text);
    void AddDateFormat(int id, int code, std::string_view text);
    void AddHostName(int id, int code, std::string_view text);
    void AddUrlPath(int id, int code, std::string_view text);
    void AddIPAddress(int id, int code, std::string_view text, bool required);
    void AddMACAddress(int id, int code, std::string_view text);
    void AddNtpTime(int id, int code, std::string_view text);
    void AddGroupAddress(int id, int code, std::string_view text, bool bus);
    void AddPhysicalAddress(int id, int code, std::string_view text);
    void AddNumberList(int id, int code, std::string_view text);
    void AddHttpKey(const TQz2Project& project, int id, int code, std::string_view text);
    void AddMsgItemKey(const TQz2Project& project, int id, int code, std::string_view text);
    void AddLineList(int mode, int id, std::string_view hex, int code);
    void AddEscapedText(int id, std::string_view hex);

    // --- Fields of other objects ----------------------------------------------------
    void AddObjectField(const TQz2Project& project, int id, int refId, int refType, int field, int code);
    void AddIconKey(const TQz2Project& p, int id, int iconId, int code) { AddObjectField(p, id, iconId, 17301, 5, code); }
    void AddBackgroundKey(const TQz2Project& p, int id, int bgId, int code) { AddObjectField(p, id, bgId, 18101, 5, code); }
    void AddBackgroundField7(const TQz2Project& p, int bgId) { AddObjectField(p, 0, bgId, 18101, 7, 0); }

    // --- Export references ------------------------------------------------------------
    // code -1: 0 when there is no number; code > 0: error; code 0 (or below
    // -1): the field is left out.
    void AddExportRef(const TRefSource& refs, int id, bool commandCache, int lineIndex, int r, int code,
                      int matchField, const std::vector<std::string>& allowed, int numberField,
                      int requiredType);
    void AddRefOrZero(const TRefSource& refs, int id, int lineIndex, int r)
    {
        AddExportRef(refs, id, false, lineIndex, r, -1, -1, {}, -1, -1);
    }
    void AddRef(const TRefSource& refs, int id, int lineIndex, int r, int code)
    {
        AddExportRef(refs, id, false, lineIndex, r, code, -1, {}, -1, -1);
    }
    void AddRefMatching(const TRefSource& refs, int id, int lineIndex, int r, int code, int field,
                        const std::vector<std::string>& allowed)
    {
        AddExportRef(refs, id, false, lineIndex, r, code, field, allowed, -1, -1);
    }
    void AddRefMatchingType(const TRefSource& refs, int id, int lineIndex, int r, int code, int field,
                            const std::vector<std::string>& allowed, int type)
    {
        AddExportRef(refs, id, false, lineIndex, r, code, field, allowed, -1, type);
    }
    void AddClientRef(const TRefSource& refs, int id, int lineIndex, int r, int code, int slot)
    {
        AddExportRef(refs, id, false, lineIndex, r, code, -1, {}, slot, -1);
    }
    void AddCommandRef(const TRefSource& refs, int id, int cmdIndex, int r, int code)
    {
        AddExportRef(refs, id, true, cmdIndex, r, code, -1, {}, -1, -1);
    }
    void AddCommandRefMatching(const TRefSource& refs, int id, int cmdIndex, int r, int code, int field,
                               const std::vector<std::string>& allowed)
    {
        AddExportRef(refs, id, true, cmdIndex, r, code, field, allowed, -1, -1);
    }

    // --- Source checks (append nothing) -------------------------------------------------
    void CheckSourceRef(const TQz2Project& p, int lineIndex, int r, int id, int code);
    void CheckSourceRefNamed(const TQz2Project& p, int lineIndex, int r, int id, int code, std::string_view label);
    void CheckElementSourceRef(const TQz2Project& p, int lineIndex, int r, int ownerType, int id, int pageId,
                               int sub);

private:
    void field(std::string_view encoded);
    void quoted(std::string_view text);

    int ownerType_;
    int sub_;
    int errorCount_ = 0;
    std::string text_;
    std::vector<std::string> errors_;
};

// The record-level helpers, free for the section writers and the tests.
// The export number an AddExportRef call would find; -1 when none.
int FindExportNumber(const TRefSource& refs, bool commandCache, int lineIndex, int r, int matchField,
                     const std::vector<std::string>& allowed, int numberField, int requiredType);
// The object named by reference r exists and its data format is not 10, 11 or 12.
bool IsValidSourceRef(const TQz2Project& p, int lineIndex, int r);

} // namespace qz
