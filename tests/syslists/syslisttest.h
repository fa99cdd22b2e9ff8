#pragma once
// The messages fixture (program folder, project, the program's wiring) with
// the helpers of the system list, status report and bus log tests.
#include "../messages/messagestest.h"

#include <QDialog>
#include <QLineEdit>
#include <QTest>
#include <functional>

namespace qztest {

class SysListsTest : public MessagesTest {
protected:
    // Runs act on every modal dialog of class F, shown as its modal run
    // shows it; others close at once.
    template <class F>
    void OnModal(std::function<void(F&)> act)
    {
        ui.onModal = [act](QDialog& d) {
            if (auto* f = dynamic_cast<F*>(&d)) {
                f->show();
                act(*f);
            }
            return 0;
        };
    }
    static void Type(QLineEdit* e, const QString& text)
    {
        e->selectAll();
        QTest::keyClicks(e, text);
    }
    static void Set(QLineEdit* e, const QString& text) { e->setText(text); }
    // The first non-empty line of a type; "" when none.
    std::string FirstOfType(int type) const
    {
        for (int i = 1; i < p.LineCount(); ++i)
            if (p.IDIndex.GetType(i) == type && !p.GetLine(i).empty())
                return p.GetLine(i);
        return {};
    }
};

} // namespace qztest
