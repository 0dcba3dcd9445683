/*
 * Turns the text of YAML scalars into typed values, or into one error that names the place, what
 * was expected and what was found. The parse functions check the syntax by hand first and let
 * from_chars convert afterwards, so its wider grammar never decides what is accepted. The
 * YamlReader methods wrap them: test the node's kind, parse, and on failure return through refuse,
 * which adds to the caller's error list. Apart from readFloats, a failed read leaves `out` as it
 * was, so a default set beforehand survives.
 */
#include "engine/loading/YamlFile.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace {
bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Skips digits from `i`; how many there were.
size_t digits(std::string_view s, size_t& i) {
  size_t from = i;
  while (i < s.size() && isDigit(s[i])) ++i;
  return i - from;
}

// The sign, if any, is taken off `s`: from_chars reads no '+'.
bool takeSign(std::string_view& s) {
  if (s.empty() || (s[0] != '+' && s[0] != '-')) return false;
  bool negative = s[0] == '-';
  s.remove_prefix(1);
  return negative;
}
}  // namespace

// For "-2.5E-4" the sign is taken off, one whole and one fraction digit are counted, the exponent
// has its digit, and from_chars reads 2.5E-4, which is then negated.
bool parseYamlNumber(std::string_view text, double& out) {
  std::string_view s = text;
  const bool negative = takeSign(s);
  size_t i = 0;
  size_t whole = digits(s, i), fraction = 0;
  if (i < s.size() && s[i] == '.') {
    ++i;
    fraction = digits(s, i);
  }
  // Either side of the point may be empty but not both: ".5" and "3." pass, "." and "nan" stop
  // here.
  if (whole + fraction == 0) return false;
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    ++i;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    if (digits(s, i) == 0) return false;
  }
  // Leftover characters refuse the text: "0x1F" stops scanning at the x, with i at 1 of 4.
  if (i != s.size()) return false;
  double d = 0;
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), d);
  // Good syntax can still be out of range, as 1e999 is.
  if (ec != std::errc() || p != s.data() + s.size() || !std::isfinite(d)) return false;
  out = negative ? -d : d;
  return true;
}

bool parseYamlWholeNumber(std::string_view text, long long& out) {
  std::string_view s = text;
  const bool negative = takeSign(s);
  size_t i = 0;
  // This also catches a second sign: "+-5" leaves "-5", which from_chars alone would take.
  if (digits(s, i) == 0 || i != s.size()) return false;
  // Read with its sign so that the most negative value fits.
  std::string signedText = (negative ? "-" : "") + std::string(s);
  long long v = 0;
  const char* end = signedText.data() + signedText.size();
  auto [p, ec] = std::from_chars(signedText.data(), end, v);
  if (ec != std::errc() || p != end) return false;
  out = v;
  return true;
}

bool parseYamlBool(std::string_view text, bool& out) {
  if (text != "true" && text != "false") return false;
  out = text == "true";
  return true;
}

std::string yamlShown(const YAML::Node& n) {
  if (n.IsScalar()) return "'" + n.Scalar() + "'";
  if (n.IsSequence()) return "a list of " + std::to_string(n.size());
  if (n.IsMap()) return "a map";
  return "nothing";
}

void YamlReader::error(const YAML::Node& at, std::string message) const {
  errors_->push_back(yamlErrorAt(file_, at, std::move(message)));
}

void YamlReader::error(FileMark at, std::string message) const {
  errors_->push_back({file_, at.line, at.column, std::move(message)});
}

// Shows `v` but places the error at `at` when given. The constant false lets a reader report and
// fail in one return.
bool YamlReader::refuse(const YAML::Node& v, std::string_view ctx, std::string_view what,
                        const YAML::Node* at) const {
  error(at ? *at : v,
        std::string(ctx) + ": expected " + std::string(what) + ", got " + yamlShown(v));
  return false;
}

bool YamlReader::readBool(const YAML::Node& v, std::string_view ctx, bool& out,
                          const YAML::Node* at) const {
  if (v.IsScalar() && parseYamlBool(v.Scalar(), out)) return true;
  return refuse(v, ctx, "true or false", at);
}

bool YamlReader::readWhole(const YAML::Node& v, std::string_view ctx, long long& out,
                           const YAML::Node* at) const {
  if (v.IsScalar() && parseYamlWholeNumber(v.Scalar(), out)) return true;
  return refuse(v, ctx, "a whole number", at);
}

bool YamlReader::readInt(const YAML::Node& v, std::string_view ctx, int& out,
                         const YAML::Node* at) const {
  // Read wide first, so that 3000000000 is seen to exceed an int and refused instead of being cut
  // down.
  long long w = 0;
  if (v.IsScalar() && parseYamlWholeNumber(v.Scalar(), w) && w >= std::numeric_limits<int>::min() &&
      w <= std::numeric_limits<int>::max()) {
    out = static_cast<int>(w);
    return true;
  }
  return refuse(v, ctx, "a whole number", at);
}

bool YamlReader::readNumber(const YAML::Node& v, std::string_view ctx, double& out,
                            const YAML::Node* at) const {
  if (v.IsScalar() && parseYamlNumber(v.Scalar(), out)) return true;
  return refuse(v, ctx, "a number", at);
}

bool YamlReader::readFloat(const YAML::Node& v, std::string_view ctx, float& out,
                           const YAML::Node* at) const {
  double d = 0;
  // 1e39 is a finite double but too large for a float, so the narrowed value is tested too.
  if (v.IsScalar() && parseYamlNumber(v.Scalar(), d) && std::isfinite(static_cast<float>(d))) {
    out = static_cast<float>(d);
    return true;
  }
  return refuse(v, ctx, "a number", at);
}

bool YamlReader::readText(const YAML::Node& v, std::string_view ctx, std::string& out,
                          const YAML::Node* at) const {
  if (v.IsScalar()) {
    out = v.Scalar();
    return true;
  }
  return refuse(v, ctx, "a text", at);
}

bool YamlReader::readNonEmptyText(const YAML::Node& v, std::string_view ctx, std::string& out,
                                  const YAML::Node* at) const {
  if (v.IsScalar() && !v.Scalar().empty()) {
    out = v.Scalar();
    return true;
  }
  return refuse(v, ctx, "a non-empty text", at);
}

bool YamlReader::readFloats(const YAML::Node& v, std::string_view ctx, size_t n, float* out,
                            const YAML::Node* at) const {
  if (!v.IsSequence() || v.size() != n)
    return refuse(v, ctx, "a list of " + std::to_string(n) + " numbers", at);
  // Stops at the first bad element, whose error stands at that element and not at `at`. The
  // elements before it are already written to `out`, which must have room for `n`.
  for (size_t i = 0; i < n; ++i)
    if (!readFloat(v[i], ctx, out[i])) return false;
  return true;
}
