// kivsave3.cpp - kivSave3, the writer of version-3 mapping files.
//
// The file is the header line and then one record a line, in an order that
// the reader relies on: everything of a database follows its DB record,
// everything of a column set its TBL, VIEW or VO record, and everything of
// a class its CLS record, because the reader attaches each record to the
// last object of the kind it belongs to. Column sets and classes that no
// database lists are not written.
#include "mappingfile/kiventries.hpp"

#include "core/codegen/predefinedudm.hpp"
#include "core/model/attrinfo.hpp"
#include "core/model/classinfo.hpp"
#include "core/model/codadebug.hpp"
#include "core/model/colinfo.hpp"
#include "core/model/columnsetinfo.hpp"
#include "core/model/dbinfo.hpp"
#include "core/model/kivfailure.hpp"
#include "core/model/ooparaminfo.hpp"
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

// Records are written straight into one text, which goes to the stream
// each time it holds a block: the text stays small enough to stay in the
// cache, and no copy of the whole file is made beside the stream's own.
class Writer {
public:
  explicit Writer(std::ostream& out) : out_(out) { text_.reserve(2 * kBlock); }

  template <class... T> void record(std::string_view tagAndBlank, const T&... object) {
    text_.append(tagAndBlank);
    const std::size_t start = text_.openRecord();
    Streamer::write(text_, object...);
    text_.closeRecord(start);
    text_.append("\n");
    if (text_.view().size() >= kBlock) flush();
  }

  void header() { text_.append("KIV103 GA 1.1\n"); }

  // Hands what is written to the stream. A stream that failed takes
  // nothing more; the save is lost, and saying so early spares the rest of
  // the model.
  void flush() {
    const std::string_view text = text_.view();
    out_.write(text.data(), static_cast<std::streamsize>(text.size()));
    text_.clear();
    if (!out_) throwKivMessage(313);
  }

  void columnSet(columnSetInfo& set) {
    KIV_ASSERT(set.isTableInfo() || set.isViewInfo() || set.isValueObjectInfo());
    if (set.isTableInfo())
      record("TBL ", *set.asTableInfo());
    else if (set.isViewInfo())
      record("VIEW ", *set.asViewInfo());
    else
      record("VO ", *set.asValueObjectInfo());

    for (const colInfo* column : set.getColumns()) record("COL ", *column);
    if (set.isTableInfo()) {
      const tableInfo& table = *set.asTableInfo();
      record("PKEY ", table.getPrimaryKey());
      for (const SecondaryIndex& index : table.getUniqueIndices()) record("NDX ", index);
      for (const ForeignKey& key : table.getForeignKeys()) record("FKEY ", key);
    } else if (set.isValueObjectInfo()) {
      for (const SqlParamInfo* param : set.asValueObjectInfo()->getSqlParams()) record("SQL ", *param);
    }
    for (const ClassInfo* cls : set.getAllClasses()) mappedClass(*cls);
  }

  void mappedClass(const ClassInfo& cls) {
    record("CLS ", cls);
    for (const attrInfo* attribute : cls.getAttributes()) record("ATTR ", *attribute);
    for (const MethodObject* query : cls.getPDQList()) record("PDQ ", *static_cast<const PreDefinedQuery*>(query));
    for (const MethodObject* call : cls.getSPCPOList()) record("SPCP ", *static_cast<const StoredProcedureCall*>(call));
    for (const MethodObject* call : cls.getSPCManagerList())
      record("SPCM ", *static_cast<const StoredProcedureCall*>(call));
    // The default methods first: reading them rebuilds them from the class.
    // Those not made yet are written from their outlines, which leave them
    // unmade: a save keeps no more of the session than it found.
    const auto outlines = PreDefinedUDM::outlineDeferred(&cls);
    auto outline = outlines.begin();
    for (const MethodObject* method : cls.getPredefinedUDMList()) {
      const auto& udm = *static_cast<const UserDefinedMethod*>(method);
      if (outline != outlines.end() && outline->first == method)
        record("UDM ", udm, (outline++)->second);
      else
        record("UDM ", udm);
    }
    for (const MethodObject* method : cls.getUDMList()) record("UDM ", *static_cast<const UserDefinedMethod*>(method));
  }

private:
  static constexpr std::size_t kBlock = 64 * 1024;
  std::ostream& out_;
  FieldWriter text_;
};

