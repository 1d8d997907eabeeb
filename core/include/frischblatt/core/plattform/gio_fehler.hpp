// SPDX-FileCopyrightText: 2026 the Frischblatt developers <frischblatt@users.noreply.invalid>
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// For the parts that link GIO (the core itself does not): GIO's errors in the errno
// values whose texts the user reads (plattform::grund).
#include <gio/gio.h>

#include <cerrno>

namespace frischblatt::plattform {

// The errno value that stands for a GIO error; 0 for one that has none (the caller then
// shows GIO's own message, or a general reason).
inline int fehlernummerVon(const GError* fehler) noexcept {
    if (fehler == nullptr || fehler->domain != G_IO_ERROR) {
        return 0;
    }
    switch (fehler->code) {
        case G_IO_ERROR_NOT_FOUND:
            return ENOENT;
        case G_IO_ERROR_EXISTS:
            return EEXIST;
        case G_IO_ERROR_IS_DIRECTORY:
            return EISDIR;
        case G_IO_ERROR_NOT_DIRECTORY:
            return ENOTDIR;
        case G_IO_ERROR_NOT_EMPTY:
            return ENOTEMPTY;
        case G_IO_ERROR_FILENAME_TOO_LONG:
            return ENAMETOOLONG;
        case G_IO_ERROR_INVALID_FILENAME:
        case G_IO_ERROR_INVALID_ARGUMENT:
            return EINVAL;
        case G_IO_ERROR_TOO_MANY_LINKS:
            return ELOOP;
        case G_IO_ERROR_NO_SPACE:
            return ENOSPC;
        case G_IO_ERROR_PERMISSION_DENIED:
            return EACCES;
        case G_IO_ERROR_NOT_SUPPORTED:
        case G_IO_ERROR_NOT_SYMBOLIC_LINK:
            return EOPNOTSUPP;
        case G_IO_ERROR_CANCELLED:
            return ECANCELED;
        case G_IO_ERROR_READ_ONLY:
            return EROFS;
        case G_IO_ERROR_TIMED_OUT:
            return ETIMEDOUT;
        case G_IO_ERROR_BUSY:
            return EBUSY;
        case G_IO_ERROR_HOST_NOT_FOUND:
        case G_IO_ERROR_HOST_UNREACHABLE:
        case G_IO_ERROR_NETWORK_UNREACHABLE:
            return EHOSTUNREACH;
        case G_IO_ERROR_CONNECTION_REFUSED:
            return ECONNREFUSED;
        case G_IO_ERROR_CONNECTION_CLOSED:  // also G_IO_ERROR_BROKEN_PIPE
            return ECONNRESET;
        case G_IO_ERROR_NOT_MOUNTED:
            return ENOTCONN;
        default:
            return 0;
    }
}

}  // namespace frischblatt::plattform
