/*
 * Fills two vectors, one of window sections and one of numbered error texts, from XML, and answers
 * lookups through hash maps that hold positions in those vectors. ScanXml drives a LangReader,
 * whose depth counters decide whether character data is a field text, an error text or nothing of
 * interest. Its two callbacks convert the text to Windows-1252 and pass it to AddField or
 * AddError. Entries are only appended, so a stored position stays right while a vector grows.
 */
#include "core/lang/mylang.h"

#include "platform/cp1252.h"
#include "platform/files.h"
#include "platform/strings.h"
#include "platform/xmlscan.h"

#include <functional>

namespace qz {

// A repeated id is still appended to items_, so Items() lists it although Find answers with the
// earlier one. The position is taken before push_back, when size() is still the index of the
// coming item.
void TMyHashItem::Add(std::string fieldId, std::string text)
{
    index_.emplace(fieldId, items_.size()); // keeps the first of a repeated id
    items_.push_back({std::move(fieldId), std::move(text)});
}

// The pointer leads into items_, so use it before the next Add, which may move the items.
const std::string* TMyHashItem::Find(std::string_view upperId) const
{
    const auto it = index_.find(std::string(upperId));
    return it == index_.end() ? nullptr : &items_[it->second].text;
}

namespace {

// The reader's two depth counters: every end tag lowers both, whatever its
// name, so the file must nest exactly windows/window/field and errors/msg.
class LangReader : public XmlScanHandler {
public:

    LangReader(std::function<void(const std::string&, const std::string&, const std::string&)> field,
               std::function<void(const std::string&, const std::string&)> error)
        : field_(std::move(field)), error_(std::move(error)) {}

    void StartTag(const std::string& name, const XmlAttributes& attributes) override
    {
        Open(name, attributes);
    }
    // An empty-element tag opens like a start tag and gets no end tag.
    void EmptyTag(const std::string& name, const XmlAttributes& attributes) override
    {
        Open(name, attributes);
    }
    void EndTag(const std::string&) override
    {
        // Unknown tags raise no counter but their end tags lower both: after "</b>" inside a field
        // w_ falls from 3 to 2 and the rest of that field's text is ignored. The guards keep a
        // counter at 0 while the other section is being read.
        if (w_ > 0)
            --w_;
        if (e_ > 0)
            --e_;
    }
    void Text(const std::string& text) override { Content(text); }
    void CData(const std::string& text) override { Content(text); }

private:
    // With attributes but no id the id becomes empty; without attributes it
    // stays as it was.
    static void TakeId(const XmlAttributes& attributes, std::string& id)
    {
        if (attributes.empty())
            return;
        const std::string* v = FindXmlAttribute(attributes, "id");
        id = v ? *v : std::string();
    }

    void Open(const std::string& name, const XmlAttributes& attributes)
    {
        // A tag counts only at its own depth; any other leaves the state alone, so a root element
        // around both sections does no harm.
        if (w_ == 0 && name == "windows") {
            w_ = 1;
        } else if (w_ == 1 && name == "window") {
            TakeId(attributes, window_);
            w_ = 2;
        } else if (w_ == 2 && name == "field") {
            TakeId(attributes, field_id_);
            w_ = 3;
        } else if (e_ == 0 && name == "errors") {
            e_ = 1;
        } else if (e_ == 1 && name == "msg") {
            TakeId(attributes, msg_);
            e_ = 2;
        }
    }

    void Content(const std::string& text)
    {
        // Pieces are passed on as they come, not joined: text followed by a CDATA section gives
        // two entries with the same id.
        if (w_ == 3)
            field_(window_, field_id_, text);
        if (e_ == 2)
            error_(msg_, text);
    }

    std::function<void(const std::string&, const std::string&, const std::string&)> field_;
    std::function<void(const std::string&, const std::string&)> error_;
    // 1 inside windows, 2 inside window, 3 inside field; e_ likewise is 1 inside errors and 2
    // inside msg.
    int w_ = 0;
    int e_ = 0;
    std::string window_;
    std::string field_id_;
    std::string msg_;
};

} // namespace

bool TMyLang::ReadFile(const std::string& path)
{
    if (!FileExists(path))
        return true;
    // The qz:: is needed: inside this class a plain ReadFile names the member function.
    const std::optional<std::string> data = qz::ReadFile(path);
    // The result of ReadXml is dropped, so a malformed file still contributes what stood before
    // the fault.
    if (data)
        ReadXml(*data);
    return true;
}

bool TMyLang::ReadXml(std::string_view xml)
{
    LangReader reader(
        [this](const std::string& window, const std::string& field, const std::string& text) {
            AddField(window, field, Utf8ToCp1252(text));
        },
        [this](const std::string& id, const std::string& text) { AddError(id, Utf8ToCp1252(text)); });
    return ScanXml(xml, reader).ok;
}

void TMyLang::AddField(const std::string& window, const std::string& field, std::string text)
{
    // Ids are converted as the texts are, but GetText only upper-cases its arguments, so a query
    // with non-ASCII letters has to be in Windows-1252 already.
    std::string windowId = UpperAscii(Utf8ToCp1252(window));
    std::string fieldId = UpperAscii(Utf8ToCp1252(field));
    auto it = windowIndex_.find(windowId);
    if (it == windowIndex_.end()) {
        it = windowIndex_.emplace(windowId, windows_.size()).first;
        windows_.emplace_back(std::move(windowId));
    }
    windows_[it->second].Add(std::move(fieldId), std::move(text));
}

void TMyLang::AddError(const std::string& id, std::string text)
{
    // A text that is no integer becomes -1 and is dropped together with 0 and negative numbers,
    // which keeps every stored number above 0.
    const int number = ParseInt(id).value_or(-1);
    if (number <= 0)
        return;
    errorIndex_.emplace(number, errors_.size()); // first of a repeated number answers
    errors_.push_back({number, std::move(text)});
}

std::string TMyLang::GetText(std::string_view window, std::string_view field) const
{
    // An unknown window needs no check here: FindWindow gives -1, GetField refuses it and text
    // stays empty.
    std::string text;
    GetField(FindWindow(UpperAscii(window)), UpperAscii(field), text);
    return text;
}

std::string TMyLang::GetErrorText(int number) const
{
    const auto it = errorIndex_.find(number);
    return it == errorIndex_.end() ? std::string() : errors_[it->second].text;
}

int TMyLang::FindWindow(std::string_view id) const
{
    const auto it = windowIndex_.find(std::string(id));
    return it == windowIndex_.end() ? -1 : static_cast<int>(it->second);
}

// On false, text keeps what the caller had in it.
bool TMyLang::GetField(int sectionIndex, std::string_view fieldId, std::string& text) const
{
    if (sectionIndex < 0 || sectionIndex >= static_cast<int>(windows_.size()))
        return false;
    const std::string* found = windows_[static_cast<size_t>(sectionIndex)].Find(fieldId);
    if (!found)
        return false;
    text = *found;
    return true;
}

} // namespace qz
