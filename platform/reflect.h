// Reflection: each component, profile and record lists its fields and operations once, by name.
// That one list feeds the scene loader, the scenario runner and any inspector.
#pragma once

#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/handle.h"
#include "platform/value.h"

namespace engine {

// Describes C++ types at run time as tables of named fields and methods. TypeBuilder fills a
// TypeInfo with closures that cast an untyped pointer back to its class and go through Conv<T>,
// which turns a C++ type into a Value, sets it from one and loads it from JSON. Lists and shared
// records pass their contents on to the Conv of what they hold. References are filled in through
// callbacks that keep a field's address, so a loaded field must not move before its callback has
// run. A record's Value points into live data, unless held_value gave it a copy to own.
class Component;
class Object;
class Asset;
class Event;
struct LoadContext;

using Json = nlohmann::json;

// Maps member names to numbers in both directions by a linear search.
struct EnumInfo {
  std::string name;
  std::vector<std::pair<std::string, int>> members;
  // When two members share a number, the first listed gives the name. The text belongs to this
  // EnumInfo, and null means no member has that number.
  const char* name_of(int v) const {
    for (auto& [n, x] : members)
      if (x == v) return n.c_str();
    return nullptr;
  }
  // `out` is left alone when the name is unknown. Names must match exactly, case included.
  bool value_of(std::string_view n, int& out) const {
    for (auto& [m, x] : members)
      if (m == n) {
        out = x;
        return true;
      }
    return false;
  }
};

// Specialise for every reflected enumeration (see ENGINE_ENUM below).
template <class E>
struct EnumTraits;

// The void* given to these functions must point to an object of the class the field was declared
// on, as they cast it back without a check.
struct FieldInfo {
  std::string name;
  std::function<Value(void*)> get;
  // Returns false and puts the reason in the text when the Value does not fit.
  std::function<bool(void*, const Value&, std::string&)> set;
  // Returns nothing: faults go to the context, which knows the place in the document from
  // load_push and load_pop.
  std::function<void(void*, const Json&, LoadContext&)> load;
};

struct MethodInfo {
  std::string name;
  // The caller must pass `call` at least this many arguments; it reads them by position without
  // counting.
  size_t arity = 0;
  // Calls on `self` (null for a static operation). Returns false with `why` on a bad argument.
  std::function<bool(void*, std::span<const Value>, Value&, std::string&)> call;
};

// One table per type, held in a static inside static_type(). Its address serves as the type's
// identity, so pass it by reference or pointer and never compare copies.
struct TypeInfo {
  std::string name;
  // Null at the root. Lookups of fields and methods follow this chain upwards.
  const TypeInfo* base = nullptr;
  // In order of declaration, which the short form in load_record relies on. Inherited fields are
  // not repeated here.
  std::vector<FieldInfo> fields;
  std::vector<MethodInfo> methods;
  std::function<Component*()> create_component;  // set for component types
  std::function<Asset*()> create_asset;          // set for profile types
  bool is_static = false;                        // a static class: methods only
  // Turns a pointer of this type into the base pointer kinds the engine knows.
  std::function<Component*(void*)> as_component;
  std::function<Object*(void*)> as_object;

  const FieldInfo* field(std::string_view n) const;
  const MethodInfo* method(std::string_view n) const;
  // The overload of `n` taking `arity` arguments, or the first of that name when none does.
  const MethodInfo* method(std::string_view n, size_t arity) const;
  // True for the type itself and for each of its bases.
  bool is_a(const TypeInfo& other) const;
};

// Global table of reflected types by name, filled at start-up by the register functions.
class TypeRegistry {
 public:
  static TypeRegistry& instance();
  void add(const TypeInfo& type);
  const TypeInfo* find(std::string_view name) const;
  // In the order of registration.
  const std::vector<const TypeInfo*>& all() const { return types_; }

