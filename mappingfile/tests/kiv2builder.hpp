// kiv2builder.hpp - writes version 1 and 2 binary mapping files for the
// tests, tag by tag, with helpers for the data layouts that the tags carry.
// Offsets of the top-level tags are kept so that tests can tell a file cut
// between two tags from one cut inside a tag.
#ifndef MAPPINGFILE_TESTS_KIV2BUILDER_HPP
#define MAPPINGFILE_TESTS_KIV2BUILDER_HPP

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

class Kiv2Builder {
public:
  explicit Kiv2Builder(int version = 2, const std::string& magic = "KIV1") : bytes_(magic + u16(version)) {}

  static std::string u8(unsigned v) { return std::string(1, static_cast<char>(v & 0xFF)); }
  static std::string u16(unsigned v) { return u8(v >> 8) + u8(v); }
  static std::string u32(unsigned long v) { return u16(static_cast<unsigned>(v >> 16)) + u16(static_cast<unsigned>(v)); }
  static std::string counted(const std::string& s) { return u16(static_cast<unsigned>(s.size())) + s; }

  // A tag in the short form, or in the long form (bit 15 set, 4-byte length).
  Kiv2Builder& tag(unsigned type, const std::string& data = "") {
    bytes_ += u16(type) + u16(static_cast<unsigned>(data.size())) + data;
    return *this;
  }
  Kiv2Builder& longTag(unsigned type, const std::string& data = "") {
    bytes_ += u16(type | 0x8000) + u32(data.size()) + data;
    return *this;
  }
  // Marks the end of a top-level tag and everything that belongs to it.
  Kiv2Builder& top() {
    boundaries_.push_back(bytes_.size());
    return *this;
  }
  Kiv2Builder& raw(const std::string& data) {
    bytes_ += data;
    return *this;
  }

  // --- data layouts
  static std::string database(const std::string& datastore, const std::string& db, int kind = -1) {
    return counted(datastore) + counted(db) + (kind < 0 ? "" : u16(static_cast<unsigned>(kind)));
  }
  static std::string columnData(unsigned code, unsigned long length, unsigned long precision, int keySequence,
                                bool nullable) {
    return u16(code) + u32(length) + u32(precision) + u16(static_cast<unsigned>(keySequence)) + u8(nullable);
  }
  static std::string classData(unsigned flags, const std::string& dll = "", unsigned api = 1,
                               const std::string& genPath = "", const std::string& options = "") {
    return u16(0) + u16(0) + counted("") + counted(dll) + counted("") + counted("") + counted("") + u16(flags) +
           counted("") + u16(0) + u16(api) + counted(genPath) + counted(options);
  }
  static std::string attrData(unsigned flags) { return u16(flags) + u16(0) + u32(0) + u16(0) + counted(""); }

  // A column of a table or view, from its name tag to its end tag.
  Kiv2Builder& column(const std::string& name, unsigned code, unsigned long length = 4, int keySequence = 0,
                      bool nullable = false, const std::string& remark = "") {
    return tag(0x0109, name).tag(0x000A, remark).tag(0x0009, columnData(code, length, 0, keySequence, nullable))
        .tag(0x0209);
  }
  // The head of a table up to its columns.
  Kiv2Builder& tableHead(const std::string& name, const std::string& db = "STORES", int kind = 1,
                         bool readOnly = false) {
    return tag(0x0101, name).tag(0x0006, database("SKARN", db, kind)).tag(0x000A, "").tag(0x0005, u16(readOnly));
  }
  Kiv2Builder& keyList(const std::vector<std::string>& names) {
    tag(0x010B);
    for (const std::string& n : names) tag(0x000A, n);
    return tag(0x020B);  // any end tag closes the list
  }
  Kiv2Builder& endTable() { return tag(0x0201).top(); }
  Kiv2Builder& classHead(const std::string& name, unsigned flags = 0x0141, const std::string& dll = "") {
    return tag(0x0104, name).tag(0x0004, classData(flags, dll));
  }
  Kiv2Builder& attribute(const std::string& name, unsigned flags = 0x0080) {
    return tag(0x010D, name).tag(0x000D, attrData(flags)).tag(0x020D);
  }
  Kiv2Builder& endClass() { return tag(0x0204).top(); }
  Kiv2Builder& schemaText(const std::string& text) { return tag(0x0003, text).top(); }

  const std::string& bytes() const { return bytes_; }
  const std::vector<std::size_t>& boundaries() const { return boundaries_; }

  void write(const std::string& path, std::size_t size = std::string::npos) const {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes_.substr(0, size);
  }

private:
  std::string bytes_;
  std::vector<std::size_t> boundaries_{6};
};

// The mapping text of one interface over one table and one key column.
inline std::string oneClassText(const std::string& cls = "Order", const std::string& table = "OWNER.ORD",
                         const std::vector<std::pair<std::string, std::string>>& attrs = {{"ordno", "ORDNO"}},
                         const std::string& key = "ORDNO") {
  std::string t = "SCHEMA_MAPPING S\nINTERFACE " + cls + "\nDATASTORE_NAME STORES\nDATASTORE_TYPE Skarn\nTABLE " +
                  table + "\n";
  for (const auto& [attr, column] : attrs)
    t += "ATTRIBUTE " + attr + "\nATTRIBUTE_TYPE long\nTABLE " + table + "\nCOLUMN " + column +
         "\nCOLUMN_TYPE integer\nEND_ATTRIBUTE\n";
  return t + "KEY " + key + "\nKEY_TYPE integer\nEND_INTERFACE\nEND_SCHEMA_MAPPING\n";
}

// The schema-mapping text of a file that maps no class.
inline const std::string kNoClassesText = "SCHEMA_MAPPING S\nEND_SCHEMA_MAPPING\n";

// The file of the acceptance case: one table OWNER.ORD with the column
// ORDNO as its key, and the class Order with the attribute ordno.
inline Kiv2Builder orderFile(int version) {
  Kiv2Builder b(version);
  b.tableHead("OWNER.ORD").column("ORDNO", 2).keyList({"ORDNO"}).endTable();
  b.tag(0x0104, "Order").tag(0x0004, Kiv2Builder::classData(0x0141, "ORDDLL", 1, "src"));
  b.attribute("ordno", 0x0180).endClass();
  b.schemaText(oneClassText());
  return b;
}

#endif
