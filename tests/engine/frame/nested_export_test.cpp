// A host that calls the engine from inside a callback of a running export:
// the call is refused with its failure value and one record, and the
// running export ends exactly as an undisturbed one does. Only the match
// viewer's calls are let in, while the host reviews a file's matches.
// (Run under AddressSanitizer as well: an admitted call here freed or moved
// items the running export still held.)
#include <gtest/gtest.h>

#include <functional>
#include <thread>
#include <string>
#include <vector>

#include "api/exports.h"
#include "bridge/export_frame.h"
#include "drivers/driver_fixture.h"
#include "files/file_item.h"
#include "files/file_path.h"
#include "lists/item_list.h"
#include "patterns/pattern_engine.h"
#include "state/engine.h"
#include "support/same_bytes.h"
#include "undo/undo_store.h"
#include "view/match_view.h"
#include "view/recording_surface.h"

namespace tenvik::testing {
namespace {

// Every column flag is zero. Each listing in a row gets this same array, so the undisturbed and
// disturbed runs differ only by the nested call.
constexpr uint8_t kNoColumns[TV_COLUMN_COUNT] = {};

// The callback in which the host calls the engine again.
enum class Callback { kPoll, kStatus, kProgress, kPrompt, kReview };

// The host: the recorder's callbacks, with the row's call made at the start
// of the chosen one, each time it comes.
Callback g_nesting_in = Callback::kPoll;
// This is the nested call to make. While it is empty, each callback only forwards to the recorder.
// The tests clear it before Prepare and after the disturbed run, so setup and the undisturbed run
// never re-enter.
std::function<void()> g_nested;

// The call runs only when the callback being served is the chosen one and a call is set. It runs
// before forwarding, so the engine meets the re-entry while the outer export is still inside its
// callback.
void NestIn(Callback callback) {
  if (g_nesting_in == callback && g_nested) g_nested();
}
// The set is built once, on first use, and shared by every forwarding function below. Each of them
// hands on to the same recorder entries.
const EngineCallbacks& Recorder() {
  static const EngineCallbacks recorder = HostRecorder::Callbacks();
  return recorder;
}
// The recorder's answer is returned unchanged, so the outer run's interrupt decisions match those
// of a run with no nesting.
int32_t OnPoll() {
  NestIn(Callback::kPoll);
  return Recorder().cbCheckInterrupt();
}
int32_t OnStatus(const char16_t* text) {
  NestIn(Callback::kStatus);
  return Recorder().cbShowInfo(text);
}
int32_t OnProgress(const ProgressRecord* record) {
  NestIn(Callback::kProgress);
  return Recorder().cbShowReport(record);
}
int32_t OnPrompt(const char16_t* name) {
  NestIn(Callback::kPrompt);
  return Recorder().cbPrompt(name);
}
int32_t OnReview(const char16_t* path, int32_t mode) {
  NestIn(Callback::kReview);
  return Recorder().cbPrompt2(path, mode);
}
// The set starts as a copy of the recorder's, so any callback not replaced here still goes
// straight to it. The five replaced ones are the only places a nested call can come from.
EngineCallbacks NestingHost() {
  EngineCallbacks callbacks = Recorder();
  callbacks.cbCheckInterrupt = &OnPoll;
  callbacks.cbShowInfo = &OnStatus;
  callbacks.cbShowReport = &OnProgress;
  callbacks.cbPrompt = &OnPrompt;
  callbacks.cbPrompt2 = &OnReview;
  return callbacks;
}

// The record lines ErrorRecordLines() shows for a refusal.
std::string RefusalRecord(const std::string& nested, const std::string& outer) {
  // The refused routine is named twice, in the message and as the routine; the outer one only in
  // the message. ("Clear", "FindFiles") gives the message "Clear was called while FindFiles was
  // running; it was refused".
  return "  message  : " + nested + " was called while " + outer +
         " was running; it was refused\r\n"
         "  context  : " +
         bridge::kRefusalContext +
         "\r\n"
         "  module   : Main\r\n"
         "  routine  : " +
         nested + "\r\n";
}

size_t Occurrences(const std::string& text, const std::string& part) {
  size_t count = 0;
  // The search resumes one byte past each hit, so overlapping hits count too: "aa" occurs twice in
  // "aaa".
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

// Everything a run leaves that the host can see.
struct Outcome {
  // The defaulted equality compares all five fields. A nested call that changed any list, file,
  // callback order or record beyond its own refusal makes the two outcomes unequal.
  int32_t answer = 0;
  std::vector<std::string> lists;  // every list of files, and the string pairs
  std::vector<std::string> files;  // the fixture files' content
  std::vector<std::string> calls;  // the callbacks, in order
  std::string records;
  bool operator==(const Outcome&) const = default;
};
// gtest prints an Outcome with this when a comparison fails. It writes one list, file or call per
// line, then the records as they stand.
void PrintTo(const Outcome& o, std::ostream* os) {
  *os << "answer " << o.answer << "\n";
  for (const std::string& list : o.lists) *os << list << "\n";
  for (const std::string& file : o.files) *os << file << "\n";
  for (const std::string& call : o.calls) *os << call << "\n";
  *os << o.records;
}

// Prepare builds the same engine state each time, and Snapshot captures what a run left. Both read
// the list and result file paths kept in the fields below.
class NestedExports : public DriverTest {
 public:
  // The leading digit belongs to the search string FindFiles takes. Prepare asserts that this
  // folder lists exactly the four files written in d/.
  std::string Folder() const { return "0" + temp_.File("d") + "/*"; }
  const char* ListFile() const { return list_.c_str(); }
  const char* ResultFile() const { return result_.c_str(); }

 protected:
  // A fresh engine over the same fixture: files in d/, found into the
  // folder and scan lists, two string pairs, the find pattern and a list
  // file, all selected.
  void Prepare() {
    // a.txt and e.txt hold the needle and are named in the list file. b.txt holds none. c.bin is
    // eight bytes, with the needle after two control bytes.
    const std::string a = temp_.Write("d/a.txt", "needle one\r\n");
    temp_.Write("d/b.txt", "nothing here\r\n");
    temp_.Write("d/c.bin", std::string("\x01\x02needle", 8));
    const std::string e = temp_.Write("d/e.txt", "needle and needle\r\n");
    list_ = temp_.Write("list.sfl", a + "\r\n" + e + "\r\n");
    // The result file is removed first, so Snapshot reads only what the run just made wrote. Both
    // runs of a row start without it.
    result_ = temp_.File("list.rlt");
    std::remove(result_.c_str());
    const EngineCallbacks callbacks = NestingHost();
    api::SetCallBacks(&callbacks);
    // Initialize starts from empty lists. The old error file is removed before being named again,
    // so the records a Snapshot reads come only from this Prepare onward.
    ASSERT_EQ(api::Initialize(), 1);
    std::remove(error_file_.c_str());
    ASSERT_EQ(api::SetErrorFile(error_file_.c_str()), 1);
    // Both lists get the same four files, all selected. The counts are asserted, so a changed
    // fixture stops here rather than in the later comparison.
    for (int32_t list : {TV_FOLDER_LIST, TV_SCAN_LIST}) {
      ASSERT_EQ(api::FindFiles(list, Folder().c_str(), kNoColumns, ""), 4);
      ASSERT_EQ(api::SetState(list, -1, 1), 4);
    }
    // AddStringPair answers the new pair count, 1 and then 2.
    ASSERT_EQ(api::AddStringPair("needle", "pin"), 1);
    ASSERT_EQ(api::AddStringPair("one", "1"), 2);
    ASSERT_EQ(api::SetState(TV_STRING_PAIR_LIST, -1, 1), 2);
    SetFind("needle");
    // The recorder is emptied after setup, so Outcome::calls holds only the outer run's callbacks.
    host().Reset();
    AskAtTheFirstPoll();
  }

  // A fixture this small never reaches a poll the host is asked at: the
  // counters start where one deep into a long run would stand.
  static void AskAtTheFirstPoll() {
    // Every counter is reset first. Then the poll fields of these five classes are placed at the
    // threshold, so the first poll in any of them reaches the host.
    ResetAllThrottleCounters();
    for (ThrottleCounters* counters :
         {&ItemList::throttle_counters(), &FilePath::throttle_counters(),
          &PatternEngine::throttle_counters(), &UndoStore::throttle_counters(),
          &MatchView::throttle_counters()}) {
      counters->poll = kPollsBetweenAsks;
      counters->poll_given = kPollsBetweenAsks;
    }
  }
  // ReentryDuringReview::Outer places MatchView's poll and pulse counters at this same value.
  static constexpr uint32_t kPollsBetweenAsks = 100;

  // For each of the five file lists, it records name, state and flag per item. Then it takes the
  // pair count, the four fixture files, the result file, the recorder's calls and the error
  // records. Each id must name a list, because FindList's result is dereferenced directly.
  Outcome Snapshot(int32_t answer) {
    Outcome o;
    o.answer = answer;
    for (int32_t id : {TV_FOLDER_LIST, TV_SCAN_LIST, TV_RESULT_LIST, TV_NO_MATCH_LIST,
                       TV_ERROR_LIST}) {
      std::string entries;
      ItemList& list = *FindList(id);
      for (size_t i = 0; i < list.Count(); ++i) {
        // Every item of these five lists is read as a FileItem.
        const auto* file = list.As<FileItem>(i);
        entries += std::string(file->name()) + " " + std::to_string(file->state) + " " +
                   std::to_string(file->flag) + "; ";
      }
      o.lists.push_back(entries);
    }
    // Pairs are compared by count only.
    o.lists.push_back(std::to_string(FindList(TV_STRING_PAIR_LIST)->Count()) + " pairs");
    for (const char* name : {"d/a.txt", "d/b.txt", "d/c.bin", "d/e.txt"}) {
      o.files.push_back(ReadFile(temp_.File(name)));
    }
    // The result file is read even after a run that did not write it, in the same way in both runs
    // of a row.
    o.files.push_back(ReadFile(result_));
    o.calls = host().calls;
    o.records = ErrorRecordLines();
    return o;
  }

  std::string list_;
  std::string result_;
};

// name is the routine as refusal records name it. run makes the export with the fixture's
// arguments. Rows point at the shared constants below.
struct OuterRun {
  const char* name;
  std::function<int32_t(NestedExports&)> run;
};

const OuterRun kFindFiles{"FindFiles", [](NestedExports& t) {
                            return api::FindFiles(TV_SCAN_LIST, t.Folder().c_str(), kNoColumns, "");
                          }};
const OuterRun kAddFileToList{"AddFileToList", [](NestedExports&) {
                                return api::AddFileToList(TV_FOLDER_LIST, TV_SCAN_LIST, kNoColumns);
                              }};
const OuterRun kFindStringF{"FindString_f", [](NestedExports& t) {
                              return api::FindString_f(1, 0, 0, "", 0, 0, 0, t.ListFile(),
                                                       t.ResultFile(), 0);
                            }};
// Rows that use this run nest in Callback::kReview, so the run must reach the host's review
// callback.
const OuterRun kFindBlockReviewed{"FindBlock",
                                  [](NestedExports&) { return api::FindBlock(1, 0, 0, "", 1, 0); }};
const OuterRun kReplaceString{"ReplaceString", [](NestedExports&) {
                                return api::ReplaceString(1, 0, 0, 0, 0, 0, 0, 0);
                              }};
const OuterRun kReplaceBlockFReviewed{
    "ReplaceBlock_f", [](NestedExports& t) {
      return api::ReplaceBlock_f("pin", 1, 0, 0, 1, 0, t.ListFile(), t.ResultFile(), 0, 0, 0, 0, 0,
                                 0);
    }};

// A row holds the outer run, the callback the host re-enters from, the routine the refusal names,
// the call itself, and the answer a refused call must give. That answer is 0 for Clear, Initialize
// and the SetCallBacks wrapper, and -1 for the rest.
struct NestedCase {
  const char* label;
  const OuterRun* outer;
  Callback callback;
  const char* nested;  // the routine named in the record
  std::function<int32_t(NestedExports&)> call;
  int32_t failure;
};
void PrintTo(const NestedCase& c, std::ostream* os) { *os << c.label; }

class NestedCalls : public NestedExports, public ::testing::WithParamInterface<NestedCase> {};

// The outer export runs twice, each time from a fresh Prepare. The first run is undisturbed. The
// second makes the nested call at each arrival of the chosen callback. Only the one refusal record
// may differ between them.
TEST_P(NestedCalls, AreRefusedWithOneRecordAndLeaveTheRunUndisturbed) {
  const NestedCase& c = GetParam();
  // Cleared before the first Prepare, so neither setup nor the undisturbed run makes a nested
  // call.
  g_nested = nullptr;
  Prepare();
  const Outcome undisturbed = Snapshot(c.outer->run(*this));
  // A run that answers 0 might never reach the chosen callback. The comparison would then prove
  // nothing.
  ASSERT_GT(undisturbed.answer, 0) << "the fixture gives the run nothing to do";

  Prepare();
  std::vector<int32_t> answers;
  g_nesting_in = c.callback;
  // The call is made at every arrival of the callback, and each answer is kept. So answers has one
  // entry per arrival.
  g_nested = [&] { answers.push_back(c.call(*this)); };
  const int32_t answer = c.outer->run(*this);
  g_nested = nullptr;
  Outcome disturbed = Snapshot(answer);

  ASSERT_FALSE(answers.empty()) << "the host never made the call";
  // Every arrival must be refused with the row's failure value.
  EXPECT_EQ(answers, std::vector<int32_t>(answers.size(), c.failure));
  const std::string refusal = RefusalRecord(c.nested, c.outer->name);
  // There is one record however often the call was refused during the run.
  EXPECT_EQ(Occurrences(disturbed.records, refusal), 1u) << disturbed.records;
  // Removing that one record leaves the records to be compared whole with the undisturbed run's.
  if (const size_t at = disturbed.records.find(refusal); at != std::string::npos) {
    disturbed.records.erase(at, refusal.size());
  }
  EXPECT_EQ(disturbed, undisturbed);
}

// Each row's label becomes its test name, so a failure names the outer run, the callback and the
// nested call.
INSTANTIATE_TEST_SUITE_P(
    Table, NestedCalls,
    ::testing::Values(
        NestedCase{"FindFiles_Status_RemoveSelectionScan", &kFindFiles, Callback::kStatus,
                   "RemoveSelection", [](auto&) { return api::RemoveSelection(TV_SCAN_LIST); },
                   -1},
        NestedCase{"FindFiles_Poll_Clear", &kFindFiles, Callback::kPoll, "Clear",
                   [](auto&) { return api::Clear(TV_SCAN_LIST); }, 0},
        NestedCase{"FindFiles_Progress_FindFiles", &kFindFiles, Callback::kProgress, "FindFiles",
                   [](NestedExports& t) {
                     // The same export as the outer run, re-entered from its own progress report.
                     return api::FindFiles(TV_SCAN_LIST, t.Folder().c_str(), kNoColumns, "");
                   },
                   -1},
        NestedCase{"FindFiles_Status_GetCount", &kFindFiles, Callback::kStatus, "GetCount",
                   [](auto&) { return api::GetCount(TV_SCAN_LIST, -1); }, -1},
        NestedCase{"AddFileToList_Prompt_RemoveSelectionFolder", &kAddFileToList,
                   Callback::kPrompt, "RemoveSelection",
                   [](auto&) { return api::RemoveSelection(TV_FOLDER_LIST); }, -1},
        NestedCase{"AddFileToList_Status_AddFileToList", &kAddFileToList, Callback::kStatus,
                   "AddFileToList",
                   [](auto&) {
                     return api::AddFileToList(TV_FOLDER_LIST, TV_SCAN_LIST, kNoColumns);
                   },
                   -1},
        NestedCase{"AddFileToList_Progress_SetStateScan", &kAddFileToList, Callback::kProgress,
                   "SetState", [](auto&) { return api::SetState(TV_SCAN_LIST, -1, 0); }, -1},
        NestedCase{"AddFileToList_Poll_Terminate", &kAddFileToList, Callback::kPoll, "Terminate",
                   [](auto&) { return api::Terminate(); }, -1},
        NestedCase{"FindStringF_Status_RemoveSelectionPairs", &kFindStringF, Callback::kStatus,
                   "RemoveSelection",
                   [](auto&) { return api::RemoveSelection(TV_STRING_PAIR_LIST); }, -1},
        NestedCase{"FindStringF_Poll_RemoveSelectionResults", &kFindStringF, Callback::kPoll,
                   "RemoveSelection", [](auto&) { return api::RemoveSelection(TV_RESULT_LIST); },
                   -1},
        NestedCase{"FindStringF_Progress_ReplaceString", &kFindStringF, Callback::kProgress,
                   "ReplaceString",
                   [](auto&) { return api::ReplaceString(1, 0, 0, 0, 0, 0, 0, 0); }, -1},
        NestedCase{"FindStringF_Status_ReplaceBlockF", &kFindStringF, Callback::kStatus,
                   "ReplaceBlock_f",
                   [](NestedExports& t) {
                     return api::ReplaceBlock_f("pin", 1, 0, 0, 0, 0, t.ListFile(), t.ResultFile(),
                                                0, 0, 0, 0, 0, 0);
                   },
                   -1},
        NestedCase{"FindBlock_Review_RemoveSelectionResults", &kFindBlockReviewed,
                   Callback::kReview, "RemoveSelection",
                   [](auto&) { return api::RemoveSelection(TV_RESULT_LIST); }, -1},
        NestedCase{"FindBlock_Review_ClearMatches", &kFindBlockReviewed, Callback::kReview,
                   "Clear", [](auto&) { return api::Clear(TV_MATCH_LIST); }, 0},
        NestedCase{"FindBlock_Review_SetStateScan", &kFindBlockReviewed, Callback::kReview,
                   "SetState", [](auto&) { return api::SetState(TV_SCAN_LIST, -1, 0); }, -1},
        NestedCase{"FindBlock_Review_GetMatchOffset", &kFindBlockReviewed, Callback::kReview,
                   "GetMatchOffset",
                   [](auto&) {
                     // The 32-byte buffer and its size are passed together. A refused call must
                     // leave the answer at -1 whatever the buffer holds.
                     char text[32];
                     return api::GetMatchOffset(TV_MATCH_LIST, 0, text, sizeof text);
                   },
                   -1},
        NestedCase{"FindBlock_Status_PaintView", &kFindBlockReviewed, Callback::kStatus,
                   "paint_view", [](auto&) { return api::paint_view(0, 0, 0, 0); }, -1},
        NestedCase{"ReplaceString_Status_Undo", &kReplaceString, Callback::kStatus, "Undo",
                   [](auto&) { return api::Undo(); }, -1},
        NestedCase{"ReplaceString_Poll_Initialize", &kReplaceString, Callback::kPoll,
                   "Initialize", [](auto&) { return api::Initialize(); }, 0},
        NestedCase{"ReplaceString_Progress_SetCallBacks", &kReplaceString, Callback::kProgress,
                   "SetCallBacks",
                   [](auto&) {
                     // The wrapper answers 0 whatever SetCallBacks does. So the refusal shows only
                     // in the record and in the unchanged outcome.
                     const EngineCallbacks none{};
                     api::SetCallBacks(&none);
                     return 0;
                   },
                   0},
        NestedCase{"ReplaceBlockF_Review_ReplaceBlockF", &kReplaceBlockFReviewed,
                   Callback::kReview, "ReplaceBlock_f",
                   [](NestedExports& t) {
                     // The same export as the outer run, re-entered from its own review.
                     return api::ReplaceBlock_f("pin", 1, 0, 0, 0, 0, t.ListFile(), t.ResultFile(),
                                                0, 0, 0, 0, 0, 0);
                   },
                   -1},
        NestedCase{"ReplaceBlockF_Poll_FindFiles", &kReplaceBlockFReviewed, Callback::kPoll,
                   "FindFiles",
                   [](NestedExports& t) {
                     return api::FindFiles(TV_FOLDER_LIST, t.Folder().c_str(), kNoColumns, "");
                   },
                   -1}),
    [](const auto& info) { return std::string(info.param.label); });

// The calls the program's match viewer makes while the host reviews a file,
// each with arguments that succeed on the reviewed file's match list and
// view.
struct ViewerCall {
  // The routine as refusal records name it. ItsCallsAreLetIn... matches the records by this name.
  const char* name;
  std::function<int32_t()> call;
};

class ViewerDuringReview : public NestedExports {
 protected:
  // The calls are listed in a viewer's order: attach, build, read, select, drop, save and reset.
  // They share surface_, text_ and at_. For example, select_view_match takes the positions that
  // get_view_track_pos wrote into at_.
  std::vector<ViewerCall> Calls() {
    return {
        {"attach_view_window", [this] { return api::attach_view_window(&surface_); }},
        {"build_match_view", [] { return api::build_match_view("\r\n", 0); }},
        {"set_view_hex_width", [] { return api::set_view_hex_width(0); }},
        {"get_view_hex_width", [] { return api::get_view_hex_width(); }},
        {"get_view_separator", [this] { return api::get_view_separator(text_, sizeof text_); }},
        {"get_view_line_count", [] { return api::get_view_line_count(); }},
        {"paint_view", [] { return api::paint_view(0, 0, 0, 0); }},
        {"get_view_first_line", [] { return api::get_view_first_line(); }},
        {"get_view_scroll_pos", [this] { return api::get_view_scroll_pos(&at_[0], &at_[1]); }},
        {"get_view_track_pos", [this] { return api::get_view_track_pos(&at_[0], &at_[1]); }},
        {"select_view_match", [this] { return api::select_view_match(0, at_); }},
        {"hit_test_view",
         [this] {
           // The hit is tested one pixel inside the drawn "needle". If paint drew none, the answer
           // is -1 and the call counts as failed.
           const RecordingSurface::Text* match = surface_.Find("needle");
           return match != nullptr ? api::hit_test_view(match->x + 1, match->top + 1) : -1;
         }},
        {"clear_view_match", [] { return api::clear_view_match(); }},
        {"GetCount", [] { return api::GetCount(TV_MATCH_LIST, -1); }},
        {"get_match_flag", [] { return api::get_match_flag(TV_MATCH_LIST, 0); }},
        {"GetMatchLength",
         [this] { return api::GetMatchLength(TV_MATCH_LIST, 0, text_, sizeof text_); }},
        {"GetMatchText", [this] { return api::GetMatchText(TV_MATCH_LIST, 0, text_, sizeof text_); }},
        // The user drops the second match; the view shows it dropped.
        {"SetState", [] { return api::SetState(TV_MATCH_LIST, 1, 0); }},
        {"GetState", [] { return api::GetState(TV_MATCH_LIST, 1); }},
        {"set_view_match_state", [] { return api::set_view_match_state(1, 0); }},
        {"save_occurrences",
         [this] { return api::save_occurrences(temp_.File("kept.txt").c_str(), "\r\n"); }},
        {"reset_view", [] { return api::reset_view(); }},
    };
  }

  // The surface the view paints on. hit_test_view finds the drawn match through it.
  RecordingSurface surface_;
  // One buffer for every text call. The review copies each result out before the next call
  // overwrites it.
  char text_[64] = {};
  int32_t at_[2] = {};
};

TEST_F(ViewerDuringReview, ItsCallsAreLetInDuringTheReviewAndRefusedAtOtherCallbacks) {
  Prepare();
  // The scan list is emptied, so the replace runs on r.txt alone.
  ASSERT_EQ(api::Clear(TV_SCAN_LIST), 1);
  AddFile("r.txt", "needle a needle b");
  const std::vector<ViewerCall> calls = Calls();
  std::vector<int32_t> outside;
  // This flag tells a status text sent during the review, which must not nest, from one sent by
  // the replace itself.
  bool reviewing = false;
  g_nesting_in = Callback::kStatus;
  g_nested = [&] {
    // A status text the viewer's own GetCount sends comes inside the review.
    if (reviewing) return;
    // Outside the review, all of the calls are made at each status text. Each answer is kept.
    for (const ViewerCall& call : calls) outside.push_back(call.call());
  };
  std::vector<std::string> failed_in_review;
  std::string length, text;
  // This runs while the host reviews a file's matches. It is the only time the viewer's calls are
  // let in.
  host().while_reviewing = [&](const std::string&) {
    reviewing = true;
    for (const ViewerCall& call : calls) {
      if (call.call() < 0) failed_in_review.push_back(call.name);
      // GetMatchLength and GetMatchText both write text_. Each result is copied out right after
      // its call.
      if (call.name == std::string("GetMatchLength")) length = text_;
      if (call.name == std::string("GetMatchText")) text = text_;
    }
    reviewing = false;
  };
  // Replaces the kept matches: the first only.
  const int32_t answer = api::ReplaceBlock("pin", 1, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0);
  g_nested = nullptr;
  // The surface is detached before the fixture that owns surface_ is destroyed.
  api::attach_view_window(nullptr);

  EXPECT_EQ(answer, 1);
  // gtest streams the message only when the expectation fails, so front() is read only from a
  // non-empty vector.
  EXPECT_TRUE(failed_in_review.empty()) << failed_in_review.front();
  // The length comes back as text: "6" for "needle".
  EXPECT_EQ(length, "6");
  EXPECT_EQ(text, "needle");
  // Only the first match was replaced, because SetState dropped the second during the review.
  EXPECT_TRUE(SameBytes(ReadFile(temp_.File("r.txt")), "pin a needle b"));
  // save_occurrences wrote the one match still kept, followed by the given separator.
  EXPECT_TRUE(SameBytes(ReadFile(temp_.File("kept.txt")), "needle\r\n"));
  // Outside the review every one was refused, at each of several status
  // texts, and recorded once.
  ASSERT_GT(outside.size(), calls.size());
  EXPECT_EQ(outside, std::vector<int32_t>(outside.size(), -1));
  const std::string records = ErrorRecordLines();
  for (const ViewerCall& call : calls) {
    // Each call is recorded once however often it was refused. The total below also admits no
    // refusal other than these.
    EXPECT_EQ(Occurrences(records, RefusalRecord(call.name, "ReplaceBlock")), 1u) << call.name;
  }
  EXPECT_EQ(Occurrences(records, "it was refused"), calls.size()) << records;
}

TEST_F(ViewerDuringReview, ItsCallsFromAnotherThreadAreRefusedDuringTheReview) {
  // The review is open on the run's thread; the same calls from a second
  // thread at that moment are refused.
  Prepare();
  ASSERT_EQ(api::Clear(TV_SCAN_LIST), 1);
  AddFile("r.txt", "needle a needle b");
  std::vector<int32_t> answers;
  host().while_reviewing = [&](const std::string&) {
    // The thread is joined inside the callback, so both of its calls run while the review is open
    // on the run's thread.
    std::thread other([&] {
      answers.push_back(api::GetCount(TV_MATCH_LIST, -1));
      answers.push_back(api::get_view_line_count());
    });
    other.join();
  };
  // There are two matches in r.txt.
  EXPECT_EQ(api::FindBlock(1, 0, 0, "", 1, 0), 2);
  EXPECT_EQ(answers, (std::vector<int32_t>{-1, -1}));
  const std::string records = ErrorRecordLines();
  EXPECT_EQ(Occurrences(records, RefusalRecord("GetCount", "FindBlock")), 1u) << records;
  EXPECT_EQ(Occurrences(records, RefusalRecord("get_view_line_count", "FindBlock")), 1u);
}

// The viewer's calls are let in from the review prompt only: one of them
// re-entered from its own polls, progress or status texts, or from the
// drawing surface it paints on, is refused like any nested call, and the
// call it came from ends as an undisturbed one does. Let in, a rebuild from
// a build's poll crashed, and a rebuild from a paint's DrawText freed the
// layout the painter walked.
enum class From { kPoll, kProgress, kStatus, kSurface };

// outer_call gets the path of kept.txt, used only by the save row. nested names the routine the
// refusal record must name.
struct ReentryCase {
  const char* label;
  const char* outer;  // the viewer's call, as records name it
  std::function<int32_t(const std::string& saved)> outer_call;
  From from;
  const char* surface_call;  // with kSurface: the surface method the call comes from
  const char* nested;
  std::function<int32_t()> nested_call;
};
void PrintTo(const ReentryCase& c, std::ostream* os) { *os << c.label; }

class ReentryDuringReview : public ViewerDuringReview,
                            public ::testing::WithParamInterface<ReentryCase> {
 protected:
  // The viewer's call, with its polls and pulses asking the host at once.
  int32_t Outer(const ReentryCase& c) {
    // The drawing is cleared so texts holds only this call's output. The counters are placed at
    // the threshold so the first poll and the first pulse ask the host.
    surface_.ClearDrawing();
    MatchView::throttle_counters().poll = kPollsBetweenAsks;
    MatchView::throttle_counters().pulse = kPollsBetweenAsks;
    return c.outer_call(temp_.File("kept.txt"));
  }
};

TEST_P(ReentryDuringReview, IsRefusedAndTheViewersCallEndsUndisturbed) {
  const ReentryCase& c = GetParam();
  Prepare();
  ASSERT_EQ(api::Clear(TV_SCAN_LIST), 1);
  std::string lines;
  // There are forty lines, each with one needle. That gives enough lines for a view with polls and
  // progress, and FindBlock answers 40.
  for (int i = 0; i < 40; ++i) lines += "line " + std::to_string(i) + " needle\r\n";
  AddFile("r.txt", lines);
  int32_t undisturbed = 0, disturbed = 0;
  std::vector<std::string> drawn_undisturbed, drawn_disturbed;
  std::vector<int32_t> nested;
  const auto nest = [&] { nested.push_back(c.nested_call()); };
  host().while_reviewing = [&](const std::string&) {
    // The view is attached and built inside the review, so both outer calls below work on the same
    // match list and view.
    ASSERT_EQ(api::attach_view_window(&surface_), 1);
    ASSERT_GT(api::build_match_view("\r\n", 0), 0);
    // The undisturbed call runs first. The drawn texts are copied out before the disturbed call
    // clears them.
    undisturbed = Outer(c);
    for (const auto& text : surface_.texts) drawn_undisturbed.push_back(text.bytes);
    if (c.from == From::kSurface) {
      surface_.inside_call = [&](std::string_view call) {
        if (call == c.surface_call) nest();
      };
    } else {
      // Poll, progress and status reach the host through the nesting callbacks. A surface re-entry
      // instead comes from the surface's own hook, for the one named method.
      g_nesting_in = c.from == From::kPoll       ? Callback::kPoll
                     : c.from == From::kProgress ? Callback::kProgress
                                                 : Callback::kStatus;
      g_nested = nest;
    }
    disturbed = Outer(c);
    // Both hooks are cleared before the surface is detached, so the detach itself is not
    // re-entered.
    g_nested = nullptr;
    surface_.inside_call = nullptr;
    for (const auto& text : surface_.texts) drawn_disturbed.push_back(text.bytes);
    api::attach_view_window(nullptr);
  };
  EXPECT_EQ(api::FindBlock(1, 0, 0, "", 1, 0), 40);

  ASSERT_FALSE(nested.empty()) << "the call was never re-entered";
  EXPECT_EQ(nested, std::vector<int32_t>(nested.size(), -1));
  // The viewer's call must answer the same, and draw the same texts, with and without the refused
  // re-entry.
  EXPECT_EQ(disturbed, undisturbed);
  EXPECT_EQ(drawn_disturbed, drawn_undisturbed);
  const std::string records = ErrorRecordLines();
  EXPECT_EQ(Occurrences(records, RefusalRecord(c.nested, c.outer)), 1u) << records;
  // This is the only refusal in all the records. The review's own calls, and the build and paint
  // made before the outer calls, were let in.
  EXPECT_EQ(Occurrences(records, "it was refused"), 1u) << records;
}

int32_t Build(const std::string&) { return api::build_match_view("\r\n", 0); }
int32_t Paint(const std::string&) { return api::paint_view(0, 0, 1, 0); }
int32_t ResetView() { return api::reset_view(); }
// Rebuild passes a separator other than Build's. A refusal still leaves what Build laid out.
int32_t Rebuild() { return api::build_match_view("\n", 0); }

INSTANTIATE_TEST_SUITE_P(
    Table, ReentryDuringReview,
    ::testing::Values(
        ReentryCase{"BuildFromItsPoll_ResetView", "build_match_view", Build, From::kPoll, "",
                    "reset_view", ResetView},
        ReentryCase{"BuildFromItsProgress_Build", "build_match_view", Build, From::kProgress, "",
                    "build_match_view", Rebuild},
        ReentryCase{"PaintFromDrawText_Build", "paint_view", Paint, From::kSurface, "DrawText",
                    "build_match_view", Rebuild},
        ReentryCase{"PaintFromFillRect_ResetView", "paint_view", Paint, From::kSurface,
                    "FillRect", "reset_view", ResetView},
        ReentryCase{"PaintFromSelectFont_Detach", "paint_view", Paint, From::kSurface,
                    "SelectFont", "attach_view_window",
                    [] { return api::attach_view_window(nullptr); }},
        ReentryCase{"CountFromItsStatus_SetStateMatches", "GetCount",
                    [](const std::string&) { return api::GetCount(TV_MATCH_LIST, -1); },
                    From::kStatus, "", "SetState", [] { return api::SetState(TV_MATCH_LIST, 1, 0); }},
        ReentryCase{"SaveFromItsStatus_ResetView", "save_occurrences",
                    [](const std::string& saved) {
                      // The file save_occurrences writes. ViewerDuringReview's first test also
                      // writes it.
                      return api::save_occurrences(saved.c_str(), "\r\n");
                    },
                    From::kStatus, "", "reset_view", ResetView}),
    [](const auto& info) { return std::string(info.param.label); });

}  // namespace
}  // namespace tenvik::testing
