// defaultmethodnames.hpp - the names of the default methods that a class
// over a table gets from its attributes: insert, delete, read back and
// write changes.
//
// The code generator builds the methods (core/codegen/defaultmethods.hpp);
// the model's checks of names keep these free for them.
#ifndef CORE_MODEL_DEFAULTMETHODNAMES_HPP
#define CORE_MODEL_DEFAULTMETHODNAMES_HPP

#include "core/model/kivtypes.hpp"

namespace defaultMethodNames {

inline constexpr const char* add = "add";
inline constexpr const char* retrieve = "retrieve";
inline constexpr const char* update = "updateAll";
// The delete method is "delete" in Java and "del" elsewhere, where the
// language keeps "delete" for itself.
inline constexpr const char* deleteJava = "delete";
inline constexpr const char* del = "del";

inline const char* deleteIn(genLanguage language) { return language == langJava ? deleteJava : del; }

}  // namespace defaultMethodNames

#endif
