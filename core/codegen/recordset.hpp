// recordset.hpp - a value set over one model object whose values are made
// when a template first asks for them.
//
// An attribute's or an argument's set offers some twenty values and the
// shipped templates read about a quarter of them, so a class's tree made
// value by value spends most of its time making, and then freeing, texts
// nobody reads. A RecordSet keeps the object and a table saying how each
// value is made from it; a value is made on the first ask and kept, so
// every later ask answers the same SingleSet (a template that writes to it
// sees its own text afterwards, as with a set made in advance). Children
// added as to any CompositeSet (values only the builder knows) sit beside
// the table's and are found after them.
//
// The values come from the object as it is when asked: the tree is read
// right after it is built (resolve, then generate), before the model can
// change. The destructor never touches the object, so a tree may outlive
// its class as long as nobody reads it.
#ifndef CORE_CODEGEN_RECORDSET_HPP
#define CORE_CODEGEN_RECORDSET_HPP

#include "core/model/kivtypes.hpp"
#include "zoragn/value_sets.hpp"

#include <array>

#include <bit>
#include <cstddef>
#include <cstdint>
#include <new>
#include <string_view>
#include <type_traits>
#include <utility>

namespace codegen {

// One value of a record: its name (a text that lives as long as the
// process) and how it is made from the record's source.
template <class Source> struct RecordField {
  const IString* key;
  std::string_view name;  // the text of *key, for lookups
  IString (*make)(const Source& source);
};

// A value as a table of a record's values states it: its name, the language
// it is made for (langNone: every language) and how it is made.
template <class Source> struct RecordValue {
  const char* key;
  genLanguage language;
  IString (*make)(const Source& source);
};

// The fields of a table of values in one language: the values made for
// every language and those of this one, in the table's order. Made once for
// the process and kept, since records point into it.
template <class Source, std::size_t N> class RecordFields {
public:
  RecordFields(const RecordValue<Source> (&values)[N], genLanguage language) {
    for (const RecordValue<Source>& value : values) {
      if (value.language != langNone && value.language != language) continue;
      keys_[count_] = IString(value.key);
      fields_[count_] = RecordField<Source>{&keys_[count_], keys_[count_].view(), value.make};
      ++count_;
    }
  }
  RecordFields(const RecordFields&) = delete;
  RecordFields& operator=(const RecordFields&) = delete;

  const RecordField<Source>* data() const { return fields_.data(); }
  std::size_t size() const { return count_; }

private:
  std::array<IString, N> keys_;
  std::array<RecordField<Source>, N> fields_{};
  std::size_t count_ = 0;
};

// A table's fields for each language, made together once: those Java
// reads, those C++ reads, and those of a class of neither language.
template <class Source, std::size_t N> class LanguageFields {
public:
  explicit LanguageFields(const RecordValue<Source> (&values)[N])
      : java_(values, langJava), cpp_(values, langCpp), other_(values, langNone) {}

  const RecordFields<Source, N>& of(genLanguage language) const {
    return language == langJava ? java_ : language == langCpp ? cpp_ : other_;
  }

private:
  RecordFields<Source, N> java_, cpp_, other_;
};

// The memory of records of one size. Records are made a tree at a time, by
// the thousand, and each is too large for the allocator's fast path, so a
// thread keeps the blocks of dropped records (up to a bound) for the
// records of the next tree. The shelf itself has no destructor, so it is
// there to read for as long as the thread is: a record dropped by another
// thread-local object's destructor at the thread's end finds it closed and
// gives its block straight back to the allocator. A releaser beside it,
// made with the first block shelved, frees the shelved blocks and closes
// the shelf as the thread ends.
template <std::size_t Size> class RecordMemory {
public:
  static void* take() {
    Shelf& shelf = shelf_;
    if (shelf.count > 0 && !shelf.closed) return shelf.blocks[--shelf.count];
    return ::operator new(Size);
  }
  static void give(void* block) {
    Shelf& shelf = shelf_;
    if (shelf.closed || shelf.count == kept) {
      ::operator delete(block);
      return;
    }
    // Makes the releaser on the first block: from then on the thread's
    // end frees the shelf.
    if (shelf.count == 0) releaser_.arm();
    shelf.blocks[shelf.count++] = block;
  }

private:
  static constexpr std::size_t kept = 256;
  struct Shelf {
    void* blocks[kept];
    std::size_t count;
    bool closed;
  };
  struct Releaser {
    void arm() { armed = true; }
    bool armed = false;
    ~Releaser() {
      Shelf& shelf = shelf_;
      for (std::size_t i = 0; i < shelf.count; ++i) ::operator delete(shelf.blocks[i]);
      shelf.count = 0;
      shelf.closed = true;
    }
  };
  static_assert(std::is_trivially_destructible_v<Shelf>, "the shelf outlives every destructor of the thread");
  static thread_local Shelf shelf_;
  static thread_local Releaser releaser_;
};

template <std::size_t Size> thread_local typename RecordMemory<Size>::Shelf RecordMemory<Size>::shelf_{};
template <std::size_t Size> thread_local typename RecordMemory<Size>::Releaser RecordMemory<Size>::releaser_;

// Capacity bounds the fields of any table given to the set; the made
// values live inside the set, so a record costs one block however many of
// its values are read, and its block comes from RecordMemory.
template <class Source, std::size_t Capacity> class RecordSet final : public CompositeSet {
  static_assert(Capacity <= 64, "made values are marked in 64 bits");

public:
  using Field = RecordField<Source>;

  // fields (count of them, at most Capacity) must outlive the set: a table
  // made once for the process.
  RecordSet(const IString& name, const Field* fields, std::size_t count, const Source& source)
      : CompositeSet(name), fields_(fields), count_(count), source_(source) {}
  template <std::size_t N>
  RecordSet(const IString& name, const RecordFields<Source, N>& fields, const Source& source)
      : RecordSet(name, fields.data(), fields.size(), source) {
    static_assert(N <= Capacity, "a record holds every value of its table");
  }

  static void* operator new(std::size_t size) {
    static_assert(sizeof(RecordSet) > 0);
    return size == sizeof(RecordSet) ? RecordMemory<sizeof(RecordSet)>::take() : ::operator new(size);
  }
  static void operator delete(void* block, std::size_t size) {
    if (size == sizeof(RecordSet))
      RecordMemory<sizeof(RecordSet)>::give(block);
    else
      ::operator delete(block);
  }

  ~RecordSet() override {
    for (std::uint64_t left = made_; left != 0; left &= left - 1)
      slot(static_cast<std::size_t>(std::countr_zero(left)))->~SingleSet();
  }

  ValueSet* getChild(const IString& name) override {
    std::size_t i = indexOf(name.view());
    return i < count_ ? made(i) : CompositeSet::getChild(name);
  }

  // The elements of a list of records share one table, so a name is at the
  // same place in each of them: the hint nearly always hits. A hint past
  // the table is where a child added beside it was found. Templates ask
  // some thousand times per class, so the hits that need nothing made are
  // answered here, in a few instructions with no call, and everything else
  // by findChildSlowly.
  ValueSet* findChild(const IString& name, std::size_t& hint) override {
    const std::string_view key = name.view();
    // A longer name is compared by a call, which would cost every ask the
    // saving of registers: it takes the slow way.
    if (key.size() <= shortName) {
      if (hint < count_) {
        if ((made_ >> hint & 1) != 0 && sameShortName(fields_[hint].name, key)) return slot(hint);
      } else if (hint != noHint && lastAdded_ != nullptr && sameShortName(lastAddedName_, key)) {
        return lastAdded_;
      }
    }
    return findChildSlowly(name, hint);
  }

private:
  static constexpr std::size_t noHint = static_cast<std::size_t>(-1);
  static constexpr std::size_t shortName = 16;  // sameName compares up to this many bytes inline

  // sameName for names of at most shortName bytes. The shortest ones
  // ("arg", which every walk over a list of methods asks for) are compared
  // by their first, middle and last bytes, which are all of them, rather
  // than byte by byte in a loop.
  static bool sameShortName(std::string_view a, std::string_view b) {
    const std::size_t n = a.size();
    if (n != b.size()) return false;
    if (n >= 4) return sameName(a, b);
    return n == 0 || (a[0] == b[0] && a[n / 2] == b[n / 2] && a[n - 1] == b[n - 1]);
  }

  [[gnu::noinline]] ValueSet* findChildSlowly(const IString& name, std::size_t& hint) {
    if (hint < count_) {
      if (sameName(fields_[hint].name, name.view())) return made(hint);
    } else if (hint != noHint) {
      // A child added beside the table (a method's list of arguments) is
      // asked for on every walk over the record's list: the one found last
      // answers without a call into the composite's search.
      if (lastAdded_ != nullptr && sameName(lastAddedName_, name.view())) return lastAdded_;
      std::size_t added = hint - count_;
      if (ValueSet* found = CompositeSet::findChild(name, added)) {
        hint = added + count_;
        return rememberAdded(found);
      }
    }
    return findChildAgain(name, hint);
  }

  [[gnu::noinline]] ValueSet* findChildAgain(const IString& name, std::size_t& hint) {
    std::size_t i = indexOf(name.view());
    if (i < count_) {
      hint = i;
      return made(i);
    }
    std::size_t added = noHint;
    ValueSet* found = CompositeSet::findChild(name, added);
    if (found != nullptr && added != noHint) hint = added + count_;
    return found != nullptr ? rememberAdded(found) : nullptr;
  }

  // Children added beside the table are never removed or renamed, and a
  // name not in the table always finds the same one of them, so the child
  // and a view of its own name may be kept for the set's life.
  ValueSet* rememberAdded(ValueSet* child) {
    lastAdded_ = child;
    lastAddedName_ = child->name().view();
    return child;
  }

  std::size_t indexOf(std::string_view key) const {
    for (std::size_t i = 0; i < count_; ++i)
      if (sameName(fields_[i].name, key)) return i;
    return count_;
  }

  SingleSet* slot(std::size_t i) {
    return std::launder(reinterpret_cast<SingleSet*>(storage_ + i * sizeof(SingleSet)));
  }

  SingleSet* made(std::size_t i) { return made_ & (std::uint64_t{1} << i) ? slot(i) : make(i); }

  [[gnu::noinline]] SingleSet* make(std::size_t i) {
    // Made before the set is placed, so a value that throws leaves no
    // half-made slot behind.
    IString text = fields_[i].make(source_);
    auto* set = new (storage_ + i * sizeof(SingleSet)) SingleSet(*fields_[i].key);
    set->setValue(std::move(text));
    made_ |= std::uint64_t{1} << i;
    return set;
  }

  const Field* fields_;
  std::size_t count_;
  Source source_;
  std::uint64_t made_ = 0;
  ValueSet* lastAdded_ = nullptr;  // the added child found last (rememberAdded)
  std::string_view lastAddedName_;
  alignas(SingleSet) unsigned char storage_[Capacity * sizeof(SingleSet)];
};

}  // namespace codegen

#endif
