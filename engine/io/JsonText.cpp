/*
 * Turns JSON text into a RapidJSON document while counting nesting. The reader sends its parse
 * events to a filter that passes them on to the document, which builds the tree from them. When
 * the filter answers false to an opening bracket, the reader stops there, and the caller gets an
 * error that tells this case from bad syntax.
 */
#include "engine/io/JsonText.h"

#include <rapidjson/encodedstream.h>
#include <rapidjson/error/en.h>
#include <rapidjson/memorystream.h>
#include <rapidjson/reader.h>

namespace engine {

namespace {

// Hands every event on to the document and refuses to open one level too many.
class DepthLimit {
  public:
    explicit DepthLimit(rapidjson::Document& document) : _document(document) {}

    bool Null() { return _document.Null(); }
    bool Bool(bool b) { return _document.Bool(b); }
    bool Int(int i) { return _document.Int(i); }
    bool Uint(unsigned u) { return _document.Uint(u); }
    bool Int64(int64_t i) { return _document.Int64(i); }
    bool Uint64(uint64_t u) { return _document.Uint64(u); }
    bool Double(double d) { return _document.Double(d); }
    bool RawNumber(const char* s, rapidjson::SizeType length, bool copy) {
        return _document.RawNumber(s, length, copy);
    }
    bool String(const char* s, rapidjson::SizeType length, bool copy) {
        return _document.String(s, length, copy);
    }
    bool Key(const char* s, rapidjson::SizeType length, bool copy) { return _document.Key(s, length, copy); }
    bool StartObject() { return open() && _document.StartObject(); }
    bool EndObject(rapidjson::SizeType members) {
        --_depth;
        return _document.EndObject(members);
    }
    bool StartArray() { return open() && _document.StartArray(); }
    bool EndArray(rapidjson::SizeType elements) {
        --_depth;
        return _document.EndArray(elements);
    }

    bool exceeded() const { return _exceeded; }

  private:
    bool open() {
        // With the limit at 64, the 64th nested bracket passes and the 65th sets the flag. The
        // false result ends the parse, so no later call can clear the flag.
        _exceeded = ++_depth > kMaxJsonDepth;
        return !_exceeded;
    }

    rapidjson::Document& _document;
    int _depth = 0;
    bool _exceeded = false;
};

}  // namespace

bool parseJson(std::string_view text, rapidjson::Document& document, JsonError& error) {
    rapidjson::MemoryStream bytes(text.data(), text.size());
    // Skips a UTF-8 byte order mark at the start, which the reader would otherwise reject as an
    // invalid value.
    rapidjson::EncodedInputStream<rapidjson::UTF8<>, rapidjson::MemoryStream> stream(bytes);
    rapidjson::Reader reader;
    DepthLimit limit(document);
    bool parsed = false;
    auto generate = [&](rapidjson::Document&) {
        parsed = !reader.Parse<rapidjson::kParseIterativeFlag>(stream, limit).IsError();
        return parsed;
    };
    // Populate takes over the finished tree only when the generator returns true.
    document.Populate(generate);
    if (parsed) return true;
    error.offset = reader.GetErrorOffset();
    error.tooDeep = limit.exceeded();
    error.reason = error.tooDeep ? "nested deeper than " + std::to_string(kMaxJsonDepth) + " levels"
                                 : rapidjson::GetParseError_En(reader.GetParseErrorCode());
    // After a failure the document could still hold what it had before the call.
    document.SetNull();
    return false;
}

}  // namespace engine
