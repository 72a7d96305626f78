#include "drivers/driver_run.h"

#include <cerrno>

#include "bridge/callbacks.h"
#include "bridge/error_log.h"
#include "drivers/counting_stream.h"
#include "drivers/load_records.h"
#include "drivers/run_files.h"
#include "drivers/search_ahead.h"
#include "drivers/status_texts.h"
#include "patterns/pattern_engine.h"
#include "platform/file_ops.h"
#include "undo/undo_store.h"
#include "writers/engine_files.h"

namespace tenvik::drivers {

namespace {

void CloseOutput(const DriverRun& run, writers::OutputFile& file, const char* context,
                 bool& failed) {
  if (!file.is_open()) return;
  const std::string path = file.path();
  const std::string reason = file.Close();
  if (reason.empty()) return;
  run.Record(path + " could not be written: " + reason, context);
  failed = true;
}

}  // namespace

DriverRun::DriverRun(const EngineParts& parts, const char* routine, RunFlags flags,
                     bool with_replace_matches)
    : parts_(parts), routine_(routine), flags_(flags), with_replace_matches_(with_replace_matches) {
  // Reports poll at every match entry through the match list's own check.
  for (PatternEngine* engine : {parts_.find, parts_.exclusion}) {
    if (engine == nullptr) continue;
    engine->match_list().SetInterruptHook(&bridge::interr);
    engine->match_list().SetProgressHook(&bridge::report);
  }
  // A list-file run polls through its file before the first line is loaded.
  file_.SetInterruptHook(&bridge::interr);
  file_.SetProgressHook(&bridge::report);
}

DriverRun::~DriverRun() {
  // The view points into the loaded content: reset it before releasing that.
  ResetMatchView(parts_);
  EmptyMatchLists(parts_, with_replace_matches_);
  file_.DropContent();
}

bool DriverRun::OnSilence(const char* name, std::string_view role) const {
  if (!IsNamed(name) || mounts_.Settled()) return false;
  platform::RelativeBase base;
  const std::string path = base.Absolute(name);
  platform::LeftOut* left = mounts_.SilenceOf(path);
  if (left == nullptr) return false;
  // "<point> did not answer within 1 s: the list file <path> was not opened"
  std::string message = platform::LeftOutCause(*left);
  message.append(": the ").append(role).append(" ").append(path).append(" was not opened");
  Record(message, platform::kLeftOutContext);
  return true;
}

bool DriverRun::NamesDistinctFiles(const char* list_file, const char* result_file,
                                   const char* report_file) const {
  if (OnSilence(list_file, "list file") || OnSilence(result_file, "result file") ||
      OnSilence(report_file, "report file")) {
    return false;
  }
  const std::optional<FileClash> clash =
      FindFileClash({list_file, result_file, report_file, parts_.error_file});
  if (!clash) return true;
  Record(clash->message, "Checking file names");
  return false;
}

bool DriverRun::OpenListFiles(const char* list_file, const char* result_file,
                              const char* report_file) {
  if (!NamesDistinctFiles(list_file, result_file, report_file)) return false;
  if (!list_.Open(list_file)) {
    const int error = errno;
    if (error == EMFILE || error == ENFILE || error == ENOMEM) {
      Record("The list file or the result file could not be opened: " + platform::Reason(error),
             "Opening list files");
    }
    return false;
  }
  if (result_.Create(result_file, routine_)) return true;  // else recorded
  list_.Close();
  return false;
}

void DriverRun::CreateReport(const char* name) { report_.Create(name, routine_); }

void DriverRun::ChooseForm(bool list_form, LineForm lines) {
  list_form_ = list_form;
  if (list_form) {
    output_ = &result_lines_.emplace(result_, lines);
  } else {
    output_ = &result_lists_.emplace(*parts_.result_list, *parts_.no_match_list,
                                     *parts_.error_list);
  }
}

FileSource DriverRun::Files() {
  return list_form_ ? FileSource(list_, file_) : FileSource(*parts_.scan_list);
}

void DriverRun::Record(const std::string& message, const char* context) const {
  LogErrorNoThrow(message.c_str(), context, routine_);
}

namespace {
// The polls and progress a load or text check made on a worker, on the
// host's side, through a reporter that stands in for the run's file. False
// when the host stopped it: it then failed, as an interrupted load does.
bool ReplayLoading(const bridge::HostTrace& trace) {
  Reporter loading(FilePath::throttle_counters());
  loading.SetInterruptHook(&bridge::interr);
  loading.SetProgressHook(&bridge::report);
  return trace.Replay(loading, bridge::HostTrace::PollKind::kPollEachCall,
                      bridge::HostTrace::ProgressKind::kLoading);
}
}  // namespace

bool DriverRun::LeftAlone(const FileToRun& entry) {
  platform::LeftOut* left = mounts_.SilenceOf(entry.path);
  if (left == nullptr) return false;
  if (entry.position != left_alone_position_) mounts_.Count(*left);
  left_alone_position_ = entry.position;
  return true;
}

DriverRun::Load DriverRun::LoadFile(const FileToRun& entry, bool empty_fails) {
  TakeAhead(entry);
  // Before anything asks the file itself; work done ahead never takes such a file.
  if (ahead_file_ == nullptr && LeftAlone(entry)) {
    if (result_lists_) result_lists_->EnterNextAs(nullptr);
    return Load::kNotOpened;
  }
  if (ahead_file_ == nullptr && before_loading_here_) before_loading_here_(entry.path);
  if (report_.is_open()) report_.file().NoteSearched(entry.path);
  if (result_.is_open()) result_.file().NoteSearched(entry.path);
  if (result_lists_) {
    result_lists_->EnterNextAs(ahead_file_ != nullptr ? std::move(ahead_file_->entry) : nullptr);
  }
  int64_t loaded = -1;
  LoadOutcome load = kNoFileNamed;
  // A path cut by a NUL byte would name another file.
  const bool named = entry.path.find('\0') == std::string::npos && file_.SetPath(entry.path) == 1;
  if (named && ahead_file_ != nullptr) {
    // Refused before the replayed load, as a file loaded here is before its read.
    if (ahead_file_->engine_file) {
      RefuseEngineFile(entry, *ahead_file_->engine_file);
      return Load::kNotOpened;
    }
    // The host stopped the load at one of its replayed polls: the run ends
    // there, as when it stops a load made on this thread.
    if (!ReplayLoading(ahead_file_->load_trace)) return Load::kInterrupted;
    loaded = ahead_file_->loaded;
    load = ahead_file_->load;
  } else if (named) {
    const FilePath::LoadStatus listed = file_.StatForLoad();
    if (engine_files_) {
      if (auto why = engine_files_->Refusal(entry.path, listed.found ? &listed.status : nullptr)) {
        RefuseEngineFile(entry, *why);
        return Load::kNotOpened;
      }
    }
    loaded = file_.LoadWith(listed, counting_.get());
    if (loaded < 0 && ahead_ != nullptr && file_.LoadRanOutOfResources() &&
        file_.load_failure() != LoadFailure::kNotRead) {
      // The workers held descriptors and memory too; the host has seen
      // nothing of this load yet (it failed before its first block), so the
      // run goes on alone and tries the file once more, as on one thread.
      StopAhead();
      loaded = file_.Load(counting_.get());
    }
    load = file_.load_outcome();
    if (ahead_ != nullptr && ahead_use_ == AheadUse::kFilesLeftAsTheyAre) {
      if (const std::optional<platform::FileStamp> stamp = file_.load_stamp()) {
        loaded_here_.insert(stamp->id);
      }
    }
  }
  if (loaded < 0 && load.RanOutOfResources()) {
    // The error file may not open either until the run's own files are closed.
    held_record_ = LoadFailedRecord(entry.path, load) + "; the run was stopped";
    return Load::kOutOfResources;
  }
  if (loaded < 0 && load.failure == LoadFailure::kInterrupted) return Load::kInterrupted;
  if (loaded < 0) {
    Record(LoadFailedRecord(entry.path, load), kLoadingContext);
    return Load::kNotOpened;
  }
  if (loaded == 0 && empty_fails) {
    Record(EmptyFileRefused(entry.path), kLoadingContext);
    return Load::kNotOpened;
  }
  if (flags_.text_check) {
    const std::string_view name = file_.name();
    SendStatus(status::kBinaryChecking, name);
    uint8_t byte = 0;
    const int64_t position = ControlCharacterPosition(byte);
    if (position >= 0) {
      Record(NonPrintableAt(name, static_cast<uint64_t>(position), byte), kLoadingContext);
      return Load::kNotText;
    }
  }
  return Load::kLoaded;
}

void DriverRun::GuardEngineFiles() {
  writers::EngineFiles files;
  if (parts_.undo != nullptr && parts_.undo->has_file()) {
    files.undo_list = parts_.undo->list_file();
    files.made = &parts_.undo->made_files();
  }
  files.error_file = parts_.error_file;
  engine_files_.emplace(files, writers::EngineFileGuard::Links::kReadOnce);
  file_.StampLoadsPastTheCache();
  rewrites_ = true;
}

void DriverRun::RefuseEngineFile(const FileToRun& entry, const std::string& why) {
  if (entry.position == refused_position_) return;
  refused_position_ = entry.position;
  Record(writers::NotWrittenBecause(entry.path, why), "Checking file before writing");
}

void DriverRun::TakeAhead(const FileToRun& entry) {
  if (ahead_ == nullptr) {
    ahead_file_ = nullptr;
    return;
  }
  if (entry.position == taken_position_) return;
  taken_position_ = entry.position;
  ahead_file_ = ahead_->Take(entry.position, entry.path);
  ahead_search_ = 0;
  ahead_matches_ = nullptr;
  if (ahead_file_ != nullptr && ahead_file_->load.RanOutOfResources()) {
    // Other threads held descriptors and memory too: this file, and every
    // one after it, is loaded here alone, as on one thread.
    StopAhead();
  } else if (ahead_file_ != nullptr && !Serves(*ahead_file_)) {
    ahead_file_ = nullptr;
  }
}

bool DriverRun::Serves(const AheadFile& file) const {
  if (ahead_use_ == AheadUse::kEveryFile) return true;
  // A file that was not read whole and unchanged by the workers is left to the run.
  if (file.loaded <= 0 || !file.read_from || loaded_here_.contains(*file.read_from)) return false;
  if (file.control_position >= 0) return true;  // not text: refused unread
  for (const AheadSearch& search : file.searches) {
    if (search.found != 0) return false;
  }
  return true;
}

void DriverRun::StopAhead() {
  ahead_->Stop();
  ahead_ = nullptr;
  ahead_file_ = nullptr;
}

int64_t DriverRun::ControlCharacterPosition(uint8_t& byte) {
  if (ahead_file_ == nullptr) return file_.ControlCharacterPosition(&byte);
  ReplayLoading(ahead_file_->check_trace);
  byte = ahead_file_->control_byte;
  return ahead_file_->control_position;
}

std::string_view DriverRun::content() const {
  return ahead_file_ != nullptr ? ahead_file_->file.content() : file_.content();
}

ItemList& DriverRun::matches() {
  return ahead_matches_ != nullptr ? *ahead_matches_ : parts_.find->match_list();
}

int32_t DriverRun::Search(const FileToRun& entry, std::string_view pair_text) {
  SendStatus(status::kParsing, entry.subject);
  ahead_matches_ = nullptr;
  if (ahead_file_ != nullptr) {
    // The searches made ahead, in pair order; one the host's changes to the
    // pairs passed over stays unused.
    const std::vector<AheadSearch>& searches = ahead_file_->searches;
    for (size_t j = ahead_search_; j < searches.size(); ++j) {
      if (searches[j].find_text != pair_text) continue;
      ahead_search_ = j + 1;
      return SearchedAhead(searches[j]);
    }
  }
  if (ahead_file_ == nullptr && file_.Streamed()) {
    if (const std::optional<int32_t> found = counting_->ReplayNextSearch(*parts_.find)) {
      exclusion_active_ = false;
      return *found;
    }
  }
  const std::string_view text = ReadAgainWhenNotHeld(entry);
  exclusion_active_ = SearchExclusion(parts_, text, flags_.search) >= 0;
  return SearchFind(parts_, text, flags_.search, exclusion_active_, flags_.inside, !count_only_);
}

std::string_view DriverRun::ReadAgainWhenNotHeld(const FileToRun& entry) {
  const bool held = ahead_file_ != nullptr
                        ? ahead_file_->file.HasContent() || ahead_file_->loaded <= 0
                        : !file_.Streamed();
  if (held) return content();
  if (read_again_position_ != entry.position || !read_again_.HasContent()) {
    read_again_position_ = entry.position;
    read_again_.SetPath(entry.path);
    read_again_.Load();
  }
  return read_again_.content();
}

void DriverRun::CountWhileReading(const SearchedPatterns& patterns) {
  if (count_only_) {
    counting_ = std::make_unique<CountingStream>(parts_, flags_.search, flags_.text_check, patterns);
  }
}

// Replays the exclusion and find searches done ahead on the engines' hooks
// and counters.
int32_t DriverRun::SearchedAhead(const AheadSearch& search) {
  using bridge::HostTrace;
  Reporter searching(PatternEngine::throttle_counters());
  searching.SetInterruptHook(parts_.exclusion->interrupt_hook());
  searching.SetProgressHook(parts_.exclusion->progress_hook());
  if (!ahead_file_->exclusion_trace.Replay(searching, HostTrace::PollKind::kPoll,
                                           HostTrace::ProgressKind::kProgress)) {
    // An interrupted exclusion search restricts nothing: the find search
    // runs over the whole text, here, as it would have on one thread.
    exclusion_active_ = false;
    return SearchFind(parts_, content(), flags_.search, false, flags_.inside, !count_only_);
  }
  exclusion_active_ = ahead_file_->exclusion_found >= 0;
  searching.SetInterruptHook(parts_.find->interrupt_hook());
  searching.SetProgressHook(parts_.find->progress_hook());
  if (!search.trace.Replay(searching, HostTrace::PollKind::kPoll,
                           HostTrace::ProgressKind::kProgress)) {
    return -1;
  }
  ahead_matches_ = search.matches;
  // Matches not kept were none at all: the find engine's list, which the
  // run counts then, holds none either, as after a search made here.
  if (ahead_matches_ == nullptr && ahead_use_ == AheadUse::kFilesLeftAsTheyAre) {
    parts_.find->match_list().Clear();
  }
  return search.found;
}

uint64_t DriverRun::CountingWindow() const {
  return counting_ ? counting_->Window() : UINT64_MAX;
}

MatchDecision DriverRun::Review(const FileToRun& entry, int32_t display_mode,
                                std::string_view separator) {
  SendStatus(status::kPreparing, entry.subject);
  ResetMatchView(parts_);
  LayoutMatchView(parts_, exclusion_active_, separator, flags_.inside);
  const MatchDecision decision = bridge::HasPrompt2()
                                     ? DecisionFromAnswer(bridge::Prompt2(entry.path, display_mode))
                                     : MatchDecision::kInvalid;
  // Whatever the answer, the view must not outlive this review's content.
  ResetMatchView(parts_);
  if (decision == MatchDecision::kProcessAll) accept_all_ = true;
  if (decision == MatchDecision::kInvalid) Record(kInvalidOption, kPromptContext);
  return decision;
}

bool DriverRun::ReportMatches(ItemList& matches, int64_t base) {
  const uint32_t count = matches.Count();
  const std::string_view text = content();
  matches.Progress(0, count);
  for (uint32_t i = 0; i < count; ++i) {
    if (matches.Poll() != 0) return false;
    matches.Progress(i, count);
    const auto* match = static_cast<const MatchRecord*>(matches.GetAt(i));
    if (match == nullptr || match->state == 0) continue;
    report_.WriteEntry(base + i + 1, match->offset, text.substr(match->offset, match->length));
  }
  matches.Progress(count, count);
  return true;
}

int32_t DriverRun::Finish(int32_t answer) {
  bool report_failed = false;
  bool result_failed = false;
  CloseOutput(*this, report_.file(), "writing report file", report_failed);
  CloseOutput(*this, result_.file(), "writing result file", result_failed);
  list_.Close();
  if (!held_record_.empty()) Record(held_record_, kLoadingContext);
  for (const platform::LeftOut& left : mounts_.Met()) {
    Record(platform::LeftOutMessage(left, rewrites_ ? "left unchanged" : "not searched", true),
           platform::kLeftOutContext);
  }
  return result_failed ? -1 : answer;
}

void EmptyResultLists(const EngineParts& parts) {
  for (ItemList* list : {parts.result_list, parts.no_match_list, parts.error_list}) {
    if (list != nullptr) list->Clear();
  }
}

void EmptyMatchLists(const EngineParts& parts, bool with_replace_matches) {
  for (PatternEngine* engine :
       {parts.find, parts.exclusion, with_replace_matches ? parts.replace : nullptr}) {
    if (engine != nullptr) engine->match_list().Clear();
  }
}

}  // namespace tenvik::drivers
