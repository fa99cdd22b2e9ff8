// The edition limits of single archives and the telegram log,
// tested where their sections stand in the run; the three archive sums they
// fill are compared by TestEditionLimits.
#include "compiler/qz2export.h"

#include "compiler/qz2stamm.h"
#include "core/input/validators.h"
#include "core/line/qz2line.h"
#include "core/project/qz2project.h"
#include "platform/strings.h"

namespace qz {

int64_t TQz2Export::checkedSize(int index, int type, int field, int min, int max, int code)
{
    TQz2Line l(project_.GetLine(index));
    if (!IsIntInRange(l.Ref(field), min, max))
        errors_.push_back(FormatErrorLine(l.GetIntDef(2, 0), type, code, -1, {}));
    // Sums count an empty or non-numeric size as 0.
    return ParseInt(l.Ref(field)).value_or(0);
}

void TQz2Export::TestDataArchiveLimits()
{
    const std::vector<int>& items = listOf(16201);
    for (int i : listOf(16200)) {
        const int64_t size = checkedSize(i, 16200, 4, 0, limits_.MaxDataArchiveSize, 83);
        const int id = TQz2Line(project_.GetLine(i)).GetIntDef(2, 0);
        // Items past the first one over the limit are not handled, so they
        // count neither here nor in the volume.
        int64_t count = 0;
        for (int k : items) {
            if (project_.IDIndex.GetType(k) != 16201 || TQz2Line(project_.GetLine(k)).GetIntDef(3, -1) != id)
                continue;
            if (++count > limits_.MaxDataArchiveItems) {
                errors_.push_back(FormatErrorLine(id, 16200, 274, -1, {}));
                break;
            }
        }
        const int64_t volume = count * size;
        if (volume > limits_.MaxDataArchiveVolume)
            errors_.push_back(FormatErrorLine(id, 16200, 275, -1, {}));
        DataArchiveSum += volume;
    }
}

void TQz2Export::TestMsgArchiveLimits()
{
    for (int i : listOf(16300))
        MsgArchiveSum += checkedSize(i, 16300, 4, 0, limits_.MaxMsgArchiveSize, 83);
}

void TQz2Export::TestCamArchiveLimits()
{
    for (int i : listOf(16100))
        CamArchiveSum += checkedSize(i, 16100, 5, 1, limits_.MaxCamArchiveSize, 156);
}

void TQz2Export::TestBusMonitorLimit()
{
    // The telegram log's errors name object 1.
    const int i = remembered(16600);
    if (i >= 0 && !IsIntInRange(TQz2Line(project_.GetLine(i)).Ref(3), 0, limits_.MaxEibProtSize))
        errors_.push_back(FormatErrorLine(1, 16600, 209, -1, {}));
}

} // namespace qz
