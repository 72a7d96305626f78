#pragma once
// A file put in place of another by a rename is a new file: what the old one
// carried besides its content and mode (user.* and security.* attributes,
// its access control list, stored as system.posix_acl_access) is lost unless
// it is copied over first.

namespace tenvik::writers {

// Gives the open file `to` the extended attributes of the open file `from`:
// each is copied (one `to` holds with the same value already is left alone),
// and one `to` holds that `from` lacks (an access list inherited from the
// folder) is removed; security labels, which the system gives a new file,
// stay. True when done, also when `from` has none or its file system keeps
// none; false with errno set at the first attribute that could not be.
bool CopyExtendedAttributes(int from, int to);

}  // namespace tenvik::writers
