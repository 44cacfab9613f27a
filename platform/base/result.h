#pragma once
// A value or an error text. Used by the decoders of outside bytes, which never throw.
#include <string>
#include <utility>
#include <variant>

namespace plat {

struct Error {
  std::string text;
};

template <typename T>
class Result {
 public:
  Result(T value) : v_(std::move(value)) {}
  Result(Error e) : v_(std::move(e)) {}

  bool ok() const { return v_.index() == 0; }
  explicit operator bool() const { return ok(); }
  T& value() { return std::get<0>(v_); }
  const T& value() const { return std::get<0>(v_); }
  T& operator*() { return value(); }
  const T& operator*() const { return value(); }
  T* operator->() { return &value(); }
  const T* operator->() const { return &value(); }
  const std::string& error() const { return std::get<1>(v_).text; }

 private:
  std::variant<T, Error> v_;
};

inline Error Fail(std::string text) { return Error{std::move(text)}; }

}  // namespace plat
