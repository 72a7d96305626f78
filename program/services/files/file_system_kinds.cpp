#include "services/files/file_system_kinds.h"

namespace tenvik::program {

bool AnswersLikeADisk(const Mount& mount) { return mount.answers_like_a_disk; }

}  // namespace tenvik::program
