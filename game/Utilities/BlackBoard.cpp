/*
 * Builds the type mismatch message and stores object references as weak handles.
 */
#include "game/Utilities/BlackBoard.h"

BlackBoardTypeError::BlackBoardTypeError(const std::string& key, const std::type_info& stored,
                                         const std::type_info& wanted)
    : std::logic_error("blackboard key \"" + key + "\" holds " + stored.name() + ", read as " +
                       wanted.name()) {}

void BlackBoard::SetReference(const std::string& key, kw::Object* object) {
  if (object)
    _values[key] = kw::Handle<kw::Object>(object);
  else
    _values[key] = std::any();
}
