#pragma once
// A file put in place of another by a rename is a new file: what the old one
// carried besides its content and mode (user.* and security.* attributes,
// its access control list, stored as system.posix_acl_access) is lost unless
// it is copied over first.

namespace tenvik::writers {

// Copies every extended attribute of the open file `from` onto the open file
// `to` (one that `to` already holds with the same value is left alone).
// True when all were copied, also when `from` has none or its file system
// keeps none; false with errno set at the first that could not be.
bool CopyExtendedAttributes(int from, int to);

}  // namespace tenvik::writers
