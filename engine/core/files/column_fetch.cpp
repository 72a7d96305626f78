/*
 * Turns the host's column flag bytes into a request, fetches only the asked parts of a file item,
 * and reports whether every asked part succeeded.
 */
#include "files/column_fetch.h"

#include "tenvik130/api.h"

namespace tenvik {

ColumnRequest ColumnRequest::From(const uint8_t* flags) {
  ColumnRequest request;
  request.icon = flags[TV_COL_ICON] != 0;
  request.name = flags[TV_COL_FILENAME] != 0;
  request.folder = flags[TV_COL_PATH] != 0;
  request.type = flags[TV_COL_TYPE] != 0;
  // Any column from TV_COL_CREATED through TV_COL_ATTRIB asks for the one Info fetch, which fills
  // them all.
  for (int column = TV_COL_CREATED; column <= TV_COL_ATTRIB; ++column) {
    request.info = request.info || flags[column] != 0;
  }
  return request;
}

bool FetchName(FileItem& item) { return item.Name() != 0; }

bool FetchDetails(FileItem& item, const ColumnRequest& request) {
  bool complete = true;
  // Each asked fetch runs even after an earlier one failed, because complete is tested after the
  // call.
  if (request.folder) complete = item.Folder() != 0 && complete;
  if (request.icon) complete = item.Icon() != 0 && complete;
  if (request.type) complete = item.Type() != 0 && complete;
  if (request.info) complete = item.Info() != 0 && complete;
  return complete;
}

}  // namespace tenvik
