#!/usr/bin/env bash
# Writes the demo project dist/proj/Demo.qz3 through the project object's own
# New and Save, so that its digest and layout are exactly what the editor
# writes. Needs a configured build (QZ_BUILD_DIR, default build).
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${QZ_BUILD_DIR:-build}
cmake --build "$BUILD" --target qzcore qzplatform >/dev/null
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cat > "$work/gen.cpp" <<'CPP'
#include "core/app/qz2app.h"
#include "core/line/qz2line.h"
#include "core/menu/menuline.h"
#include "core/project/qz2project.h"
#include "core/visu/elementline.h"
#include "platform/files.h"
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>
int main(int, char** argv)
{
    qz::SetProgramFolder(argv[1]);
    qz::App().ReadLanguageFile();
    qz::TQz2Project& p = qz::Project();
    if (!p.New("Demo")) return 1;
    p.Caption = "Demo-Haus";
    // The comment lives in field 5 of the line 10039.
    for (int i = 0; i < p.LineCount(); ++i)
        if (p.GetLine(i).rfind("10039|", 0) == 0)
            p.SetLine(i, "10039|0|0|0|Beispielprojekt<br/>Erdgeschoss und Obergeschoss");
    // A demo that checks clean: the bus interface's own physical address and
    // the MSN of the PIN access.
    for (int i = 0; i < p.LineCount(); ++i)
        if (p.GetLine(i).rfind("10030|", 0) == 0)
            p.SetLine(i, "10030|0|0|0||0|6|1|224.0.23.12|3671|1.1.250");
    p.SetSettingsLine(10009, "10009|0|1234|30|60|0|deutsch");
    // A few desktop links, as a user would pin them.
    for (int code : {101, 102, 108, 131})
        p.AddLine("99002|0|0|10|10|" + std::to_string(code), true);
    // ---- Visualisation: one client of the shipped design, three pages ----
    // (a client added by the design picker elsewhere is used when present)
    if (p.ClientCount() == 0 && p.AddClient(nullptr, "standard") != 0) return 3;
    const std::string cl = qz::TQz2Line(p.ClientLines[0]).GetStr(3);
    // ID of the client's line of that type whose field n is the value.
    auto look = [&](int type, int n, const std::string& value) {
        for (int i = 0; i < p.LineCount(); ++i) {
            const qz::TQz2Line l(p.GetLine(i));
            if (l.GetInt(1) == type && l.GetStr(3) == cl && l.GetStr(n) == value) return l.GetInt(2);
        }
        std::fprintf(stderr, "missing look %d %s\n", type, value.c_str());
        std::exit(4);
    };
    const auto S = [](int v) { return std::to_string(v); };
    const int light = p.NewID(), state = p.NewID();
    p.AddLine("11002|" + S(light) + "|Wohnzimmer\\Licht Decke|0|0|0|1|1||0|0|0|0|0|1/1/1|0|1|0|1|0|0", true);
    p.AddLine("11002|" + S(state) + "|Wohnzimmer\\Fenster offen|0|0|0|1|1||0|0|0|0|0|1/2/1|0|1|0|1|0|0", true);
    const int lampOff = look(17301, 5, "LAMP_OFF"), back = look(17301, 5, "BACK");
    const int dynText = look(17101, 5, "TXT_ONOFF"), dynIcon = look(17201, 5, "SYM_LAMP");
    const int dynBox = look(17401, 5, "BOX_STATE");
    const int fontText = look(17501, 4, "Standard"), fontTitle = look(17501, 4, "Titel");
    const int plan = p.NewID();
    p.AddLine("18101|" + S(plan) + "|" + cl + "|Grundrisse\\Erdgeschoss|GRUND_EG|grund_eg.png|image/png", true);
    // One refresh profile, for the client program and the HTML client.
    p.AddLine("10023|0|STANDARD|Standard|120|60|60|60|60|60|0|60|60|1|1", true);
    // The compiler wants a background and an icon on every page: a white one
    // (leer.png, drawn below) and the menu item's icon.
    const int menuItem = look(17301, 5, "MENU_ITEM");
    auto page = [&](const std::string& path, int background, const std::string& title) {
        const int id = p.NewID();
        p.AddLine("18001|" + S(id) + "|" + cl + "|" + path + "|" + S(background) + "|" + title + "||" + S(menuItem)
                      + "|1", true);
        return id;
    };
    const int living = page("Erdgeschoss\\Wohnzimmer", plan, "Wohnzimmer");
    const int kitchen = page("Erdgeschoss\\K\xFC" "che", 0, "K\xFC" "che");
    const int sleeping = page("Obergeschoss\\Schlafzimmer", 0, "Schlafzimmer");
    // fixed: fields 7 up to the function block (function code included).
    auto element = [&](int type, int pg, const char* caption, int x, int y, std::vector<std::string> fixed,
                       int function, std::vector<std::string> block, const char* title = "") {
        qz::visu::TElementLine e;
        e.type = type;
        e.id = p.NewID();
        e.pageId = pg;
        e.caption = caption;
        e.x = x;
        e.y = y;
        e.fixed = std::move(fixed);
        e.SetFixed(qz::visu::FunctionCodeField(type), function);
        e.function = function;
        e.functionFields = std::move(block);
        e.title1 = title;
        p.AddLine(qz::visu::WriteElementLine(e), true);
    };
    const std::string all = "65535";
    // Symbols: {function, source kind, source, dynamic, icon, groups, auto size, width, height}
    // Texts: {width, height, function, source kind, source, dynamic, text, dynamic text, font, alignment,
    //         border, colour, background, groups}
    // Boxes: {width, height, function, source kind, source, fill mode, colour or look, 999, groups}
    // Cameras: {width, height, function, camera, groups}
    element(18005, living, "Titel", 0, 0, {"800", "40", "0", "0", "0", "0", "Wohnzimmer", "0", S(fontTitle),
            "1", "0", "16777215", "8388608", all}, 0, {});
    element(18006, living, "Zustand Fenster", 40, 80, {"120", "60", "0", "0", S(state), "1", S(dynBox), "999", all},
            0, {});
    element(18005, living, "Licht Status", 40, 160, {"200", "24", "0", "0", S(light), "1", "", S(dynText),
            S(fontText), "0", "4", "0", "-1", all}, 0, {});
    element(18002, living, "Licht Decke", 300, 80, {"0", "0", S(light), "1", S(dynIcon), all, "1", "32", "32"},
            0, {});
    element(18002, living, "Zur K\xFC" "che", 700, 520, {"0", "0", "0", "0", S(lampOff), all, "0", "48", "48"}, 1,
            {S(kitchen)});
    element(18007, living, "Kamera Garten", 480, 300, {"240", "180", "0", "0", all}, 0, {});
    element(18006, living, "Rahmen", 20, 60, {"380", "140", "0", "0", "0", "2", "-1", "999", all}, 0, {});
    element(18005, kitchen, "Titel", 0, 0, {"800", "40", "0", "0", "0", "0", "K\xFC" "che", "0", S(fontTitle),
            "1", "0", "16777215", "32768", all}, 0, {});
    element(18006, kitchen, "Arbeitsfl\xE4" "che", 40, 100, {"300", "80", "0", "0", "0", "0", "12632256", "999", all},
            0, {});
    element(18005, kitchen, "Hinweis", 40, 200, {"300", "30", "0", "0", "0", "0", "Herd aus?", "0", S(fontText), "2",
            "6", "255", "-1", all}, 0, {});
    element(18002, kitchen, "Zur\xFC" "ck", 700, 520, {"13", "0", "0", "0", S(back), all, "1", "32", "32"}, 13, {});
    element(18007, kitchen, "Kamera Eingang", 400, 100, {"160", "120", "0", "0", all}, 0, {});
    element(18002, kitchen, "Ins Obergeschoss", 620, 520, {"0", "0", "0", "0", S(menuItem), all, "0", "48", "48"}, 1,
            {S(sleeping)});
    element(18005, sleeping, "Titel", 0, 0, {"800", "40", "0", "0", "0", "0", "Schlafzimmer", "0", S(fontTitle),
            "1", "0", "16777215", "8421376", all}, 0, {});
    for (int k = 0; k < 4; ++k)
        element(18006, sleeping, "Feld", 40 + 100 * k, 80, {"80", "80", "0", "0", S(state), "1", S(dynBox), "999",
                all}, 0, {});
    element(18005, sleeping, "Fenster", 40, 180, {"380", "24", "0", "0", S(state), "1", "", S(dynText), S(fontText),
            "1", "0", "0", "15790320", all}, 0, {});
    element(18002, sleeping, "Zur\xFC" "ck", 700, 520, {"13", "0", "0", "0", S(back), all, "1", "32", "32"}, 13, {});
    // The white background comes last, so that the pages and elements keep
    // the IDs the tests know them by.
    const int blank = p.NewID();
    p.AddLine("18101|" + S(blank) + "|" + cl + "|Grundrisse\\Leer|LEER|leer.png|image/png", true);
    for (const int pg : {kitchen, sleeping}) {
        const int at = p.IDIndex.FindTypeID(18001, pg);
        qz::TQz2Line l(p.GetLine(at));
        l.SetStr(5, S(blank));
        p.SetLine(at, l.GetText());
    }
    // ---- end of visualisation ----

    // ---- The rest of the house: objects of several formats, a timer and a
    // scene with their commands, menu and query pages, a user, a logic page,
    // a camera and a data archive ----
    auto object = [&](const std::string& path, int format, const std::string& values, const std::string& address) {
        const int id = p.NewID();
        p.AddLine("11002|" + S(id) + "|" + path + "|" + S(format) + "|" + values + "||0|0|0|0|0|" + address +
                      "|0|1|0|1|0|0", true);
        return id;
    };
    const int dimmer = object("Wohnzimmer\\Stehlampe Helligkeit", 4, "0|0|100|1", "1/1/2");
    const int blind = object("Wohnzimmer\\Rollladen Position", 4, "0|0|100|1", "1/3/1");
    const int worktop = object("K\xFC" "che\\Licht Arbeitsfl\xE4" "che", 0, "0|0|1|1", "1/1/3");
    const int kitchenTemp = object("K\xFC" "che\\Temperatur", 7, "0|-273|670760.96|0.1", "2/1/1");
    const int bedLight = object("Schlafzimmer\\Licht", 0, "0|0|1|1", "1/1/4");
    const int setpoint = object("Schlafzimmer\\Heizung Sollwert", 7, "20|5|30|0.5", "2/1/2");
    const int allOff = object("Zentral\\Alles aus", 0, "0|0|1|1", "1/0/1");
    const int presence = object("Zentral\\Anwesenheit", 0, "0|0|1|1", "1/0/2");
    object("Zentral\\Uhrzeit", 11, "0|0|0|1", "0/0/1");
    object("Zentral\\Datum", 12, "0|0|0|1", "0/0/2");
    object("Zentral\\Meldetext", 10, "Gr\xFC\xDF" "e|0|0|1", "0/0/3");
    object("Au\xDF" "en\\Helligkeit", 5, "0|0|65535|1", "2/2/1");
    // A switch command: "set" the object to a value (operation 0).
    auto setCommand = [&](int ownerType, int owner, int key, int obj, const std::string& value) {
        const int format = p.GetObjectFormat(obj);
        p.AddCommand(S(ownerType) + "|" + S(owner) + "|" + S(key) + "|0|" + S(obj) + "|0|" + value + "|" +
                         S(format + 1), true);
    };

    // A scene for the evening and a time switch that starts it.
    const int scene = p.NewID();
    p.AddLine("19101|" + S(scene) + "|Szenen\\Abendstimmung", true);
    const std::vector<std::pair<int, std::string>> actors = {{light, "0"}, {dimmer, "30"}, {blind, "80"}};
    for (const auto& [obj, value] : actors)
        p.AddLine("19102|0|" + S(scene) + "|" + S(obj) + "|" + value + "|0|" + S(p.NewUID()), true);
    const int timer = p.NewID();
    p.AddLine("14010|" + S(timer) + "|Zeitschaltuhren\\Abends|" + S(p.NewUID()), true);
    p.AddCommand("14011|" + S(timer) + "|1|8|" + S(scene) + "|0", true);   // on: the scene
    setCommand(14011, timer, 1, worktop, "1");
    setCommand(14012, timer, 2, allOff, "1");                              // off: everything

    // A camera at the garden door, shown by both camera elements.
    const int camera = p.NewID();
    p.AddLine("15000|" + S(camera) + "|Kameras\\Garten|192.168.0.90|/bild.jpg|0|1|CAM" + S(camera) +
                  "|200|320|240|80|3", true);
    for (int i = 0; i < p.LineCount(); ++i) {
        qz::TQz2Line l(p.GetLine(i));
        if (l.GetInt(1) == 18007) {
            l.SetStr(10, S(camera));
            p.SetLine(i, l.GetText());
        }
    }

    // A data archive of the temperatures, one value an hour.
    const int archive = p.NewID();
    p.AddLine("16200|" + S(archive) + "|Archive\\Temperaturen|500|1|60|0|" + S(p.NewUID()), true);
    p.AddLine("16201|0|" + S(archive) + "|K\xFC" "che|" + S(kitchenTemp) + "|0||" + S(p.NewUID()), true);
    p.AddLine("16201|0|" + S(archive) + "|Sollwert Schlafzimmer|" + S(setpoint) + "|0||" + S(p.NewUID()), true);

    // Menu: a main page with commands, a timer, a value, the camera, the
    // date and a sub-page. texts: row text 1 and 2, title 1 and 2.
    auto item = [&](int type, int kind, int parent, const std::string& caption, const std::string& t1,
                    const std::string& t2, const std::string& title1, const std::string& title2,
                    const std::vector<std::pair<int, std::string>>& fields = {}) {
        int id = 0;
        qz::menu::TMenuItem m = qz::menu::ReadMenuItem(qz::menu::NewMenuItemLine(p, kind, parent, 1, id));
        m.type = type;
        m.caption = caption;
        auto& r = m.clients[0];
        r.at(r.kLineText1) = t1;
        r.at(r.kLineText2) = t2;
        r.at(r.kTitleText1) = title1;
        r.at(r.kTitleText2) = title2;
        std::string line = qz::menu::BuildMenuItemLine(m);
        qz::TQz2Line l(line);
        for (const auto& [n, v] : fields) {
            l.PadTo(n, "");
            l.SetStr(n, v);
        }
        p.AddLine(l.GetText(), true);
        return id;
    };
    const int mainMenu = item(12001, 0, 0, "Hauptmen\xFC", "", "", "Hauptmen\xFC", "Demo-Haus");
    const int lightItem = item(12001, 1, mainMenu, "Licht Wohnzimmer", "Licht Wohnzimmer", "Ein",
                               "Licht", "Wohnzimmer");
    setCommand(12101, lightItem, 0, light, "1");
    const int sceneItem = item(12001, 1, mainMenu, "Abendstimmung", "Abendstimmung", "Szene starten", "", "");
    p.AddCommand("12101|" + S(sceneItem) + "|0|8|" + S(scene) + "|0", true);
    item(12001, 2, mainMenu, "Zeitschaltuhr", "Zeitschaltuhr", "Abends", "Zeitschaltuhr", "Abends",
         {{20, S(timer)}});
    item(12001, 3, mainMenu, "Heizung", "Heizung Schlafzimmer", "Sollwert", "Heizung", "Sollwert in \xB0" "C",
         {{20, S(setpoint)}, {21, "5"}, {22, "30"}, {23, "\xB0" "C"}, {24, "1"}});
    item(12001, 7, mainMenu, "Datum", "Datum und Uhrzeit", "", "Datum", "");
    item(12001, 8, mainMenu, "Kamera", "Kamera Garten", "Live-Bild", "Kamera", "Garten", {{20, S(camera)}});
    const int upstairs = item(12001, 0, mainMenu, "Obergeschoss", "Obergeschoss", "Schlafzimmer",
                              "Obergeschoss", "");
    const int bedItem = item(12001, 1, upstairs, "Licht Schlafzimmer", "Licht Schlafzimmer", "Ein / Aus",
                             "Schlafzimmer", "");
    setCommand(12101, bedItem, 0, bedLight, "1");

    // Queries: the states of the house, with the status object in field 20.
    // A query page holds either sub-pages or other items: the start page
    // holds two sub-pages.
    const int states = item(12201, 0, 0, "Zust\xE4" "nde", "", "", "Zust\xE4" "nde", "Demo-Haus");
    const int overview = item(12201, 0, states, "\xDC" "bersicht", "\xDC" "bersicht", "Fenster, Heizung, Uhr",
                              "Zust\xE4" "nde", "\xDC" "bersicht");
    item(12201, 1, overview, "Fenster", "Fenster Wohnzimmer", "offen / zu", "", "", {{20, S(state)}});
    item(12201, 1, overview, "Anwesenheit", "Anwesenheit", "", "", "", {{20, S(presence)}});
    item(12201, 1, overview, "Temperatur", "Temperatur K\xFC" "che", "\xB0" "C", "", "", {{20, S(kitchenTemp)}});
    item(12201, 3, overview, "Sollwert", "Sollwert Schlafzimmer", "\xB0" "C", "Sollwert", "Schlafzimmer",
         {{20, S(setpoint)}, {21, S(setpoint)}, {22, "5"}, {23, "30"}, {24, "\xB0" "C"}, {25, "1"}});
    item(12201, 2, overview, "Zeitschaltuhr", "Zeitschaltuhr", "Abends", "Zeitschaltuhr", "Abends",
         {{20, S(worktop)}, {21, S(timer)}});
    const int more = item(12201, 0, states, "Mehr", "Weitere Zust\xE4" "nde", "", "Weitere", "");
    item(12201, 1, more, "Rollladen", "Rollladen Wohnzimmer", "Position", "", "", {{20, S(blind)}});

    // A user who starts with the main menu, on the client's living room page.
    const int user = p.NewID();
    p.AddLine("13001|" + S(user) + "|Bewohner\\Anna M\xFC" "ller|anna|Anna|geheim-1|3|0|65535|4711|0|0|0|3|0|0|0|"
                  ".|.|" + S(mainMenu) + "|" + S(states) + "|0|1|0|0|2468|3|0|65535|65535|0|" + S(living) +
                  "|0|0|0|0|0", true);

    // Logic: the ceiling light follows presence, but not with the window open.
    const int logic = p.NewID();
    p.AddLine("20100|" + S(logic) + "|0|0|Logik\\Licht bei Anwesenheit|800|565", true);
    const int in = p.NewID(), andGate = p.NewID(), notGate = p.NewID(), out = p.NewID(), row = p.NewID();
    const std::string L = "|" + S(logic) + "|0|";
    p.AddLine("20107|" + S(in) + L + "Eing\xE4" "nge|10|10|2|0", true);
    p.AddLine("20108|0|" + S(logic) + "|" + S(in) + "||1|2|" + S(presence), true);
    p.AddLine("20108|0|" + S(logic) + "|" + S(in) + "||2|2|" + S(state), true);
    p.AddLine("20101|" + S(notGate) + L + "Fenster zu|180|80|1006|0|0|0|0", true);
    p.AddLine("20101|" + S(andGate) + L + "Anwesend und Fenster zu|320|20|1001|0|0|0|0", true);
    p.AddLine("20109|" + S(out) + L + "Ausg\xE4" "nge|520|20|1|0", true);
    p.AddLine("20110|" + S(row) + "|" + S(logic) + "|" + S(out) + "|Licht Decke|1|1|" + S(light) + "|0", true);
    auto wire = [&](int inputOwner, int inputPin, int outputOwner, int outputPin) {
        p.AddLine("20105|0|" + S(logic) + "|0|" + S(inputOwner) + "|" + S(inputPin) + "|" + S(outputOwner) + "|" +
                      S(outputPin) + "|0", true);
    };
    wire(andGate, 0, in, 0);
    wire(notGate, 0, in, 1);
    wire(andGate, 1, notGate, 0);
    wire(out, 0, andGate, 0);

    // An IP telegram that opens the garden gate.
    const int gate = p.NewID();
    p.AddLine("22500|" + S(gate) + "|0|0|IP\\Gartentor \xF6" "ffnen|0|0|192.168.0.91|80|0", true);

    p.SetModified();
    if (!p.Save()) return 2;
    std::printf("%s\n", p.FileName.c_str());
    return 0;
}
CPP
mkdir -p "$work/app/proj" "$work/app/dat"
cp dist/default.qzv "$work/app/"
cp -r dist/designs "$work/app/"
cp dist/dat/lang.xml "$work/app/dat/"
cp -r dist/designs "$work/app/"
libs=$(for l in core/libqzcore.a platform/libqzplatform.a; do echo "$BUILD/$l"; done)
g++ -std=c++20 -O1 -I. "$work/gen.cpp" $libs $(pkg-config --libs libzip expat libcrypto zlib libpng) \
    -ljpeg -lgif -o "$work/gen"
