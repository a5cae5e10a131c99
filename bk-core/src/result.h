// The one error-or-value type of the library. Operations that can fail return
// Result<T>: either the value or a message in plain words, which the front end
// prints after "error: ". The library itself never prints and never exits.
#pragma once

#include <cassert>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>
#include <cstdint>

namespace bk_core {

// Whole-file contents and encoder output.
using Bytes = std::vector<std::uint8_t>;

// The failure half of a Result: a plain-words message.
struct Error {
  std::string text;
  bool operator==(const Error&) const = default;
};

// Makes the failure value that converts to any Result<T>.
inline Error err(std::string text) { return Error{std::move(text)}; }

template <typename T>
class [[nodiscard]] Result {
 public:
  Result(T value) : v_(std::in_place_index<0>, std::move(value)) {}
  Result(Error e) : v_(std::in_place_index<1>, std::move(e)) {}
  // Lets a function returning Result<T> say `return value;` for anything T is
  // constructible from (a vector for a Result<Bytes>, say).
  template <typename U,
            typename = std::enable_if_t<std::is_constructible_v<T, U&&> &&
                                        !std::is_same_v<std::decay_t<U>, T> &&
                                        !std::is_same_v<std::decay_t<U>, Error> &&
                                        !std::is_same_v<std::decay_t<U>, Result>>>
  Result(U&& value) : v_(std::in_place_index<0>, T(std::forward<U>(value))) {}

  bool ok() const { return v_.index() == 0; }
  explicit operator bool() const { return ok(); }

  T& value() & { assert(ok()); return std::get<0>(v_); }
  const T& value() const& { assert(ok()); return std::get<0>(v_); }
  T&& value() && { assert(ok()); return std::get<0>(std::move(v_)); }
  T& operator*() & { return value(); }
  const T& operator*() const& { return value(); }
  T&& operator*() && { return std::move(*this).value(); }
  T* operator->() { return &value(); }
  const T* operator->() const { return &value(); }

  const std::string& error() const { assert(!ok()); return std::get<1>(v_).text; }
  // Hands the failure on to a Result of another type.
  Error take_error() const { assert(!ok()); return std::get<1>(v_); }

  // The value, or nothing: for a caller that has no use for the reason.
  std::optional<T> as_optional() && {
    if (!ok()) return std::nullopt;
    return std::move(*this).value();
  }

  // Equal values, or equal messages.
  bool operator==(const Result&) const = default;

 private:
  std::variant<T, Error> v_;
};

// Result of an operation that has no value: success or a message.
template <>
class [[nodiscard]] Result<void> {
 public:
  Result() = default;
  Result(Error e) : failed_(true), text_(std::move(e.text)) {}
  bool ok() const { return !failed_; }
  explicit operator bool() const { return ok(); }
  const std::string& error() const { assert(failed_); return text_; }
  Error take_error() const { assert(failed_); return Error{text_}; }

 private:
  bool failed_ = false;
  std::string text_;
};

using Status = Result<void>;

}  // namespace bk_core
