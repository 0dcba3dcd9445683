#pragma once
// The fields of our line files ("<type> <field>=<field>..."): '\', newline, CR and '=' escaped so
// any text fits in one line and the '=' signs that remain separate fields.
#include <string>
#include <string_view>
#include <vector>

namespace escapedFields {

// Appends `s` to `out`, escaped.
void append(std::string& out, std::string_view s);

// Splits `text` at its unescaped '=' signs, unescaping each part. Anything `append` would not
// produce (an unknown escape, a raw CR, a trailing '\') is rejected, so a damaged file is caught
// rather than half read.
bool split(std::string_view text, std::vector<std::string>& parts);

}  // namespace escapedFields
