#pragma once
// A file list that walks folders for a search specification.
#include "lists/item_list.h"

namespace tenvik {

class FileFinder : public ItemList {
 public:
  FileFinder() : ItemList(ItemKind::File) {}
};

}  // namespace tenvik
