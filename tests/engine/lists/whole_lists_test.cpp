// A bulk change keeps its list whole at every callback it makes: as it was
// before the change or as it is after, never half changed and never a freed
// item. The engine refuses a host's read from inside a callback, so the
// test reads the list itself at each one. (Run under AddressSanitizer as
// well.)
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "api/exports.h"
#include "files/file_item.h"
#include "lists/item_list.h"
#include "state/engine.h"
#include "string_pairs/string_pair.h"
#include "undo/undo_entry.h"
#include "support/engine_fixture.h"

namespace tenvik {
namespace {

// Zero-initialised column flags, passed wherever the API asks for columns.
constexpr uint8_t kNoColumns[TV_COLUMN_COUNT] = {};
// Used both as the number of files each folder gets and as the number of prompt answers queued.
constexpr int kFiles = 150;

class WholeLists : public testing::EngineTest {
 public:
  std::string Root() const { return temp_.path().string(); }
  std::string File(const std::string& name) const { return temp_.File(name); }
  std::string Write(const std::string& name, const std::string& content) const {
    return temp_.Write(name, content);
  }
  // 150 files in `folder`, half of them text, half binary files that ask
  // the host whether to add them.
  void WriteFiles(const std::string& folder, const char* text_extension = ".txt") {
    // Even i gives a text file and odd i a binary one. The names f1000 to f1149 all have four
    // digits, so sorting by name matches sorting by number.
    for (int i = 0; i < kFiles; ++i) {
      const bool text = i % 2 == 0;
      temp_.Write(folder + "/f" + std::to_string(1000 + i) + (text ? text_extension : ".bin"),
                  text ? "x" : "\x01");
    }
  }
  int32_t Find(int32_t list, const std::string& folder) {
    return api::FindFiles(list, ("0" + Root() + "/" + folder + "/*").c_str(), kNoColumns, "");
  }
  // 150 files rewritten by a replace run with safe copies: the undo list
  // file names them all.
  void ReplaceWithSafeCopies() {
    for (int i = 0; i < kFiles; ++i) temp_.Write("u/f" + std::to_string(1000 + i) + ".txt", "old");
    // Every step must succeed, and ReplaceString must rewrite all 150 files. Otherwise the undo
    // cases would watch a shorter list than they expect.
    ASSERT_EQ(Find(TV_SCAN_LIST, "u"), kFiles);
    ASSERT_EQ(api::SetState(TV_SCAN_LIST, -1, 1), kFiles);
    ASSERT_EQ(api::AddStringPair("old", "new"), 1);
    ASSERT_EQ(api::SetState(TV_STRING_PAIR_LIST, -1, 1), 1);
    ASSERT_EQ(api::SetUndoFile(File("undo/undo_list.txt").c_str()), 1);
    ASSERT_EQ(api::ReplaceString(0, 0, 0, 0, 0, 0, 1, 0), kFiles);
  }
  void SelectEveryOther(int32_t list) {
    // GetCount is read again on every pass. Positions 0, 2, 4 and so on are selected, which is 75
    // of 150 items.
    for (int32_t i = 0; i < api::GetCount(list, -1); i += 2) api::SetState(list, i, 1);
  }
  // Lines of "state text", in position order, read from the list itself
  // as the host's accessors read it.
  static std::string Snapshot(int32_t list_id) {
    std::string lines;
    // The id must name an existing list, because the result is dereferenced without a check.
    ItemList& list = *FindList(list_id);
    for (size_t i = 0; i < list.Count(); ++i) {
      std::string text;
      // Each kind shows its own text field. Any kind not listed is read as a FileItem.
      switch (list.kind()) {
        case ItemKind::StringPair: text = list.As<StringPair>(i)->find_text; break;
        case ItemKind::ReplaceValue: text = list.As<ReplaceValue>(i)->text; break;
        case ItemKind::UndoEntry: text = list.As<UndoEntry>(i)->original; break;
        default: text = list.As<FileItem>(i)->path(); break;
      }
      lines += std::to_string(list.GetAt(i)->state) + " " + text + "\n";
    }
    return lines;
  }
};

// label names the case in test output through PrintTo. watched is the list being snapshotted.
// prepare builds the starting state, and change runs the bulk operation and returns its result.
struct BulkCase {
  const char* label;
  int32_t watched;
  std::function<void(WholeLists&)> prepare;
  std::function<int32_t(WholeLists&)> change;
};
void PrintTo(const BulkCase& c, std::ostream* os) { *os << c.label; }

class BulkChanges : public WholeLists, public ::testing::WithParamInterface<BulkCase> {};

TEST_P(BulkChanges, AreSeenBeforeOrAfterNeverHalfway) {
  const BulkCase& c = GetParam();
  c.prepare(*this);
  const std::string before = Snapshot(c.watched);
  std::vector<std::string> seen;
  // The host calls this hook at every callback made during the change, and each call records a
  // snapshot of the watched list.
  host().inside_callback = [&] { seen.push_back(Snapshot(c.watched)); };
  // One answer is queued for each file, so every binary-file prompt is answered 1.
  host().prompt_answers.assign(kFiles, 1);
  testing::ResetAllThrottleCounters();
  // The change may answer any count, but never a negative value.
  EXPECT_GE(c.change(*this), 0);
  host().inside_callback = nullptr;
  const std::string after = Snapshot(c.watched);
  // Both guards keep the test from passing by accident: the list has to change, and at least one
  // callback has to have been seen.
  ASSERT_NE(before, after) << "the case must change the list";
  ASSERT_FALSE(seen.empty());
  int halfway = 0;
  // A view counts as halfway when it matches neither the list before the change nor the list after
  // it.
  for (const std::string& view : seen) halfway += view != before && view != after;
  EXPECT_EQ(halfway, 0) << "of " << seen.size() << " views";
}

INSTANTIATE_TEST_SUITE_P(
    Table, BulkChanges,
    ::testing::Values(
        BulkCase{"RemoveSelection", TV_SCAN_LIST,
                 [](WholeLists& t) {
                   t.WriteFiles("a");
                   t.Find(TV_SCAN_LIST, "a");
                   t.SelectEveryOther(TV_SCAN_LIST);
                 },
                 [](WholeLists&) { return api::RemoveSelection(TV_SCAN_LIST); }},
        BulkCase{"SetStateToggle", TV_SCAN_LIST,
                 [](WholeLists& t) {
                   t.WriteFiles("a");
                   t.Find(TV_SCAN_LIST, "a");
                 },
                 [](WholeLists&) { return api::SetState(TV_SCAN_LIST, -1, -1); }},
        BulkCase{"SelectDuplicates", TV_SCAN_LIST,
                 [](WholeLists& t) {
                   t.WriteFiles("a");
                   t.WriteFiles("b");
                   // Both folders go into one search, joined by "|". Every file name then appears
                   // twice, once under a and once under b, which gives SelectDuplicates pairs to
                   // find.
                   api::FindFiles(TV_SCAN_LIST,
                                  ("0" + t.Root() + "/a/*|0" + t.Root() + "/b/*").c_str(),
                                  kNoColumns, "");
                   t.SelectEveryOther(TV_SCAN_LIST);
                 },
                 [](WholeLists&) { return api::SelectDuplicates(TV_SCAN_LIST, TV_COL_FILENAME); }},
        BulkCase{"CompareLists", TV_SCAN_LIST,
                 [](WholeLists& t) {
                   t.WriteFiles("a");
                   // The b folder gets ".htm" instead of ".txt". By file name, only the .bin files
                   // then match between the two lists.
                   t.WriteFiles("b", ".htm");
                   t.Find(TV_SCAN_LIST, "a");
                   t.Find(TV_FOLDER_LIST, "b");
                   t.SelectEveryOther(TV_SCAN_LIST);
                 },
                 [](WholeLists&) { return api::CompareLists(TV_COL_FILENAME, 1); }},
        BulkCase{"FindInListSelecting", TV_SCAN_LIST,
                 [](WholeLists& t) {
                   t.WriteFiles("a");
                   t.Find(TV_SCAN_LIST, "a");
                   t.SelectEveryOther(TV_SCAN_LIST);
                 },
                 [](WholeLists&) {
                   return api::FindInList(TV_SCAN_LIST, TV_COL_FILENAME, ".bin", 0, 0, 0, 0, 0,
                                          1);
                 }},
        BulkCase{"AddFileToList", TV_SCAN_LIST,
                 [](WholeLists& t) {
                   t.WriteFiles("a");
                   t.Find(TV_FOLDER_LIST, "a");
                   // Every folder-list entry is selected, so all of them are added to the scan
                   // list, which the change is watched on.
                   api::SetState(TV_FOLDER_LIST, -1, 1);
                 },
                 [](WholeLists&) {
                   return api::AddFileToList(TV_FOLDER_LIST, TV_SCAN_LIST, kNoColumns);
                 }},
        BulkCase{"FindFiles", TV_SCAN_LIST,
                 [](WholeLists& t) {
                   t.WriteFiles("a");
                   t.WriteFiles("b");
                   t.Find(TV_SCAN_LIST, "a");
                 },
                 [](WholeLists& t) { return t.Find(TV_SCAN_LIST, "b"); }},
        BulkCase{"LoadFileList", TV_SCAN_LIST,
                 [](WholeLists& t) {
                   t.WriteFiles("a");
                   t.Find(TV_SCAN_LIST, "a");
                   std::string lines;
                   // 150 CRLF-ended path lines, so loading replaces the 150 found files with
                   // different entries.
                   for (int i = 0; i < kFiles; ++i) lines += "/l/" + std::to_string(i) + "\r\n";
                   t.Write("l.sfl", lines);
                 },
                 [](WholeLists& t) {
                   return api::LoadFileList(t.File("l.sfl").c_str(), kNoColumns);
                 }},
        BulkCase{"LoadStringPair", TV_STRING_PAIR_LIST,
                 [](WholeLists& t) {
                   api::AddStringPair("old", "x");
                   std::string lines;
                   // Each line holds two tab-separated fields, giving 150 pairs in place of the
                   // single pair added above.
                   for (int i = 0; i < kFiles; ++i) lines += "p" + std::to_string(i) + "\tr\r\n";
                   t.Write("p.rsl", lines);
                 },
                 [](WholeLists& t) { return api::LoadStringPair(t.File("p.rsl").c_str()); }},
        BulkCase{"LoadReplaceList", TV_REPLACE_LIST,
                 [](WholeLists& t) {
                   // A one-value list is loaded first, so the load being watched starts from a
                   // non-empty list.
                   api::load_replace_list(t.Write("old.txt", "old\r\n").c_str());
                   std::string lines;
                   for (int i = 0; i < kFiles; ++i) lines += "v" + std::to_string(i) + "\r\n";
                   t.Write("v.txt", lines);
                 },
                 [](WholeLists& t) {
                   return api::load_replace_list(t.File("v.txt").c_str());
                 }},
        BulkCase{"GetUndoList", TV_UNDO_LIST,
                 [](WholeLists& t) { t.ReplaceWithSafeCopies(); },
                 [](WholeLists&) { return api::GetUndoList(); }},
        BulkCase{"Undo", TV_UNDO_LIST,
                 [](WholeLists& t) {
                   t.ReplaceWithSafeCopies();
                   ASSERT_EQ(api::GetUndoList(), kFiles);
                   t.SelectEveryOther(TV_UNDO_LIST);
                 },
                 [](WholeLists&) {
                   // Exactly the selected files come back, whatever the host read meanwhile.
                   std::vector<std::pair<std::string, bool>> files;
                   char path[TV_TEXT_BUFFER_SIZE];
                   // The names and selection states are read before Undo, because Undo changes the
                   // list.
                   for (int32_t i = 0; i < api::GetCount(TV_UNDO_LIST, -1); ++i) {
                     api::GetOrigFile(i, path, sizeof path);
                     files.emplace_back(path, api::GetState(TV_UNDO_LIST, i) == 1);
                   }
                   const int32_t left = api::Undo();
                   // Undo answers the entries left on the list, which are the 75 unselected ones.
                   // Selected files are back to "old", while the others still read "new".
                   EXPECT_EQ(left, kFiles / 2);
                   for (const auto& [file, selected] : files) {
                     EXPECT_EQ(testing::ReadFile(file), selected ? "old" : "new") << file;
                   }
                   return left;
                 }}));

}  // namespace
}  // namespace tenvik
