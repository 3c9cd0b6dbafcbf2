// What every JSON document and every stream of JSON lines says of itself first: the
// program that wrote it, its version, and the version of the format (docs/json.md,
// checked against docs/topcon-view.schema.json). The format version counts changes of
// keys and of their meaning: a reader checks it before it reads on.
#pragma once

#include <cstdint>

#include "view/output/JsonText.h"

namespace TopconView {

// The format of the JSON and JSON lines written; raised whenever a key is added, removed,
// renamed or changes its meaning or unit.
inline constexpr std::int64_t kJsonFormat = 1;

// The members "program", "version" and "format".
void AppendJsonFormat(Members& members);

}  // namespace TopconView
