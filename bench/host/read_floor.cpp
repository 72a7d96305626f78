// tenvik-read-floor FOLDER: the floor of a find over a tree. Walks the
// folder, and opens, checks and reads every regular file into one reused
// buffer, searching nothing; prints the bytes read.
#include <fcntl.h>
#include <ftw.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <vector>

namespace {

std::vector<char> g_buffer(size_t{1} << 20);
unsigned long long g_bytes = 0;

int ReadOne(const char* path, const struct stat* status, int type, struct FTW*) {
  if (type != FTW_F || !S_ISREG(status->st_mode)) return 0;
  const int fd = ::open(path, O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) return 0;
  struct stat opened;
  if (::fstat(fd, &opened) == 0) {
    if (static_cast<size_t>(opened.st_size) + 1 > g_buffer.size()) g_buffer.resize(opened.st_size + 1);
    // Read as a find reads: the size the status gave, no read past it.
    size_t left = static_cast<size_t>(opened.st_size);
    for (ssize_t n; left > 0 && (n = ::read(fd, g_buffer.data(), left)) > 0;) {
      g_bytes += static_cast<size_t>(n);
      left -= static_cast<size_t>(n);
    }
  }
  ::close(fd);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: tenvik-read-floor FOLDER\n");
    return 2;
  }
  if (::nftw(argv[1], ReadOne, 64, FTW_PHYS) != 0) return 1;
  std::printf("%llu\n", g_bytes);
  return 0;
}
