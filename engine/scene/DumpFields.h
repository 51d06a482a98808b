// What a node tells the scene dump about itself beyond what every node shows
// (a card its id, a slot its index): named values, written in the order they
// are added. The dump's writer implements it, so a node describes itself
// without knowing how the dump is written.
#pragma once

#include <string>

namespace engine {

class DumpFields {
  public:
    virtual ~DumpFields() = default;
    virtual void addInt(const char* key, int value) = 0;
    virtual void addBool(const char* key, bool value) = 0;
    virtual void addString(const char* key, const std::string& value) = 0;
};

}  // namespace engine
