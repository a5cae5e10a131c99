// A small TOML writer that keeps the insertion order of keys (the rule-table
// files are meant to be read top to bottom, in the order the game uses).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "result.h"

namespace bk_core::toml_writer {

class Value {
 public:
  enum class Kind { String, Integer, Boolean, Array, Table };

  static Value string(std::string text);
  static Value integer(std::int64_t number);
  static Value boolean(bool flag);
  static Value array();
  static Value table();

  Kind kind() const { return kind_; }
  bool is_table() const { return kind_ == Kind::Table; }
  // A non-empty array that holds tables only: written as [[key]] tables.
  bool is_table_array() const;

  // Tables: appends the key, or replaces the value of a key already there.
  Value& set(std::string key, Value value);
  // Arrays: appends an element.
  Value& push(Value value);

  const std::string& text() const { return text_; }
  std::int64_t number() const { return number_; }
  bool flag() const { return flag_; }
  // Array elements, or table values in key order.
  const std::vector<Value>& items() const { return items_; }
  // Table keys, parallel to items().
  const std::vector<std::string>& keys() const { return keys_; }

 private:
  explicit Value(Kind k) : kind_(k) {}
  Kind kind_;
  std::string text_;
  std::int64_t number_ = 0;
  bool flag_ = false;
  std::vector<Value> items_;
  std::vector<std::string> keys_;
};

// The document text of a root table: its plain keys first, then its tables
// as [name] sections and its arrays of tables as [[name]] sections, each
// group in insertion order. Fails on text that is not UTF-8, on a root that
// is not a table and on an array mixing tables with other values.
Result<std::string> write(const Value& root);

}  // namespace bk_core::toml_writer
