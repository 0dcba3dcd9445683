/*
 * Turns a number into text for the player: named picks the marks of a format, current does so from
 * the settings, and fixed lets snprintf round and then puts the marks in.
 */
#include "game/NumberFormat.h"

#include <cmath>
#include <cstdio>

#include "platform/settings.h"

NumberFormat NumberFormat::named(const std::string& name) {
  if (name == "de") return {",", "."};
  if (name == "fr") return {",", " "};
  if (name == "ch") return {".", "'"};
  return {};
}

NumberFormat NumberFormat::current() { return named(Settings::get().getString(kSetting, "en")); }

std::string NumberFormat::fixed(double value, int decimals) const {
  if (!std::isfinite(value))
    return std::isnan(value) ? "NaN" : value > 0 ? "Infinity" : "-Infinity";
  if (decimals < 0) decimals = 0;
  // The largest double has 309 whole digits, which leaves room for 89 decimals; snprintf cuts off
  // what goes beyond.
  char buf[400];
  std::snprintf(buf, sizeof buf, "%.*f", decimals, std::fabs(value));
  const std::string digits = buf;
  const size_t point = digits.find('.');
  const std::string whole = digits.substr(0, point);
  // No "-0.00": a value that rounds to zero shows without a sign.
  bool zero = true;
  for (char c : digits) zero = zero && (c == '0' || c == '.');

  std::string out = value < 0 && !zero ? "-" : "";
  for (size_t i = 0; i < whole.size(); ++i) {
    // For -1234.5 with 2 decimals in "de", whole is "1234" and the separator goes in at i = 1,
    // where 3 digits remain, giving "-1.234,50".
    if (i > 0 && (whole.size() - i) % 3 == 0) out += groupSeparator;
    out += whole[i];
  }
  if (point != std::string::npos) out += decimalMark + digits.substr(point + 1);
  return out;
}
