// Loaded with LD_PRELOAD (bench/rewrite_cost.sh LEASES=0): every lease is
// refused, as where the file system or the owner allows none, so that the
// writers prove each file instead.
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <stdarg.h>
static int refuse(int cmd, long arg) { return cmd == F_SETLEASE && arg != F_UNLCK; }
int fcntl(int fd, int cmd, ...) {
  va_list ap; va_start(ap, cmd); long arg = va_arg(ap, long); va_end(ap);
  if (refuse(cmd, arg)) { errno = EINVAL; return -1; }
  static int (*real)(int, int, ...);
  if (!real) real = (int (*)(int, int, ...))dlsym(RTLD_NEXT, "fcntl");
  return real(fd, cmd, arg);
}
int fcntl64(int fd, int cmd, ...) {
  va_list ap; va_start(ap, cmd); long arg = va_arg(ap, long); va_end(ap);
  if (refuse(cmd, arg)) { errno = EINVAL; return -1; }
  static int (*real)(int, int, ...);
  if (!real) real = (int (*)(int, int, ...))dlsym(RTLD_NEXT, "fcntl64");
  return real(fd, cmd, arg);
}