[[noreturn]] void refuseSave(unsigned long message, const IString& arg1, const IString& arg2 = IString(),
                             const IString& arg3 = IString(), const IString& arg4 = IString()) {
  throwLocated(IException(KivMessages::instance()->loadString(message, arg1, arg2, arg3, arg4), message));
}

// The procedures and calls of the session as the reader takes them back:
// procedure names once per database, parameter names once per procedure,
// each call over a procedure of its class's database with one parameter
// for each of the procedure's, and every name of a call one that the
// reader's constructors take for its class's language. A session that
// breaks one of these is refused before anything is written, so a save
// never leaves a file that cannot be opened again in place of one that
// can. A parameter's name is shown in quotes, as it may be empty.
void checkReadableBack() {
  for (const auto& [name, db] : GlobDb::instance()->getDbDict()) {
    const std::vector<StoredProcedureInfo*>& procedures = db->getSPs();
    for (std::size_t i = 0; i < procedures.size(); ++i) {
      const StoredProcedureInfo* procedure = procedures[i];
      for (std::size_t k = 0; k < i; ++k)
        if (procedures[k]->getName() == procedure->getName())
          refuseSave(KIV_MSG_PROCEDURE_TWICE, db->getName(), procedure->getName());
      const std::vector<SqlParamInfo*>& params = procedure->getParameterList();
      for (std::size_t p = 0; p < params.size(); ++p)
        for (std::size_t q = 0; q < p; ++q)
          if (params[q]->getName() == params[p]->getName())
            refuseSave(KIV_MSG_PARAMETER_TWICE, procedure->getName(), "\"" + params[p]->getName() + "\"");
    }
    for (columnSetInfo* set : db->getColumnSets())
      for (const ClassInfo* cls : set->getAllClasses())
        for (const auto* list : {&cls->getSPCPOList(), &cls->getSPCManagerList()})
          for (const MethodObject* method : *list) {
            auto* call = static_cast<const StoredProcedureCall*>(method);
            const StoredProcedureInfo* procedure = call->getSP();
            if (procedure == nullptr || db->getSP(procedure->getName()) != procedure ||
                call->getParameters().size() != procedure->getParameterList().size())
              refuseSave(KIV_MSG_CALL_UNREADABLE, call->getName(), cls->getName(),
                         procedure ? procedure->getName() : IString("-"));
            const genLanguage language = cls->getGenLanguage();
            auto refuseName = [&](const IString& name) {
              refuseSave(KIV_MSG_CALL_NAME_UNREADABLE, call->getName(), cls->getName(), "\"" + name + "\"",
                         cls->getGenLanguageAsString());
            };
            if (!InfoCheckNameItem::isValidName(call->getName(), language)) refuseName(call->getName());
            for (const OOParamInfo* param : call->getParameters())
              if (!OOParamInfo::isAcceptableName(param->getName(), param->getMappingStyle(), language))
                refuseName(param->getName());
          }
  }
}

}  // namespace

extern "C" void kivSave3(std::ostream& out) {
  ITraceScope scope("kivSave3(std::ostream&)", __LINE__);
  checkReadableBack();
  Writer writer(out);
  writer.header();
  writer.record("SE ", *codaModel::instance());
  for (const auto& [name, db] : GlobDb::instance()->getDbDict()) {
    writer.record("DB ", *db);
    for (const StoredProcedureInfo* procedure : db->getSPs()) writer.record("SP ", *procedure);
    for (columnSetInfo* set : db->getColumnSets()) writer.columnSet(*set);
  }
  writer.flush();
  out.flush();
  if (!out) throwKivMessage(313);
  ITrace::write("Version 3 IR written to stream");
}
