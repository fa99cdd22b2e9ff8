#pragma once
// A program folder of its own per test: the shipped language file, editor
// bar, pictures, template and demo project copied into a temporary folder,
// the settings file pointed there, the UI answered by script.
#include "core/app/qz2app.h"
#include "core/project/qz2project.h"
#include "platform/files.h"
#include "platform/ui.h"
#include "shell/startup.h"

#include <QDialog>
#include <QPoint>
#include <QRect>
#include <QWidget>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>

namespace qztest {

namespace fs = std::filesystem;

inline std::string MakeTempFolder(const char* tag)
{
    std::string templ = (fs::temp_directory_path() / (std::string(tag) + ".XXXXXX")).string();
    char* made = ::mkdtemp(templ.data());
    return made ? std::string(made) : std::string();
}

inline void WriteText(const std::string& path, const std::string& data)
{
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    f.write(data.data(), std::streamsize(data.size()));
}

inline std::string ReadText(const std::string& path)
{
    std::ifstream f(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), {});
}

class ShellTest : public ::testing::Test {
protected:
    std::string dir; // program folder, ends in '/'
    qz::ScriptedUi ui;

    void SetUp() override
    {
        dir = MakeTempFolder("qzshell") + "/";
        const std::string dist = std::string(QZ_SOURCE_DIR) + "/dist/";
        fs::create_directories(dir + "dat");
        fs::create_directories(dir + "proj");
        for (const char* f : {"dat/lang.xml", "dat/outbar.txt", "dat/bgqz.bmp", "dat/bgvx.bmp", "default.qzv"})
            fs::copy_file(dist + f, dir + f);
        fs::copy(dist + "dat/img", dir + "dat/img", fs::copy_options::recursive);
        fs::copy_file(dist + "proj/Demo.qz3", dir + "proj/Demo.qz3");
        // The demo's client folder and the design it is built on.
        fs::copy(dist + "proj/Demo", dir + "proj/Demo", fs::copy_options::recursive);
        fs::copy(dist + "designs", dir + "designs", fs::copy_options::recursive);
        qz::SetProgramFolder(dir);
        qz::App().ResetSettingsFile();
        qz::App().ReadLanguageFile();
        qz::SetUi(&ui);
        qz::Project().Reset();
        qz::Project().FileName.clear();
        // What main() installs; a test's fake goes on top of it.
        qz::InstallStartupWiring();
    }

    void TearDown() override
    {
        qz::SetUi(nullptr);
        qz::Project().Reset();
        qz::Project().FileName.clear();
        std::error_code ec;
        fs::remove_all(dir, ec);
    }

    std::string Demo() const { return dir + "proj/Demo.qz3"; }

    // The texts of the messages shown so far.
    std::vector<std::string> Messages() const
    {
        std::vector<std::string> m;
        for (const auto& c : ui.calls)
            if (c.what == "message")
                m.push_back(c.text);
        return m;
    }
    bool Shown(const std::string& dottedKey) const
    {
        const std::string text = qz::App().GetTextByKey(dottedKey);
        EXPECT_FALSE(text.empty()) << dottedKey;
        // The text up to its first placeholder.
        const std::string head = text.substr(0, std::min<size_t>(20, text.find('%')));
        for (const auto& m : Messages())
            if (m.find(head) != std::string::npos)
                return true;
        return false;
    }
};

// Where the Tab chain of a shown window leaves the order in which the window
// shows its fields: of two fields that Tab visits one after the other within
// the same panel, the second must stand to the right on the same row or
// below. One text per step out of order.
inline std::vector<std::string> TabOrderFaults(QWidget* form)
{
    std::vector<std::string> faults;
    QWidget* start = nullptr;
    auto takesTab = [form](QWidget* w) {
        return w->window() == form && w->isVisible() && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus)
            && !w->objectName().isEmpty() && !w->objectName().startsWith("qt_");
    };
    for (QWidget* w = form->nextInFocusChain(); w && w != form; w = w->nextInFocusChain())
        if (takesTab(w)) {
            start = w;
            break;
        }
    if (!start)
        return faults;
    QWidget* prev = start;
    for (QWidget* w = start->nextInFocusChain(); w && w != start; w = w->nextInFocusChain()) {
        if (!takesTab(w) || w == form)
            continue;
        if (w->parentWidget() == prev->parentWidget()) {
            const QRect a(prev->mapTo(form, QPoint(0, 0)), prev->size());
            const QRect b(w->mapTo(form, QPoint(0, 0)), w->size());
            const bool sameRow = b.center().y() >= a.top() && b.center().y() <= a.bottom();
            if (sameRow ? b.left() < a.left() : b.top() < a.top())
                faults.push_back(prev->objectName().toStdString() + " -> " + w->objectName().toStdString());
        }
        prev = w;
    }
    return faults;
}

template <class T>
T* Find(QWidget* form, const char* name)
{
    T* w = form->findChild<T*>(name);
    EXPECT_NE(w, nullptr) << name;
    return w;
}

} // namespace qztest
