#pragma once
// How numbers are shown to the player: the decimal mark and the digit grouping of a number
// format, chosen by the setting "NumberFormat": "en" (1,234.50, the default), "de" (1.234,50),
// "fr" (1 234,50) or "ch" (1'234.50); any other text means "en".
#include <string>

struct NumberFormat {
  std::string decimalMark = ".";
  std::string groupSeparator = ",";

  static inline const std::string kSetting = "NumberFormat";
  static NumberFormat named(const std::string& name);
  // The player's format, from the settings store.
  static NumberFormat current();

  // Fixed-point with grouping of the whole part ("n2" is decimals = 2).
  std::string fixed(double value, int decimals) const;
};
