/*
 * Writes the records of a list-file run's result file through one OutputFile, which Create must
 * open first. Most records start with BeginFound's "path, found N", add their tail, and end the
 * line. WriteLoadError writes its tail and line end without a path of its own.
 */
#include "drivers/result_file.h"

namespace tenvik::drivers {

bool ResultFile::Create(const char* name, const char* routine) {
  // A null or empty name is refused before any file is created, so no record is made for it.
  if (name == nullptr || *name == '\0') return false;
  return file_.Create(name, routine, "The result file could not be opened");
}

void ResultFile::BeginFound(std::string_view path, int64_t found) {
  file_.Append(path);
  file_.Append(", found ");
  file_.AppendNumber(found);
}

void ResultFile::WriteFound(std::string_view path, int64_t found) {
  BeginFound(path, found);
  file_.AppendLineEnd();
}

void ResultFile::WriteFoundReplaced(std::string_view path, int64_t found, int64_t replaced) {
  BeginFound(path, found);
  file_.Append(", replaced ");
  file_.AppendNumber(replaced);
  file_.AppendLineEnd();
}

void ResultFile::WriteLoadError() {
  file_.Append(", ERROR : refer to error log file for details");
  file_.AppendLineEnd();
}

void ResultFile::WriteSafeCopyError(std::string_view path, int64_t found) {
  BeginFound(path, found);
  file_.Append(" ERROR, refer to error log file for details");
  file_.AppendLineEnd();
}

}  // namespace tenvik::drivers
