// Parsing of JSON text from files we do not fully trust (content tables,
// layouts, animations). Nesting is limited, so a hostile file cannot exhaust
// the stack, neither in the parser nor in the readers that walk the tree.
#pragma once

#include <rapidjson/document.h>

#include <cstddef>
#include <string>
#include <string_view>

namespace engine {

// Deeper than any file of ours nests, far below what a walk of the tree can afford.
constexpr int kMaxJsonDepth = 64;

struct JsonError {
    size_t offset = 0;   // where in the text parsing stopped
    std::string reason;  // in English, for a log line
    bool tooDeep = false;
};

// Parses `text` (RapidJSON's default flags, without recursion) into `document`.
// False on a syntax error or nesting beyond kMaxJsonDepth, with `error` filled in.
bool parseJson(std::string_view text, rapidjson::Document& document, JsonError& error);

}  // namespace engine
