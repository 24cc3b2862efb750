#pragma once
// The factory's scheduled offers: the energy and product decisions of set years, and
// the texts of the factory's notices and endings. An offer is stored in its pending
// variable exactly as written here (trailing blanks and the blanks around "|" included):
// the choice buttons recognise it by its whole text, and the tabs split it at "|".
#include <array>
#include <string_view>

namespace game::factory {

enum class OfferKind { energy, product };

struct Offer {
  int year;
  OfferKind kind;
  std::string_view text;
};

// In the order the yearly step tests the new year: the energy offers, then the product
// offers.
inline constexpr std::array<Offer, 10> kOffers{{
    {2051, OfferKind::energy,
     "Switch to LED lighting. with LEDs you will have a saving of about 95% compared to "
     "current incandescent bulbs.|Switch to super powerful incandescent headlights. Brighten "
     "the factory to increase workplace safety. The lighting is already in accordance with "
     "the law but the brighter the environment, the more beautiful it is. "},
    {2060, OfferKind::energy,
     "Sell current machinery to buy other used and cheaper ones. Recycling is important! "
     "Don't use old machinery yet functioning is a waste!|Buy more efficient machinery: they "
     "will improve productivity, reduce the cost of electricity, gas, and reduce CO2 "
     "emissions. You'll also get tax breaks. "},
    {2065, OfferKind::energy,
     "Install photovoltaic solar panels: they cost 10000C but would cancel out the cost of "
     "electricity. You will also get a tax reduction.|Switch to a super cheap energy "
     "company. It has no ecological certification but who cares: you will pay much less "
     "for electricity and gas. "},
    {2073, OfferKind::energy,
     "Install electric heat pumps for air conditioning: they will cancel the cost of gas and "
     "reduce CO2 emissions. You will also receive tax breaks.|Steal energy through an "
     "abusive connection to the electricity grid: it costs nothing and cancels the cost of "
     "electricity! "},
    {2080, OfferKind::energy,
     "Plant trees in the ground around the factory to offset some of the CO2 emissions. It "
     "costs you 1000C. "},
    {2056, OfferKind::product,
     "Reuse some production waste in the product, save on raw materials and your product "
     "will be more ecological | Upgrade your product using more efficient chemical agents. "
     "(More efficient and more polluting, but who cares) "},
    {2066, OfferKind::product,
     "Uses low cost raw materials of dubious origin.|Uses certified renewable/recycled raw "
     "materials. They cost more. "},
    {2073, OfferKind::product,
     "Dispose of waste illegally abandoning them in illegal landfills.|Adapt to the "
     "regulations and manage waste disposal even more sustainably. "},
    {2087, OfferKind::product,
     "Resell part of your production waste to companies that reuse them in their production "
     "processes. "},
    {2052, OfferKind::product,
     "Use only recycled cardboard packaging, with no plastic or polystyrene parts. Reduce "
     "costs and CO2 emissions. "},
}};

// ---- Notices of the monthly step: the employee's name, then these ----
inline constexpr std::string_view kResignedSuffix =
    " has resigned. \r\nThe severance pay cost you 10000 Clams.";
inline constexpr std::string_view kRetiredSuffix =
    " retired for old age.\r\nLiquidation costs you 100000 Clams.";

// ---- Endings: the text, then the player's place, then the rest ----
inline constexpr std::string_view kFloodedText =
    "The factory is no longer in operation, it was flooded by the sea.\r\nIn the real world, "
    "thanks to your choices, at ";
inline constexpr std::string_view kBankruptText =
    "Your company went bankrupt for too much debt!\r\nIn the real world, thanks to your "
    "choices, at ";
inline constexpr std::string_view kLostSuffix = " the sea level has risen by 20%";
inline constexpr std::string_view kGoalReachedText =
    "The factory still exists in 2100. The world has changed but you have achieved your goal "
    "of earning more than a million clams.\r\n\r\nIn the real world, thanks to your choices, "
    "at ";
inline constexpr std::string_view kGoalMissedText =
    "The factory still exists in 2100. The world has changed and you have not reached your "
    "goal of earning more than a million clams.\r\n\r\nIn the real world, thanks to your "
    "choices, at ";
// The 2100 text goes on: kSeaLevelHas + "only " or "" + kRisenBy + the percent + "%".
inline constexpr std::string_view kSeaLevelHas = " the sea level has ";
inline constexpr std::string_view kRisenBy = "risen by ";
/// The place used when the board never named one.
inline constexpr std::string_view kLocationPlaceholder = "<location ph>";

}  // namespace game::factory
