/*
 * Declares a list editor whose one input field is the caption.
 */
#pragma once
// The vacation calendar editor: calendars (14020), their identity only.
#include "forms/listeditor.h"

class QLabel;

namespace qz {

class TFUrlaub : public TListEditor {
public:
    explicit TFUrlaub(QWidget* owner = nullptr);

    QWidget* tsData;
    QLabel* lblCaption;
    QLineEdit* editCaption;

protected:
    std::string NewLineText(int id, const std::string& folderPath) override;
    // Nothing to load here: the caption is tied to the base editor by BindCaption, and a calendar
    // has no other fields.
    void LoadObject(const TQz2Line&) override {}
    std::string BuildLine(const TQz2Line& current) const override;
    void Help(bool follow, const std::string& anchor) const override;
};

} // namespace qz
