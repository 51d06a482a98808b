// The scene dump: what a player would see, as one JSON object, for the
// headless runner's `dump` command and for tests that inspect the table.
//   {"frame":[W,H], "design":[w,h], "time":T, "audio":[...], "scene":NODE}
// A NODE lists its kind, tag, geometry (with its box in design points of the
// whole window), visibility, opacity, touch, picture, text, running action
// tags, what its class adds (Node::writeDumpFields) and its children in draw
// order. Reads the engine, so call it on the rendering thread.
#pragma once

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <string>

#include "engine/scene/DumpFields.h"
#include "engine/scene/Node.h"

namespace engine {

using JsonWriter = rapidjson::Writer<rapidjson::StringBuffer>;

// A node's own fields as members of the JSON object the writer has open.
class JsonDumpFields : public DumpFields {
  public:
    explicit JsonDumpFields(JsonWriter& writer) : _writer(writer) {}
    void addInt(const char* key, int value) override;
    void addBool(const char* key, bool value) override;
    void addString(const char* key, const std::string& value) override;

  private:
    JsonWriter& _writer;
};

// Writes one NODE object (with its whole subtree) into the writer.
void writeNodeDump(JsonWriter& writer, const Node& node);

// The whole dump as one line of JSON ("scene" is null without a running
// scene). Takes the effect requests recorded since the previous dump when the
// recording audio player is installed; "audio" is empty otherwise.
std::string makeSceneDump();

}  // namespace engine