 private:
  std::vector<const TypeInfo*> types_;
};

// ---- converters between C++ field types and Values / JSON ------------------------------------

template <class T>
struct is_vector : std::false_type {};
template <class T, class A>
struct is_vector<std::vector<T, A>> : std::true_type {};
template <class T>
struct is_ref : std::false_type {};
template <class T>
struct is_ref<Ref<T>> : std::true_type {};
template <class T>
struct is_shared : std::false_type {};
template <class T>
struct is_shared<std::shared_ptr<T>> : std::true_type {};
// Components and profiles satisfy this as well as plain records, so code meant for records has to
// rule those two out.
template <class T>
concept Reflected = requires {
  T::static_type();
};

// Hooks implemented by the scene loader: resolve a reference text once the whole batch exists.
void load_object_ref(const Json& j, std::function<void(Object*)> assign, LoadContext& ctx);
// `assign` receives a base pointer and casts it down without a check, so it must be called with an
// asset of `type` or with null.
void load_asset_ref(const Json& j, const TypeInfo& type, std::function<void(Asset*)> assign,
                    LoadContext& ctx);
void load_error(LoadContext& ctx, std::string_view why);
// The component of `type` on `o`, or null with an error naming the object.
Component* load_find_component(Object* o, const TypeInfo& type, LoadContext& ctx);
void load_event(const Json& j, Event& e, LoadContext& ctx);
// Enters/leaves a named place (a field name, a list index) for error messages. The context keeps
// the view, not the text: `place` must outlive the matching pop.
void load_push(LoadContext& ctx, std::string_view place);
void load_push_index(LoadContext& ctx, size_t index);
void load_pop(LoadContext& ctx);
Value object_value(Object* o);
Value component_value(Component* c);
Object* value_object(const Value& v);
Component* value_component(const Value& v);

// Left undefined on purpose of its users: a field whose type has no specialisation below fails to
// compile.
template <class T>
struct Conv;

// A Value passes through unchanged (operations that return something dynamic).
template <>
struct Conv<Value> {
  static Value to(const Value& v) { return v; }
  static bool from(const Value& v, Value& out, std::string&) {
    out = v;
    return true;
  }
  // Does nothing: a dynamic value has no fixed type to load from a document.
  static void load(const Json&, Value&, LoadContext&) {}
};

template <>
struct Conv<bool> {
  static Value to(const bool& v) { return Value::of_bool(v); }
  static bool from(const Value& v, bool& out, std::string& why) {
    // Strict: the number 1 is not taken for true.
    if (v.kind == Value::Kind::Bool) {
      out = v.b;
      return true;
    }
    why = "expected true or false";
    return false;
  }
  static void load(const Json& j, bool& out, LoadContext& ctx) {
    if (j.is_boolean())
      out = j.get<bool>();
    else
      load_error(ctx, "expected true or false");
  }
};

// Covers every integer type except bool, which has its own form above. All of them travel as
// int64_t inside a Value.
template <class T>
requires(std::is_integral_v<T> && !std::is_same_v<T, bool>) struct Conv<T> {
  static Value to(const T& v) { return Value::of_int(static_cast<int64_t>(v)); }
  static bool from(const Value& v, T& out, std::string& why) {
    if (v.kind == Value::Kind::Int) {
      out = static_cast<T>(v.i);
      return true;
    }
    // A floating-point number passes only if nothing is lost by the cast: 3.0 becomes 3, while 3.5
    // casts to 3, differs from it and is refused.
    if ((v.kind == Value::Kind::Double && v.d == static_cast<double>(static_cast<T>(v.d))) ||
        (v.kind == Value::Kind::Float && v.f == static_cast<float>(static_cast<T>(v.f)))) {
      out = static_cast<T>(v.as_double());
      return true;
    }
    why = "expected a whole number";
    return false;
  }
  static void load(const Json& j, T& out, LoadContext& ctx) {
    if (j.is_number_integer())
      out = j.get<T>();
    else if (j.is_number_float() &&
             j.get<double>() == static_cast<double>(static_cast<T>(j.get<double>())))
      out = static_cast<T>(j.get<double>());
    else
      load_error(ctx, "expected a whole number");
  }
};

template <class T>
requires std::is_floating_point_v<T>
struct Conv<T> {
  static Value to(const T& v) {
    // Float and double stay separate kinds, so a float is later displayed with a float's shortest
    // digits.
    if constexpr (std::is_same_v<T, float>)
      return Value::of_float(v);
    else
      return Value::of_double(v);
  }
  static bool from(const Value& v, T& out, std::string& why) {
    // Whole numbers are welcome too, so a script can pass 2 where 2.0 is meant.
    if (v.kind == Value::Kind::Int || v.kind == Value::Kind::Float ||
        v.kind == Value::Kind::Double) {
      out = v.kind == Value::Kind::Float ? static_cast<T>(v.f) : static_cast<T>(v.as_double());
      return true;
    }
    why = "expected a number";
    return false;
  }
  static void load(const Json& j, T& out, LoadContext& ctx) {
    if (j.is_number())
      out = j.get<T>();
    else
      load_error(ctx, "expected a number");
  }
};

template <>
struct Conv<std::string> {
  static Value to(const std::string& v) { return Value::of_text(v); }
  static bool from(const Value& v, std::string& out, std::string& why) {
    if (v.kind == Value::Kind::Text) {
      out = v.text;
      return true;
    }
    // None counts as the empty text, as null does when loading.
    if (v.kind == Value::Kind::None) {
      out.clear();
      return true;
    }
    why = "expected a text";
    return false;
  }
  static void load(const Json& j, std::string& out, LoadContext& ctx) {
    if (j.is_string())
      out = j.get<std::string>();
    else if (j.is_null())
      out.clear();
    else
      load_error(ctx, "expected a text");
  }
};

template <class E>
requires std::is_enum_v<E>
struct Conv<E> {
  static const EnumInfo& info() { return EnumTraits<E>::info(); }
  static Value to(const E& v) {
    // A number without a member name still gets a text, its decimal digits, so that it can be
    // displayed.
    const char* n = info().name_of(static_cast<int>(v));
    return Value::of_enum(&info(), static_cast<int>(v),
                          n ? n : std::to_string(static_cast<int>(v)));
  }
  static bool from(const Value& v, E& out, std::string& why) {
    int x = 0;
    // Enum Values are matched by their member name, as texts are, not by their number.
    if ((v.kind == Value::Kind::Text || v.kind == Value::Kind::Enum) &&
        info().value_of(v.text, x)) {
      out = static_cast<E>(x);
      return true;
    }
    // A bare number must belong to a listed member; others are refused.
    if (v.kind == Value::Kind::Int && info().name_of(static_cast<int>(v.i))) {
      out = static_cast<E>(v.i);
      return true;
    }
    why = "expected a member of " + info().name;
    return false;
  }
  static void load(const Json& j, E& out, LoadContext& ctx) {
    int x = 0;
    if (j.is_string() && info().value_of(j.get<std::string>(), x))
      out = static_cast<E>(x);
    else if (j.is_number_integer() && info().name_of(j.get<int>()))
      out = static_cast<E>(j.get<int>());
    else
      load_error(ctx, "expected a member of " + info().name);
  }
};

// A weak handle to a component or a scene object.
template <class T>
struct Conv<Ref<T>> {
  static Value to(const Ref<T>& r) {
    // Objects and components make their Values differently: a component's carries its derived type
    // and turns to none once it is destroyed.
    if constexpr (std::is_same_v<T, Object>)
      return object_value(r.get());
    else
      return component_value(r.get());
  }
  static bool from(const Value& v, Ref<T>& out, std::string& why) {
    // Clearing a reference is always allowed.
    if (v.is_none()) {
      out.reset();
      return true;
    }
    if constexpr (std::is_same_v<T, Object>) {
      // value_object also accepts a component, so its Value can stand for the object that carries
      // it.
      if (Object* o = value_object(v)) {
        out.reset(o);
        return true;
      }
    } else {
      // The cast also yields null when the Value holds no component at all, so both cases end in
      // the message below.
      if (auto* c = dynamic_cast<T*>(value_component(v))) {
        out.reset(c);
        return true;
      }
    }
    why = "expected a reference of the right kind";
    return false;
  }
  static void load(const Json& j, Ref<T>& out, LoadContext& ctx);
};

// A shared, read-only data asset (profile, clip): held as a plain pointer owned by the assets.
template <class T>
requires std::is_base_of_v<Asset, T>
struct Conv<T*> {
  // type_info() gives the asset's own type, which may be derived from T.
  static Value to(T* const& p) { return Value::of_ref(p, p ? &p->type_info() : nullptr); }
  static bool from(const Value& v, T*& out, std::string& why) {
    if (v.is_none()) {
      out = nullptr;
      return true;
    }
    // is_a lets a derived profile fill a field declared with its base type.
    if (v.kind == Value::Kind::Ref && v.type && v.type->is_a(T::static_type())) {
      out = static_cast<T*>(v.ptr);
      return true;
    }
    why = "expected a " + T::static_type().name;
    return false;
  }
  static void load(const Json& j, T*& out, LoadContext& ctx) {
    if (j.is_null()) {
      out = nullptr;
      return;
    }
    // The callback keeps the field's address and may run after this function has returned.
    T** slot = &out;
    load_asset_ref(
        j, T::static_type(), [slot](Asset* a) { *slot = static_cast<T*>(a); }, ctx);
  }
};

template <class T>
void load_record(const Json& j, T& out, LoadContext& ctx);

// A record held by value (a key of a curve, a colour) or shared (a currency record).
template <class T>
requires(Reflected<T> && !std::is_base_of_v<Component, T> &&
         !std::is_base_of_v<Asset, T>) struct Conv<T> {
  // Copies nothing: the Value points at the live record and must not outlive it. The const is
  // dropped because a Value holds a plain pointer.
  static Value to(const T& v) { return Value::of_ref(const_cast<T*>(&v), &T::static_type()); }
  static bool from(const Value& v, T& out, std::string& why) {
    // The very same type is needed, not a derived one, because the record is copied whole.
    if (v.kind == Value::Kind::Ref && v.type == &T::static_type()) {
      out = *static_cast<const T*>(v.ptr);
      return true;
    }
    why = "expected a " + T::static_type().name;
    return false;
  }
  static void load(const Json& j, T& out, LoadContext& ctx) { load_record(j, out, ctx); }
};

template <class T>
struct Conv<std::shared_ptr<T>> {
  static Value to(const std::shared_ptr<T>& p) {
    return p ? Value::of_ref(p.get(), &T::static_type()) : Value::none();
  }
  static bool from(const Value& v, std::shared_ptr<T>& out, std::string& why) {
    if (v.is_none()) {
      out.reset();
      return true;
    }
    // Writing back what was just read succeeds without changing anything. Another record is
    // refused, since other holders would go on using the old one.
    if (v.kind == Value::Kind::Ref && out && v.ptr == out.get()) return true;  // itself
    why = "a shared record cannot be replaced";
    return false;
  }
  static void load(const Json& j, std::shared_ptr<T>& out, LoadContext& ctx) {
    if (j.is_null()) {
      out.reset();
      return;
    }
    // An existing record is filled in place: other holders see the new values, and fields the
    // document leaves out keep theirs.
    if (!out) out = std::make_shared<T>();
    Conv<T>::load(j, *out, ctx);
  }
};

template <class T>
struct Conv<std::vector<T>> {
  // For records the items point into the vector itself, so the list is good only until the vector
  // grows, shrinks or is replaced.
  static Value to(const std::vector<T>& v) {
    std::vector<Value> items;
    items.reserve(v.size());
    for (const auto& x : v) items.push_back(Conv<T>::to(x));
    return Value::of_list(std::move(items));
  }
  static bool from(const Value& v, std::vector<T>& out, std::string& why) {
    if (v.kind != Value::Kind::List) {
      why = "expected a list";
      return false;
    }
    // Converted on the side and moved over at the end, so one bad item leaves the field as it was:
    // [1, "a"] into a list of integers changes nothing.
    std::vector<T> tmp(v.list.size());
    for (size_t k = 0; k < v.list.size(); ++k)
      if (!Conv<T>::from(v.list[k], tmp[k], why)) return false;
    out = std::move(tmp);
    return true;
  }
  static void load(const Json& j, std::vector<T>& out, LoadContext& ctx) {
    if (!j.is_array()) {
      load_error(ctx, "expected a list");
      return;
    }
    // Cleared first so that every item starts from its defaults and not from an earlier load.
    out.clear();
    // The full size is set before any item is loaded. Growing the vector item by item would move
    // the elements, and reference callbacks hold their addresses.
    out.resize(j.size());
    for (size_t k = 0; k < j.size(); ++k) {
      load_push_index(ctx, k);
      Conv<T>::load(j[k], out[k], ctx);
      load_pop(ctx);
    }
  }
};

// ---- building type descriptions ---------------------------------------------------------------

// Whether the Value of a T points into the T itself (a record, a list of them, a shared record):
// such a T returned by value is copied into the Value, which keeps the copy alive.
template <class T>
struct points_into : std::bool_constant<Reflected<T> && !std::is_base_of_v<Component, T> &&
                                        !std::is_base_of_v<Asset, T>> {};
// A list points into itself exactly when its items do: a vector of Vec3 does, a vector of int does
// not.
template <class T, class A>
struct points_into<std::vector<T, A>> : points_into<T> {};
// Its Value holds the raw pointer, so something must keep a reference count for it.
template <class T>
struct points_into<std::shared_ptr<T>> : std::true_type {};

// Makes `v` and every item of it keep `copy` alive.
void hold(Value& v, const std::shared_ptr<void>& copy);

// The Value of a T the caller does not keep: a temporary or a copy.
template <class T>
Value held_value(T&& v) {
  using Plain = std::remove_cvref_t<T>;
  if constexpr (points_into<Plain>::value) {
    // The Value must be made from the shared copy, not from `v`, whose storage may be gone after
    // this call. hold() then passes ownership to nested items too, so one taken out of a list
    // stays valid.
    auto copy = std::make_shared<Plain>(std::forward<T>(v));
    Value out = Conv<Plain>::to(*copy);
    hold(out, copy);
    return out;
  } else {
    // Here the Value needs no owner: it carries the data itself or refers to something kept
    // elsewhere.
    return Conv<Plain>::to(v);
  }
}

// Converts one argument of an operation into storage of type Plain. It adds component pointers,
// object pointers and string views to what Conv handles, and leaves the rest to Conv.
template <class T>
struct ArgConv {
  // A text argument is held as a string for the length of the call.
  using Plain = std::conditional_t<std::is_same_v<std::remove_cvref_t<T>, std::string_view>,
                                   std::string, std::remove_cvref_t<T>>;
  static bool from(const Value& v, Plain& out, std::string& why) {
    if constexpr (std::is_pointer_v<Plain> &&
                  std::is_base_of_v<Component, std::remove_pointer_t<Plain>>) {
      out = dynamic_cast<Plain>(value_component(v));
      // None is a valid null argument. A component of another class fails the cast above and is
      // refused.
      if (!out && !v.is_none()) {
        why = "expected a component";
        return false;
      }
      return true;
    } else if constexpr (std::is_same_v<Plain, Object*>) {
      out = value_object(v);
      return out || v.is_none();
    } else if constexpr (std::is_same_v<std::remove_cvref_t<T>, std::string_view>) {
      // Stricter than a std::string argument: none is refused here, not read as an empty text.
      if (v.kind != Value::Kind::Text) {
        why = "expected a text";
        return false;
      }
      out = v.text;
      return true;
    } else {
      return Conv<Plain>::from(v, out, why);
    }
  }
};

// The Value of an operation's result of the declared type R: a reference shows the data it
// refers to, a result by value is held by the Value.
template <class R, class X>
Value result_value(X&& r) {
  using Plain = std::remove_cvref_t<R>;
  // Pointers to components and objects are tested first, so a null result becomes none. A
  // reference comes next and is not copied, so its Value is good only while the data it refers to
  // lives.
  if constexpr (std::is_pointer_v<Plain> &&
                std::is_base_of_v<Component, std::remove_pointer_t<Plain>>)
    return component_value(r);
  else if constexpr (std::is_same_v<Plain, Object*>)
    return object_value(r);
  else if constexpr (std::is_reference_v<R>)
    return Conv<Plain>::to(r);
  else
    return held_value(std::forward<X>(r));
}

// Collects a type's table through chained calls, ending in build(). What is stored are closures
// over member pointers, so the builder itself need not outlive the chain.
template <class C>
class TypeBuilder {
 public:
  TypeBuilder(std::string name, const TypeInfo* base = nullptr) {
    info_.name = std::move(name);
    info_.base = base;
    // Abstract types, and those that need constructor arguments, get no factory, and
    // create_component stays empty. The factory returns a plain new object, which its caller must
    // take over.
    if constexpr (std::is_base_of_v<Component, C> && !std::is_abstract_v<C> &&
                  std::is_default_constructible_v<C>)
      info_.create_component = [] { return static_cast<Component*>(new C()); };
    if constexpr (std::is_base_of_v<Asset, C> && !std::is_abstract_v<C> &&
                  std::is_default_constructible_v<C>)
      info_.create_asset = [] { return static_cast<Asset*>(new C()); };
    // Two casts are needed: a void* may only return to the class it came from, and the step to the
    // base can shift the address.
    if constexpr (std::is_base_of_v<Component, C>)
      info_.as_component = [](void* p) { return static_cast<Component*>(static_cast<C*>(p)); };
  }

