// The error numbers of operating-system failures.
#include <cerrno>

#include "platform/files.h"

namespace kal {

int error_from_errno(int err) {
  switch (err) {
    case ENOENT:
    case ENOTDIR:
      return 63;
    case EEXIST:
    case ENOTEMPTY:
      return 64;
    case EACCES:
    case EPERM:
    case EBUSY:
    case ETXTBSY:
    case EISDIR:
    case EAGAIN:
      return 75;
    case EMFILE:
    case ENFILE:
      return 66;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
    case EIO:
      return 67;
    case ENOMEDIUM:
    case ENOTCONN:
    case ESTALE:
      return 72;
    case EROFS:
      return 73;
    case EILSEQ:
    case ELOOP:
      return 55;
    case ENAMETOOLONG:
      return 61;
    case ENODEV:
    case ENXIO:
      return 60;
    case EMEDIUMTYPE:
      return 71;
    case EDEADLK:
    case ENOLCK:
      return 59;
    case ENOTSUP:
    case ENOSYS:
      return 28;
    case EINVAL:
      return 5;
    case ENOMEM:
      return 7;
    default:
      return 27;
  }
}

}  // namespace kal
