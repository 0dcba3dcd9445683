/*
 * Escapes text so that it fits in one field of a line, and splits such a line back into its
 * fields. For example, the key a=b and the value c are written as a\=b=c, and split gives back
 * "a=b" and "c".
 */
#include "engine/storage/EscapedFields.h"

namespace escapedFields {

void append(std::string& out, std::string_view s) {
  for (char c : s) {
    switch (c) {
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '=':
        out += "\\=";
        break;
      default:
        out += c;
    }
  }
}

bool split(std::string_view text, std::vector<std::string>& parts) {
  // There is always at least one part: empty text gives one empty part, and a lone '=' gives two.
  parts.assign(1, std::string());
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '\\') {
      // Steps onto the escaped character; a backslash with nothing after it is refused.
      if (++i == text.size()) return false;
      switch (text[i]) {
        case '\\':
          c = '\\';
          break;
        case 'n':
          c = '\n';
          break;
        case 'r':
          c = '\r';
          break;
        case '=':
          c = '=';
          break;
        default:
          return false;
      }
    } else if (c == '=') {
      parts.emplace_back();
      continue;
    } else if (c == '\r') {
      return false;
    }
    parts.back().push_back(c);
  }
  return true;
}

}  // namespace escapedFields
