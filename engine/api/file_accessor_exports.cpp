// Reading the fields of listed files into the caller's buffers.
#include <string>

#include "api/exports.h"
#include "api/guard.h"
#include "api/text_buffer.h"
#include "files/file_item.h"
#include "files/file_texts.h"
#include "platform/file_types.h"

namespace tenvik::api {

namespace {

// Answers the file at index in a list that get_list_of accepts for file items, or null for an
// unknown list or a negative index; the sign is checked before the cast, so -1 never becomes a
// huge size_t position.
FileItem* FileAt(int32_t list_id, int32_t index) {
  ItemList* list = get_list_of(list_id, ItemKind::File);
  if (list == nullptr || index < 0) return nullptr;
  return list->As<FileItem>(static_cast<size_t>(index));
}

// Writes an empty text into the caller's buffer; a false answer from CopyToBuffer for this buffer
// and size makes every caller answer -1 before any lookup.
bool Empties(char* buffer, int32_t size) { return CopyToBuffer(buffer, size, {}); }

// A text field: the buffer emptied first; -1 for a bad list, index or a missing field.
template <class Field>
int32_t CopyField(int32_t list_id, int32_t index, char* buffer, int32_t size, Field field) {
  if (!Empties(buffer, size)) return -1;
  FileItem* item = FileAt(list_id, index);
  if (item == nullptr) return -1;
  const std::string_view text = field(*item);
  // An empty field counts as missing, so the buffer keeps the empty text written above and -1 is
  // answered.
  if (text.empty()) return -1;
  CopyToBuffer(buffer, size, text);
  return 1;
}

// A formatted field: a negative item flag is answered instead, with an empty text.
template <class Format>
int32_t CopyFormatted(int32_t list_id, int32_t index, char* buffer, int32_t size,
                      Format format) {
  if (!Empties(buffer, size)) return -1;
  FileItem* item = FileAt(list_id, index);
  if (item == nullptr) return -1;
  // A negative flag, such as the -1 set on a file that could not be queried, is answered as it is,
  // and the buffer stays empty.
  if (item->flag < 0) return item->flag;
  std::string text;
  // The formatter writes into a local string; when it fails, -1 is answered and the buffer is
  // still empty.
  if (!format(*item, text)) return -1;
  CopyToBuffer(buffer, size, text);
  return 1;
}

// The time getter is chosen by member pointer and with_seconds is passed on to FormatFileTime; a
// conversion failure is logged under routine only when routine is not null.
int32_t CopyTime(int32_t list_id, int32_t index, char* buffer, int32_t size,
                 uint64_t (FilePath::*time)() const, bool with_seconds, const char* routine) {
  return CopyFormatted(list_id, index, buffer, size, [&](const FileItem& item, std::string& text) {
    if (FormatFileTime((item.*time)(), with_seconds, text)) return true;
    if (routine != nullptr) LogError("Getting local time failed", "Getting local time", routine);
    return false;
  });
}

}  // namespace

// Each export runs its body through Guarded, giving its own routine name and -1; here a file with
// an empty name answers -1.
int32_t GetFilename(int32_t list_id, int32_t index, char* buffer, int32_t size) {
  return Guarded("GetFilename", -1, [&] {
    return CopyField(list_id, index, buffer, size, [](const FileItem& f) { return f.name(); });
  });
}

int32_t GetFullName(int32_t list_id, int32_t index, char* buffer, int32_t size) {
  return Guarded("GetFullName", -1, [&] {
    return CopyField(list_id, index, buffer, size,
                     [](const FileItem& f) { return std::string_view(f.path()); });
  });
}

int32_t GetDirectory(int32_t list_id, int32_t index, char* buffer, int32_t size) {
  return Guarded("GetDirectory", -1, [&] {
    // The buffer is left untouched unless the folder is found.
    if (buffer == nullptr || size < 1) return -1;
    FileItem* item = FileAt(list_id, index);
    if (item == nullptr || item->folder().empty()) return -1;
    CopyToBuffer(buffer, size, item->folder());
    return 1;
  });
}

int32_t GetType(int32_t list_id, int32_t index, char* buffer, int32_t size) {
  return Guarded("GetType", -1, [&] {
    if (!Empties(buffer, size)) return -1;
    FileItem* item = FileAt(list_id, index);
    // The field is looked at before the flag.
    if (item == nullptr || item->type_name() == nullptr) return -1;
    // The type is checked first, so an item with no type answers -1 even when its flag is
    // negative.
    if (item->flag < 0) return item->flag;
    CopyToBuffer(buffer, size, *item->type_name());
    return 1;
  });
}

int32_t GetCTime(int32_t list_id, int32_t index, char* buffer, int32_t size) {
  return Guarded("GetCTime", -1, [&] {
    return CopyTime(list_id, index, buffer, size, &FilePath::creation_time, true, "GetCTime");
  });
}

// Access times are formatted without seconds; creation and write times include them.
int32_t GetATime(int32_t list_id, int32_t index, char* buffer, int32_t size) {
  return Guarded("GetATime", -1, [&] {
    return CopyTime(list_id, index, buffer, size, &FilePath::access_time, false, "GetATime");
  });
}

// With a null routine, a failed time conversion here answers -1 and writes no log record.
int32_t GetMTime(int32_t list_id, int32_t index, char* buffer, int32_t size) {
  return Guarded("GetMTime", -1, [&] {
    return CopyTime(list_id, index, buffer, size, &FilePath::write_time, true, nullptr);
  });
}

// Size formatting always reports success here, so only a bad list, a bad index or a negative flag
// leaves the buffer empty.
int32_t GetSize(int32_t list_id, int32_t index, char* buffer, int32_t size) {
  return Guarded("GetSize", -1, [&] {
    return CopyFormatted(list_id, index, buffer, size, [](const FileItem& f, std::string& text) {
      FormatFileSize(f.size(), text);
      return true;
    });
  });
}

int32_t GetAttributes(int32_t list_id, int32_t index, char* buffer, int32_t size) {
  return Guarded("GetAttributes", -1, [&] {
    return CopyFormatted(list_id, index, buffer, size, [](const FileItem& f, std::string& text) {
      FormatAttributes(f.attributes(), text);
      return true;
    });
  });
}

// Unlike the getters, each failure is logged before -1 is answered, and the path is replaced
// whatever the item's flag is.
int32_t SetFullName(int32_t list_id, int32_t index, const char* path) {
  return Guarded("SetFullName", -1, [&] {
    ItemList* list = get_list_of(list_id, ItemKind::File);
    if (list == nullptr) {
      LogError("The list pointer is NULL", "Getting list pointer", "SetFullName");
      return -1;
    }
    if (path == nullptr) {
      LogError("The text pointer is NULL", "Getting parameters", "SetFullName");
      return -1;
    }
    FileItem* item = index < 0 ? nullptr : list->As<FileItem>(static_cast<size_t>(index));
    if (item == nullptr) {
      LogError("The item pointer is NULL", "Getting list item", "SetFullName");
      return -1;
    }
    item->SetPath(path);
    return 1;
  });
}

int32_t GetState(int32_t list_id, int32_t index) {
  // Uses get_list, so any list kind is accepted, not only file lists;
  // DuringReviewOnMatchList(list_id) is passed to Guarded as an extra argument.
  return Guarded("GetState", -1, DuringReviewOnMatchList(list_id), [&] {
    ItemList* list = get_list(list_id);
    Item* item = list == nullptr || index < 0 ? nullptr : list->GetAt(static_cast<size_t>(index));
    // Answers the raw state; elsewhere SumSizes and RemoveSelection treat state 1 as selected.
    return item == nullptr ? -1 : item->state;
  });
}

int32_t GetFlag(int32_t list_id, int32_t index) {
  return Guarded("GetFlag", -1, [&] {
    FileItem* item = FileAt(list_id, index);
    // A bad list or index also answers -1, which is the same value as the flag of a file that
    // could not be queried.
    return item == nullptr ? -1 : item->flag;
  });
}

int32_t IsTrashed(int32_t list_id, int32_t index) {
  return Guarded("IsTrashed", -1, [&] {
    FileItem* item = FileAt(list_id, index);
    // Answers 1 or 0 from trashed(), and -1 only when no file is found.
    return item == nullptr ? -1 : (item->trashed() ? 1 : 0);
  });
}

int32_t GetIcon(int32_t list_id, int32_t index, intptr_t* image_list, int32_t* icon_index) {
  return Guarded("GetIcon", -1, [&] {
    FileItem* item = FileAt(list_id, index);
    if (item == nullptr || image_list == nullptr || icon_index == nullptr) return -1;
    // A flagged item answers its flag and leaves both outputs untouched.
    if (item->flag < 0) return item->flag;
    *icon_index = item->icon_index();
    *image_list = *icon_index != 0 ? platform::kIconListHandle : 0;
    // Icon index 0 sets the image list to 0 and answers 0; any other index gets the shared
    // platform icon list handle, and the answer is 1 only when both values are nonzero.
    return *image_list != 0 && *icon_index != 0 ? 1 : 0;
  });
}

// Needs no list: it looks up a platform icon name by index, and an empty name answers -1 with the
// buffer left empty.
int32_t get_icon_name(int32_t icon_index, char* buffer, int32_t size) {
  return Guarded("get_icon_name", -1, [&] {
    if (!Empties(buffer, size)) return -1;
    const std::string_view name = platform::IconName(icon_index);
    if (name.empty()) return -1;
    CopyToBuffer(buffer, size, name);
    return 1;
  });
}

}  // namespace tenvik::api
