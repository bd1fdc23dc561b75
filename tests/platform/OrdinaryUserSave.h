#pragma once
// What the save tests that act as an ordinary user share: taking that
// user's ids in a child process, and a save there whose failure is told on
// the standard error, so that the test that waits for it fails at once with
// the reason.

#include "AAtomicFile.h"

#include <QString>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <grp.h>
#include <unistd.h>
#include <vector>

namespace vztest {

constexpr uid_t kNobody = 65534;

// Makes this (child) process an ordinary user: uid and gid 65534, the
// supplementary groups `groups` only, no right of root left; ends it with
// 100 and the reason where that fails.
inline void BecomeOrdinaryUser(const std::vector<gid_t>& groups = {}) {
    if (::setgroups(groups.size(), groups.data()) != 0 || ::setgid(kNobody) != 0 ||
        ::setuid(kNobody) != 0) {
        std::fprintf(stderr, "the ids of an ordinary user could not be taken: %s\n",
                     std::strerror(errno));
        ::_exit(100);
    }
}

// A save in a child process: 0 when it succeeded, else 1 with its reason on
// the standard error, for the test's log.
inline int SaveInChild(const QString& path, const QByteArray& data) {
    QString reason;
    if (WriteFileAtomically(path, data, &reason))
        return 0;
    std::fprintf(stderr, "the save of %s failed: %s\n", qPrintable(path), qPrintable(reason));
    return 1;
}

} // namespace vztest
