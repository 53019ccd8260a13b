// kivsave3.cpp - kivSave3, the writer of version-3 mapping files.
//
// The file is the header line and then one record a line, in an order that
// the reader relies on: everything of a database follows its DB record,
// everything of a column set its TBL, VIEW or VO record, and everything of
// a class its CLS record, because the reader attaches each record to the
// last object of the kind it belongs to. Column sets and classes that no
// database lists are not written.
#include "mappingfile/kiventries.hpp"

#include "core/model/attrinfo.hpp"
#include "core/model/classinfo.hpp"
#include "core/model/codadebug.hpp"
#include "core/model/colinfo.hpp"
#include "core/model/columnsetinfo.hpp"
#include "core/model/dbinfo.hpp"
#include "core/model/kivfailure.hpp"
#include "core/model/predefinedquery.hpp"
#include "core/model/sqlparaminfo.hpp"
#include "core/model/storedprocedurecall.hpp"
#include "core/model/storedprocedureinfo.hpp"
#include "core/model/userdefinedmethod.hpp"
#include "core/services/codamodel.hpp"
#include "mappingfile/streamer.hpp"
#include "trellis/itrace.hpp"

#include <ostream>
#include <string>

namespace {

class Writer {
public:
  explicit Writer(std::ostream& out) : out_(out) {}

  void record(const char* tag, const Streamer& fields) {
    // One line buffer for the whole save: a line is built and written whole.
    line_.assign(tag);
    line_ += ' ';
    fields.appendRecordText(line_);
    line_ += '\n';
    out_.write(line_.data(), static_cast<std::streamsize>(line_.size()));
    // A stream that failed takes nothing more; the save is lost, and saying
    // so early spares the rest of the model.
    if (!out_) throwKivMessage(313);
  }

  void columnSet(columnSetInfo& set) {
    if (set.isTableInfo())
      record("TBL", Streamer(*set.asTableInfo()));
    else if (set.isViewInfo())
      record("VIEW", Streamer(*set.asViewInfo()));
    else if (set.isValueObjectInfo())
      record("VO", Streamer(*set.asValueObjectInfo()));
    else
      codaDebug::assertFailed("false", __LINE__, "kivsave3");

    for (const colInfo* column : set.getColumns()) record("COL", Streamer(*column));
    if (set.isTableInfo()) {
      const tableInfo& table = *set.asTableInfo();
      record("PKEY", Streamer(table.getPrimaryKey()));
      for (const SecondaryIndex& index : table.getUniqueIndices()) record("NDX", Streamer(index));
      for (const ForeignKey& key : table.getForeignKeys()) record("FKEY", Streamer(key));
    } else if (set.isValueObjectInfo()) {
      for (const SqlParamInfo* param : set.asValueObjectInfo()->getSqlParams()) record("SQL", Streamer(*param));
    }
    for (const ClassInfo* cls : set.getAllClasses()) mappedClass(*cls);
  }

  void mappedClass(const ClassInfo& cls) {
    record("CLS", Streamer(cls));
    for (const attrInfo* attribute : cls.getAttributes()) record("ATTR", Streamer(*attribute));
    for (const MethodObject* query : cls.getPDQList()) record("PDQ", Streamer(*static_cast<const PreDefinedQuery*>(query)));
    for (const MethodObject* call : cls.getSPCPOList()) record("SPCP", Streamer(*static_cast<const StoredProcedureCall*>(call)));
    for (const MethodObject* call : cls.getSPCManagerList())
      record("SPCM", Streamer(*static_cast<const StoredProcedureCall*>(call)));
    // The default methods first: reading them rebuilds them from the class.
    for (const MethodObject* method : cls.getPredefinedUDMList())
      record("UDM", Streamer(*static_cast<const UserDefinedMethod*>(method)));
    for (const MethodObject* method : cls.getUDMList()) record("UDM", Streamer(*static_cast<const UserDefinedMethod*>(method)));
  }

private:
  std::ostream& out_;
  std::string line_;
};

}  // namespace

extern "C" void kivSave3(std::ostream& out) {
  ITraceScope scope("kivSave3(std::ostream&)", __LINE__);
  Writer writer(out);
  out << "KIV103 GA 1.1\n";
  writer.record("SE", Streamer(*codaModel::instance()));
  for (const auto& [name, db] : GlobDb::instance()->getDbDict()) {
    writer.record("DB", Streamer(*db));
    for (const StoredProcedureInfo* procedure : db->getSPs()) writer.record("SP", Streamer(*procedure));
    for (columnSetInfo* set : db->getColumnSets()) writer.columnSet(*set);
  }
  out.flush();
  if (!out) throwKivMessage(313);
  ITrace::write("Version 3 IR written to stream");
}
