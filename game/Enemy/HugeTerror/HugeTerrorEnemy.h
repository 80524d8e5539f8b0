#pragma once

#include "game/Enemy/EnemyBasic.h"

// The huge terror: patrols, and dashes at loose red fruit, hurting whatever it hits.
// Trees, nests and the light tower tell its hits apart by this class.
class HugeTerrorEnemy : public EnemyBasic {};
