#pragma once
// What every find, report and replace run shares: the engine's parts it
// works on, the run's file, its report, result and list files, where its
// files come from and where it tells what became of them, the review
// protocol, the running total and the clean-up on every exit.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>

#include "drivers/engine_steps.h"
#include "drivers/file_source.h"
#include "drivers/list_file_reader.h"
#include "drivers/match_decision.h"
#include "drivers/report_file.h"
#include "drivers/result_file.h"
#include "drivers/run_output.h"
#include "files/file_path.h"
#include "platform/file_status.h"
#include "platform/mount_answers.h"
#include "undo/running_mark.h"
#include "writers/engine_file_guard.h"

namespace tenvik::drivers {

class CountingStream;
struct SearchedPatterns;
class SearchAhead;
struct AheadFile;
struct AheadSearch;

struct RunFlags {
  SearchFlags search;
  bool text_check = false;
  bool review = false;
  bool inside = false;
};

// Which files a run takes from the work done ahead.
enum class AheadUse {
  kEveryFile,
  // Only those the run leaves as they are (no match, not loaded, not text),
  // and none the run itself read before: a run that rewrites writes only
  // from bytes it read itself, after every earlier rewrite of that file.
  kFilesLeftAsTheyAre,
};

// The display mode handed to cbPrompt2 by the replace drivers.
inline constexpr int32_t kReplaceDisplayMode = 2;

class DriverRun {
 public:
  // `with_replace_matches`: the run also empties the replace engine's matches.
  DriverRun(const EngineParts& parts, const char* routine, RunFlags flags,
            bool with_replace_matches = false);
  // Resets the match view, empties the match lists, releases the file and
  // drops any output not closed.
  ~DriverRun();
  DriverRun(const DriverRun&) = delete;
  DriverRun& operator=(const DriverRun&) = delete;

  const EngineParts& parts() const { return parts_; }
  const char* routine() const { return routine_; }
  const RunFlags& flags() const { return flags_; }
  FilePath& file() { return file_; }
  ReportFile& report() { return report_; }
  ResultFile& result() { return result_; }
  ListFileReader& list() { return list_; }
  // A replace run's mark, made once it emptied the undo folder.
  RunningMark& running_mark() { return running_; }
  // The file systems of the run's files: the mount table read as the run
  // began, each that may not answer asked once (platform/mount_answers.h).
  platform::MountAnswers& mounts() { return mounts_; }

  // False, with a record unless the error file is one of them, when two of
  // the files the run names (these and the error file) are one file, or
  // when one of them lies on a file system that did not answer (nothing is
  // asked of it: the record names it).
  bool NamesDistinctFiles(const char* list_file, const char* result_file,
                          const char* report_file) const;
  // Checks that the run's files are distinct, then opens the list file and
  // creates the result file; false when either cannot be opened (recorded
  // when the process ran out of file descriptors or memory).
  bool OpenListFiles(const char* list_file, const char* result_file,
                     const char* report_file = nullptr);
  // Creates the report, if one is named.
  void CreateReport(const char* name);

  // Takes the files from the list file and writes their result lines in the
  // form `lines` (`list_form`), or takes the scan list's selected entries
  // and tells the result lists. Chosen once, when the run's parts are known
  // to be there.
  void ChooseForm(bool list_form, LineForm lines);
  // The files, from the first (a fresh source each call).
  FileSource Files();
  RunOutput& output() { return *output_; }
  const RunOutput& output() const { return *output_; }

  // Appends a record under the driver's routine name.
  void Record(const std::string& message, const char* context) const;

  // kOutOfResources: the process ran out of file descriptors or memory,
  // so no further file can be read either; the run fails. kInterrupted: the
  // host asked to stop while the file was read; the run ends there, as
  // when it asks between files (nothing recorded, the file not told).
  enum class Load { kLoaded, kNotOpened, kNotText, kOutOfResources, kInterrupted };
  // Loads a file and, when asked, checks that it is plain text; a failure
  // is recorded. With `empty_fails`, an empty file counts as not opened.
  // A file on a file system that did not answer counts as not opened,
  // without a question to it and without a record of its own: Finish tells
  // each such file system once, with the number of its files.
  // Once GuardEngineFiles is called, one of the engine's own files counts
  // as not opened too, with a record, before this thread reads it (a file
  // taken from the work done ahead was read, not used, by its worker).
  Load LoadFile(const FileToRun& entry, bool empty_fails);
  // A run that rewrites its files calls it as it starts, once the undo
  // folder is emptied: from then on it loads none of the engine's own
  // files, those the undo store makes during the run among them, and
  // stamps each load as the writer checks the file (past any cache).
  void GuardEngineFiles();
  // What tells them, for work done ahead; none when the run does not guard them.
  const std::optional<writers::EngineFileGuard>& engine_files() const { return engine_files_; }

  // "Now parsing file ", the exclusion search, then the find search; the
  // number found, below 0 when the search failed or was interrupted.
  // `pair_text`: the string pair whose find text the find engine holds
  // (empty: its own pattern), so a file searched ahead answers with the
  // search made for that text.
  int32_t Search(const FileToRun& entry, std::string_view pair_text = {});

  // True when a search that found `found` matches is to be reviewed.
  bool ShouldReview(int32_t found) const { return flags_.review && found > 0 && !accept_all_; }
  // Lays out the view, asks the host and resets the view whatever the
  // answer. Answer 3 stops further reviews; an invalid answer is recorded.
  MatchDecision Review(const FileToRun& entry, int32_t display_mode, std::string_view separator);

