#pragma once
// Edit-field helpers of the settings window and its record dialogs.
#include <QPlainTextEdit>
#include <string>

class QGridLayout;
class QLineEdit;
class QPushButton;
class QWidget;

namespace qz {

// An edit with the general key filter (every change, paste included).
QLineEdit* NewSettingsEdit(QWidget* parent, const char* name);
// The same with password echo: secrets never show in clear text.
QLineEdit* NewPasswordEdit(QWidget* parent, const char* name);
// An address edit: the key filter, and a typed blank, ',' or '.' enters '.'.
QLineEdit* NewIpEdit(QWidget* parent, const char* name);
void InstallIpKeyFilter(QLineEdit* edit);

// A pick button ("...") and a clear button (a picture) of an object field,
// and the read-only edit that shows the object's caption.
QPushButton* NewPickButton(QWidget* parent, const char* name);
QPushButton* NewClearButton(QWidget* parent, const char* name);
QLineEdit* NewCaptionEdit(QWidget* parent, const char* name);

// One row of a page's grid: label, field and up to two extra controls.
void AddGridRow(QGridLayout* grid, QWidget* label, QWidget* field, QWidget* extra1 = nullptr,
                QWidget* extra2 = nullptr);
// Lines up the grids of a page with those of its panels ("pn…"): the panels
// add no margins of their own and every first column is as wide as the
// widest, so that the fields of all panels start and end alike.
void AlignGridColumns(QWidget* page);

// Widens every visible column of the lists below a form to show its
// header caption whole.
void FitHeaderCaptions(QWidget* form);

// Red text when invalid, the normal text colour otherwise.
void SetEditMark(QLineEdit* edit, bool valid);

// The project comment: '|', '"', '\'', '\\', '<' and '>' become '?' whether
// typed or pasted, since the comment is stored in one line field.
class TCommentMemo : public QPlainTextEdit {
public:
    explicit TCommentMemo(QWidget* parent);
    static QString Sanitise(QString text);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void insertFromMimeData(const QMimeData* source) override;
};

} // namespace qz
