// Bus objects from outside, into the demo project: the bus tool's printout
// (with the shipped keyword table), its OPC export, the CSV sync, and the
// keyword tables themselves. The first byte picks the reader and options.
#include "core/project/qz2project.h"
#include "editors/objects/objectsmodel.h"
#include "fuzz/fuzzsupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    qzfuzz::Init();
    qzfuzz::Reset();
    static const auto languages = qz::ParseImportTable(*qz::ReadCp1252Lines(qzfuzz::ProgramFolder() + "dat/import.txt"));
    static const auto opcTypes = qz::ParseOpcTable(*qz::ReadCp1252Lines(qzfuzz::ProgramFolder() + "dat/importopc.txt"));
    if (!qzfuzz::LoadDemo())
        qzfuzz::Fail("the demo project does not load");
    auto& p = qz::Project();
    const uint8_t pick = data[0];
    // Through the reader a user's file takes (byte-order mark, code page).
    const auto lines = qz::ReadCp1252Lines(qzfuzz::WriteScratch("in.txt", {reinterpret_cast<const char*>(data) + 1, size - 1}));
    if (!lines)
        return 0;
    switch (pick % 5) {
    case 0:
    case 1: {
        if (languages.empty())
            qzfuzz::Fail("no keyword table");
        qz::TImportOptions o;
        o.centrals = pick & 8;
        o.empty = pick & 16;
        o.sync = pick & 32;
        qz::ImportGroupList(p, languages[(pick >> 6) % languages.size()], *lines, o);
        break;
    }
    case 2: qz::ImportOpc(p, opcTypes, *lines, pick & 8); break;
    case 3: qz::SyncObjectsCsv(p, *lines, pick & 8 ? 11001 : 11002, pick & 16, pick & 32); break;
    default:
        qz::ParseImportTable(*lines);
        qz::ParseOpcTable(*lines);
        break;
    }
    return 0;
}
