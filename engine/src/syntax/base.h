// The engine's vocabulary types: a byte view, a growable array and text,
// the derive's abort and a maybe-value. They stand in for <string_view>,
// <vector>, <string> and <optional>, which cost more to compile than the
// whole engine, and need only <stddef.h> and <stdint.h> (CONTRIBUTING.md,
// "Keeping the build cheap").
#ifndef GLOSSMARK_SYNTAX_BASE_H_
#define GLOSSMARK_SYNTAX_BASE_H_

#include <stddef.h>
#include <stdint.h>

// The C library's allocation and byte functions. GCC and Clang know them by
// their builtin names, which compile to the same calls without <stdlib.h>
// and <string.h>.
#if defined(__GNUC__) || defined(__clang__)
#define GLOSSMARK_MALLOC __builtin_malloc
#define GLOSSMARK_REALLOC __builtin_realloc
#define GLOSSMARK_FREE __builtin_free
#define GLOSSMARK_MEMCMP __builtin_memcmp
#define GLOSSMARK_MEMCPY __builtin_memcpy
#define GLOSSMARK_STRCHR __builtin_strchr
#define GLOSSMARK_STRLEN __builtin_strlen
#else
#include <stdlib.h>
#include <string.h>
#define GLOSSMARK_MALLOC malloc
#define GLOSSMARK_REALLOC realloc
#define GLOSSMARK_FREE free
#define GLOSSMARK_MEMCMP memcmp
#define GLOSSMARK_MEMCPY memcpy
#define GLOSSMARK_STRCHR strchr
#define GLOSSMARK_STRLEN strlen
#endif

// Marks the small members of templates (moved, Vec, Result, Maybe, and Str's
// constructor from a literal). The engine is compiled without optimisation,
// where a plain inline function's body is emitted in every unit that calls
// it, once per template argument: forced inlining emits none. The other
// small functions are plain inline, since one body per unit and a call at
// each use cost less to compile than the same function inlined at every
// use; so is Vec::push_back, whose body is larger than its calls.
#if defined(__GNUC__) || defined(__clang__)
#define GLOSSMARK_INLINE __attribute__((always_inline)) inline
#else
#define GLOSSMARK_INLINE inline
#endif

namespace glossmark::syntax {
// The placement form that builds an element in a Vec's storage: the
// engine's own, so that no unit needs <new> for it.
struct InPlace {};
}  // namespace glossmark::syntax

inline void* operator new(size_t, void* where,
                          glossmark::syntax::InPlace) noexcept {
  return where;
}

namespace glossmark::syntax {

// std::move without <utility>.
template <class T>
GLOSSMARK_INLINE constexpr T&& moved(T& value) {
  return static_cast<T&&>(value);
}

// Bytes that someone else owns: a slice of the input blob, a literal in the
// program, or the contents of a Text that outlives the view.
struct Str {
  const char* data = "";
  uint32_t size = 0;

  constexpr Str() = default;
  constexpr Str(const char* d, uint32_t n) : data(d), size(n) {}
  template <size_t N>
  GLOSSMARK_INLINE constexpr Str(
      const char (&literal)[N])  // NOLINT: implicit by design
      : data(literal), size(static_cast<uint32_t>(N - 1)) {}

  bool empty() const { return size == 0; }
  char operator[](uint32_t i) const { return data[i]; }
  char front() const { return data[0]; }
  char back() const { return data[size - 1]; }
  Str substr(uint32_t pos, uint32_t n = UINT32_MAX) const {
    if (pos > size) pos = size;
    if (n > size - pos) n = size - pos;
    return {data + pos, n};
  }
  void remove_prefix(uint32_t n) {
    data += n;
    size -= n;
  }
  // Index of the first `ch` at or after `from`, or kNotFound.
  uint32_t find(char ch, uint32_t from = 0) const {
    for (uint32_t i = from; i < size; ++i) {
      if (data[i] == ch) return i;
    }
    return kNotFound;
  }
  friend bool operator==(Str a, Str b);
  friend bool operator!=(Str a, Str b) { return !(a == b); }

  static constexpr uint32_t kNotFound = UINT32_MAX;
};

// Strs that someone else owns, such as a constant array. Made with
// GLOSSMARK_STR_LIST, which takes the length from the array itself (an
// aggregate costs less to compile than a template constructor).
struct StrList {
  const Str* items;
  uint32_t size;
};

// Raised when memory runs out; the C entry turns it into the derive's abort.
struct OutOfMemory {};

// The capacity, at least `wanted`, that an array of capacity `cap` grows to.
uint32_t grown_capacity(uint32_t cap, uint32_t wanted);

// Grows the storage of an array of byte-copyable elements to hold at least
// `wanted` of them. One function for every such element type, instead of a
// copy per type.
void* grow_bytes(void* data, uint32_t& cap, uint32_t wanted,
                 size_t element_size);

// A growable array that owns its elements, with 32-bit sizes. Elements move
// when it grows.
template <class T>
class Vec {
 public:
  GLOSSMARK_INLINE Vec() = default;
  Vec(const Vec&) = delete;
  Vec& operator=(const Vec&) = delete;
  GLOSSMARK_INLINE Vec(Vec&& from) noexcept
      : data_(from.data_), size_(from.size_), cap_(from.cap_) {
    from.data_ = nullptr;
    from.size_ = from.cap_ = 0;
  }
  Vec& operator=(Vec&& from) noexcept {
    if (this != &from) {
      if constexpr (kTrivial) {
        GLOSSMARK_FREE(data_);
      } else {
        destroy();
      }
      data_ = from.data_;
      size_ = from.size_;
      cap_ = from.cap_;
      from.data_ = nullptr;
      from.size_ = from.cap_ = 0;
    }
    return *this;
  }
  GLOSSMARK_INLINE ~Vec() {
    if constexpr (kTrivial) {
      GLOSSMARK_FREE(data_);
    } else {
      destroy();
    }
  }

