// outputrecord.hpp - the record of the files that generation wrote, kept in
// the generation folder, by which a later generation knows which files of
// an earlier one it may remove.
//
// A generation removes a file only when the record says that an earlier
// generation of the class wrote it and the file still holds exactly the
// bytes written then; a file that someone else wrote or changed since is
// never removed, whatever its name. The folder ".kivgen" under the
// generation folder holds one record per mapping, language and table (or
// query): the classes of one mapping over one table, each with the files
// it wrote (path, size and a hash of the bytes). Keyed so, a record still
// finds a class's files once the class is renamed, moved into another
// package or given another file name: its files under an earlier name
// are those of a class name that the mapping no longer holds.
//
// A record proves only so much: a recorded file is removed only when its
// path stays inside the generation folder (relative, no empty, "." or ".."
// part, no link on the way) and is a name that the class, under its name
// now or an earlier one, generates or could have generated; when it still
// holds exactly the recorded bytes and is not empty; and when no other
// record of the folder holds it too (the same class of another mapping
// wrote it as well). Any other line is dropped and its file kept. Records
// and record folders of another user are neither read nor written.
#ifndef CORE_CODEGEN_OUTPUTRECORD_HPP
#define CORE_CODEGEN_OUTPUTRECORD_HPP

#include "core/codegen/codegenerator.hpp"

#include <string>
#include <vector>

namespace outputRecord {

// The folder of the records, under the generation folder.
inline constexpr const char* folder = ".kivgen";

// The record of the classes of the mapping (as getMappingPath names it)
// over the column set named columnSet, in the language: its path under the
// current directory and the lines it begins with.
void name(const IString& mapping, genLanguage language, const IString& columnSet, std::string& file,
          std::string& header);

// The names of the classes that the record at file holds; none when it is
// missing or begins otherwise than header.
std::vector<std::string> recordedClasses(const std::string& file, const std::string& header);

// After the outputs were written: removes the files of outputs.record's
// class, and of its earlier names, that the record holds and that it did
// not write now, where each still holds what was written, and records the
// files written now. Touches only the disk, as writeFiles does.
// Where the record cannot be kept (its folder is no folder, may not be
// written, or belongs to another user), generation goes on and removes
// nothing, and takeNotices says so once. A file of the class's earlier
// outputs that was changed since it was written is kept, and named by
// takeNotices.
void update(const ClassOutputs& outputs);

// Keeps a text of generation for the user, which takeNotices gives first:
// what a class that was generated all the same should have otherwise.
void addNotice(const IString& text);

// The texts that generations since the last call have for the user, in
// the message catalog's words: those of addNotice, each folder whose record could not be kept,
// then the files kept because they were changed since generation (one
// text that names them, relative to the generation folder). Empty when
// there is nothing to tell. Any thread may write; the caller takes them
// once its generation has ended.
std::vector<IString> takeNotices();

// Tests only: called between the check of a recorded file and its
// removal, with the file's name, so that a test can replace a folder on
// the way meanwhile.
extern void (*beforeRemovalForTests)(const std::string& name);

}  // namespace outputRecord

#endif