  template <class T>
  TypeBuilder& field(std::string name, T C::*member) {
    FieldInfo f;
    f.name = name;
    // Reads the member in place, so a record's Value leads straight to the object's own data.
    f.get = [member](void* o) { return Conv<T>::to(static_cast<C*>(o)->*member); };
    f.set = [member](void* o, const Value& v, std::string& why) {
      return Conv<T>::from(v, static_cast<C*>(o)->*member, why);
    };
    // The closure owns a copy of the name because load_push keeps only a view of it until
    // load_pop.
    f.load = [member, name](void* o, const Json& j, LoadContext& ctx) {
      load_push(ctx, name);
      Conv<T>::load(j, static_cast<C*>(o)->*member, ctx);
      load_pop(ctx);
    };
    info_.fields.push_back(std::move(f));
    return *this;
  }

  // A field reached through accessors (for values kept behind a widget or a curve).
  template <class T>
  TypeBuilder& property(std::string name, std::function<T(C&)> get,
                        std::function<void(C&, T)> set) {
    FieldInfo f;
    f.name = name;
    // The getter returns a temporary, so a record has to be copied into the Value; a plain Conv
    // would leave it pointing at nothing.
    f.get = [get](void* o) { return held_value(get(*static_cast<C*>(o))); };
    f.set = [set](void* o, const Value& v, std::string& why) {
      // Converted first, so the setter never sees a Value of the wrong kind. T must be
      // default-constructible.
      T tmp{};
      if (!Conv<T>::from(v, tmp, why)) return false;
      set(*static_cast<C*>(o), std::move(tmp));
      return true;
    };
    f.load = [set, name](void* o, const Json& j, LoadContext& ctx) {
      T tmp{};
      load_push(ctx, name);
      Conv<T>::load(j, tmp, ctx);
      load_pop(ctx);
      set(*static_cast<C*>(o), std::move(tmp));
    };
    info_.fields.push_back(std::move(f));
    return *this;
  }

