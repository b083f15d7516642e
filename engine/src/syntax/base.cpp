// The vocabulary types' functions that many units call: defined once here
// rather than inline in base.h, since without optimisation every unit that
// calls an inline function emits its body again.
#include "syntax/base.h"

namespace glossmark::syntax {

template void Vec<uint32_t>::push_back(uint32_t);
template void Vec<uint32_t>::pop_back();
template uint32_t& Vec<uint32_t>::back();
template void Vec<char>::push_back(char);

bool operator==(Str a, Str b) {
  return a.size == b.size && GLOSSMARK_MEMCMP(a.data, b.data, a.size) == 0;
}

uint32_t grown_capacity(uint32_t cap, uint32_t wanted) {
  cap = cap < 8 ? 8 : cap;
  while (cap < wanted) {
    if (cap > UINT32_MAX / 2) throw OutOfMemory{};
    cap *= 2;
  }
  return cap;
}

void* grow_bytes(void* data, uint32_t& cap, uint32_t wanted,
                 size_t element_size) {
  uint32_t grown = grown_capacity(cap, wanted);
  void* moved_to =
      GLOSSMARK_REALLOC(data, element_size * static_cast<size_t>(grown));
  if (moved_to == nullptr) throw OutOfMemory{};
  cap = grown;
  return moved_to;
}

Text::Text(Str s) { append(s); }
Text::Text(Text&&) noexcept = default;
Text::~Text() = default;

Str Text::view() const {
  return bytes_.empty() ? Str() : Str(bytes_.data(), bytes_.size());
}
uint32_t Text::size() const { return bytes_.size(); }
void Text::push(char ch) { bytes_.push_back(ch); }
void Text::append(Str s) { bytes_.append(s.data, s.size); }
void Text::resize_down(uint32_t n) { bytes_.resize_down(n); }

}  // namespace glossmark::syntax
