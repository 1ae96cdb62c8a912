// game/progression/gold.h — the currency bought in packages and earned by rewarded adverts.
#pragma once
#include "game/progression/currency.h"
#include "game/progression/persistent_keys.h"

class Gold : public Currency<Gold> {
public:
    Gold() : Currency(PersistentKeys::GOLD, PersistentKeys::GOLD_DEFAULT) {}
};