"$work/gen" "$work/app/"
# The ground plan of the first visualisation page: drawn here, 800 x 600.
client_dir=$(find "$work/app/proj/Demo" -mindepth 1 -maxdepth 1 -type d | head -n 1)
python3 - "$client_dir/visubg/grund_eg.png" <<'PY'
import struct, sys, zlib
W, H = 800, 600
rows = []
for y in range(H):
    row = bytearray([0])
    for x in range(W):
        wall = (x in range(20, 24) or x in range(776, 780) or y in range(60, 64) or y in range(576, 580)
                or (x in range(420, 424) and y > 60) or (y in range(300, 304) and x < 420))
        row += bytes((70, 70, 80)) if wall else bytes((250, 246, 236))
    rows.append(bytes(row))
def chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)
png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", W, H, 8, 2, 0, 0, 0))
png += chunk(b"IDAT", zlib.compress(b"".join(rows), 9)) + chunk(b"IEND", b"")
open(sys.argv[1], "wb").write(png)
PY
python3 - "$client_dir/visubg/leer.png" <<'PY'
import struct, sys, zlib
W, H = 800, 600
rows = b"".join(b"\x00" + b"\xff" * (3 * W) for _ in range(H))
def chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)
png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", W, H, 8, 2, 0, 0, 0))
png += chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b"")
open(sys.argv[1], "wb").write(png)
PY
mkdir -p dist/proj
cp "$work/app/proj/Demo.qz3" dist/proj/Demo.qz3
rm -rf dist/proj/Demo
cp -r "$work/app/proj/Demo" dist/proj/Demo
touch dist/proj/Demo/.keep
# Git keeps no empty folders.
find dist/proj/Demo -type d -empty -exec touch {}/.keep \;
echo "dist/proj/Demo.qz3 written"
