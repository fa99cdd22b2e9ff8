// What comes back from the server: the reply package unpacked into trecv/,
// the version file, and the replies of the IP protocol. The first byte
// picks the reader.
#include "compiler/transfer/ipprotocol.h"
#include "compiler/transfer/transferfiles.h"
#include "compiler/transfer/unpack.h"
#include "core/line/helpers.h"
#include "fuzz/fuzzsupport.h"
#include "platform/files.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    qzfuzz::Init();
    qzfuzz::Reset();
    const std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
    // The remainder runs from 0 to 5, so default takes just the 5: a first byte of 11 gives 11 % 6
    // = 5 and reads the framed file.
    switch (data[0] % 6) {
    case 0: {
        const std::string zip = qzfuzz::WriteScratch("recv.zip", bytes);
        qz::transfer::TrimXModemPadding(zip);
        const std::string target = qzfuzz::Scratch() + "trecv";
        qz::MakeFolders(target);
        qzfuzz::WatchOutside({"scratch/trecv/"});
        // The result is dropped on purpose. From the second input on the watch already runs, so
        // recv.zip and the remade folders are queued as changes outside scratch/trecv/ and would
        // fail the check after the unpacking.
        qzfuzz::ChangesOutside();
        std::vector<std::string> files;
        const bool ok = qz::transfer::UnpackReply(zip, target, &files);
        qzfuzz::FailOnChangesOutside("the reply wrote outside trecv/");
        if (!ok && !qzfuzz::FilesBelow(target).empty())
            qzfuzz::Fail("a refused reply left files behind");
        break;
    }
    case 1: qz::transfer::CheckServerVersion(qzfuzz::WriteScratch("version.dat", bytes)); break;
    case 2: qz::transfer::ParsePortalReply(bytes); break;
    case 3: qz::transfer::ParseInitReply(bytes); break;
    case 4: {
        // Built once for a fixed password and shared by the later inputs that pick this reader.
        static const qz::transfer::RequestPads pads("geheim");
        std::string_view payload;
        qz::transfer::CheckUploadReply(pads, "1234", bytes, &payload);
        break;
    }
    default: {
        const std::string path = qzfuzz::WriteScratch("data.dat", bytes);
        if (qz::CheckFramedMD5File(path))
            qz::ReadFramedMD5File(path);
        break;
    }
    }
    return 0;
}
