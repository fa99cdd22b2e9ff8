#pragma once
// The designer opened through its launcher on the test page, with helpers
// to read the project as its file holds it and to drive the canvas.
#include "editors/visu/formvisu.h"
#include "editors/visu/formvisuitem.h"
#include "shell/launchers.h"
#include "visu/visutest.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QToolButton>
#include <QTreeWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>
#include <functional>
#include <string>
#include <vector>

namespace qztest {

class CanvasTest : public VisuTest {
public:
    // Confirms every element dialog unless told otherwise.
    bool confirmDialogs = true;
    int dialogs = 0;
    // The newest line of the project when each element dialog opened.
    std::vector<std::string> dialogLines;
    // Other dialogs the designer opens.
    std::function<int(QDialog&)> nested;

    // The object lines and command lines as the project file keeps them
    // (deleted lines are gone), in order.
    std::vector<std::string> Snapshot() const
    {
        std::vector<std::string> out;
        for (int i = 0; i < p.LineCount(); ++i)
            if (!p.GetLine(i).empty())
                out.push_back(p.GetLine(i));
        out.push_back("--- commands");
        for (int i = 0; i < p.CommandCount(); ++i)
            if (!p.GetCommandLine(i).empty())
                out.push_back(p.GetCommandLine(i));
        return out;
    }

    // A static box at (x, y) of w x h, and a text.
    int Box(int x, int y, int w, int h, const std::string& caption = "B")
    {
        return AddElement(18006, caption + "|" + Id(x) + "|" + Id(y) + "|" + Id(w) + "|" + Id(h) + "|0|0|0|0|0||1");
    }
    int Text(int x, int y, int w, int h)
    {
        return AddElement(18005, "T|" + Id(x) + "|" + Id(y) + "|" + Id(w) + "|" + Id(h) + "|0|0|0|0|STAT|0|0|0|0|0|-1|1");
    }
    // A switching command owned by the element.
    void Command(int elementId, int type = 18006)
    {
        p.AddCommand(std::to_string(type) + "|" + Id(elementId) + "|1|0|0|0", true);
    }
    int CommandsOf(int id) const
    {
        int n = 0;
        for (int i = 0; i < p.CommandCount(); ++i)
            if (qz::TQz2Line(p.GetCommandLine(i)).GetInt(2) == id)
                ++n;
        return n;
    }
    std::string Line(int id) const
    {
        const int at = p.IDIndex.FindID(id);
        return at > 0 ? p.GetLine(at) : std::string();
    }

    void RunCanvas(const std::function<void(qz::TFVisu&)>& body) { RunCanvasOn(page, body); }
    // The designer opened on a page of its own choosing.
    void RunCanvasOn(int pageId, const std::function<void(qz::TFVisu&)>& body)
    {
        bool ran = false;
        ui.onModal = [&](QDialog& d) {
            if (auto* f = dynamic_cast<qz::TFVisu*>(&d); f && !ran) {
                ran = true;
                body(*f);
                return 0;
            }
            if (auto* item = dynamic_cast<qz::TFVisuItem*>(&d)) {
                ++dialogs;
                dialogLines.push_back(p.GetLine(p.LineCount() - 1));
                (confirmDialogs ? item->btnOk : item->btnCancel)->click();
                return item->result();
            }
            return nested ? nested(d) : 0;
        };
        qz::ShowVisuEditor(nullptr, pageId, 0);
        EXPECT_TRUE(ran);
    }

    static void Select(qz::TFVisu& f, std::initializer_list<int> ids)
    {
        f.Model().DeselectAll(false);
        for (const int id : ids)
            f.Model().AddToSelection(id);
    }
    static void Undo(qz::TFVisu& f)
    {
        for (int n = 0; n < 1000 && !f.UndoList().Empty(); ++n) {
            if (f.tbUndo->isEnabled()) {
                f.tbUndo->click();
                continue;
            }
            ADD_FAILURE() << "tbUndo is disabled with entries left";
            f.tbUndoClick();
        }
    }

    // Mouse events on the canvas, as the window system sends them.
    static void Send(qz::TFVisu& f, QEvent::Type type, Qt::MouseButton button, Qt::MouseButtons held, QPoint at,
                     Qt::KeyboardModifiers mods = {})
    {
        QMouseEvent e(type, QPointF(at), f.imgEdit->mapToGlobal(QPointF(at)), button, held, mods);
        QApplication::sendEvent(f.imgEdit, &e);
    }
    static void Press(qz::TFVisu& f, QPoint at, Qt::KeyboardModifiers mods = {}, Qt::MouseButton b = Qt::LeftButton)
    {
        QTest::mousePress(f.imgEdit, b, mods, at);
    }
    static void Move(qz::TFVisu& f, QPoint at, Qt::MouseButtons held = Qt::LeftButton)
    {
        Send(f, QEvent::MouseMove, Qt::NoButton, held, at);
    }
    static void Release(qz::TFVisu& f, QPoint at, Qt::KeyboardModifiers mods = {}, Qt::MouseButton b = Qt::LeftButton)
    {
        QTest::mouseRelease(f.imgEdit, b, mods, at);
    }
    static void Key(qz::TFVisu& f, int key, Qt::KeyboardModifiers mods = {})
    {
        f.pnEditor->setFocus();
        QTest::keyClick(f.pnEditor, Qt::Key(key), mods);
    }
};

} // namespace qztest
