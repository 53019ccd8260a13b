// benchlanguage.hpp - the two languages the benches make classes in.
//
// A session speaks the language that KIVLANG names, so a bench runs its
// figures once for each: it sets KIVLANG before each language's work, and
// the fresh processes it starts for that language inherit it and read it
// back here. The template folders of both are set once.
#ifndef BENCH_BENCHLANGUAGE_HPP
#define BENCH_BENCHLANGUAGE_HPP

#include "core/model/kivtypes.hpp"

#include <cstdlib>
#include <cstring>

namespace bench {

struct Language {
  const char* title;    // as the figures' lines name it
  const char* kivlang;  // as KIVLANG names it
  genLanguage language;
  genDataAPI api;  // the interface its classes are made for
};

inline constexpr Language kLanguages[] = {
    {"Java", "JAVA", langJava, apiJDBCODBC},
    {"C++", "CPP", langCpp, apiODBC},
};

// Points the session at the shipped templates of both languages.
inline void useShippedTemplates() {
  ::setenv("ZORASNIP", KIV_SOURCE_DIR "/templates/java", 1);
  ::setenv("KIVSNIP", KIV_SOURCE_DIR "/templates/cpp", 1);
}

// Makes the language the session's, for this process and those it starts.
inline void speak(const Language& language) { ::setenv("KIVLANG", language.kivlang, 1); }

// The language KIVLANG names, Java when it names none.
inline const Language& spokenLanguage() {
  const char* kivlang = std::getenv("KIVLANG");
  return kivlang != nullptr && std::strcmp(kivlang, "CPP") == 0 ? kLanguages[1] : kLanguages[0];
}

}  // namespace bench

#endif
