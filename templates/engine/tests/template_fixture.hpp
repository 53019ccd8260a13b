// Shared fixture of the engine tests: template files in a private folder,
// one Generator, and a small value tree.
#pragma once

#include "zoragn/generator.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>

class TemplateTest : public ::testing::Test {
protected:
  TemplateTest() {
    dir_ = std::filesystem::temp_directory_path() /
           ("zoragn-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(dir_);
  }
  ~TemplateTest() override { std::filesystem::remove_all(dir_); }

  std::string write(const std::string& name, const std::string& text) {
    std::string path = (dir_ / name).string();
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }

  // Parses text as the file name (logs show the full path, so the tests
  // pass bare names and read the log through errors()).
  bool parse(const std::string& text, const std::string& name = "t.tpl") {
    return generator_.parse(write(name, text).c_str(), "");
  }

  // Text with the folder taken out of the file names.
  std::string local(std::string text) const {
    std::string prefix = dir_.string() + "/";
    for (std::size_t at; (at = text.find(prefix)) != std::string::npos;) text.erase(at, prefix.size());
    return text;
  }

  std::string errors() const { return local(generator_.getErrors().str()); }

  std::string run(const char* entry, MasterSet* tree) {
    generator_.resolve(tree);
    IString out;
    generator_.generate(&out, entry);
    return out.str();
  }

  std::string run(const char* entry) { return run(entry, &tree_); }

  // The message of the IGeneratorError that action throws.
  template <class F> std::string errorOf(F&& action) const {
    try {
      action();
    } catch (const IGeneratorError& e) {
      return local(e.text());
    }
    return "(no error)";
  }

  // rows: a list of composites whose NAME children are the given names.
  static ListSet* rows(const char* setName, std::initializer_list<const char*> names) {
    auto* list = new ListSet(setName);
    for (const char* n : names) {
      auto* row = new CompositeSet("row");
      row->addSingleSet("NAME", n);
      list->addSet(row);
    }
    return list;
  }

  static SingleSet* single(const char* setName, const char* text) {
    auto* set = new SingleSet(setName);
    set->setValue(text);
    return set;
  }

  std::filesystem::path dir_;
  Generator generator_;
  MasterSet tree_;
};
