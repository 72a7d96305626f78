#pragma once
// The result file (".rlt") of a list-file run: records of what became of
// the listed files, each ended by CR LF. Which files get one, and in which
// form, the run's output decides (run_output.h): a find run writes none for
// a file it could not load.
#include <cstdint>
#include <string_view>

#include "writers/output_file.h"

namespace tenvik::drivers {

class ResultFile {
 public:
  // False for a missing or empty name, or a file that cannot be created
  // (with one record naming `routine`).
  bool Create(const char* name, const char* routine);
  bool is_open() const { return file_.is_open(); }
  writers::OutputFile& file() { return file_; }

  // "path, found N"
  void WriteFound(std::string_view path, int64_t found);
  // "path, found N, replaced M"
  void WriteFoundReplaced(std::string_view path, int64_t found, int64_t replaced);
  // ", ERROR : refer to error log file for details" (a file that could not be read)
  void WriteLoadError();
  // "path, found N ERROR, refer to error log file for details" (the safe copy failed)
  void WriteSafeCopyError(std::string_view path, int64_t found);

 private:
  void BeginFound(std::string_view path, int64_t found);
  writers::OutputFile file_;
};

}  // namespace tenvik::drivers
