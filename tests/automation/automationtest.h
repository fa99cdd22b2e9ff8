#pragma once
// The shipped program folder and wiring (as the message editors' tests
// have them), a scripted command editor and helpers to open the automation
// windows through their launchers.
#include "core/project/mainlink.h"
#include "messages/messagestest.h"

#include <QDialog>
#include <QLineEdit>
#include <QTest>
#include <deque>
#include <functional>

namespace qztest {

class AutomationTest : public MessagesTest {
protected:
    // The command editor: each call takes the next answer ("" = Cancel).
    struct CommandEditor : qz::TQz2MainLink {
        std::deque<std::string> answers;
        std::vector<std::string> asked;
        std::function<void()> meanwhile; // runs inside the editor, before it answers
        std::string EditCommand(const std::string& line) override
        {
            asked.push_back(line);
            if (meanwhile)
                meanwhile();
            if (answers.empty())
                return {};
            std::string a = answers.front();
            answers.pop_front();
            return a;
        }
    } editor;

    void SetUp() override
    {
        MessagesTest::SetUp();
        qz::SetMainLink(&editor);
    }
    void TearDown() override
    {
        qz::SetMainLink(nullptr);
        MessagesTest::TearDown();
    }

    // Runs body on the first window of type F that the launcher shows;
    // nested windows go to `nested` (when set) and are cancelled otherwise.
    template <class F>
    void Open(const std::function<void()>& launch, const std::function<void(F&)>& body)
    {
        bool done = false;
        ui.onModal = [&](QDialog& d) {
            if (auto* f = dynamic_cast<F*>(&d); f && !done) {
                done = true;
                body(*f);
            } else if (nested) {
                return nested(d);
            }
            return 0;
        };
        launch();
        ui.onModal = nullptr;
    }
    std::function<int(QDialog&)> nested;

    std::vector<std::string> CommandLines() const { return p.Commands; }
    std::vector<std::string> CommandsOf(int ownerType, int ownerId) const
    {
        std::vector<std::string> v;
        const std::string prefix = S(ownerType) + "|" + S(ownerId) + "|";
        for (const std::string& c : p.Commands)
            if (c.rfind(prefix, 0) == 0)
                v.push_back(c);
        return v;
    }
    static void Type(QLineEdit* e, const char* text)
    {
        e->setFocus();
        e->selectAll();
        if (*text)
            QTest::keyClicks(e, text);
        else
            QTest::keyClick(e, Qt::Key_Backspace);
    }
    // A communication object 11002 with its group address; returns the ID.
    int AddCommObject(const std::string& caption, const std::string& address)
    {
        return AddObject(11002, caption + "|0|0|0|1|1||0|0|0|0|0|" + address + "|0|1|0|1|0|0");
    }
};

} // namespace qztest
