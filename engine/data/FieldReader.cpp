/*
 * Carries the place of a field read, so that errors can name it and references can be recorded
 * with it. Failures throw DataError, which lets codecs check and carry on without return codes.
 */
#include "engine/data/FieldReader.h"

#include "engine/data/DataError.h"

namespace kw {

FieldReader::FieldReader(std::string file, std::string objectPath, std::string field,
                         std::vector<PendingReference>* references, const Component* owner)
    : file_(std::move(file)),
      objectPath_(std::move(objectPath)),
      field_(std::move(field)),
      references_(references),
      owner_(owner) {}

void FieldReader::Fail(std::string_view problem) const {
  throw DataError(file_, objectPath_, field_, where_ + std::string(problem));
}

void FieldReader::Expected(std::string_view what, const nlohmann::json& found) const {
  Fail("expected " + std::string(what) + ", found " + DescribeJson(found));
}

FieldReader FieldReader::Element(std::size_t index) const {
  FieldReader element = *this;
  // Appending makes nested arrays add up: element 0 inside element 2 reports "element 2: element
  // 0: ".
  element.where_ += "element " + std::to_string(index) + ": ";
  return element;
}

void FieldReader::Refer(std::string path, std::function<std::string(SceneObject&)> assign) {
  // A reader made without a list has nowhere to keep a reference until its target exists, so it is
  // refused.
  if (!references_) Fail("references to objects are not allowed here");
  references_->push_back({std::move(path), file_, objectPath_, field_, where_, owner_, std::move(assign)});
}

std::string DescribeJson(const nlohmann::json& value) {
  constexpr std::size_t kMaxShown = 40;
  switch (value.type()) {
    case nlohmann::json::value_t::null:
      return "null";
    case nlohmann::json::value_t::boolean:
      return value.get<bool>() ? "true" : "false";
    case nlohmann::json::value_t::string: {
      std::string text = value.get<std::string>();
      if (text.size() > kMaxShown) {
        std::size_t cut = kMaxShown;
        // Steps back off UTF-8 continuation bytes. If a two-byte letter fills bytes 39 and 40, cut
        // moves from 40 to 39 and the letter is dropped whole.
        while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80)
          --cut;  // whole UTF-8 letters
        text = text.substr(0, cut) + "...";
      }
      return "the string \"" + text + "\"";
    }
    case nlohmann::json::value_t::array:
      // Short arrays are shown in full; longer ones give just their element count.
      if (const std::string text = value.dump(); text.size() <= kMaxShown) return "the array " + text;
      return "an array of " + std::to_string(value.size()) + (value.size() == 1 ? " element" : " elements");
    case nlohmann::json::value_t::object:
      return "an object";
    default:
      return "the number " + value.dump();
  }
}

}  // namespace kw
