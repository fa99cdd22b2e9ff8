// Sequences: one 4010 record per sequence, directly followed by its steps.
#include "compiler/qz2export.h"

#include "compiler/qz2stamm.h"
#include "core/line/qz2line.h"
#include "core/project/qz2project.h"

namespace qz {

void TQz2Export::WriteSequences(const std::vector<int>& lines)
{
    ShowProgress("check_seq");
    AddSectionTitle("Sequenzen");
    for (int i : lines) {
        if (i < 0)
            continue;
        const TQz2Line l(project_.GetLine(i));
        const int id = l.GetIntDef(2, 0);
        const int number = ExportNumberOf(i, 0);
        TQz2Stamm r(19001, 4010);
        r.AddInt(number);
        r.AddInt(l.GetIntDef(4, 0));
        Write(r);
        // A faulty step is left out by the command writer; the sequence stays.
        if (id >= 0)
            WriteCommands(19001, 19002, 4011, number, id, id, 0);
    }
}

} // namespace qz
