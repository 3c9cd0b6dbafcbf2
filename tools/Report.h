// The two readable forms of a journal: a listing for people and JSON for programs.
#pragma once

#include <optional>
#include <string>

#include "tools/Encoding.h"
#include "tools/Journal.h"

namespace TopconView {

// What the plug-in said about itself, and the file that was imported.
struct ImportInfo {
  std::string pluginName;
  std::string fileMask;
  std::string pluginId;  // the usual text form of the identifier
  std::string file;      // as the user named it, UTF-8
};

// Per run: its name, start point and height, then a table of its points (line, record
// code, sight kind, point name, reading, distance, height, how it was committed), then
// its warnings; summary counts at the end. Texts from the file are shown with
// ForDisplay, so without an encoding every byte outside printable ASCII reads \xHH.
std::string Listing(const Journal& journal, const ImportInfo& info, std::optional<Encoding> encoding);

// The journal as JSON. Texts from the file are strings of one character per byte, read in
// `encoding` (Latin-1 when none is given), so encoding a string in that code page gives
// back the file's bytes.
std::string Json(const Journal& journal, const ImportInfo& info, std::optional<Encoding> encoding);

// "backsight", "foresight", "intermediate" for the kinds 1 to 3; "start" for 0.
const char* KindName(std::int32_t kind);

}  // namespace TopconView
