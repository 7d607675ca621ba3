// A dynamically typed value: what reflection reads from and writes into fields.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

struct TypeInfo;
struct EnumInfo;
class Trackable;

struct Value {
  enum class Kind : uint8_t { None, Bool, Int, Float, Double, Text, Enum, Ref, List };

  Kind kind = Kind::None;
  bool b = false;
  int64_t i = 0;
  float f = 0;
  double d = 0;
  std::string text;  // Text; the member name of an Enum
  const EnumInfo* enum_info = nullptr;
  void* ptr = nullptr;             // Ref: component, scene object, asset or record
  const TypeInfo* type = nullptr;  // Ref: the type whose fields describe *ptr
  std::vector<Value> list;
  std::shared_ptr<void> owned;  // keeps a copied record alive

  static Value none() { return {}; }
  static Value of_bool(bool v) {
    Value x;
    x.kind = Kind::Bool;
    x.b = v;
    return x;
  }
  static Value of_int(int64_t v) {
    Value x;
    x.kind = Kind::Int;
    x.i = v;
    return x;
  }
  static Value of_float(float v) {
    Value x;
    x.kind = Kind::Float;
    x.f = v;
    return x;
  }
  static Value of_double(double v) {
    Value x;
    x.kind = Kind::Double;
    x.d = v;
    return x;
  }
  static Value of_text(std::string v) {
    Value x;
    x.kind = Kind::Text;
    x.text = std::move(v);
    return x;
  }
  static Value of_ref(void* p, const TypeInfo* t) {
    if (!p) return none();
    Value x;
    x.kind = Kind::Ref;
    x.ptr = p;
    x.type = t;
    return x;
  }
  static Value of_enum(const EnumInfo* e, int64_t v, std::string name) {
    Value x;
    x.kind = Kind::Enum;
    x.enum_info = e;
    x.i = v;
    x.text = std::move(name);
    return x;
  }
  static Value of_list(std::vector<Value> items) {
    Value x;
    x.kind = Kind::List;
    x.list = std::move(items);
    return x;
  }

  bool is_none() const { return kind == Kind::None; }
  bool is_number() const {
    return kind == Kind::Int || kind == Kind::Float || kind == Kind::Double;
  }
  double as_double() const {
    switch (kind) {
      case Kind::Int:
      case Kind::Enum:
        return static_cast<double>(i);
      case Kind::Float:
        return f;
      case Kind::Double:
        return d;
      case Kind::Bool:
        return b ? 1 : 0;
      default:
        return 0;
    }
  }
};

// Text of a value as the scenario runner prints it.
std::string to_display(const Value& v);

}  // namespace engine
