/*
 * Answers the import step in place of a user and builds the send text to import. The installed
 * step rewrites the request's lines in place and returns one object for both directions. It stays
 * set until removed, so each install needs a matching removal.
 */
#include "exchange/iptreesteps.h"

#include "core/project/exchange.h"

namespace qztest {

void InstallIPImportStep(int busObject)
{
    qz::SetImportStepDialog([busObject](QWidget*, qz::TImportStepRequest& r, qz::TImportStepResult& res) {
        for (std::string& line : *r.lines) {
            std::string out;
            size_t p = 0;
            for (size_t s; (s = line.find("<?OBJ", p)) != std::string::npos;) {
                const size_t e = line.find("?>", s);
                const std::string body = line.substr(s + 5, e - s - 5);
                // A tag with ALT 10 becomes its masked DATA, one with another ALT becomes 0.
                out += line.substr(p, s - p)
                       + (qz::TagAttr(body, "ALT") == "10" ? qz::MaskLineValue(qz::TagAttr(body, "DATA")) : "0");
                p = e + 2;
            }
            line = out + line.substr(p);
        }
        res.sendObject = res.recvObject = busObject;
        return true;
    });
}

void RemoveIPImportStep() { qz::SetImportStepDialog(nullptr); }

std::string IDTag(int id) { return qz::CmdTag("ID", "OLDID", std::to_string(id)); }

std::string IPSendFileText(const std::string& lib)
{
    return std::string(qz::kHeaderIPSend) + "\r\nPROJ:S\r\nLIB:" + lib + "\r\n22500|" + IDTag(9)
           + "|0|0|Ordner\\T1|0|0|10.0.0.9|80|0\r\n22500|" + IDTag(10) + "|0|0|Ordner\\T2|1|0|0|0|77\r\n";
}

} // namespace qztest
