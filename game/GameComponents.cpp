/*
 * Ties the name of each game component to its C++ class in the engine's registry. The work is one
 * flat run of Add calls, with the type as template argument and the name as a string; no call uses
 * the result of another, and the function keeps no state of its own. The long include list
 * supplies the definitions of the types. A new component therefore needs its header above and a
 * line below.
 */
#include "game/GameComponents.h"

#include "engine/data/ComponentRegistry.h"
#include "game/Camera/CameraController.h"
#include "game/Camera/TargetSign.h"
#include "game/Dialogue/dialog.h"
#include "game/Entity/LightTower/LightTowerController.h"
#include "game/Entity/Traveler/TravelerController.h"
#include "game/Game/GameManager.h"
#include "game/Game/GameSceneController.h"
#include "game/Game/SparkController.h"
#include "game/Game/StartMenuController.h"
#include "game/MapAndEvents/LightHouse/LightHouseControl.h"
#include "game/MapAndEvents/LightHouse/Motor.h"
#include "game/MapAndEvents/LightHouse/MoveLine.h"
#include "game/MapAndEvents/LightHouse/crash.h"
#include "game/TestScript.h"
#include "game/UI/SortedLayerSetter.h"
#include "game/Utilities/DepthController.h"
#include "game/Utilities/FPS.h"
#include "game/DroppedItem/DroppedItemController.h"
#include "game/DroppedItem/DroppedItemManager.h"
#include "game/Enemy/BadNormalEnemy.h"
#include "game/Enemy/Bush/BushAttack.h"
#include "game/Enemy/Bush/BushEnemy.h"
#include "game/Enemy/EnemyManager.h"
#include "game/Enemy/LivingWood/LivingWoodEnemy.h"
#include "game/Entity/DeadTree/DeadTree.h"
#include "game/Entity/EntityManager.h"
#include "game/Entity/FruitTree/FruitTree.h"
#include "game/Entity/FruitTree/RedFruit.h"
#include "game/Entity/WoodNest/WoodNest.h"
#include "game/Enemy/HugeTerror/HugeTerrorEnemy.h"
#include "game/Enemy/HugeTerror/HugeTerrorFindRange.h"
#include "game/Player/FlameLight.h"
#include "game/Player/ItemInHand.h"
#include "game/Player/PackageManager.h"
#include "game/Player/PlayFightController.h"
#include "game/Player/PlayerController.h"
#include "game/Player/PlayerHealthController.h"
#include "game/Prop/PropManager.h"
#include "game/UI/ActiveButton/AttackButtonController.h"
#include "game/UI/ActiveButton/UseItemButtonController.h"
#include "game/UI/Audio/VolumeController.h"
#include "game/UI/LifeLine/LifeLineController.h"
#include "game/UI/Package/DiscardItemController.h"
#include "game/UI/Package/PackageBarLayout.h"
#include "game/UI/Package/PackageUICellController.h"
#include "game/UI/Package/PackageUIController.h"
#include "game/UI/BugReportController.h"
#include "game/UI/ControlsPage.h"
#include "game/UI/UIManager.h"
#include "game/Utilities/FsmManager.h"
#include "game/Utilities/GameObjectPool.h"
#include "game/Utilities/GameObjectPoolObject.h"
#include "game/Weapon/LivingWoodSpearWeapon.h"
#include "game/Weapon/NiceStickWeapon.h"
#include "game/Weapon/StoneWeapon.h"
#include "game/Weapon/WeaponManager.h"

