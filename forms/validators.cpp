/*
 * Filters, checks and looks up what is entered in edits. KeyFilterValidator rewrites a text before
 * the edit takes it, and the markers colour an edit and store their verdict in a property that
 * IsEditMarkedInvalid reads back. AddressFocusFilter turns focus changes and Enter into lookups of
 * an object by its address, which read the installed TAddressObjectSource;
 * ConnectQuickEntryToProject makes that the open project. The address edits share
 * g_rememberedField, by which a focus-out can tell whether its field was the one entered last.
 */
#include "forms/validators.h"


#include "core/line/helpers.h"
#include "core/line/qz2line.h"
#include "core/project/qz2project.h"
#include "platform/qt/qtext.h"
#include "platform/strings.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QValidator>
#include <algorithm>

namespace qz {

namespace {

// Runs before the edit takes any new text, whether typed, pasted, dropped or
// set by the program, so no change bypasses the filter.
class KeyFilterValidator : public QValidator {
public:
    KeyFilterValidator(QObject* parent, std::string_view extra, bool addressSeparators)
        : QValidator(parent), extra_(extra), address_(addressSeparators) {}

    // Rewrites the input in place and returns Acceptable for whatever is left, so a refused
    // character vanishes without the rest of a pasted text being rejected.
    State validate(QString& input, int& pos) const override
    {
        QString out;
        out.reserve(input.size());
        // The cursor moves left by one for each dropped character in front of it. If 'x' is
        // refused, "1x2" with the cursor at 3 becomes "12" with the cursor at 2.
        int newPos = pos;
        for (int i = 0; i < input.size(); ++i) {
            QChar c = input.at(i);
            // Only ASCII is put to the filter; characters from 0x80 up are kept as they are, since
            // the filter takes a single char.
            if (c.unicode() < 0x80) {
                char a = char(c.unicode());
                // Mapped before the filter sees it, so "1.2.3" is judged and stored as "1/2/3".
                if (address_ && (a == ' ' || a == '.' || a == ','))
                    a = '/';
                if (FilterKeyCharExtra(a, extra_) == '\0') {
                    if (i < pos)
                        --newPos;
                    continue;
                }
                c = QChar(a);
            }
            out += c;
        }
        input = out;
        pos = std::clamp(newPos, 0, int(out.size()));
        return Acceptable;
    }

private:
    // A copy, because the validator outlives the call that passed the view.
    std::string extra_;
    bool address_;
};

} // namespace

namespace {

// The validator acts on changes only; a text already in the edit is
// filtered here.
void filterPresentText(QLineEdit* edit, const QValidator& validator)
{
    QString text = edit->text();
    int pos = edit->cursorPosition();
    validator.validate(text, pos);
    // setText moves the cursor to the end and drops the undo history, so it runs only when
    // filtering changed the text.
    if (text != edit->text())
        edit->setText(text);
}

} // namespace

void InstallKeyFilter(QLineEdit* edit, std::string_view extra)
{
    if (!edit)
        return;
    // setValidator takes no ownership; the edit frees the validator because it is its parent.
    auto* validator = new KeyFilterValidator(edit, extra, false);
    edit->setValidator(validator);
    filterPresentText(edit, *validator);
}

void InstallKeyFilter(QComboBox* combo, std::string_view extra)
{
    // A combo that is not editable has no line edit to filter.
    if (!combo || !combo->isEditable())
        return;
    auto* validator = new KeyFilterValidator(combo, extra, false);
    combo->setValidator(validator);
    if (QLineEdit* edit = combo->lineEdit())
        filterPresentText(edit, *validator);
}

// --- Edit-field markers -----------------------------------------------------------

namespace {

constexpr const char* kInvalidProperty = "qzInvalid";

// Colours the edit by the check; empty text is `emptyValid`.
template <class Check>
void markEdit(QWidget* widget, bool emptyValid, Check check)
{
    auto* edit = qobject_cast<QLineEdit*>(widget);
    if (!edit)
        return;
    const std::string text = FromQ(edit->text());
    // Empty text never reaches the check, so each marker decides by its flag whether a blank field
    // is valid.
    const bool valid = text.empty() ? emptyValid : check(text);
    QPalette palette = edit->palette();
    // The valid colour comes from the application's palette, as the edit's own may still hold the
    // red of an earlier mark.
    palette.setColor(QPalette::Text, valid ? QApplication::palette(edit).color(QPalette::Text)
                                           : QColor(Qt::red));
    edit->setPalette(palette);
    edit->setProperty(kInvalidProperty, !valid);
}

} // namespace

// The four number and integer markers accept an empty edit; those from the IP address down to the
// hex marker show it as invalid.
void MarkEditNumber(QWidget* edit) { markEdit(edit, true, IsNumber); }
void MarkEditInteger(QWidget* edit) { markEdit(edit, true, IsInteger); }
void MarkEditIntRange(QWidget* edit, int min, int max)
{
    markEdit(edit, true, [=](const std::string& t) { return IsIntInRange(t, min, max); });
}
void MarkEditIntAtLeast(QWidget* edit, int min)
{
    markEdit(edit, true, [=](const std::string& t) { return IsIntAtLeast(t, min); });
}
void MarkEditIPAddress(QWidget* edit) { markEdit(edit, false, IsIPAddress); }
void MarkEditAddress(QWidget* edit, int mode)
{
    markEdit(edit, false, [=](const std::string& t) {
        switch (mode) {
        case 0: return IsGroupAddress(t) || IsInternalAddress(t);
        case 1: return IsGroupAddress(t);
        case 2: return IsInternalAddress(t);
        default: return false;
        }
    });
}
void MarkEditNumberList(QWidget* edit) { markEdit(edit, false, IsNumberList); }
void MarkEditAllDigits(QWidget* edit) { markEdit(edit, false, IsAllDigits); }
void MarkEditNtpTime(QWidget* edit) { markEdit(edit, false, IsNtpTime); }
void MarkEditDigits(QWidget* edit) { markEdit(edit, false, IsDigits); }
void MarkEditDateFormat(QWidget* edit) { markEdit(edit, false, IsDateFormat); }
void MarkEditPhone(QWidget* edit) { markEdit(edit, false, IsPhoneDigits); }
void MarkEditKeyName(QWidget* edit) { markEdit(edit, false, IsKeyName); }
void MarkEditIdentifier(QWidget* edit) { markEdit(edit, false, IsIdentifier); }
void MarkEditIdentifier2(QWidget* edit) { markEdit(edit, false, IsIdentifier2); }
void MarkEditProjectName(QWidget* edit) { markEdit(edit, false, IsProjectName); }
void MarkEditMAC(QWidget* edit) { markEdit(edit, false, IsMACAddress); }
void MarkEditPhysAddress(QWidget* edit)
{
    // The parsed value itself is the verdict: a result of 0 or below marks the entry invalid.
    markEdit(edit, false, [](const std::string& t) { return ParsePhysicalAddress(t) > 0; });
}
void MarkEditHostName(QWidget* edit) { markEdit(edit, false, IsHostName); }
void MarkEditHex(QWidget* edit) { markEdit(edit, false, IsHexEven); }

void MarkEditWhen(QWidget* edit, bool valid)
{
    // The flag serves both as the verdict on empty text and as the result of the check, so the
    // content of the edit plays no part.
    markEdit(edit, valid, [valid](const std::string&) { return valid; });
}

bool IsEditMarkedInvalid(const QWidget* edit)
{
    // An edit that no marker has touched lacks the property, which reads as false; null counts as
    // not invalid too.
    return edit && edit->property(kInvalidProperty).toBool();
}

// --- Quick entry of a group address -----------------------------------------------

namespace {

int g_rememberedField = 0;

void setControlText(QWidget* control, const std::string& text)
{
    // The first matching kind gets the text; null or another kind of widget is passed over without
    // effect.
    if (auto* label = qobject_cast<QLabel*>(control))
        label->setText(ToQ(text));
    else if (auto* edit = qobject_cast<QLineEdit*>(control))
        edit->setText(ToQ(text));
    else if (auto* button = qobject_cast<QAbstractButton*>(control))
        button->setText(ToQ(text));
}

void setBaseColour(QLineEdit* edit, QPalette::ColorRole role)
{
    QPalette palette = edit->palette();
    // Takes the colour from the application's palette, so switching between the two roles on enter
    // and exit does not depend on what the edit showed before.
    palette.setColor(QPalette::Base, QApplication::palette(edit).color(role));
    edit->setPalette(palette);
}

} // namespace

int WidgetTag(const QObject* object) { return object ? object->property("tag").toInt() : 0; }
void SetWidgetTag(QObject* object, int tag)
{
    if (object)
        object->setProperty("tag", tag);
}

bool LookupObjectByAddress(QLineEdit* edit, QWidget* caption, QObject* tagButton,
                           const std::vector<int>& dataTypes, bool beep)
{
    // Without an installed source the search runs over an empty table, so a miss still beeps and
    // empties the edit as usual.
    static const std::vector<std::string> noLines;
    static const TLinesAddressSource none(noLines);
    return LookupObjectByAddress(AddressObjectSource() ? *AddressObjectSource() : none, edit, caption, tagButton, dataTypes, beep);
}

bool LookupObjectByAddress(const TAddressObjectSource& source, QLineEdit* edit, QWidget* caption,
                           QObject* tagButton, const std::vector<int>& dataTypes, bool beep)
{
    if (!edit)
        return false;
    TokenDelimiterScope scope('|');
    const std::string text = FromQ(edit->text());
    bool chosen = false;
    // Addresses are compared as (main, middle, sub): internal addresses have
    // middle groups up to 15, whose values would run into the next main group.
    TGroupAddress wanted;
    // Text that is no address skips the search and ends as a miss in the beep and the clearing
    // below.
    if (ParseAddressTriple(text, wanted)) {
        const int count = source.LineCount();
        for (int i = 0; i < count; ++i) {
            const std::string lineText = source.LineText(i);
            if (!StartsWith(lineText, "1100"))
                continue; // cheap pre-test before the line is split
            TQz2Line line(lineText);
            // The prefix also lets through other types that begin with 1100, such as 11005, so the
            // exact type is tested here.
            if (!line.IsTypeIn({11002, 11001}))
                continue;
            TGroupAddress address;
            // Lines whose address field does not parse are passed over rather than ending the
            // search.
            if (!ParseAddressTriple(line.Ref(15), address) || !(address == wanted))
                continue;
            // A field that is no integer becomes -1, which passes an empty type list but not one
            // that names only real types.
            const int dataType = line.GetIntDef(4, -1);
            if (dataTypes.empty()
                || std::find(dataTypes.begin(), dataTypes.end(), dataType) != dataTypes.end()) {
                setControlText(caption, source.ObjectCaption(i));
                SetWidgetTag(tagButton, line.GetInt(2));
                chosen = true;
            }
            break;
        }
    }
    if (beep && !chosen && !text.empty())
        QApplication::beep();
    edit->clear();
    return chosen;
}

int RememberedAddressField() { return g_rememberedField; }

void AddressEditEnter(int fieldNumber, QLineEdit* edit, QPushButton* defaultButton)
{
    g_rememberedField = fieldNumber;
    if (edit)
        setBaseColour(edit, QPalette::Base);
    // Enter must reach the edit instead of closing the dialog.
    if (defaultButton)
        defaultButton->setDefault(false);
}

bool AddressEditExit(int fieldNumber, QPushButton* defaultButton, int mode,
                     const std::vector<int>& dataTypes, QObject* tagButton, QWidget* caption,
                     QLineEdit* edit)
{
    if (edit)
        setBaseColour(edit, QPalette::Button);
    // A different remembered number means another address field has been entered since. This edit
    // is then just emptied, and the default button is left alone, so Enter keeps working for the
    // newer field.
    if (fieldNumber == g_rememberedField) {
        if (defaultButton)
            defaultButton->setDefault(true);
        if (mode == 1)
            return LookupObjectByAddress(edit, caption, tagButton, dataTypes, true);
    } else if (edit) {
        edit->clear();
    }
    return false;
}

char AddressEditKeyPress(char key, int mode, QLineEdit* edit, const std::vector<int>& dataTypes,
                         QObject* tagButton, QWidget* caption)
{
    // In other modes the key goes straight to the filter, without a lookup or a change of
    // separator.
    if (mode == 1) {
        if (key == '\r')
            LookupObjectByAddress(edit, caption, tagButton, dataTypes, true);
        else if (key == ' ' || key == '.' || key == ',')
            key = '/';
    }
    return FilterKeyChar(key);
}

namespace {

// Being a child of the edit, the filter lives as long as the edit does. It keeps its own copy of
// the link, so the caller's may go out of scope, but the widgets the link points to must stay
// alive while events arrive.
class AddressFocusFilter : public QObject {
public:
    AddressFocusFilter(const TAddressEditLink& link) : QObject(link.edit), link_(link) {}

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != link_.edit)
            return false;
        switch (event->type()) {
        case QEvent::FocusIn:
            AddressEditEnter(link_.fieldNumber, link_.edit, link_.defaultButton);
            break;
        case QEvent::FocusOut: {
            // Here leftover text counts as an unfinished entry. Passing mode 0 below then limits
            // AddressEditExit to restoring the colour and the default button, so its result is
            // false.
            if (!link_.lookupOnExit) {
                if (!link_.edit->text().isEmpty())
                    QApplication::beep();
                link_.edit->clear();
            }
            const bool chosen = AddressEditExit(link_.fieldNumber, link_.defaultButton,
                                                link_.lookupOnExit ? link_.mode : 0, types(), link_.tagButton,
                                                link_.caption, link_.edit);
            // Called on every loss of focus, with false when no lookup ran or nothing was found.
            if (link_.onExit)
                link_.onExit(chosen);
            break;
        }
        case QEvent::KeyPress: {
            auto* key = static_cast<QKeyEvent*>(event);
            if (link_.mode != 1 || (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter))
                break;
            // Enter takes the entry and moves on; the dialog never sees it.
            const bool chosen = LookupObjectByAddress(link_.edit, link_.caption, link_.tagButton, types(), true);
            // Called while the edit still has the focus; the lookup has already emptied it, so the
            // result is to be read from the caption and the tag.
            if (link_.onChosen)
                link_.onChosen(chosen);
            // On to the next field, as Tab would go.
            QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
            // This Tab passes through the same filter, which lets it go on to the edit. The
            // focus-out it causes finds the edit empty, unless onChosen refilled it, so there is
            // no second beep: a hit by Enter gives onChosen(true), then onExit(false).
            QCoreApplication::sendEvent(link_.edit, &tab);
            return true;
        }
        default:
            break;
        }
        // Focus events and the other keys go on to the edit, which needs them for its cursor and
        // its input.
        return false;
    }

private:
    std::vector<int> types() const { return link_.dataTypesNow ? link_.dataTypesNow() : link_.dataTypes; }

