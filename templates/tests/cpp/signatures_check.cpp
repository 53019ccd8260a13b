// Runs the calls generated for the class Item of functions whose arguments
// have no names, names, or both (a number, a text, a whole number, a
// domain, an enum; each returning a type of its own, a table or a set of
// rows), and of two routines that no longer stand on the server as the
// mapping keeps them: u_old, whose kept argument type is not the
// routine's, and u_out, made anew with another type of its output. Prints
// one line a call, "name: value" or "name: error " and the refusal.
// Argument: the data source.
#include "item.hpp"

#include "ida/idaexcpt.hpp"

#include <functional>
#include <iostream>
#include <optional>
#include <string>
#include <tuple>
#include <type_traits>

namespace {

// The types of a generated method's parameters after the datastore, as it
// declares them from the catalog.
template <class C, class R, class D, class... A>
std::tuple<std::remove_cvref_t<A>...> parametersOf(R (C::*)(D&, A...));
template <auto method, std::size_t at>
using Parameter = std::tuple_element_t<at, decltype(parametersOf(method))>;

template <class T> struct Held { using type = T; };
template <class T> struct Held<std::optional<T>> { using type = T; };

// A value of an input's type from its text.
template <class T> T make(const char* text) {
  using V = typename Held<T>::type;
  if constexpr (std::is_same_v<V, IString> || std::is_same_v<V, IBinaryCodedDecimal>)
    return T(V(text));
  else
    return T(static_cast<V>(std::stoll(text)));
}

template <class T> std::string shown(const std::optional<T>& value) {
  if (!value) return "NULL";
  if constexpr (std::is_same_v<T, IString>)
    return value->str();
  else if constexpr (std::is_same_v<T, IBinaryCodedDecimal>)
    return std::string(value->asString());
  else
    return std::to_string(*value);
}

std::string rows(const ItemManager& manager) {
  std::string text;
  for (unsigned long i = 1; i <= manager.numberOfItems(); ++i) {
    const Item& row = manager.item(i);
    text += (i > 1 ? " " : "") + std::to_string(row.id()) + ":" +
            (row.isNameNull() ? std::string("NULL") : std::string(row.name()));
  }
  return text;
}

void say(const char* name, const std::function<std::string()>& call) {
  try {
    const std::string value = call();
    std::cout << name << ": " << value << "\n";
  } catch (const IException& e) {
    std::cout << name << ": error " << e.text() << "\n";
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::cerr << "usage: signatures_check DATASOURCE\n";
    return 2;
  }
  try {
    ItemDatastore datastore(argv[1]);
    datastore.connect(argv[1], "", "");
    ItemManager manager;
    say("cents", [&] {
      Parameter<&ItemManager::Cents, 0> ret;
      manager.Cents(datastore, ret, make<Parameter<&ItemManager::Cents, 1>>("2.505"));
      return shown(ret);
    });
    say("tag", [&] {
      Parameter<&ItemManager::Tag, 0> ret;
      manager.Tag(datastore, ret, make<Parameter<&ItemManager::Tag, 1>>("abc"),
                  make<Parameter<&ItemManager::Tag, 2>>("7"));
      return shown(ret);
    });
    say("mixed", [&] {
      Parameter<&ItemManager::Mixed, 3> r;
      Parameter<&ItemManager::Mixed, 4> x;
      manager.Mixed(datastore, make<Parameter<&ItemManager::Mixed, 0>>("1.5"),
                    make<Parameter<&ItemManager::Mixed, 1>>("xy"), make<Parameter<&ItemManager::Mixed, 2>>("3"), r, x);
      return shown(r) + " " + shown(x);
    });
    say("dc", [&] {
      Parameter<&ItemManager::Dc, 0> ret;
      manager.Dc(datastore, ret, make<Parameter<&ItemManager::Dc, 1>>("1.25"),
                 make<Parameter<&ItemManager::Dc, 2>>("green"));
      return shown(ret);
    });
    say("tab", [&] {
      manager.Tab(datastore, make<Parameter<&ItemManager::Tab, 0>>("1.5"), make<Parameter<&ItemManager::Tab, 1>>("red"));
      return rows(manager);
    });
    say("set", [&] {
      manager.Set(datastore, make<Parameter<&ItemManager::Set, 0>>("2"), make<Parameter<&ItemManager::Set, 1>>("red"));
      return rows(manager);
    });
    say("old", [&] {
      Parameter<&ItemManager::Old, 0> ret;
      manager.Old(datastore, ret, make<Parameter<&ItemManager::Old, 1>>("3"));
      return shown(ret);
    });
    say("out", [&] {
      Parameter<&ItemManager::Out, 1> v;
      manager.Out(datastore, make<Parameter<&ItemManager::Out, 0>>("4"), v);
      return shown(v);
    });
    datastore.disconnect();
  } catch (const IException& e) {
    std::cout << "FAILED with an exception: " << e.text() << "\n";
    return 1;
  }
  return 0;
}