// The name is a separate literal that the compiler does not compare with the type. Renaming a
// class changes the template argument but leaves the string as it was, and a copied line with only
// one half edited still compiles. Change both halves together, and keep the spelling and case of
// the string equal to the class name.
void RegisterGameComponents(kw::ComponentRegistry& registry) {
  // GameEntity::Awake adds this component by type, so entities get their FsmManager in code as
  // well as through this name.
  registry.Add<FsmManager>("FsmManager");
  registry.Add<GameObjectPool>("GameObjectPool");
  registry.Add<GameObjectPoolObject>("GameObjectPoolObject");
  registry.Add<DroppedItemController>("DroppedItemController");
  registry.Add<DroppedItemManager>("DroppedItemManager");
  registry.Add<PlayerController>("PlayerController");
  registry.Add<PlayerHealthController>("PlayerHealthController");
  registry.Add<FlameLight>("FlameLight");
  registry.Add<PropManager>("PropManager");
  registry.Add<LifeLineController>("LifeLineController");
  registry.Add<PackageManager>("PackageManager");
  registry.Add<ItemInHand>("ItemInHand");
  registry.Add<UIManager>("UIManager");
  registry.Add<BugReportController>("BugReportController");
  registry.Add<ControlsPage>("ControlsPage");
  registry.Add<PackageUIController>("PackageUIController");
  registry.Add<PackageUICellController>("PackageUICellController");
  registry.Add<DiscardItemController>("DiscardItemController");
  registry.Add<PackageBarLayout>("PackageBarLayout");
  registry.Add<UseItemButtonController>("UseItemButtonController");
  registry.Add<VolumeController>("VolumeController");
  registry.Add<StoneWeapon>("StoneWeapon");
  registry.Add<NiceStickWeapon>("NiceStickWeapon");
  registry.Add<LivingWoodSpearWeapon>("LivingWoodSpearWeapon");
  registry.Add<WeaponManager>("WeaponManager");
  registry.Add<BadNormalEnemy>("BadNormalEnemy");
  registry.Add<EnemyManager>("EnemyManager");
  registry.Add<BushEnemy>("BushEnemy");
  registry.Add<BushAttack>("BushAttack");
  registry.Add<HugeTerrorEnemy>("HugeTerrorEnemy");
  registry.Add<HugeTerrorFindRange>("HugeTerrorFindRange");
  registry.Add<CameraController>("CameraController");
  registry.Add<TargetSign>("TargetSign");
  registry.Add<PlayFightController>("PlayFightController");
  // No header above carries this type's name; its definition arrives through another include, so
  // removing a header that looks unrelated can break this line.
  registry.Add<PlayFightRange>("PlayFightRange");
  registry.Add<AttackButtonController>("AttackButtonController");
  // Trees, nests and the living wood.
  registry.Add<EntityManager>("EntityManager");
  registry.Add<DeadTree>("DeadTree");
  registry.Add<FruitTree>("FruitTree");
  registry.Add<RedFruit>("RedFruit");
  // WoodNest::Reflect calls GameEntity::Reflect before adding its own three fields. The shared
  // entity fields thus come in through the derived types, and GameEntity itself has no line here.
  registry.Add<WoodNest>("WoodNest");
  registry.Add<LivingWoodEnemy>("LivingWoodEnemy");
  registry.Add<LivingWoodSight>("LivingWoodSight");
  // The world: light tower, traveler, spark, lighthouse course, display utilities.
  registry.Add<LightTowerController>("LightTowerController");
  registry.Add<TravelerController>("TravelerController");
  // The class name is in lower case, and so is the string; the same holds for "crash" below.
  registry.Add<dialog>("dialog");
  // Its Awake looks up PlayerHealthController and LightTowerController by type in the world, so it
  // works with two other components of this list without a scene field for either.
  registry.Add<SparkController>("SparkController");
  registry.Add<LightHouseControl>("LightHouseControl");
  registry.Add<Motor>("Motor");
  registry.Add<MoveLine>("MoveLine");
  registry.Add<crash>("crash");
  registry.Add<FPS>("FPS");
  registry.Add<SortedLayerSetter>("SortedLayerSetter");
  registry.Add<TestScript>("TestScript");
  registry.Add<DepthController>("DepthController");
  // Game flow: scene changes, captions, the start menu, death and the endings.
  registry.Add<GameSceneController>("GameSceneController");
  registry.Add<StartMenuController>("StartMenuController");
  // Declared in StartMenuController.h together with the menu, which is why it has no include of
  // its own.
  registry.Add<StartButtonController>("StartButtonController");
  // Its Reflect exposes "EndingA" and "EndingB" as operations. Those strings are kept there, apart
  // from the component name given here, so renaming one leaves the other untouched.
  registry.Add<GameManager>("GameManager");
}
