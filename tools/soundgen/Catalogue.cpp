/*
 * Renders the whole sound set in one call, running each generator once and pairing its signal with
 * a name. Generators such as Hit and BushDie seed their own Rng, so reordering entries leaves
 * their samples unchanged.
 */
#include "Sounds.h"

namespace soundgen {

std::vector<Sound> MakeAllSounds() {
  // Values are positional: an entry that sets the fourth must spell out the third, hence false
  // before 2 or 4, while shorter entries keep Sound's defaults. Only FlameLoop and NightLoop, both
  // built by MakeSeamless, pass true.
  return {
      {"Step", Step()},
      {"PickUp", PickUp()},
      {"PackageFull", PackageFull(), false, 4},
      {"Throw", Throw(), false, 2},
      {"Hit", Hit(), false, 2},
      {"HitStone", HitStone()},
      {"HitStick", HitStick()},
      {"HitSpear", HitSpear()},
      {"PlayerHurt", PlayerHurt(), false, 2},
      {"Burn", Burn(), false, 2},
      {"Discard", Discard()},
      {"SpeedUp", SpeedUp(), false, 2},
      {"Death", Death(), false, 2},
      {"Respawn", Respawn(), false, 2},
      {"FeedSpark", FeedSpark(), false, 2},
      {"TowerEnter", TowerEnter(), false, 2},
      {"Tap", Tap()},
      {"Select", Select()},
      {"PanelOpen", PanelOpen()},
      {"PanelClose", PanelClose()},
      {"DialogueAdvance", DialogueAdvance()},
      {"BushStrike", BushStrike()},
      {"BushHurt", BushHurt()},
      {"BushDie", BushDie(), false, 2},
      {"TerrorCharge", TerrorCharge(), false, 4},
      {"TerrorDash", TerrorDash(), false, 4},
      {"TerrorHurt", TerrorHurt(), false, 4},
      {"TerrorDie", TerrorDie(), false, 4},
      {"WoodHurt", WoodHurt()},
      {"WoodDie", WoodDie(), false, 2},
      {"WoodEat", WoodEat()},
      {"TreeKnock", TreeKnock()},
      {"CaptionSwell", CaptionSwell(), false, 4},
      {"EndingA", EndingA(), false, 4},
      {"EndingB", EndingB(), false, 4},
      {"FlameLoop", FlameLoop(), true, 2},
      {"NightLoop", NightLoop(), true, 2},
  };
}

}  // namespace soundgen
