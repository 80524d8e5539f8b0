/*
 * Awake records the template's one-row layout, and the slots, the bar and the discard button are
 * later placed from that record and not from where they stand, so switching back and forth adds no
 * drift. Arrange runs on start and in every LateUpdate, compares the safe area's width with
 * narrowestRow and calls Place only when the answer differs from the current state.
 */
#include "game/UI/Package/PackageBarLayout.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/scene/SceneObject.h"
#include "engine/scene/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiLayout.h"

void PackageBarLayout::Awake() {
  _bar = gameObject().GetComponent<kw::UiRect>();
  if (kw::Transform* h = transform().Find("HighLight"))
    _highLight = h->gameObject().GetComponent<kw::UiRect>();
  if (kw::Transform* cells = transform().Find("Cell"))
    for (std::size_t i = 0; i < cells->childCount(); ++i)
      if (kw::UiRect* slot = cells->GetChild(i)->gameObject().GetComponent<kw::UiRect>())
        _slots.push_back({slot, slot->anchoredPosition});
  if (_bar) {
    _rowSize = _bar->sizeDelta;
    _rowPosition = _bar->anchoredPosition;
  }
  if (discardButton) _discardRowPosition = discardButton->anchoredPosition;
}

void PackageBarLayout::Arrange() {
  // The width of the HUD's safe area in canvas units.
  kw::SceneObject* canvas = nullptr;
  // The walk goes on up to the root, so the outermost canvas is the one measured.
  for (kw::SceneObject* o = &gameObject(); o; o = o->parentObject())
    if (o->GetComponent<kw::Canvas>()) canvas = o;
  if (!canvas) return;
  const auto place = kw::PlaceElement(world(), *canvas);
  if (!place) return;
  const bool wrap = place->childMax.x - place->childMin.x < narrowestRow;
  if (wrap != _wrapped) Place(wrap);
}

void PackageBarLayout::Place(bool wrap) {
  // The pitch is measured between the first two slots, so with fewer than two everything stays
  // put.
  if (!_bar || _slots.size() < 2) return;
  _wrapped = wrap;
  const int lines = wrap ? std::max(rows, 1) : 1;
  const int count = static_cast<int>(_slots.size());
  // Rounds up: 7 slots on 2 lines give 4 columns, with the last place empty.
  const int columns = (count + lines - 1) / lines;
  const float pitch = std::abs(_slots[1].rowPosition.x - _slots[0].rowPosition.x);
  const float rowSpan = pitch * static_cast<float>(count - 1);
  const float margin = _rowSize.x - rowSpan;  // around the row, beyond the cells' centres

  // Where the highlight stands now, to move it along with the slot it marks.
  std::size_t marked = 0;
  kw::Vec2 markedFrom{0};
  if (_highLight) {
    float nearest = std::numeric_limits<float>::max();
    for (std::size_t i = 0; i < _slots.size(); ++i)
      if (_slots[i].rect) {
        const float d = glm::length(_slots[i].rect->anchoredPosition - _highLight->anchoredPosition);
        if (d < nearest) nearest = d, marked = i;
      }
    if (_slots[marked].rect) markedFrom = _slots[marked].rect->anchoredPosition;
  }

  for (int i = 0; i < count; ++i) {
    kw::UiRect* slot = _slots[static_cast<std::size_t>(i)].rect.get();
    if (!slot) continue;
    if (!wrap) {
      slot->anchoredPosition = _slots[static_cast<std::size_t>(i)].rowPosition;
      continue;
    }
    // The grid is centred on (0, 0): with 8 slots, 2 lines and a pitch of 100, slot 5 is row 1,
    // column 1 and lands at (-50, -50).
    const int row = i / columns, column = i % columns;
    slot->anchoredPosition = {(static_cast<float>(column) - static_cast<float>(columns - 1) * 0.5f) * pitch,
                              (static_cast<float>(lines - 1) * 0.5f - static_cast<float>(row)) * pitch};
  }
  // Adding the slot's shift, instead of copying its position, keeps any offset between the
  // highlight and its slot.
  if (_highLight && _slots[marked].rect)
    _highLight->anchoredPosition += _slots[marked].rect->anchoredPosition - markedFrom;

  // The bar keeps its bottom line and its margins; the discard button keeps its gap to it.
  const kw::Vec2 size = wrap ? kw::Vec2(pitch * static_cast<float>(columns - 1) + margin,
                                        _rowSize.y + pitch * static_cast<float>(lines - 1))
                             : _rowSize;
  // For a row 820 wide and 120 high with 8 slots at a pitch of 100, the margin is 120, so 4
  // columns take 300 + 120 = 420, the height becomes 220 and the bar moves up by 50.
  _bar->sizeDelta = size;
  _bar->anchoredPosition = {_rowPosition.x, _rowPosition.y + (size.y - _rowSize.y) * 0.5f};
  // With those numbers the bar loses 400 in width, 200 on each side, so the button moves 200 to
  // the left and 50 up.
  if (discardButton)
    discardButton->anchoredPosition = {_discardRowPosition.x - (_rowSize.x - size.x) * 0.5f,
                                       _discardRowPosition.y + (size.y - _rowSize.y) * 0.5f};
}
