/*
 * Supplies the DriverTest helpers that fill the engine before a driver test runs. Fixture files
 * are written under the test's temp folder and added as FileItem entries to the engine's scan
 * finder. The find and exclusion patterns are set through the exports, and string pairs go
 * straight into the engine's pair list. Result lists are read back as (name, flag) pairs,
 * UndoEverything restores the whole undo list, and StatusTexts collects what the host recorder
 * received.
 */
#include "driver_fixture.h"

#include "api/exports.h"
#include "files/file_item.h"
#include "state/engine.h"
#include "string_pairs/string_pair.h"

namespace tenvik::testing {

std::string DriverTest::AddFile(const std::string& name, const std::string& content,
                                bool selected) {
  const std::string path = temp_.Write(name, content);
  AddEntry(path, selected);
  return path;
}

void DriverTest::AddEntry(const std::string& path, bool selected) {
  auto item = std::make_unique<FileItem>(path);
  // Selection is stored in the item's state field as 1 or 0.
  item->state = selected ? 1 : 0;
  engine().scan_finder->Append(std::move(item));
}

void DriverTest::SetFind(const char* text) {
  ASSERT_EQ(api::SetPattern("", text, "", 0, 0, 0, 0, 0, 0), 1);
}

void DriverTest::SetExclusion(const char* text) {
  ASSERT_EQ(api::SetExclusionPattern("", text, "", 0, 0, 0, 0, 0, 0), 1);
}

void DriverTest::AddPair(const char* find, const char* replacement, bool selected) {
  auto pair = std::make_unique<StringPair>(find, replacement);
  pair->state = selected ? 1 : 0;
  engine().string_pair_list->Append(std::move(pair));
}

std::vector<std::pair<std::string, int>> DriverTest::ListOf(int list_id) const {
  std::vector<std::pair<std::string, int>> entries;
  // Each entry of the list is read as a FileItem, and list_id must name an existing list.
  ItemList& list = *FindList(list_id);
  for (size_t i = 0; i < list.Count(); ++i) {
    const auto* file = list.As<FileItem>(i);
    entries.emplace_back(std::string(file->name()), file->flag);
  }
  return entries;
}

int32_t DriverTest::UndoEverything() {
  api::ClearUndoList();
  // The list was just cleared, so this call reloads it from the undo file; a negative answer ends
  // the run with -1 before anything is ticked or undone.
  if (api::GetUndoList() < 0) return -1;
  api::SetState(TV_UNDO_LIST, -1, 1);
  return api::Undo();
}

std::string DriverTest::StatusTexts() const {
  std::string text;
  for (const auto& info : HostRecorder::Current().infos) text += ToUtf8(info) + "\n";
  return text;
}

}  // namespace tenvik::testing
