// Shorthand expansion: the scanners behind Display::expand_shorthand.
#ifndef GLOSSMARK_FMT_H_
#define GLOSSMARK_FMT_H_

#include <string>
#include <string_view>

namespace glossmark {

// The longest run of ASCII letters, digits and `_` at the head of `rest`;
// advances `rest` past it.
std::string take_ident(std::string_view& rest);

// `_` followed by the longest run of ASCII digits at the head of `rest`;
// advances `rest` past the digits.
std::string take_int(std::string_view& rest);

}  // namespace glossmark

#endif  // GLOSSMARK_FMT_H_
