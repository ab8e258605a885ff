#pragma once
// The selling rules of store rows, shared by the pages that sell them: what a row sells, the balance that
// pays for it, how many units that balance buys, the price text and the purchase itself. A purchase either
// takes the currency and hands over the whole order, or changes nothing.
//
//   const auto* row = ConfigManager::Instance().GetConfigByID<Config_Player_Store>(10002);
//   int most = StorePurchase::AffordableCount(*row);
//   if (StorePurchase::Buy(*row, 3)) ...  // paid and delivered; UserData writes it on its next check
#include <cstdint>
#include <string>

#include "game/core/config_rows.h"

namespace StorePurchase {

// Store row 10004 sells gold for money: 100 gold per unit.
inline constexpr int32_t kGoldPackRowId = 10004;
inline constexpr uint64_t kGoldPerPack = 100;
// The most units one purchase takes: counts travel as slider floats, whole up to 2^24.
inline constexpr int32_t kMaxCount = 1 << 24;

// The goods or equipment row a store row sells (goodsType 0 goods, 1 equipment). `found` is false when
// the type is neither or the row is missing (the table lookup logs that).
struct Article {
  bool found = false;
  std::string resName;
  std::string name;
  std::string des;
};
Article ArticleOf(const Common::Config_Player_Store& row);

// The sprite path of an article's picture: "BundleRes/Sprites/" + resName + ".png".
std::string SpritePath(const std::string& resName);

// The balance that pays for the row: gold for moneyType 0, money for 1, 0 for any other.
uint64_t Balance(const Common::Config_Player_Store& row);
// The most units the balance pays for (balance ÷ unit price, truncated), at most kMaxCount. 0 when the
// unit price is not a positive number (such a row is not for sale).
int32_t AffordableCount(const Common::Config_Player_Store& row);
// Unit price × count, as the page compares it with the balance.
double TotalPrice(const Common::Config_Player_Store& row, float count);
// The amount a purchase of `count` units takes: the total truncated to a whole amount, 0 when negative.
uint64_t AmountToPay(const Common::Config_Player_Store& row, float count);

// Takes the price of `count` units from the row's currency and adds them: goods to the goods inventory,
// equipment to the equipment inventory, and for the gold pack (row 10004 paid in money) 100 gold a unit.
// Returns false and changes nothing when the count is not positive, the currency does not cover it, or the
// row can't be sold (unknown goods or currency type, missing article, price not positive; logged).
bool Buy(const Common::Config_Player_Store& row, int32_t count);

// A number as the pages show it: a whole value without decimals ("100"), else its shortest form ("2.5").
std::string NumberText(double value);

}  // namespace StorePurchase
