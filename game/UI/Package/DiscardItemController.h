#pragma once

#include "engine/core/Handle.h"
#include "engine/data/ComponentRegistry.h"
#include "engine/scene/Behaviour.h"

namespace kw {
class Image;
}
class PackageManager;

// The discard button: held down for longPushTime seconds, it discards one of the active item.
// Its child "WhiteFill" fills with the hold.
class DiscardItemController : public kw::Behaviour {
 public:
  static void Reflect(kw::TypeBuilder<DiscardItemController>& t) {
    t.Field("longPushTime", &DiscardItemController::longPushTime);
  }

  // The button went down / up.
  void Pressed();
  void Released();

  float longPushTime = 2;

  float pushTime() const { return _pushTime; }
  bool isPushing() const { return _isPushing; }

  void Awake() override;
  void Update() override;

 private:
  float _pushTime = 0;
  bool _isPushing = false;
  kw::Handle<PackageManager> _packageManager;
  kw::Handle<kw::Image> _fill;
};
