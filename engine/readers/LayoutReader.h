// Loads a layout file (our JSON widget format, see docs/formats.md) into a
// node tree. An unreadable or malformed file gives null and one log line.
#pragma once

#include <string>
#include <vector>

namespace engine {

class Node;

class LayoutReader {
  public:
    // The root node (autoreleased), or null.
    static Node* load(const std::string& file);
    // From JSON text already read; `name` is used in log lines.
    static Node* loadFromString(const std::string& json, const std::string& name);
    // The pictures a layout file shows (its widgets' and its animations'),
    // each once, without building it: for getting them ready before it opens.
    // Loads the data of its animations as `load` would. None when it cannot be read.
    static std::vector<std::string> pictures(const std::string& file);
};

// The first node with this tag in the subtree (the root included), depth first; null when none.
Node* findByTag(Node* root, int tag);

}  // namespace engine
