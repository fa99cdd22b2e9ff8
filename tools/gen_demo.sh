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
#include "core/project/qz2project.h"
#include "platform/files.h"
#include <cstdio>
#include <string>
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
    // One client on the shipped standard design, with its folder and looks.
    if (p.AddClient(nullptr, "standard") != 0) return 3;
    p.SetModified();
    if (!p.Save()) return 2;
    std::printf("%s\n", p.FileName.c_str());
    return 0;
}
CPP
mkdir -p "$work/app/proj" "$work/app/dat"
cp dist/default.qzv "$work/app/"
cp dist/dat/lang.xml "$work/app/dat/"
cp -r dist/designs "$work/app/"
libs=$(for l in core/libqzcore.a platform/libqzplatform.a; do echo "$BUILD/$l"; done)
g++ -std=c++20 -O1 -I. "$work/gen.cpp" $libs $(pkg-config --libs libzip expat libcrypto zlib libpng) \
    -ljpeg -lgif -o "$work/gen"
"$work/gen" "$work/app/"
mkdir -p dist/proj
cp "$work/app/proj/Demo.qz3" dist/proj/Demo.qz3
rm -rf dist/proj/Demo
cp -r "$work/app/proj/Demo" dist/proj/Demo
touch dist/proj/Demo/.keep
# Git keeps no empty folders.
find dist/proj/Demo -type d -empty -exec touch {}/.keep \;
echo "dist/proj/Demo.qz3 written"
