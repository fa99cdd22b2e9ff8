// Element and look lines: read and write give the same line, the group field
// follows the function code, short lines take their defaults.
#include "core/line/qz2line.h"
#include "core/project/qz2project.h"
#include "core/visu/elementline.h"
#include "core/visu/looklines.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace qz::visu {
namespace {

// The function block of each code as the dialog writes it.
std::vector<std::string> FunctionBlock(int code)
{
    // Codes without a case (0, 2, 7, 8 and 13 to 18) have no block, so the title follows the fixed
    // part directly. The length of the block is what moves the group field: code 4 adds five
    // fields, code 9 eight and code 10 nineteen.
    switch (code) {
    case 1: return {"501"};
    case 3: return {"601"};
    case 4: return {"701", "-10.5", "40", "°C", "1"};
    case 5: return {"11"};
    case 6: return {"602"};
    case 9: return {"801", "1", ".", "3001", "3002", "3003", "3004", "3005"};
    case 10: return {"901", "2", "3", "24", "1", "1", "2", "2", "0", "0", "0", "0",
                     "Verlauf", "Zeit", "Wert", "Innen", "Aussen", "", ""};
    case 11: return {"902"};
    case 12: return {"903"};
    case 19: return {"604"};
    default: return {};
    }
}

// The fixed part of each kind, function code included.
std::string Fixed(int type, int code)
{
    // The code stands in field 7 of a symbol but in field 9 of the other three kinds, which have
    // two more fields in front of it. With the six leading fields from DialogLine the fixed part
    // ends at field 15 for symbol and box, 20 for text and 11 for camera.
    const std::string c = std::to_string(code);
    switch (type) {
    case kSymbolLine: return c + "|0|11002|1|4001|65535|1|32|32";
    case kTextLine: return "120|24|" + c + "|0|0|0|Wohnzimmer|0|2001|1|2|255|-1|3";
    case kBoxLine: return "50|40|" + c + "|0|0|0|16711680|999|7";
    default: return "160|120|" + c + "|5001|1";
    }
}

std::string DialogLine(int type, int code)
{
    std::string line = std::to_string(type) + "|1234|100|Element|10|20|" + Fixed(type, code);
    for (const std::string& f : FunctionBlock(code))
        line += "|" + f;
    // Three title fields come after the block. Function 1 gets two empty texts and a 0, because
    // WriteElementLine empties that title and a filled one would not survive the round trip.
    line += code == 1 ? "|||0" : "|Titel|Untertitel|3006";
    if (code == 10)
        line += "|1|5|0|1|-20|80";
    return line + "|77|3";
}

TEST(ElementLines, EveryKindAndFunctionReadsAndWritesTheSameLine)
{
    for (int type : {kSymbolLine, kTextLine, kBoxLine, kCameraLine})
        for (int code = 0; code <= 19; ++code) {
            SCOPED_TRACE("type " + std::to_string(type) + " function " + std::to_string(code));
            const std::string line = DialogLine(type, code);
            TElementLine e;
            ASSERT_TRUE(ReadElementLine(line, e));
            EXPECT_EQ(e.function, code);
            EXPECT_EQ(e.group, 77);
            EXPECT_EQ(e.layer, 3);
            const std::string written = WriteElementLine(e);
            EXPECT_EQ(written, line);
            // Exactly group field + 1 fields, and the project finds the same group field.
            const int group = GroupField(type, code);
            // Fields count from 1 and the layer is the one field after the group. A box with
            // function 4 has 15 fixed, 5 block and 3 title fields, so the group is field 24 and
            // the count 25.
            EXPECT_EQ(TQz2Line(written).Count(), group + 1);
            EXPECT_EQ(TQz2Project::GetVisuTargetField(written), group);
            EXPECT_EQ(GroupFieldOfLine(written), group);
        }
}

TEST(ElementLines, GroupFieldByFunctionCode)
{
    struct Case {
        int type, code, group;
    };
    // The number is fixed part + block + title + 1. Text with function 10 has 20 + 19 + 3 fields,
    // then six graph fields, which puts the group at 49. A camera with function 18 has no block,
    // so 11 + 3 + 1 is 15.
    const Case cases[] = {
        {kSymbolLine, 0, 19},  {kSymbolLine, 2, 19},  {kSymbolLine, 1, 20},  {kSymbolLine, 12, 20},
        {kSymbolLine, 19, 20}, {kSymbolLine, 4, 24},  {kSymbolLine, 9, 27},  {kSymbolLine, 10, 44},
        {kTextLine, 10, 49},   {kTextLine, 13, 24},   {kBoxLine, 7, 19},     {kBoxLine, 5, 20},
        {kCameraLine, 9, 23},  {kCameraLine, 18, 15}, {kCameraLine, 3, 16},  {kCameraLine, 10, 40},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GroupField(c.type, c.code), c.group) << c.type << " function " << c.code;
    // A symbol with function 0 has 20 fields: 15 fixed, 3 title, group and layer.
    EXPECT_EQ(TQz2Line(DialogLine(kSymbolLine, 0)).Count(), 20);
    EXPECT_EQ(GroupFieldOfLine("18001|5|0"), 2);
}

TEST(ElementLines, ShortLinesAndOddValuesTakeTheirDefaults)
{
    // A graphic-archive symbol that ends with its title block (37 fields).
    std::string line = "18002|1|100|G|0|0|10|0|0|0|4001|0|1|32|32";
    for (const std::string& f : FunctionBlock(10))
        line += "|" + f;
    line += "|T1|T2|0";
    ASSERT_EQ(TQz2Line(line).Count(), 37);
    TElementLine e;
    ASSERT_TRUE(ReadElementLine(line, e));
    EXPECT_FALSE(e.graph.raster);
    EXPECT_EQ(e.graph.steps, "1");
    EXPECT_TRUE(e.graph.points);
    EXPECT_FALSE(e.graph.fixedRange);
    EXPECT_EQ(e.graph.yMin, "0");
    EXPECT_EQ(e.graph.yMax, "0");
    EXPECT_EQ(e.group, 0);
    EXPECT_EQ(e.layer, 0);
    const std::string written = WriteElementLine(e);
    EXPECT_EQ(TQz2Line(written).Count(), 45);
    // The suffix in order: no raster, steps 1, points on, no fixed range, yMin 0, yMax 0, group 0,
    // layer 0. The part before it must keep its length for the substr to start at the right place.
    EXPECT_EQ(written.substr(line.size()), "|0|1|1|0|0|0|0|0");

    // A month of 12 or -1 reads as January.
    for (const char* month : {"12", "-1"}) {
        // Function 5 of a box has its block at field 16. The value counts months from 0, so 11 is
        // the last valid one and 12 falls back to 0.
        ASSERT_TRUE(ReadElementLine(std::string("18006|2|100|B|0|0|5|5|5|0|0|0|0|999|0|") + month, e));
        EXPECT_EQ(e.functionFields.at(0), "0") << month;
    }
    // A camera function always writes "." in its third field; empty decimals
    // of a value input become "0"; function 1 writes an empty title.
    ASSERT_TRUE(ReadElementLine("18007|3|100|C|0|0|50|50|9|5001|0|801|1|x|0|0|0|0|0|A|B|0|0|0", e));
    EXPECT_EQ(TQz2Line(WriteElementLine(e)).GetStr(14), ".");
    ASSERT_TRUE(ReadElementLine("18006|4|100|B|0|0|5|5|4|0|0|0|0|999|0|701|0|10|%|", e));
    EXPECT_EQ(TQz2Line(WriteElementLine(e)).GetStr(20), "0");
    ASSERT_TRUE(ReadElementLine("18006|5|100|B|0|0|5|5|1|0|0|0|0|999|0|501|Alt|Alt|9|0|0", e));
    EXPECT_EQ(WriteElementLine(e), "18006|5|100|B|0|0|5|5|1|0|0|0|0|999|0|501|||0|0|0");
    // A short line of another writer: missing numbers are written as 0.
    ASSERT_TRUE(ReadElementLine("18005|6|100|T|1|2|30|10|0|0|0|0|Hallo", e));
    EXPECT_EQ(WriteElementLine(e), "18005|6|100|T|1|2|30|10|0|0|0|0|Hallo|0|0|0|0|0|0|0|||0|0|0");
    EXPECT_FALSE(ReadElementLine("18001|7|0", e));
}

TEST(LookLines, NewLinesAndRoundTrips)
{
    EXPECT_EQ(NewDynTextLine(12, "Haus", "Texte\\"), "17101|12|Haus|Texte\\|KEY12|1||||");
    EXPECT_EQ(NewDynIconLine(13, "Haus", ""), "17201|13|Haus||KEY13|1|0");
    EXPECT_EQ(NewDynBoxLine(14, "Haus", "A\\B\\"), "17401|14|Haus|A\\B\\|KEY14|0");
    EXPECT_EQ(NewFontLine(15, "Haus", "?"), "17501|15|Haus|?|Helvetica|10|0|Helvetica|10|0|Arial_10_100");
    EXPECT_EQ(TQz2Line(NewFontLine(15, "Haus", "?")).Count(), 11);

    TDynText t;
    ASSERT_TRUE(ReadDynText("17101|12|Haus|Texte\\Ein|K1|1|Aus|||", t));
    EXPECT_EQ(t.prefix14, "");
    EXPECT_EQ(WriteDynText(t), "17101|12|Haus|Texte\\Ein|K1|1|Aus|||||");
    TDynIcon i;
    ASSERT_TRUE(ReadDynIcon("17201|13|Haus|Lampe|K2|1|4001", i));
    // The sixth field is read as 1 but written as 0, although NewDynIconLine starts it at 1.
    EXPECT_EQ(WriteDynIcon(i), "17201|13|Haus|Lampe|K2|0|4001");
    TLookCondition c;
    ASSERT_TRUE(ReadLookCondition("17202|0|13|1|1|4002|0", c));
    EXPECT_EQ(WriteLookCondition(c), "17202|0|13|1|1|4002");
    TFontLine f;
    ASSERT_TRUE(ReadFontLine(NewFontLine(15, "Haus", "?"), f));
    // The eleventh field, which NewFontLine appends, is gone after a read and write, so ten fields
    // remain.
    EXPECT_EQ(WriteFontLine(f), "17501|15|Haus|?|Helvetica|10|0|Helvetica|10|0");
    ASSERT_TRUE(ReadFontLine("17501|15|Haus|?|Arial|12|2|Arial|12|1", f));
    EXPECT_FALSE(f.clientBold); // only "1" is bold
    EXPECT_TRUE(f.htmlBold);
    TSysFontLine s;
    ASSERT_TRUE(ReadSysFontLine("17502|16|Haus|Titelzeile|Titel1|15|255", s));
    EXPECT_EQ(WriteSysFontLine(s), "17502|16|Haus|Titelzeile|Titel1|15|255");
    EXPECT_FALSE(ReadSysFontLine("17501|15|Haus|?", s));
}

} // namespace
} // namespace qz::visu