  GLOSSMARK_INLINE uint32_t size() const { return size_; }
  GLOSSMARK_INLINE bool empty() const { return size_ == 0; }
  GLOSSMARK_INLINE T* data() { return data_; }
  GLOSSMARK_INLINE const T* data() const { return data_; }
  GLOSSMARK_INLINE T& operator[](uint32_t i) { return data_[i]; }
  GLOSSMARK_INLINE const T& operator[](uint32_t i) const { return data_[i]; }
  T& back() { return data_[size_ - 1]; }
  const T& back() const { return data_[size_ - 1]; }
  GLOSSMARK_INLINE T* begin() { return data_; }
  GLOSSMARK_INLINE T* end() { return data_ + size_; }
  GLOSSMARK_INLINE const T* begin() const { return data_; }
  GLOSSMARK_INLINE const T* end() const { return data_ + size_; }

  void push_back(T value) {
    if constexpr (kTrivial) {
      if (size_ == cap_) {
        data_ = static_cast<T*>(grow_bytes(data_, cap_, size_ + 1, sizeof(T)));
      }
      data_[size_] = value;
    } else {
      if (size_ == cap_) grow_moving(size_ + 1);
      new (data_ + size_, InPlace()) T(static_cast<T&&>(value));
    }
    ++size_;
  }
  // Appends `count` elements copied from `from` (which must not point into
  // this array).
  void append(const T* from, uint32_t count) {
    static_assert(kTrivial, "bulk append copies bytes");
    if (count == 0) return;
    if (count > cap_ - size_) {
      data_ =
          static_cast<T*>(grow_bytes(data_, cap_, size_ + count, sizeof(T)));
    }
    GLOSSMARK_MEMCPY(data_ + size_, from, sizeof(T) * count);
    size_ += count;
  }
  void pop_back() {
    --size_;
    if constexpr (!kTrivial) data_[size_].~T();
  }
  GLOSSMARK_INLINE void clear() { resize_down(0); }
  GLOSSMARK_INLINE void resize_down(uint32_t n) {
    if constexpr (kTrivial) {
      if (size_ > n) size_ = n;
    } else {
      while (size_ > n) pop_back();
    }
  }

 private:
  // Records, bytes and indices are copied as bytes; other elements move.
  static constexpr bool kTrivial = __is_trivially_copyable(T);

  void grow_moving(uint32_t wanted) {
    uint32_t cap = grown_capacity(cap_, wanted);
    T* data =
        static_cast<T*>(GLOSSMARK_MALLOC(sizeof(T) * static_cast<size_t>(cap)));
    if (data == nullptr) throw OutOfMemory{};
    for (uint32_t i = 0; i < size_; ++i) {
      new (data + i, InPlace()) T(static_cast<T&&>(data_[i]));
      data_[i].~T();
    }
    GLOSSMARK_FREE(data_);
    data_ = data;
    cap_ = cap;
  }
  void destroy() {
    clear();
    GLOSSMARK_FREE(data_);
    data_ = nullptr;
    cap_ = 0;
  }

  T* data_ = nullptr;
  uint32_t size_ = 0;
  uint32_t cap_ = 0;
};

// The plain members of the arrays that several units use, compiled once in
// base.cpp rather than in every unit that calls them.
extern template void Vec<uint32_t>::push_back(uint32_t);
extern template void Vec<uint32_t>::pop_back();
extern template uint32_t& Vec<uint32_t>::back();
extern template void Vec<char>::push_back(char);

// Owned bytes (UTF-8 text, or a literal's written form).
class Text {
 public:
  Text() = default;
  explicit Text(Str s);
  Text(Text&&) noexcept;
  Text& operator=(Text&&) noexcept = default;
  ~Text();

  Str view() const;
  uint32_t size() const;
  bool empty() const { return bytes_.empty(); }
  void push(char ch);
  void append(Str s);
  void resize_down(uint32_t n);
  // Decimal digits of `n`.
  void append_decimal(uint32_t n) {
    char digits[10];
    uint32_t count = 0;
    do {
      digits[count++] = static_cast<char>('0' + n % 10);
      n /= 10;
    } while (n != 0);
    while (count > 0) push(digits[--count]);
  }

 private:
  Vec<char> bytes_;
};

// The derive's abort: a message that the compiler reports as the derive's
// failure, since the bridge panics with it. It never ends the process: it is
// thrown only by abort_derive (which GLOSSMARK_CHECK calls), and caught only
// by the C entry, which answers with the message.
struct DeriveAbort {
  Text message;
};

// Throws the derive's abort. Defined once, in error.cpp, rather than in
// every unit that aborts the derive.
[[noreturn]] void abort_derive(Str message);

// A value or nothing, for the few places that need one (std::optional
// without its header).
template <class T>
struct Maybe {
  bool has = false;
  T value{};

  static Maybe of(T v) {
    Maybe m;
    m.has = true;
    m.value = moved(v);
    return m;
  }
  GLOSSMARK_INLINE explicit operator bool() const { return has; }
};

}  // namespace glossmark::syntax

// Checks an internal contract that no input can break; aborts the derive
// (never the process) with `why` if it fails.
#define GLOSSMARK_CHECK(cond, why)                       \
  do {                                                   \
    if (!(cond)) ::glossmark::syntax::abort_derive(why); \
  } while (false)

// The StrList of a whole array of Str.
#define GLOSSMARK_STR_LIST(array) \
  (::glossmark::syntax::StrList{array, sizeof(array) / sizeof((array)[0])})

#endif  // GLOSSMARK_SYNTAX_BASE_H_