  // A component event: loaded from authored listeners; not readable as a value.
  TypeBuilder& event(std::string name, Event C::*member) {
    FieldInfo f;
    f.name = name;
    // Reading gives none, so an event shows up in a listing of fields but without content.
    f.get = [](void*) { return Value::none(); };
    f.set = [](void*, const Value&, std::string& why) {
      why = "an event cannot be set";
      return false;
    };
    f.load = [member, name](void* o, const Json& j, LoadContext& ctx) {
      load_push(ctx, name);
      load_event(j, static_cast<C*>(o)->*member, ctx);
      load_pop(ctx);
    };
    info_.fields.push_back(std::move(f));
    return *this;
  }

  // R and A are deduced from the member pointer, which gives the arity and the conversion of each
  // argument without further declaration.
  template <class R, class... A>
  TypeBuilder& method(std::string name, R (C::*fn)(A...)) {
    MethodInfo m;
    m.name = std::move(name);
    m.arity = sizeof...(A);
    m.call = [fn](void* self, std::span<const Value> args, Value& out, std::string& why) {
      return call_member(static_cast<C*>(self), fn, args, out, why,
                         std::index_sequence_for<A...>{});
    };
    info_.methods.push_back(std::move(m));
    return *this;
  }
  // Needed beside the one above because a pointer to a const member function is a type of its own.
  // An operation overloaded on its arguments needs a cast to pick one.
  template <class R, class... A>
  TypeBuilder& method(std::string name, R (C::*fn)(A...) const) {
    MethodInfo m;
    m.name = std::move(name);
    m.arity = sizeof...(A);
    m.call = [fn](void* self, std::span<const Value> args, Value& out, std::string& why) {
      return call_member(static_cast<const C*>(self), fn, args, out, why,
                         std::index_sequence_for<A...>{});
    };
    info_.methods.push_back(std::move(m));
    return *this;
  }

