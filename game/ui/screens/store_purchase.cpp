// The selling rules of store rows.
#include "game/ui/screens/store_purchase.h"

#include <charconv>
#include <cmath>
#include <limits>

#include "engine/platform/log.h"
#include "game/core/config_manager.h"
#include "game/data/user_data.h"

namespace StorePurchase {

namespace {

using Common::Config_Player_Store;

// Decides what a store row sells, what it costs and whether a purchase goes through. Prices are
// computed in double and turned into whole currency units at the end, so the affordable count and
// the payment start from the same unit price. Buy makes every check before it touches the balance,
// then pays, then hands over the goods. Balances and inventory live in UserData; nothing is kept
// here.
constexpr int32_t kGoodsType = 0;
constexpr int32_t kEquipType = 1;
constexpr int32_t kGold = 0;
constexpr int32_t kMoney = 1;

// This one row is typed as equipment but pays out gold, so Buy skips the article and inventory
// checks for it.
bool IsGoldPack(const Config_Player_Store& row) {
  return row.ID() == kGoldPackRowId && row.goodsType() == kEquipType && row.moneyType() == kMoney;
}

bool PriceIsValid(const Config_Player_Store& row) {
  float price = row.money();
  return std::isfinite(price) && price > 0;
}

void Refuse(const Config_Player_Store& row, const char* why) {
  engine::Log::Error(engine::Cat("Store row ", row.ID(), " can't be sold: ", why));
}

}  // namespace

// An unknown goods type or an id missing from its table leaves the Article as default-constructed.
Article ArticleOf(const Config_Player_Store& row) {
  Article article;
  auto& configs = Common::ConfigManager::Instance();
  if (row.goodsType() == kGoodsType) {
    if (const auto* goods = configs.GetConfigByID<Common::Config_Player_Goods>(row.goodsId()))
      article = {true, goods->resName(), goods->name(), goods->des()};
  } else if (row.goodsType() == kEquipType) {
    if (const auto* equip = configs.GetConfigByID<Common::Config_Player_Equip>(row.goodsId()))
      article = {true, equip->resName(), equip->name(), equip->des()};
  }
  return article;
}

std::string SpritePath(const std::string& resName) {
  return "BundleRes/Sprites/" + resName + ".png";
}

uint64_t Balance(const Config_Player_Store& row) {
  UserData& data = UserData::Instance();
  if (row.moneyType() == kGold) return data.GetGold();
  if (row.moneyType() == kMoney) return data.GetMoney();
  return 0;
}

int32_t AffordableCount(const Config_Player_Store& row) {
  if (!PriceIsValid(row)) return 0;
  // A balance of 100 at a price of 30 gives 3. The cap is compared while still in double, because
  // a huge quotient would not fit an int32_t.
  double most = std::floor(double(Balance(row)) / double(row.money()));
  return most >= kMaxCount ? kMaxCount : int32_t(most);
}

double TotalPrice(const Config_Player_Store& row, float count) {
  return double(row.money()) * double(count);
}

uint64_t AmountToPay(const Config_Player_Store& row, float count) {
  double total = TotalPrice(row, count);
  if (!(total > 0)) return 0;  // also NaN
  // The literal rounds to 2 to the 64th as a double, so >= stops the first total that a uint64_t
  // can't hold.
  if (total >= 18446744073709551615.0) return std::numeric_limits<uint64_t>::max();
  // The fraction is dropped: 3 units at 2.5 total 7.5 and cost 7.
  return uint64_t(total);
}

bool Buy(const Config_Player_Store& row, int32_t count) {
  if (count <= 0) return false;
  if (count > kMaxCount) {
    Refuse(row, "too many units at once");
    return false;
  }
  if (row.goodsType() != kGoodsType && row.goodsType() != kEquipType) {
    Refuse(row, "unknown goods type");
    return false;
  }
  if (row.moneyType() != kGold && row.moneyType() != kMoney) {
    Refuse(row, "unknown currency");
    return false;
  }
  if (!PriceIsValid(row)) {
    Refuse(row, "the unit price is not positive");
    return false;
  }
  UserData& data = UserData::Instance();
  bool goldPack = IsGoldPack(row);
  if (!goldPack) {
    if (!ArticleOf(row).found) {
      Refuse(row, "it sells nothing the tables know");
      return false;
    }
    // An inventory count stops at the top of its range: refuse what it could not hold.
    int32_t held =
        row.goodsType() == kGoodsType ? data.GetGoodsCount(row.goodsId()) : data.GetEquipCount(row.goodsId());
    // Subtracting from the maximum avoids the overflow that held + count could cause; for a count
    // of 5, up to 2147483642 may be held.
    if (held > std::numeric_limits<int32_t>::max() - count) {
      Refuse(row, "the inventory can't hold that many");
      return false;
    }
  }

  // Payment comes after the last refusal, so a refused row costs nothing, and a failed payment
  // returns before anything is granted.
  uint64_t amount = AmountToPay(row, float(count));
  bool paid = row.moneyType() == kGold ? data.UseGold(amount) : data.UseMoney(amount);
  if (!paid) return false;
  if (goldPack)
    data.AddGold(uint64_t(count) * kGoldPerPack);
  else if (row.goodsType() == kGoodsType)
    data.AddGoods(row.goodsId(), count);
  else
    data.AddEquip(row.goodsId(), count);
  return true;
}

// Whole values below 1e15 print as integers. Others are narrowed to float first, which gives the
// shortest text for that float: 0.1f widened to double still prints "0.1".
std::string NumberText(double value) {
  if (std::isfinite(value) && value == std::floor(value) && std::fabs(value) < 1e15)
    return std::to_string(int64_t(value));
  char buffer[64];
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, float(value));
  return ec == std::errc() ? std::string(buffer, end) : std::string("0");
}

}  // namespace StorePurchase