    TAddressEditLink link_;
};

// The open project as the quick entry's object table.
class ProjectAddressSource : public TAddressObjectSource {
public:
    int LineCount() const override { return Project().LineCount(); }
    std::string LineText(int index) const override
    {
        // Only communication objects are read; other lines stay unsplit.
        const int type = Project().IDIndex.GetType(index);
        // The empty string fails the prefix test in LookupObjectByAddress, so a line of another
        // type is skipped without being fetched.
        return type == 11001 || type == 11002 ? Project().GetLine(index) : std::string();
    }
    std::string ObjectCaption(int index) const override
    {
        return Project().GetObjectCaption(Project().IDIndex.GetID(index), Project().IDIndex.GetType(index));
    }
};

} // namespace

void InstallAddressEdit(const TAddressEditLink& link)
{
    QLineEdit* edit = link.edit;
    if (!edit)
        return;
    // Only mode 1 turns separators into '/'; in other modes they are left to the key filter.
    auto* validator = new KeyFilterValidator(edit, {}, link.mode == 1);
    edit->setValidator(validator);
    filterPresentText(edit, *validator);
    edit->installEventFilter(new AddressFocusFilter(link));
    // Starts the edit in the colour that AddressEditExit gives; one that already has the focus
    // keeps its present look.
    if (!edit->hasFocus())
        setBaseColour(edit, QPalette::Button);
}

void InstallAddressEdit(TAddressEditLink link, const std::function<void()>& onFound)
{
    // One wrapper serves both callbacks and drops the misses. Any onChosen or onExit already in
    // the link is replaced, which touches only this function's copy.
    auto found = [onFound](bool chosen) {
        if (chosen && onFound)
            onFound();
    };
    link.onChosen = found;
    link.onExit = found;
    InstallAddressEdit(link);
}

void ConnectQuickEntryToProject()
{
    // Static, because the lookup keeps using the pointer after this function has returned.
    static const ProjectAddressSource source;
    SetAddressObjectSource(&source);
}

} // namespace qz