  // For operations without an object: the `self` pointer is ignored and may be null.
  template <class R, class... A>
  TypeBuilder& static_method(std::string name, R (*fn)(A...)) {
    MethodInfo m;
    m.name = std::move(name);
    m.arity = sizeof...(A);
    m.call = [fn](void*, std::span<const Value> args, Value& out, std::string& why) {
      return call_static(fn, args, out, why, std::index_sequence_for<A...>{});
    };
    info_.methods.push_back(std::move(m));
    return *this;
  }

  // Sets only the flag; the methods still have to be added with static_method.
  TypeBuilder& make_static() {
    info_.is_static = true;
    return *this;
  }
  // Moves the table out, so a builder can be used for one type only.
  TypeInfo build() { return std::move(info_); }

 private:
  // Binds `self` to the member function, so that the steps below treat members and free functions
  // alike. `fn` is passed along as well, since its type is what tells call_impl the signature.
  template <class Self, class F, size_t... I>
  static bool call_member(Self* self, F fn, std::span<const Value> args, Value& out,
                          std::string& why, std::index_sequence<I...>) {
    return call_impl(
        [self, fn](auto&&... a) { return (self->*fn)(std::forward<decltype(a)>(a)...); }, fn, args,
        out, why, std::index_sequence<I...>{});
  }
  template <class F, size_t... I>
  static bool call_static(F fn, std::span<const Value> args, Value& out, std::string& why,
                          std::index_sequence<I...>) {
    return call_impl([fn](auto&&... a) { return fn(std::forward<decltype(a)>(a)...); }, fn, args,
                     out, why, std::index_sequence<I...>{});
  }
  // The three overloads differ only in the kind of function pointer. That parameter has no name
  // because just its type is used, to recover R and A.
  template <class Callable, class R, class... A, size_t... I>
  static bool call_impl(Callable&& callable, R (C::*)(A...), std::span<const Value> args,
                        Value& out, std::string& why, std::index_sequence<I...> seq) {
    return call_args<R, A...>(callable, args, out, why, seq);
  }
  template <class Callable, class R, class... A, size_t... I>
  static bool call_impl(Callable&& callable, R (C::*)(A...) const, std::span<const Value> args,
                        Value& out, std::string& why, std::index_sequence<I...> seq) {
    return call_args<R, A...>(callable, args, out, why, seq);
  }
  template <class Callable, class R, class... A, size_t... I>
  static bool call_impl(Callable&& callable, R (*)(A...), std::span<const Value> args, Value& out,
                        std::string& why, std::index_sequence<I...> seq) {
    return call_args<R, A...>(callable, args, out, why, seq);
  }
  template <class R, class... A, class Callable, size_t... I>
  static bool call_args(Callable& callable, std::span<const Value> args, Value& out,
                        std::string& why, std::index_sequence<I...>) {
    (void)args;
    // Holds the converted arguments until the call is over, since reference and string_view
    // parameters refer to them. What an operation writes through a reference parameter lands here
    // and does not reach the caller's Values.
    std::tuple<typename ArgConv<A>::Plain...> vals;
    // The fold below runs from left to right and converts nothing more after a failure, so `why`
    // speaks of the first bad argument and the operation is not called.
    bool ok = true;
    ((ok = ok && ArgConv<A>::from(args[I], std::get<I>(vals), why)), ...);
    if (!ok) return false;
    if constexpr (std::is_void_v<R>) {
      callable(std::get<I>(vals)...);
      out = Value::none();
    } else {
      // R is spelled out because deduction would lose whether the operation returned a reference
      // or a value, which decides if the result is copied.
      out = result_value<R>(callable(std::get<I>(vals)...));
    }
    return true;
  }