  // Called with a file's path before the run reads the file itself (not
  // when it takes the file from the work done ahead); none: nothing is.
  void BeforeLoadingHere(std::function<void(const std::string&)> hook) {
    before_loading_here_ = std::move(hook);
  }

  // Takes each file's load and searches from `ahead`, worked on by other
  // threads, where it has them; null: the run does every file itself.
  void SearchAheadWith(SearchAhead* ahead, AheadUse use) {
    ahead_ = ahead;
    ahead_use_ = use;
  }
  // The loaded file's content.
  std::string_view content() const;
  // The matches of the last search (the find engine's, or those found ahead).
  ItemList& matches();
  // Kept matches of the last search.
  int32_t CountKept() { return drivers::CountKept(matches()); }
  // Kept matches of the last search, which found `found`: all of them when
  // they were only counted.
  int32_t KeptOf(int32_t found) { return count_only_ ? found : CountKept(); }
  // A find run that neither reviews nor reports its matches only counts
  // them: every match is kept, and no list of millions is made to be counted.
  void CountMatchesOnly() { count_only_ = !flags_.review && !report_.is_open(); }
  // A run that only counts reads large files through a small window,
  // counting as it reads; its searches, made with `patterns`, replay the counts.
  void CountWhileReading(const SearchedPatterns& patterns);
  // The size above which this run reads a file through its window; the
  // largest value when it reads every file whole.
  uint64_t CountingWindow() const;
  bool ListsMatches() const { return !count_only_; }
  // The run enters its files in the result lists (a list-form run writes
  // a result file instead).
  bool EntersResultLists() const { return result_lists_.has_value(); }

  // The kept matches of `matches` as report entries, numbered from `base`;
  // false when the host interrupted.
  bool ReportMatches(ItemList& matches, int64_t base);

  int64_t total = 0;

  // Closes the report, result and list files; a result file that could not
  // be written turns `answer` into -1. A record held back for want of
  // descriptors is written once they are free; then one for each file
  // system whose files were left out ("... its 3 files were not searched",
  // "... were left unchanged" in a run that rewrites).
  int32_t Finish(int32_t answer);

 private:
  // The work done ahead on the file, when the run takes it.
  void TakeAhead(const FileToRun& entry);
  // True when the run may take `file`, worked on ahead, as it is.
  bool Serves(const AheadFile& file) const;
  // Joins the workers and frees what they hold: every file from here is the run's own.
  void StopAhead();
  int64_t ControlCharacterPosition(uint8_t& byte);
  // The file is one of the engine's own, as `why` says: recorded at its
  // first load (a string run loads it again for each pair).
  void RefuseEngineFile(const FileToRun& entry, const std::string& why);
  // True when the file lies past a file system that did not answer: counted
  // there at its first load.
  bool LeftAlone(const FileToRun& entry);
  // True, with a record, when the run's own file `name` (its `role`) lies
  // past a file system that did not answer.
  bool OnSilence(const char* name, std::string_view role) const;
  int32_t SearchedAhead(const AheadSearch& search);

  // First, so it goes last: the run is over only once all else is.
  RunningMark running_;
  mutable platform::MountAnswers mounts_;
  size_t left_alone_position_ = SIZE_MAX;  // the last file left out for its file system
  bool rewrites_ = false;                  // GuardEngineFiles was called
  const EngineParts& parts_;
  const char* routine_;
  RunFlags flags_;
  FilePath file_;
  ReportFile report_;
  ResultFile result_;
  ListFileReader list_;
  std::optional<writers::EngineFileGuard> engine_files_;
  size_t refused_position_ = SIZE_MAX;  // the last file refused as one of them
  bool list_form_ = false;
  std::optional<ResultLists> result_lists_;
  std::optional<ResultLines> result_lines_;
  RunOutput* output_ = nullptr;
  std::string held_record_;  // written by Finish
  bool with_replace_matches_;
  bool accept_all_ = false;
  bool exclusion_active_ = false;
  bool count_only_ = false;
  std::unique_ptr<CountingStream> counting_;
  SearchAhead* ahead_ = nullptr;
  std::function<void(const std::string&)> before_loading_here_;
  // The content of the file in hand for a search made here. A file searched
  // ahead without its content kept, or counted as it passed through the
  // window, holds none: a search that was not made or counted for it (the
  // host changed the string pairs during the run) reads it again, the host
  // seeing nothing of that read.
  std::string_view ReadAgainWhenNotHeld(const FileToRun& entry);

  AheadUse ahead_use_ = AheadUse::kEveryFile;
  AheadFile* ahead_file_ = nullptr;  // the file in hand, when it was worked on ahead
  // The position of the file in hand: loaded again (for the next string
  // pair), it is the same file, taken from the same work.
  size_t taken_position_ = SIZE_MAX;
  // Files this run loaded itself, whose bytes work done ahead may predate.
  std::unordered_set<platform::FileIdentity, platform::FileIdentityHash> loaded_here_;
  size_t ahead_search_ = 0;                // its next search
  ItemList* ahead_matches_ = nullptr;      // the matches of its last search
  FilePath read_again_;
  size_t read_again_position_ = SIZE_MAX;  // the position of the run's file it holds
};

// True for a file name that is given and not empty.
inline bool IsNamed(const char* name) { return name != nullptr && *name != '\0'; }

// The three result lists, emptied as every run starts.
void EmptyResultLists(const EngineParts& parts);
void EmptyMatchLists(const EngineParts& parts, bool with_replace_matches);

}  // namespace tenvik::drivers