  TypeInfo info_;
};

// Defined once TypeBuilder is complete; the record's own declaration is read above.
template <class T>
void load_record(const Json& j, T& out, LoadContext& ctx) {
  const TypeInfo& type = T::static_type();
  // Fewer items than fields are fine: [1, 2] for a Vec3 sets x and y and leaves z alone. Only the
  // type's own fields count, not those of a base.
  if (j.is_array() && !j.empty() && j.size() <= type.fields.size()) {
    // A short form: the fields in declaration order ([x, y, z], [r, g, b, a]).
    for (size_t k = 0; k < j.size(); ++k) type.fields[k].load(&out, j[k], ctx);
    return;
  }
  // Also reached by an empty array or one with too many items, such as four numbers for a Vec3.
  if (!j.is_object()) {
    load_error(ctx, "expected a " + type.name + " record");
    return;
  }
  // Fields are visited in the document's key order, which nlohmann::json sorts by name, so no
  // field may depend on another being loaded before it.
  for (auto it = j.begin(); it != j.end(); ++it) {
    const FieldInfo* f = type.field(it.key());
    if (!f) {
      // An unknown name is reported and skipped; the remaining fields are still loaded.
      load_error(ctx, "unknown field '" + it.key() + "' of " + type.name);
      continue;
    }
    f->load(&out, it.value(), ctx);
  }
}

template <class T>
void Conv<Ref<T>>::load(const Json& j, Ref<T>& out, LoadContext& ctx) {
  if (j.is_null()) {
    out.reset();
    return;
  }
  // The callbacks below write through this address, so the Ref must stay where it is until they
  // have run.
  Ref<T>* slot = &out;
  if constexpr (std::is_same_v<T, Object>) {
    load_object_ref(
        j, [slot](Object* o) { slot->reset(o); }, ctx);
  } else {
    // The text names an object, and the component of type T is then looked up on it. The context
    // is captured by reference for error messages, so it must live until the callback has run.
    load_object_ref(
        j,
        [slot, &ctx](Object* o) {
          slot->reset(dynamic_cast<T*>(load_find_component(o, T::static_type(), ctx)));
        },
        ctx);
  }
}

// Declares the enum's member names for reflection: ENGINE_ENUM(ns::E, "E", {{"A", 0}, ...}).
#define ENGINE_ENUM(E, NAME, ...)                         \
  template <>                                             \
  struct engine::EnumTraits<E> {                          \
    static const engine::EnumInfo& info() {               \
      static const engine::EnumInfo i{NAME, __VA_ARGS__}; \
      return i;                                           \
    }                                                     \
  }

}  // namespace engine
